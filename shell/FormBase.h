#pragma once
// The one base of every window of the tool. It does what each window would
// otherwise repeat: the look (background and font) and the centring on the
// screen, the show handler run guarded, Esc closing the window, no default
// button (Enter presses only the button that has the focus), read-only
// edits that Tab passes by, and the first editable field focused at showing.
#include <QColor>
#include <QDialog>
#include <QSize>

#include "Look.h"

class QKeyEvent;

// What a window says of itself first: its object name (what the tests and
// the accessibility tree find it by), its caption and its client size.
struct FormFrame {
    enum class Border {
        Dialog,  // a dialog border: fixed size, no minimise or maximise
        Fixed,   // the size is fixed, the border the toolkit's
        Free,    // the size is a start; the window sets its own limits
    };
    const char* name;
    const char* caption = nullptr;  // UTF-8; none: the window names itself later
    QSize size = QSize();           // none: its layout decides
    Border border = Border::Dialog;
};

class TFormBase : public QDialog {
    Q_OBJECT
public:
    // Dresses the window in the font of fontPixelSize on background (an
    // invalid colour keeps the toolkit's background) and frames it.
    TFormBase(QWidget* parent, const FormFrame& frame, int fontPixelSize = 13,
              const QColor& background = Look::Background);

    // A read-only edit that the window's own keys fill (the report
    // parameters) stays a tab stop.
    static void KeepTabStop(QWidget* edit);
    // The control focused when the window shows with none chosen by
    // FormShow: the first editable field in the tab order, or else none
    // (the window itself, so that Enter presses nothing until Tab).
    QWidget* FirstEditable() const;

protected:
    // Runs at every showing (not when the window system merely restores the
    // window), centred and before it appears. An exception reaches the
    // standard error box, not the toolkit.
    virtual void FormShow() {}
    // The window's own keys, seen before the focused control does; returns
    // whether the key was used (the control then never sees it). Esc never
    // comes here: it closes the window (reject).
    virtual bool PreviewKey(QKeyEvent* e);

    void showEvent(QShowEvent* e) override;

private:
    friend class FormBaseEvents;
    bool KeyPress(QKeyEvent* e);
    static void FollowReadOnly(QWidget* edit);
};
