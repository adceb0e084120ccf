#pragma once
// No window has a default button: Enter presses a push button only when that
// button has the focus (the key then goes to it), never one elsewhere in the
// window, so Enter typed into an edit cannot start a printer command.
class QPushButton;
class QWidget;

// Every push button in the window: neither default nor auto-default, and
// pressed by Enter while it has the focus.
void NoDefaultButtons(QWidget* window);
// The same for one button (one made after its window was shown).
void NoDefaultButton(QPushButton* button);
