// Every window under a dark desktop theme (Fusion with a dark palette): a
// text stays readable on what is behind it. A window that fixes its
// background (the lilac, the alert's yellow) or a control that fixes its
// text colour must fix the other half too, or the theme puts light text on
// the lilac and purple text on dark grey. With TIVALO_SHOTS naming a folder,
// each window is also saved there as a picture, to be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <cmath>
#include <memory>

#include "AllWindows.h"
#include "MainTivalo.h"
#include "Panel.h"
#include "PortSetup.h"

namespace {

double Luminance(const QColor& c)
{
    const auto channel = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The fixed colours the windows are drawn in, as they are in the light
// theme too (red on lilac is the lowest, about 2.8), stay above this; light
// grey on lilac (1.4) and purple on dark grey (1.0) fall far below.
constexpr double Readable = 2.5;

QPalette DarkPalette()
{
    QPalette p;
    const QColor window(53, 53, 53), base(35, 35, 35), text(230, 230, 230);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    return p;
}

// What a widget that draws on its parent has behind it: the nearest one
// (itself included) that fills its background.
QColor Behind(const QWidget* w)
{
    for (const QWidget* up = w; up; up = up->parentWidget())
        if (up->autoFillBackground() || up->isWindow())
            return up->palette().color(QPalette::Window);
    return w->palette().color(QPalette::Window);
}

struct Pair {
    QColor text;
    QColor field;
};

// The text colour of a control and what it is drawn on, as Fusion paints it;
// false for a widget that shows no text of its own.
bool TextAndField(const QWidget* w, Pair& out)
{
    const QPalette& p = w->palette();
    const QPalette::ColorGroup g = w->isEnabled() ? QPalette::Active : QPalette::Disabled;
    if (qobject_cast<const QLineEdit*>(w)) {
        if (qobject_cast<const QComboBox*>(w->parentWidget()))
            return false;  // the combo box's own
        out = {p.color(g, QPalette::Text), p.color(g, QPalette::Base)};
    } else if (const auto* combo = qobject_cast<const QComboBox*>(w)) {
        out = combo->isEditable() ? Pair{p.color(g, QPalette::Text), p.color(g, QPalette::Base)}
                                  : Pair{p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button)};
    } else if (qobject_cast<const QPushButton*>(w)) {
        out = {p.color(g, QPalette::ButtonText), p.color(g, QPalette::Button)};
    } else if (qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
               qobject_cast<const QRadioButton*>(w) || qobject_cast<const QGroupBox*>(w)) {
        if (const auto* label = qobject_cast<const QLabel*>(w); label && label->text().isEmpty())
            return false;
        if (const auto* group = qobject_cast<const QGroupBox*>(w); group && group->title().isEmpty())
            return false;
        out = {p.color(g, QPalette::WindowText), Behind(w)};
    } else {
        return false;
    }
    return true;
}

class DarkTheme : public AllWindowsTest {
protected:
    void SetUp() override
    {
        savedStyle_ = QApplication::style()->name();
        savedPalette_ = QApplication::palette();
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(DarkPalette());
        AllWindowsTest::SetUp();
        shots_ = qEnvironmentVariable("TIVALO_SHOTS");
        if (!shots_.isEmpty())
            QDir().mkpath(shots_);
    }
    void TearDown() override
    {
        AllWindowsTest::TearDown();
        QApplication::setPalette(savedPalette_);
        QApplication::setStyle(QStyleFactory::create(savedStyle_));
    }

    // Every text of the window against what it is drawn on.
    void Check(QWidget& window, const QString& name)
    {
        if (!shots_.isEmpty())
            window.grab().save(QDir(shots_).filePath(name + QStringLiteral(".png")));
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&window) || w->window() != &window)
                continue;
            Pair pair;
            if (!TextAndField(w, pair))
                continue;
            const double contrast = Contrast(pair.text, pair.field);
            EXPECT_GE(contrast, Readable) << name.toStdString() << " " << w->objectName().toStdString() << " ("
                                         << w->metaObject()->className() << "): " << pair.text.name().toStdString()
                                         << " on " << pair.field.name().toStdString();
        }
    }

private:
    QString savedStyle_;
    QPalette savedPalette_;
    QString shots_;
};

TEST_F(DarkTheme, EveryTextStaysReadable)
{
    Printer().MakeFiscalized("123456", "123456789");
    for (const WindowRow& row : AllWindows()) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        if (auto* alert = qobject_cast<TFormYellowMsg*>(window.get())) {
            alert->LabelMsg->setText(QStringLiteral("Komanda 62\nStampac se ne javlja - proverite stampac i kabl!"));
            alert->adjustSize();
        }
        dialogs.onShow = [&](QDialog& shown) {
            Check(shown, QString::fromLatin1(row.name));
            return int(Dialogs::ResultCancel);
        };
        AppDialogs().ShowModal(*window);
        dialogs.onShow = {};
    }

    // The clock window with "Rucno podesi" ticked: its light blue fields.
    TFormVreme clock(*layer, dialogs);
    dialogs.onShow = [&](QDialog&) {
        clock.CBRucnoPodesi->setChecked(true);
        Check(clock, QStringLiteral("FormVreme-rucno"));
        return int(Dialogs::ResultCancel);
    };
    AppDialogs().ShowModal(clock);
    dialogs.onShow = {};

    ComSetupFrm setup;
    setup.SetPortChoices({{QStringLiteral("sim"), QStringLiteral("sim - virtuelni printer (bez štampača)")}});
    setup.show();
    Check(setup, QStringLiteral("ComSetupFrm"));
    setup.hide();

    TFormMainTivalo main(*layer, dialogs);
    UsePort(port);  // the main window took the line for its own port
    main.PanelFP->setText(QStringLiteral("FP-550 (AG)"));
    Check(main, QStringLiteral("FormMainTivalo"));
}

}  // namespace
