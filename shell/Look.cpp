/*
 * Gives the windows a shared look: a font with a list of fallback families, a window palette with
 * a fixed background and dark text, fixed text and field colours for single controls, and centring
 * on a screen. Each function works only on the widget it is given and keeps no state between
 * calls.
 */
#include "Look.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QStringList>
#include <QWidget>

QFont Look::Font(int pixelSize, bool bold)
{
    QFont font;
    // The families are tried in the order listed, so the first one installed wins; the sans-serif
    // hint covers a system that has none of them.
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans"),
                      QStringLiteral("Tahoma"), QStringLiteral("Arial")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void Look::Dress(QWidget* window, int fontPixelSize, const QColor& background)
{
    // With an invalid colour the palette is left as it is and only the font changes.
    if (background.isValid()) {
        window->setAutoFillBackground(true);
        QPalette p = window->palette();
        p.setColor(QPalette::Window, background);
        p.setColor(QPalette::WindowText, Qt::black);
        p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
        window->setPalette(p);
    }
    window->setFont(Font(fontPixelSize));
}

void Look::FixText(QWidget* control, const QColor& text, const QColor& field)
{
    QPalette p = control->palette();
    // Text and ButtonText are both set, so edits and button-drawn controls such as a combo box
    // follow the same colour.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        p.setColor(role, text);
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        p.setColor(role, field);
    control->setPalette(p);
}

void Look::CentreOnScreen(QWidget* window)
{
    // A window not yet placed on a screen falls back to the primary one; with no screen at all it
    // stays where it is.
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame geometry is used rather than the client area, so the title bar and border are
    // centred along with the contents.
    QRect frame = window->frameGeometry();
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}
