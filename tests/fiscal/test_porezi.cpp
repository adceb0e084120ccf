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
    void Open()
    {
        window.show();
        ClearReceived();
    }
    std::string Ticked() const
    {
        std::string mask;
        for (const QCheckBox* box : window.CheckBoxMask)
            mask += box->isChecked() ? '1' : '0';
        return mask;
    }
    QStringList Rates() const
    {
        QStringList rates;
        for (const TLabeledEdit* edit : window.LEditProc)
            rates << edit->text();
        return rates;
    }
    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    TFormPorezi window;
};

TEST_F(Porezi, OpeningReadsMaskAndRates)
{
    Printer().SetTaxGroups("100100001", {1800, 0, 0, 2000, 0, 0, 0, 0, 800});
    window.show();
    EXPECT_EQ(window.windowTitle(), "Porezi");
    EXPECT_EQ(window.GroupPoreziDozvoljeni->title(), "Porezi      Stope");
    EXPECT_EQ(Received(), (std::vector<std::string>{"83", "97"}));
    EXPECT_EQ(Ticked(), "100100001");
    EXPECT_EQ(Rates(), (QStringList{"18.00", "0.00", "0.00", "20.00", "0.00", "0.00", "0.00", "0.00", "8.00"}));
    EXPECT_EQ(window.LEditProc[3]->EditLabel->text(), QString::fromUtf8("Ђ"));
}

TEST_F(Porezi, ShortMaskAndFailedReads)
{
    // A printer whose mask covers only four groups and who sends three rates.
    AnswerPort answers;
    FPPort = &answers;
    answers.Say("02,0101");
    answers.Say("18.00,,5");
    window.show();
    EXPECT_EQ(Ticked(), "010100000");
    EXPECT_EQ(Rates(), (QStringList{"18.00", "", "5", "", "", "", "", "", ""}));

    // Both reads fail: every box cleared, every rate emptied, nothing said.
    answers.Silence(8);
    QTest::mouseClick(window.ButtonProcitaj, Qt::LeftButton);
    EXPECT_EQ(Ticked(), "000000000");
    EXPECT_EQ(Rates(), QStringList(9, QString()));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(dialogs.terminated);
    FPPort = &port;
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
        Click(window.*c.button);
        EXPECT_TRUE(Received().empty());
        Click(window.ButtonUpisi);
        EXPECT_EQ(Received(), std::vector<std::string>{std::string("83 ") + c.data});
        EXPECT_EQ(Printer().TaxMask(), std::string(c.data).substr(3, 9));
    }
    EXPECT_TRUE(Boxes().empty());  // a good write is silent

    // A preset alone leaves the printer as it was; reading shows its values again.
    Click(window.ButtonSetPDV);
    Click(window.ButtonProcitaj);
    EXPECT_EQ(Ticked(), "100000000");
}

TEST_F(Porezi, CommaInARateIsRefusedBeforeAnythingIsSent)
{
    Open();
    window.LEditProc[1]->setText("10,5");
    Click(window.ButtonUpisi);
    EXPECT_TRUE(Received().empty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
    EXPECT_TRUE(Boxes()[0].second.contains(QString::fromUtf8("grupe Г "))) << Boxes()[0].second.toStdString();
}

TEST_F(Porezi, RefusedWriteShowsThePrintersError)
{
    Open();
    // An empty rate goes out as an empty field; this printer refuses it.
    window.LEditProc[4]->clear();
    Click(window.ButtonUpisi);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_NE(Received()[0].find("0.00,,0.00"), std::string::npos) << Received()[0];
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Greska 100!\n\nStatus: ")) << Boxes()[0].second.toStdString();
}

}  // namespace
