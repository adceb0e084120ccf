#pragma once
// Colours and fonts shared by the windows.
#include <QColor>
#include <QFont>

class QWidget;

namespace Look {
inline const QColor Background(236, 206, 242);  // light lilac of every window
inline const QColor Purple(98, 0, 98);          // item panels
inline const QColor Tooltip(255, 255, 225);     // the alert window's yellow

// Verdana where installed, otherwise the closest sans-serif the system has.
QFont Font(int pixelSize, bool bold = false);

// A window's background (the lilac of every window unless given; an invalid
// colour keeps the toolkit's) and its font of the given size. A fixed
// background comes with its own dark text: a dark desktop theme would
// otherwise put its light text on the light lilac.
void Dress(QWidget* window, int fontPixelSize, const QColor& background = Background);

// A control whose text colour is fixed (the model list, the IBFM) gets the
// light field that colour was chosen for, whatever the desktop theme.
void FixText(QWidget* control, const QColor& text, const QColor& field = Qt::white);

// Places a window of its present size in the middle of the screen it is on.
void CentreOnScreen(QWidget* window);
}  // namespace Look
