// Each printer value through every path that takes it: a profile saved from
// a printer holding it, a profile file holding it (refused before anything
// is sent), and the window that writes it. The rows are the checks' own
// (PrinterValueCases.h), so no path can drift from another.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>

#include "AnswerPort.h"
#include "FiscalFixture.h"
#include "HeaderText.h"
#include "LabeledEdit.h"
#include "P11_Porezi.h"
#include "P11_Zaglavlja.h"
#include "PrinterValueCases.h"
#include "ProfileJobs.h"

namespace {

using Profile::ShopProfile;

// A header line as the printer holds it and as a profile file names it.
struct HeaderCase {
    // Label passed to SCOPED_TRACE so a failing row names itself in the test output.
    const char* what;
    QString text;  // as a profile holds it
    int codePage;
    std::string printer;  // the bytes the printer sends for it
    // An empty string marks a line every path must accept; otherwise each path's error or warning
    // must contain this text.
    const char* problem;  // "" when good
};

// Nine rows: two good lines in code pages 1250 and 1251, a good line of exactly 30 characters, two
// over-length lines, and four lines carrying a control character, NUL included.
std::vector<HeaderCase> HeaderCases()
{
    return {
        {"Latin letters", QString::fromUtf8("RADNJA ČAČAK"), 1250,
         "RADNJA \xDD"
         "A\xDD"
         "AK",
         ""},
        {"Cyrillic", QString::fromUtf8("ХВАЛА"), 1251, "\xD5\xC2\xC0\xCB\xC0", ""},
        {"30 characters", QString(30, QLatin1Char('x')), 1250, std::string(30, 'x'), ""},
        {"31 characters", QString(31, QLatin1Char('x')), 1250, std::string(31, 'x'), "duza od 30"},
        {"60 characters", QString(60, QLatin1Char('x')), 1250, std::string(60, 'x'), "duza od 30"},
        {"line feed", QStringLiteral("RADNJA\nULICA"), 1250, "RADNJA\nULICA", "kontrolni znak"},
        {"end of text", QStringLiteral("X\x03Y"), 1250, "X\x03Y", "kontrolni znak"},
        {"tab", QStringLiteral("X\tY"), 1250, "X\tY", "kontrolni znak"},
        {"NUL", QString::fromUtf16(u"X\0Y", 3), 1250, std::string("X\0Y", 3), "kontrolni znak"},
    };
}

// Helpers shared by the three tests: a scripted capture, a save that checks its own round trip,
// and a load from a hand-built file.
class ValuePaths : public FiscalTest {
protected:
    // The replies of a printer that holds these lines, mask and rates, to
    // a capture (43 "I0".."I9", 83, 97), in that order.
    ShopProfile CaptureFrom(const std::array<std::string, 10>& lines, const std::string& mask,
                            const std::array<std::string, 9>& rates)
    {
        // The scripted port answers the capture's commands strictly in queue order, so the ten
        // header replies must be queued before the mask and rate replies.
        AnswerPort answers;
        UsePort(answers);
        for (const std::string& line : lines)
            answers.Say(line);
        answers.Say("02," + mask);
        std::string joined;
        for (std::size_t i = 0; i < rates.size(); ++i)
            joined += (i ? "," : "") + rates[i];
        answers.Say(joined);
        ShopProfile p;
        QString error;
        // The capture itself must succeed even for bad values; only saving or loading them may
        // refuse.
        EXPECT_TRUE(Profile::CaptureProfile(*layer, p, error)) << error.toStdString();
        // Switching back to the fixture's port lets the later window steps reach the fixture
        // printer and its Received() log.
        UsePort(port);
        return p;
    }

    // Slot 3 is blank here so the header test can put each case there.
    static std::array<std::string, 10> Lines() { return {"RADNJA", "", "", "", "", "", "HVALA", "", "", ""}; }
    // Slot 1 holds 8.00, the rate the tax test swaps out for each case.
    static std::array<std::string, 9> Rates() { return {"0.00", "8.00", "0.00", "20.00", "10.00", "0", "0", "0", "0"}; }

