// IBFM and PIB entry: what each window shows, the bytes it writes, and the
// refusals before anything is sent.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "FiscalFixture.h"
#include "LabeledEdit.h"
#include "P10_IbfmFMNumber.h"
#include "P10_Pib.h"
#include "Panel.h"

namespace {

class IbfmEntry : public FiscalTest {
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        window = &Own(FormIbfmFPNumber);
        // The window shows these six characters when it opens.
        Printer().SetIbfm("654321");
    }
    // Opens the window as the main menu does and forgets the read it sends.
    void Open()
    {
        window->show();
        ClearReceived();
    }
    // Panel1 acts as the write button.
    void Write(const QString& digits)
    {
        window->LEditIbfm->setText(digits);
        QTest::mouseClick(window->Panel1, Qt::LeftButton);
    }
    TFormIbfmFPNumber* window = nullptr;
};

TEST_F(IbfmEntry, ShowsTheChosenModelAndThePrintersSixCharacters)
{
    ChooseModel(1);
    window->show();
    EXPECT_EQ(window->windowTitle(), "IBFM");
    EXPECT_EQ(window->LEditIbfm->EditLabel->text(), "FP-550+ (SJ)");
    EXPECT_EQ(window->LEditIbfm->text(), "654321");
    // Opening sends one "90" read and raises no box.
    EXPECT_EQ(Received(), std::vector<std::string>{"90"});
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(IbfmEntry, WritesTheModelLettersAndTheSixDigitsInTwoSteps)
{
    Open();
    Write("123456");
    // The write takes two steps: 91 with the count "8,", the two prefix bytes and the digits, then
    // 92 with eight zeros.
    EXPECT_EQ(Received(), (std::vector<std::string>{"91 8,\xC0\xC3" "123456", "92 00000000"}));
    const std::string& data = port.Printer().Commands()[0].data;
    EXPECT_EQ(std::vector<unsigned char>(data.begin(), data.end()),
              (std::vector<unsigned char>{0x38, 0x2C, 0xC0, 0xC3, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36}));
    EXPECT_EQ(Printer().Ibfm(), "\xC0\xC3" "123456");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(Dialogs::Kind::Information, QStringLiteral("IBFM je zadat!")));
}

TEST_F(IbfmEntry, RefusalsSendNothing)
{
    struct Case {
        int fpType;
        const char* digits;
        const char* box;
    } cases[] = {
        {3, "123456", "Nije dozvoljeno za GP-550 (AJ)"},
        {4, "123456", "Nije dozvoljeno za OTHER"},
        {0, "12345", "IBFM mora da ima tacno 6 cifara!"},
        {0, "", "IBFM mora da ima tacno 6 cifara!"},
    };
    // Models 3 and 4 are refused whatever the digits. Any other model needs exactly six digits,
    // with empty text refused too. Each refusal shows one box and sends nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // The model is chosen before opening so the window opens for that model. Boxes are cleared
        // afterwards in case opening raised any.
        ChooseModel(c.fpType);
        Open();
        dialogs.boxes.clear();
        Write(QString::fromLatin1(c.digits));
        EXPECT_TRUE(Received().empty());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0], std::make_pair(Dialogs::Kind::Information, QString::fromLatin1(c.box)));
    }
}

TEST_F(IbfmEntry, FailedFirstStepStopsBeforeTheSecond)
{
    // A fiscalized printer refuses command 91 with error 100, so 92 is never sent.
    Printer().MakeFiscalized("654321");  // a fiscalized printer keeps its IBFM
    Open();
    Write("123456");
    EXPECT_EQ(Received(), std::vector<std::string>{"91 8,\xC0\xC3" "123456"});
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("IBFM nije upisan!\n\nGreska 100!\n\nStatus: "))
        << Boxes()[0].second.toStdString();
}

class PibEntry : public FiscalTest {
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        window = &Own(FormPib);
    }
    void Open()
    {
        window->show();
        ClearReceived();
    }
    TFormPib* window = nullptr;
};

TEST_F(PibEntry, ShowsThePrintersPibSelectedForTyping)
{
    Printer().SetPib("123456789");
    window->show();
    EXPECT_EQ(window->windowTitle(), "PIB");
    EXPECT_EQ(window->LEditPib->text(), "123456789");
    // The whole PIB is selected so that typing replaces it.
    EXPECT_EQ(window->LEditPib->selectedText(), "123456789");
    EXPECT_EQ(Received(), std::vector<std::string>{"99"});
}

TEST_F(PibEntry, OnlyDigitsAndBackspaceCanBeTyped)
{
    Open();
    window->LEditPib->clear();
    QTest::keyClicks(window->LEditPib, "1a2 3-4.5,");
    QTest::keyClick(window->LEditPib, Qt::Key_Backspace);
    QTest::keyClick(window->LEditPib, '6');
    QTest::sendKeyEvent(QTest::Click, window->LEditPib, Qt::Key_unknown, QStringLiteral("Š"), Qt::NoModifier);
    QTest::keyClick(window->LEditPib, '7');
    // "1a2 3-4.5," keeps 12345, Backspace removes the 5, then 6 is added, "Š" is dropped and 7 is
    // added, giving 123467.
    EXPECT_EQ(window->LEditPib->text(), "123467");
    // Only 890 fits, filling the field to nine digits.
    QTest::keyClicks(window->LEditPib, "89012");  // no more than nine
    EXPECT_EQ(window->LEditPib->text(), "123467890");
}

TEST_F(PibEntry, WritesNineDigitsAndRefusesOtherLengths)
{
    Open();
    window->LEditPib->setText("12345678");
    QTest::mouseClick(window->ButtonUpisi, Qt::LeftButton);
    // Eight digits are refused before anything is sent.
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(Dialogs::Kind::Error, QStringLiteral("PIB mora biti duzine 9!")));

    dialogs.boxes.clear();
    window->LEditPib->setText("123456789");
    QTest::mouseClick(window->ButtonUpisi, Qt::LeftButton);
    // Nine digits go out as command 98.
    EXPECT_EQ(Received(), std::vector<std::string>{"98 123456789"});
    EXPECT_EQ(Printer().Pib(), "123456789");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], std::make_pair(Dialogs::Kind::Information, QStringLiteral("PIB je zadat!")));

    // A fiscalized printer refuses a new PIB: said so, with its error text.
    Printer().MakeFiscalized();
    dialogs.boxes.clear();
    window->LEditPib->setText("987654321");
    QTest::mouseClick(window->ButtonUpisi, Qt::LeftButton);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("PIB nije upisan!\n\nGreska 100!\n\nStatus: "))
        << Boxes()[0].second.toStdString();
}

TEST_F(PibEntry, EscClosesBothWindows)
{
    Open();
    QTest::keyClick(window->LEditPib, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    // A second window is built directly on the same layer and dialogs to check that Esc closes it
    // too.
    TFormIbfmFPNumber ibfm(*layer, dialogs);
    ibfm.show();
    QTest::keyClick(&ibfm, Qt::Key_Escape);
    EXPECT_FALSE(ibfm.isVisible());
}

}  // namespace
