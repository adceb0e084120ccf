#pragma once
// The numbered sub-menu: nine items and an exit row, chosen by digit or click.
// A concrete menu sets the caption and its item texts and overrides the
// DoItem handlers of the items it offers.
#include <QDialog>

class TPanel;
class QKeyEvent;

class TFormMenuBase : public QDialog {
    Q_OBJECT
public:
    explicit TFormMenuBase(QWidget* parent = nullptr);

    virtual void DoItem1() {}
    virtual void DoItem2() {}
    virtual void DoItem3() {}
    virtual void DoItem4() {}
    virtual void DoItem5() {}
    virtual void DoItem6() {}
    virtual void DoItem7() {}
    virtual void DoItem8() {}
    virtual void DoItem9() {}

    // Number panels of items 1..9 (Panel1..Panel8, Panel10), caption panels
    // (Panel1R..Panel9R), and the exit row (Panel12, Panel13).
    TPanel* NumberPanel(int item) const { return number_[item - 1]; }
    TPanel* CaptionPanel(int item) const { return caption_[item - 1]; }
    // Sets the text of an offered item.
    void SetItem(int item, const QString& text);

    TPanel* Panel12 = nullptr;
    TPanel* Panel13 = nullptr;

    // The key handler: Esc or "0" close, "1".."9" run their item. Returns
    // whether the key was one of these.
    bool FormKeyPress(char key);

private:
    void PanelClick(TPanel* sender);

    TPanel* number_[9] = {};
    TPanel* caption_[9] = {};
};

extern TFormMenuBase* FormMenuBase;
