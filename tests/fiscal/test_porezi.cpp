// Tax groups and rates: the reads that fill the rows, the presets, the
// write and what stops it.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AnswerPort.h"
#include "FiscalFixture.h"
#include "LabeledEdit.h"
#include "P11_Porezi.h"

namespace {

using fpsim::Fault;

class Porezi : public FiscalTest {
protected:
    void SetUp() override
    {
        FiscalTest::SetUp();
        window = &Own(FormPorezi);
    }
    void Open()
    {
        window->show();
        ClearReceived();
    }
    std::string Ticked() const
    {
        std::string mask;
        for (const QCheckBox* box : window->CheckBoxMask)
            mask += box->isChecked() ? '1' : '0';
        return mask;
    }
    QStringList Rates() const
    {
        QStringList rates;
        for (const TLabeledEdit* edit : window->LEditProc)
            rates << edit->text();
        return rates;
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TFormPorezi* window = nullptr;
};

TEST_F(Porezi, OpeningReadsMaskAndRates)
{
    Printer().SetTaxGroups("100100001", {1800, 0, 0, 2000, 0, 0, 0, 0, 800});
    window->show();
    EXPECT_EQ(window->windowTitle(), "Porezi");
    EXPECT_EQ(window->GroupPoreziDozvoljeni->title(), "Porezi      Stope");
    EXPECT_EQ(Received(), (std::vector<std::string>{"83", "97"}));
    EXPECT_EQ(Ticked(), "100100001");
    EXPECT_EQ(Rates(), (QStringList{"18.00", "0.00", "0.00", "20.00", "0.00", "0.00", "0.00", "0.00", "8.00"}));
    EXPECT_EQ(window->LEditProc[3]->EditLabel->text(), QString::fromUtf8("Ђ"));
}

TEST_F(Porezi, ShortMaskAndFailedReads)
{
    // A printer whose mask covers only four groups and who sends three rates.
    AnswerPort answers;
    UsePort(answers);
    answers.Say("02,0101");
    answers.Say("18.00,,5");
    window->show();
    EXPECT_EQ(Ticked(), "010100000");
    EXPECT_EQ(Rates(), (QStringList{"18.00", "", "5", "", "", "", "", "", ""}));

    // Both reads fail: the first failure is said once, and nothing is shown as read.
    answers.Silence(8);
    QTest::mouseClick(window->ButtonProcitaj, Qt::LeftButton);
    EXPECT_EQ(Rates(), QStringList(9, QString()));
    for (int i = 0; i < TaxGroupCount; ++i) {
        EXPECT_EQ(window->CheckBoxMask[i]->checkState(), Qt::PartiallyChecked);
        EXPECT_EQ(window->LEditProc[i]->placeholderText(), "nije procitano");
    }
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 83\nStampac se ne javlja")) << Boxes()[0].second.toStdString();
    EXPECT_FALSE(dialogs.terminated);
    UsePort(port);
}

// A refused read must not leave a form that "Upiši u FP" sends back as if
// read: it would wipe the printer's rates.
TEST_F(Porezi, UnreadFormIsWrittenOnlyAfterTheUserConfirms)
{
    using Kind = Dialogs::Kind;
    const QString ask =
        QStringLiteral("Porezi nisu procitani iz FP!\n\nDa li zelite da upisete u FP ono sto je u prozoru?");
    const struct {
        const char* what;
        int refused;                 // the read refused: 83 or 97
        const char* title;           // of the failure shown
        std::function<void()> user;  // what the user does before writing
        bool confirmed;              // the answer to the question, if asked
        bool asked;
        bool written;
    } cases[] = {
        {"83, cancelled", 83, "Komanda 83\nGreska 100!", [] {}, false, true, false},
        {"97, cancelled", 97, "Komanda 97\nGreska 100!", [] {}, false, true, false},
        // The empty rates of a failed read are no rates: refused after the question.
        {"97, confirmed", 97, "Komanda 97\nGreska 100!", [] {}, true, true, false},
        {"83, confirmed", 83, "Komanda 83\nGreska 100!", [] {}, true, true, true},
        {"97, then a preset", 97, "Komanda 97\nGreska 100!", [this] { Click(window->ButtonSetPDV); }, true, false,
         true},
        {"97, then read again", 97, "Komanda 97\nGreska 100!", [this] { Click(window->ButtonProcitaj); }, true, false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Printer().SetTaxGroups("100100001", {1800, 0, 0, 2000, 0, 0, 0, 0, 800});
        dialogs.boxes.clear();
        port.Faults().AddFor(c.refused, fpsim::Fault::Refuse());
        window->hide();
        window->show();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Kind::Error);
        EXPECT_TRUE(Boxes()[0].second.startsWith(c.title)) << Boxes()[0].second.toStdString();
        if (c.refused == 97) {
            EXPECT_EQ(Rates(), QStringList(9, QString()));
        }
        c.user();
        dialogs.boxes.clear();
        dialogs.confirmAnswers = {c.confirmed};
        ClearReceived();
        Click(window->ButtonUpisi);
        // Only the question is looked at here.
        const bool asked = !Boxes().empty() && Boxes()[0] == std::make_pair(Kind::Confirmation, ask) &&
                           dialogs.boxes[0].cancelIsDefault;
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(Received().size(), c.written ? 1u : 0u);
        if (!c.written) {
            EXPECT_EQ(Printer().TaxRate(0), 1800) << "the printer's rates stay";
        }
        dialogs.confirmAnswers.clear();
    }
}

TEST_F(Porezi, PresetsFillTheFormAndTheWriteSendsThem)
{
    struct Case {
        QPushButton* TFormPorezi::*button;
        const char* data;
    } cases[] = {
        {&TFormPorezi::ButtonSetPDV, "02,010110000,00,00,00,20,10,00,00,00,00"},
        {&TFormPorezi::ButtonSetNEPDV, "02,100000000,00,00,00,00,00,00,00,00,00"},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        ClearReceived();
        Click(window->*c.button);
        EXPECT_TRUE(Received().empty());
        Click(window->ButtonUpisi);
        EXPECT_EQ(Received(), std::vector<std::string>{std::string("83 ") + c.data});
        EXPECT_EQ(Printer().TaxMask(), std::string(c.data).substr(3, 9));
    }
    EXPECT_TRUE(Boxes().empty());  // a good write is silent

    // A preset alone leaves the printer as it was; reading shows its values again.
    Click(window->ButtonSetPDV);
    Click(window->ButtonProcitaj);
    EXPECT_EQ(Ticked(), "100000000");
}

TEST_F(Porezi, CommaInARateIsRefusedBeforeAnythingIsSent)
{
    Open();
    window->LEditProc[1]->setText("10,5");
    Click(window->ButtonUpisi);
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
    EXPECT_TRUE(Boxes()[0].second.contains(QString::fromUtf8("grupe Г "))) << Boxes()[0].second.toStdString();
}

TEST_F(Porezi, RefusedWriteShowsThePrintersError)
{
    Open();
    port.Faults().AddFor(83, fpsim::Fault::Refuse());
    Click(window->ButtonUpisi);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].rfind("83 02,", 0), 0u) << Received()[0];
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Greska 100!\n\nStatus: ")) << Boxes()[0].second.toStdString();
}

}  // namespace
