#pragma once
// Lets a window see every key typed in it before the focused control does.
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

class KeyPreview : public QObject {
public:
    // handler returns true when it used the key; the control then never sees it.
    KeyPreview(QWidget* window, std::function<bool(QKeyEvent*)> handler);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    std::function<bool(QKeyEvent*)> handler_;
};

// The character a key event types, or 0 for keys that type none.
// Esc gives 27 and Enter 13, as the keyboard handlers expect.
char KeyChar(const QKeyEvent* e);
