// What every window has from the one window base: no default push button
// (Enter presses a button only when that button has the focus, buttons made
// later included) and Esc closing the window, whatever control has the focus.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "P00_FP.h"
#include "P00_MenuBase.h"
#include "P00_YellowMsg.h"
#include "P04_Param.h"
#include "P04_ParamCmd73.h"
#include "P10_Fiskalizacija.h"
#include "P10_IbfmFMNumber.h"
#include "P10_Login.h"
#include "P10_Pib.h"
#include "P10_ServArt.h"
#include "P10_ServDisp.h"
#include "P10_ServInputPLU.h"
#include "P10_ServMenuArt.h"
#include "P10_ServMenuFisk.h"
#include "P10_ServMenuGPRS.h"
#include "P10_ServMenuIzv.h"
#include "P10_ServMenuPodes.h"
#include "P10_ServMenuTest.h"
#include "P11_Logo.h"
#include "P11_Porezi.h"
#include "P11_Vreme.h"
#include "P11_Zaglavlja.h"
#include "P12_OtvoriFioku.h"
#include "P13_SetGPRS.h"
#include "P13_SetGTP.h"
#include "PortSetup.h"
#include "ShellFixture.h"

namespace {

struct WindowRow {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // The window takes Enter itself wherever the focus is (it closes, sends
    // or moves on): a focused button never sees it there.
    bool ownEnter = false;
};

template <typename Form>
std::unique_ptr<QDialog> Make()
{
    return std::make_unique<Form>();
}

const WindowRow windows[] = {
    {"FormMenuBase", Make<TFormMenuBase>},
    {"FormFP", Make<TFormFP>, true},
    {"FormYellowMsg", Make<TFormYellowMsg>, true},
    {"FormLogin", Make<TFormLogin>, true},
    {"FormFiskalizacija", Make<TFormFiskalizacija>},
    {"FormIbfmFPNumber", Make<TFormIbfmFPNumber>},
    {"FormPib", Make<TFormPib>},
    {"FormPorezi", Make<TFormPorezi>},
    {"FormVreme", Make<TFormVreme>},
    {"FormZaglavlja", Make<TFormZaglavlja>},
    {"FormLogo",
     [] {
         auto logo = std::make_unique<TFormLogo>();
         logo->OpenDialog1.Run = [](const QString&) { return QString(); };  // never a real file dialog
         return std::unique_ptr<QDialog>(std::move(logo));
     }},
    {"FormSetGTP", Make<TFormSetGTP>},
    {"FormServMenuFisk", Make<TFormServMenuFisk>},
    {"FormServMenuPodes", Make<TFormServMenuPodes>},
    {"FormServMenuArt", Make<TFormServMenuArt>},
    {"FormServMenuGPRS", Make<TFormServMenuGPRS>},
    {"FormServMenuTest", Make<TFormServMenuTest>},
    {"FormServMenuIzv", Make<TFormServMenuIzv>},
    {"FormOtvoriFioku", Make<TFormOtvoriFioku>},
    {"FormParamCmd73", Make<TFormParamCmd73>, true},
    {"FormParam", Make<TFormParam>, true},
    {"FormServInputPLU", Make<TFormServInputPLU>, true},
    {"FormServDisp", Make<TFormServDisp>, true},
    {"FormServArt", Make<TFormServArt>},
    {"FormSetGPRS", Make<TFormSetGPRS>},
};

class WindowBase : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The IBFM window names the model chosen at start.
        login = std::make_unique<TFormLogin>();
        savedLogin_ = FormLogin;
        FormLogin = login.get();
    }

    void TearDown() override
    {
        FormLogin = savedLogin_;
        login.reset();
        ShellTest::TearDown();
    }

    // The buttons that are default or auto-default, by object name.
    static QStringList DefaultButtons(const QWidget& window)
    {
        QStringList out;
        for (const QPushButton* b : window.findChildren<QPushButton*>())
            if (b->isDefault() || b->autoDefault())
                out << (b->objectName().isEmpty() ? b->text() : b->objectName());
        return out;
    }

    std::unique_ptr<TFormLogin> login;

private:
    TFormLogin* savedLogin_ = nullptr;
};

TEST_F(WindowBase, NoWindowHasADefaultButtonAndEnterPressesOnlyTheFocusedOne)
{
    for (const WindowRow& row : windows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        EXPECT_EQ(window->objectName(), row.name);
        int clicks = 0;
        for (QPushButton* b : window->findChildren<QPushButton*>())
            QObject::connect(b, &QPushButton::clicked, [&clicks] { ++clicks; });
        window->show();
        ASSERT_TRUE(window->isVisible());
        EXPECT_TRUE(DefaultButtons(*window).isEmpty()) << DefaultButtons(*window).join(", ").toStdString();

        // A button made while the window is up follows the same rule.
        auto* late = new QPushButton(QStringLiteral("Later"), window.get());
        late->show();
        EXPECT_TRUE(DefaultButtons(*window).isEmpty()) << DefaultButtons(*window).join(", ").toStdString();
        int lateClicks = 0;
        QObject::connect(late, &QPushButton::clicked, [&lateClicks] { ++lateClicks; });

        // Enter that reaches the window itself finds no button behind it.
        if (!row.ownEnter) {
            QTest::keyClick(window.get(), Qt::Key_Return);
            EXPECT_EQ(clicks + lateClicks, 0);
            late->setFocus();
            QTest::keyClick(late, Qt::Key_Return);
            EXPECT_EQ(lateClicks, 1);
            EXPECT_EQ(clicks, 0);
        }
        window->hide();
    }
}

TEST_F(WindowBase, EscClosesEveryWindowWhateverHasTheFocus)
{
    for (const WindowRow& row : windows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QDialog> window = row.make();
        window->show();
        ASSERT_TRUE(window->isVisible());
        QWidget* focus = window->focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
        EXPECT_FALSE(window->isVisible()) << "focus on " << (focus ? focus->objectName().toStdString() : "-");
        EXPECT_NE(window->result(), int(QDialog::Accepted)) << "Esc is no OK";
    }
}

// The port setup lives below the window base and keeps the same rule.
TEST_F(WindowBase, PortSetupHasNoDefaultButtonEitherAndEnterPressesTheFocusedOne)
{
    ComSetupFrm setup;
    setup.show();
    EXPECT_TRUE(DefaultButtons(setup).isEmpty()) << DefaultButtons(setup).join(", ").toStdString();
    QTest::keyClick(setup.CBBaudRate, Qt::Key_Return);
    QTest::keyClick(&setup, Qt::Key_Return);
    EXPECT_TRUE(setup.isVisible()) << "Enter away from the buttons is no OK";
    for (QPushButton* button : {setup.ButtonCancel, setup.ButtonOK}) {
        setup.show();
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_FALSE(setup.isVisible());
        EXPECT_EQ(setup.result(), button == setup.ButtonOK ? int(QDialog::Accepted) : int(QDialog::Rejected));
    }
}

}  // namespace
