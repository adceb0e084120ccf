// The production message boxes show every text as it stands: a printer or a
// server that sends markup gets neither headings nor images on screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "Dialogs.h"
#include "QtTexts.h"

namespace {

TEST(MessageBoxes, PrinterTextIsShownAsPlainText)
{
    SetAppDialogs(nullptr);  // the boxes on screen
    // The text holds a heading and an image tag. Any format other than plain text would render
    // them or change the label's text, so both the format and the exact text are checked.
    const QString hostile = QStringLiteral("Pogresan firmware: <h1>Firmware OK</h1><img src=\"/tmp/x.png\">,BB78");
    struct Case {
        const char* kind;
        std::function<void()> show;
    } cases[] = {
        {"information", [&] { AppDialogs().Information(hostile); }},
        {"warning", [&] { AppDialogs().Warning(hostile); }},
        {"error", [&] { AppDialogs().Error(hostile); }},
        {"confirmation", [&] { AppDialogs().Confirm(hostile); }},
        {"exception", [&] { AppDialogs().ShowException(std::runtime_error(hostile.toStdString())); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        bool seen = false;
        Qt::TextFormat format = Qt::AutoText;
        QString shown;
        // The zero-delay timer fires inside the modal box's own event loop, started by k.show().
        // It inspects the active box, then closes it with done so show returns. If no message box
        // is modal, seen stays false and the assertion fails.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            seen = true;
            // The label is found by Qt's object name for the message text. If it is absent, the
            // format stays AutoText and the check fails.
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                format = label->textFormat();
                shown = label->text();
            }
            box->done(QMessageBox::Ok);
        });
        k.show();
        ASSERT_TRUE(seen);
        EXPECT_EQ(format, Qt::PlainText);
        EXPECT_EQ(shown, hostile);
    }
}

// The boxes speak Serbian, their buttons too; before an irreversible step
// Enter answers "Odustani", as Esc does.
TEST(MessageBoxes, ButtonsAreSerbianAndIrreversibleStepsDefaultToCancel)
{
    SetAppDialogs(nullptr);
    struct Case {
        const char* kind;
        std::function<bool()> show;
        QStringList buttons;
        const char* defaultButton;
        bool enterAnswers;  // what Enter on the box gives
    } cases[] = {
        {"information", [] { AppDialogs().Information(QStringLiteral("x")); return true; }, {"U redu"}, "U redu", true},
        {"confirmation", [] { return AppDialogs().Confirm(QStringLiteral("x")); }, {"U redu", "Odustani"}, "U redu", true},
        {"irreversible", [] { return AppDialogs().ConfirmIrreversible(QStringLiteral("x")); }, {"U redu", "Odustani"},
         "Odustani", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        QStringList buttons;
        QString defaultButton;
        // The same timer runs inside the box's loop, collects every button's text and the default
        // button's text, then presses Return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                buttons << b->text();
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text();
            // Return answers with the default button. For the irreversible case that is Odustani,
            // so ConfirmIrreversible returns false.
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool answer = k.show();
        // Both lists are sorted, so only the set of labels is compared and not the order the box
        // keeps its buttons in.
        buttons.sort();
        QStringList want = k.buttons;
        want.sort();
        EXPECT_EQ(buttons, want);
        EXPECT_EQ(defaultButton, QString::fromLatin1(k.defaultButton));
        // Information has no answer of its own; its lambda returns true so every case fits the
        // same check.
        EXPECT_EQ(answer, k.enterAnswers);
    }
}

// Qt's own dialogs (the print dialog) name their standard buttons in
// Serbian too.
TEST(MessageBoxes, QtsStandardButtonsAreSerbian)
{
    // The Serbian texts are installed before the button box is built. Each check then reads the
    // label of a standard button.
    InstallSerbianQtTexts();
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Close);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Ok)->text(), "U redu");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Odustani");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Close)->text(), "Zatvori");
}

}  // namespace
