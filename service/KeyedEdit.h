#pragma once
// The labelled edit of the report parameter windows: a caption above an
// edit that only the window's key handler fills (digits, Backspace clears
// it), still a tab stop, the caption naming the edit for a screen reader.
#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The caption sits just above edit's place, as wide as the edit.
QLineEdit* KeyedEdit(QWidget* parent, const QString& name, const QString& caption, const QRect& edit, int maxLength);