    // Saves the profile; empty when saved, and then the file reads back the same.
    QString Save(const ShopProfile& p)
    {
        const QString file = dir.filePath(QStringLiteral("sacuvan.json"));
        // Removing any earlier file first keeps the exists check on a refused save from being
        // fooled by a stale file.
        QFile::remove(file);
        const QString error = Profile::SaveProfile(file, p);
        if (!error.isEmpty()) {
            EXPECT_FALSE(QFile::exists(file)) << "a refused save writes nothing";
            return error;
        }
        ShopProfile back;
        QString loadError;
        EXPECT_TRUE(Profile::LoadProfile(file, 0, back, loadError)) << loadError.toStdString();
        // A save that succeeds must load back equal to what was saved, so a good value survives
        // the whole round trip.
        EXPECT_EQ(back, p);
        return error;
    }

    // A profile file of root's keys; its load's error, empty when loaded.
    QString Load(const QJsonObject& root)
    {
        QJsonObject r = root;
        // Every written file carries format 1 on top of the caller's keys.
        r.insert(QStringLiteral("format"), 1);
        const QString file = dir.filePath(QStringLiteral("profil.json"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(r).toJson());
        f.close();
        ShopProfile p;
        QString error;
        // Load returns the loader's error text, or an empty string when the load succeeded.
        return Profile::LoadProfile(file, 0, p, error) ? QString() : error;
    }

    // Builds a taxes object of nine string rates; only slot 1 varies, so any refusal must name
    // taxes.rates[1].
    static QJsonObject TaxesJson(const QString& mask, const QString& rate1)
    {
        QJsonArray rates = {QStringLiteral("0"),  rate1,
                            QStringLiteral("0"),  QStringLiteral("20"),
                            QStringLiteral("10"), QStringLiteral("0"),
                            QStringLiteral("0"),  QStringLiteral("0"),
                            QStringLiteral("0")};
        return {
            {QStringLiteral("taxes"), QJsonObject{{QStringLiteral("mask"), mask}, {QStringLiteral("rates"), rates}}}};
    }

    static QJsonObject HeaderJson(int index, const QString& text, int codePage)
    {
        QJsonArray lines;
        // Ten header entries. For example, HeaderJson(3, "ХВАЛА", 1251) gives entry 3 that text
        // with code page 1251, and every other entry empty text with 1250.
        for (int i = 0; i < 10; ++i)
            lines.append(QJsonObject{{QStringLiteral("text"), i == index ? text : QString()},
                                     {QStringLiteral("codePage"), i == index ? codePage : 1250}});
        return {{QStringLiteral("header"), lines}};
    }
};

void ExpectVerdict(const QString& error, const char* problem)
{
    // An empty problem expects no error at all. Otherwise the error only needs to contain the
    // problem text, since each path adds its own prefix.
    if (*problem == '\0') {
        EXPECT_EQ(error, QString());
    } else {
        EXPECT_TRUE(error.contains(QString::fromLatin1(problem))) << error.toStdString();
    }
}

TEST_F(ValuePaths, ATaxRateIsCheckedAlikeWhenSavedAppliedAndWrittenFromTheWindow)
{
    TFormPorezi window(*layer, dialogs);
    for (const PrinterValueCases::Rate& c : PrinterValueCases::Rates()) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        // Saved from a printer that holds it: refused, naming the rate.
        if (c.printerCanHold) {
            std::array<std::string, 9> rates = Rates();
            rates[1] = c.value;
            const QString error = Save(CaptureFrom(Lines(), "110110000", rates));
            ExpectVerdict(error, c.problem);
            if (*c.problem) {
                EXPECT_TRUE(error.contains(QStringLiteral("taxes.rates[1]"))) << error.toStdString();
            }
        }
        // A file holding it: refused before anything reaches the printer.
        port.Printer().ClearCommands();
        const QString error = Load(TaxesJson(QStringLiteral("110110000"), QString::fromLatin1(c.value)));
        ExpectVerdict(error, c.problem);
        if (*c.problem) {
            EXPECT_TRUE(error.contains(QStringLiteral("taxes.rates[1]"))) << error.toStdString();
        }
        // A refused file must not have sent anything; a good one is only loaded here, so nothing
        // is sent either way.
        EXPECT_TRUE(Received().empty());
        // The tax window: refused before command 83, naming the group.
        window.show();
        ClearReceived();
        dialogs.boxes.clear();
        // The value goes into the entry box for group 1, the slot the capture and the file also
        // vary.
        window.LEditProc[1]->setText(QString::fromLatin1(c.value));
        QTest::mouseClick(window.ButtonUpisi, Qt::LeftButton);
        if (*c.problem) {
            EXPECT_TRUE(Received().empty());
            // A bad rate gives exactly one warning and no command.
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
            EXPECT_TRUE(Boxes()[0].second.startsWith(QString::fromUtf8("Stopa poreske grupe Г ")))
                << Boxes()[0].second.toStdString();
            EXPECT_TRUE(Boxes()[0].second.contains(QString::fromLatin1(c.problem))) << Boxes()[0].second.toStdString();
        } else {
            ASSERT_EQ(Received().size(), 1u);
            // A good rate sends exactly one command, and it begins with "83 02,".
            EXPECT_EQ(Received()[0].rfind("83 02,", 0), 0u) << Received()[0];
        }
        window.hide();
    }
}

TEST_F(ValuePaths, ATaxMaskIsCheckedAlikeWhenSavedAndApplied)
{
    for (const PrinterValueCases::Mask& c : PrinterValueCases::Masks()) {
        SCOPED_TRACE(std::string("\"") + c.value + "\"");
        // Every bad mask must give this same full message on both the save and the load path.
        const char* problem = c.good ? "" : "taxes.mask: mora biti devet znakova 0 ili 1";
        ExpectVerdict(Save(CaptureFrom(Lines(), c.value, Rates())), problem);
        ExpectVerdict(Load(TaxesJson(QString::fromLatin1(c.value), QStringLiteral("8"))), problem);
    }
    // Neither saving nor loading may send any command across the whole loop.
    EXPECT_TRUE(Received().empty());
}

TEST_F(ValuePaths, AHeaderLineIsCheckedAlikeWhenSavedAppliedAndWrittenFromTheWindow)
{
    ChooseModel(0);
    TFormZaglavlja window(*layer, dialogs);
    for (const HeaderCase& c : HeaderCases()) {
        SCOPED_TRACE(c.what);
        std::array<std::string, 10> lines = Lines();
        // Slot 3 gets the raw bytes the printer would report, so the capture has to decode them to
        // the case's text and code page.
        lines[3] = c.printer;
        const ShopProfile saved = CaptureFrom(lines, "110110000", Rates());
        if (!*c.problem) {
            // Only good lines are checked for decoding; bad ones only need to be refused when
            // saved.
            EXPECT_EQ((*saved.header)[3], (Profile::HeaderLine{c.text, c.codePage}));
        }
        const QString error = Save(saved);
        ExpectVerdict(error, c.problem);
        if (*c.problem) {
            EXPECT_TRUE(error.contains(QStringLiteral("header[3].text"))) << error.toStdString();
        }

        ClearReceived();
        ExpectVerdict(Load(HeaderJson(3, c.text, c.codePage)), c.problem);
        EXPECT_TRUE(Received().empty());

        // The window cannot hold more than 30 characters; a pasted control
        // character is refused before any line is sent.
        if (c.text.size() > PrinterValue::HeaderLineLength)
            continue;
        window.show();
        // The box is checked for code page 1251 and cleared otherwise, so the window encodes the
        // line the same way the file names it.
        window.CBCir->setChecked(c.codePage == 1251);
        ClearReceived();
        dialogs.boxes.clear();
        window.EditH[3]->setText(c.text);
        QTest::mouseClick(window.ButtonToFP, Qt::LeftButton);
        if (*c.problem) {
            EXPECT_TRUE(Received().empty());
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
            EXPECT_TRUE(Boxes()[0].second.startsWith(QStringLiteral("Linija 4: "))) << Boxes()[0].second.toStdString();
        } else {
            // A good line must reach the printer as exactly the bytes the capture started from,
            // with no warning shown.
            EXPECT_EQ(Printer().HeaderLine(3), c.printer);
            EXPECT_TRUE(Boxes().empty());
        }
        window.hide();
    }
}

}  // namespace
