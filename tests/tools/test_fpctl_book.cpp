// fpctl book: the service book from the journals as text, JSON and CSV,
// the due list and one printer's visits.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "Clock.h"
#include "ServiceBook.h"
#include "Settings.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

namespace {

// Each test gets a fresh temporary directory holding four visit journals. The settings point the
// files directory at it, and the service book cache lives inside it, so the book is built from
// these journals alone.
class FpctlBook : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    // The book measures due dates from this moment, 1 March 2026 at noon. 01.02.2026 lies before
    // it, so it is overdue; 10.03.2026 is 9 days after it; 01.04.2027 is far off.
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))};

    // Writes one journal: a P line with the technician, an F line with the printer's facts and the
    // shop header after ten empty fields, and an A line with the next inspection date only when
    // gtp is given. The name must follow "Poseta_YYYYMMDD_…", because the stamp is cut from fixed
    // offsets: "Poseta_20250301_100000.txt" gives "2025-03-01 10:00:00".
    void Journal(const char* name, const char* ibfm, const char* header, const char* gtp)
    {
        QFile f(tmp.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray stamp = QByteArray(name + 7, 4) + "-" + QByteArray(name + 11, 2) + "-" +
                                 QByteArray(name + 13, 2) + " 10:00:00";
        f.write("P\t" + stamp + "\tPera\tServis\n");
        f.write("F\t" + stamp + "\tFP-550 (AG)\t1.22SR\t" + ibfm + "\t100000001\t1\t\t111000000" +
                QByteArray("\t").repeated(10) + header + "\n");
        // A null gtp leaves the visit without any next inspection date.
        if (gtp)
            f.write("A\t" + stamp + "\tdone\tDatum sledećeg GTP: " + gtp + "\t\n");
    }

    void SetUp() override
    {
        // TearDown resets the clock to nullptr, so the book never keeps a pointer to this
        // fixture's clock after the test.
        SetAppClock(&clock);
        AppSettingsData s;
        s.filesDir = tmp.path();
        SetAppSettings(s);
        SetServiceBookCachePath(tmp.filePath(QStringLiteral("cache/book.cbor")));
        // AG00000001 has two visits. The later one, on 2025-05-01, has no date and a shorter
        // header. The tests expect the shop from that later visit and the next inspection from the
        // earlier one.
        Journal("Poseta_20250301_100000.txt", "AG00000001", "Prodavnica \"Sunce\"; Novi Sad", "10.03.2026.");
        // The header carries an ESC byte, so the tests can check how each output form escapes or
        // strips it.
        Journal("Poseta_20250201_100000.txt", "AG00000002", "Kiosk\x1b[2J", "01.02.2026.");
        Journal("Poseta_20250401_100000.txt", "AG00000003", "Pekara", "01.04.2027.");
        Journal("Poseta_20250501_100000.txt", "AG00000001", "Prodavnica", nullptr);
    }
    void TearDown() override
    {
        SetServiceBookCachePath(QString());
        SetAppSettings(AppSettingsData());
        SetAppClock(nullptr);
    }

    struct Run {
        int status = -1;
        std::string text, csv;
        QJsonObject json;
    };

    // Prepends "book" and runs the job without a command layer, since the book reads only
    // journals. Both the text and JSON forms are rendered from that one output. A second run with
    // "--csv" must end with the same status, and its document text is taken as the CSV.
    Run Book(std::vector<std::string> args)
    {
        Run r;
        FpctlArgs a;
        std::string error;
        args.insert(args.begin(), "book");
        EXPECT_TRUE(ParseFpctlArgs(args, a, error)) << error;
        JobOutput out;
        r.status = a.job->run(a, nullptr, out);
        r.text = out.Render(false);
        r.json = QJsonDocument::fromJson(QByteArray::fromStdString(out.Render(true))).object();
        args.push_back("--csv");
        EXPECT_TRUE(ParseFpctlArgs(args, a, error)) << error;
        JobOutput csv;
        EXPECT_EQ(a.job->run(a, nullptr, csv), r.status);
        r.csv = csv.DocumentText();
        return r;
    }
};

