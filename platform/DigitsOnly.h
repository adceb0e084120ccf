#pragma once
// The one digits filter of the tool's number fields. It refuses printable
// characters other than digits and nothing else: Tab, Shift+Tab, Enter, Esc,
// the arrows, Home, End, Delete, Backspace and the clipboard shortcuts keep
// their roles, and pasted text keeps its digits ("12-34" gives "1234").
class QLineEdit;

// A change that would leave more than maxDigits digits is refused.
void DigitsOnly(QLineEdit* edit, int maxDigits);