// The order is: AG00000002 (overdue), then AG00000001 (10.03.2026 is 9 days away, within 30), then
// AG00000003 (2027) by last visit.
TEST_F(FpctlBook, ListsEveryPrinterDueOnesFirst)
{
    const Run r = Book({});
    EXPECT_EQ(r.status, FpctlExit::Done);
    EXPECT_EQ(r.json.value("error").toInt(), 0);
    const QJsonArray printers = r.json.value("printers").toArray();
    ASSERT_EQ(printers.size(), 3);
    // Overdue, then due within 30 days, then the rest by last visit.
    EXPECT_EQ(printers[0].toObject().value("ibfm").toString(), "AG00000002");
    EXPECT_EQ(printers[0].toObject().value("due").toString(), "overdue");
    EXPECT_EQ(printers[1].toObject().value("ibfm").toString(), "AG00000001");
    EXPECT_EQ(printers[1].toObject().value("visits").toInt(), 2);
    EXPECT_EQ(printers[1].toObject().value("last_visit").toString(), "2025-05-01");
    EXPECT_EQ(printers[1].toObject().value("next_inspection").toString(), "2026-03-10");
    EXPECT_EQ(printers[1].toObject().value("shop").toString(), "Prodavnica");
    EXPECT_EQ(printers[2].toObject().value("ibfm").toString(), "AG00000003");
    EXPECT_EQ(printers[2].toObject().value("model").toString(), "FP-550 (AG)");
    EXPECT_EQ(printers[2].toObject().value("pib").toString(), "100000001");
    EXPECT_EQ(printers[2].toObject().value("firmware").toString(), "1.22SR");
    // The printer's escape bytes reach neither the terminal nor a new line.
    EXPECT_NE(r.text.find("shop=Kiosk\\x1B[2J\n"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.text.rfind("error=0\ncount=3\n", 0), 0u) << r.text;
    // The CSV opens with the UTF-8 byte order mark and uses ';' between fields. Its lines end in
    // CR LF, its dates look like 01.02.2025., and there the ESC byte becomes a space.
    EXPECT_EQ(r.csv.rfind("\xEF\xBB\xBFIBFM;Model;", 0), 0u);
    EXPECT_NE(r.csv.find("\r\nAG00000002;FP-550 (AG);100000001;Kiosk [2J;1.22SR;da;1;01.02.2025.;01.02.2025.;"
                         "01.02.2026.\r\n"),
              std::string::npos)
        << r.csv;
}

// AG00000001 is due exactly 9 days out, so "--due 9" already includes it and "--due 30" adds no
// one. AG00000003 is never in the list.
TEST_F(FpctlBook, DueListHoldsOnlyTheDueOnesAndNoneIsNotAnError)
{
    struct Case {
        std::string days;
        QStringList ibfms;
    } cases[] = {
        {"0", {"AG00000002"}},
        {"9", {"AG00000002, AG00000001"}},
        {"30", {"AG00000002, AG00000001"}},
    };
    for (const Case& c : cases) {
        const Run r = Book({"--due", c.days});
        EXPECT_EQ(r.status, FpctlExit::Done);
        QStringList got;
        for (const QJsonValue& p : r.json.value("printers").toArray())
            got << p.toObject().value("ibfm").toString();
        EXPECT_EQ(got.join(", "), c.ibfms.join(", ")) << c.days;
    }
    // Without AG00000002's journal no printer is overdue. An empty due list still ends with Done
    // and a count of 0.
    QFile::remove(tmp.filePath("Poseta_20250201_100000.txt"));
    const Run none = Book({"--due", "0"});
    EXPECT_EQ(none.status, FpctlExit::Done);
    EXPECT_EQ(none.json.value("count").toInt(), 0);
}

TEST_F(FpctlBook, OnePrinterShowsItsVisitsWithTheirActions)
{
    // The lowercase IBFM still finds AG00000001.
    const Run r = Book({"ag00000001"});
    EXPECT_EQ(r.status, FpctlExit::Done);
    const QJsonArray printers = r.json.value("printers").toArray();
    ASSERT_EQ(printers.size(), 1);
    // visits[0] is the 2025-03-01 visit, the only one with an A line, so the visits come oldest
    // first. Its "done" outcome is shown as "urađeno" in JSON and CSV alike.
    const QJsonArray visits = printers[0].toObject().value("visits").toArray();
    ASSERT_EQ(visits.size(), 2);
    EXPECT_EQ(visits[0].toObject().value("technician").toString(), "Pera");
    const QJsonArray actions = visits[0].toObject().value("actions").toArray();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0].toObject().value("action").toString(), QStringLiteral("Datum sledećeg GTP: 10.03.2026."));
    EXPECT_EQ(actions[0].toObject().value("outcome").toString(), QStringLiteral("urađeno"));
    EXPECT_NE(r.csv.find(";Datum sledećeg GTP: 10.03.2026.;urađeno;"), std::string::npos) << r.csv;

    // An IBFM with no journal fails with error -1 and a message naming it, and it produces no CSV
    // document.
    const Run missing = Book({"AG99999999"});
    EXPECT_EQ(missing.status, FpctlExit::Failed);
    EXPECT_EQ(missing.json.value("error").toInt(), -1);
    EXPECT_TRUE(missing.json.value("message").toString().contains("AG99999999"));
    EXPECT_TRUE(missing.csv.empty());
}

}  // namespace
