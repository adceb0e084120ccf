// "Servisna knjiga" driven from the keyboard: the filter, Enter on a printer
// and on a visit, the CSV export; the model window's count of due printers.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Clock.h"
#include "P10_Login.h"
#include "ServiceBookWindow.h"
#include "ShellFixture.h"
#include "ShellOpen.h"

namespace {

class ServiceBookWindow : public ShellTest {
protected:
    // Noon on 1 March 2026 is the fixed now. The first printer's next GTP, 05.03.2026, is 4 days
    // ahead, so it counts as due. The second printer's, 01.03.2027, is a year ahead, so it does
    // not.
    FixedClock clock{QDateTime(QDate(2026, 3, 1), QTime(12, 0))};
    std::unique_ptr<TFormServiceBook> window;
    // This is the path the SaveFile hook hands back. It stays empty until the export step sets it.
    QString chosen;
    // This collects every target given to the shell-open handler, so opening a record starts no
    // real viewer and the test can count the opens.
    QStringList opened;

    // Writes a two-line visit journal. The F line holds the printer's facts, with the date taken
    // from JournalStart(name). The A line is a finished action whose text carries the next GTP
    // date.
    void Journal(const QString& name, const char* ibfm, const char* shop, const char* gtp)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray day = JournalStart(name).toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
        // The shop name goes after ten further empty tab fields.
        f.write("F\t" + day + " 10:00:00\tFP-550 (AG)\t1.22SR\t" + ibfm + "\t100000001\t1\t\t111000000" +
                QByteArray("\t").repeated(10) + shop + "\n");
        f.write("A\t" + day + " 10:01:00\tdone\tDatum sledećeg GTP: " + gtp + "\t\n");
    }

    void SetUp() override
    {
        ShellTest::SetUp();
        SetAppClock(&clock);
        SetShellOpenHandler([this](const QString& target) { opened << target; });
        // The markup in this shop name checks that printer text is shown as text and never
        // rendered.
        Journal(QStringLiteral("Poseta_20250301_100000.txt"), "AG00000001", "<b>Sunce</b>", "05.03.2026.");
        Journal(QStringLiteral("Poseta_20250302_100000.txt"), "AG00000002", "Mesec", "01.03.2027.");
        // Only the name of this record matters, so the file is left empty. The visits table marks
        // the second visit "ima", and that is the path Enter opens.
        QFile pdf(dir.filePath(QStringLiteral("AG000000_Zapisnik_20250302_100500.pdf")));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        // The window is destroyed first, while the clock and open handler it may use are still
        // installed.
        window.reset();
        SetShellOpenHandler({});
        SetAppClock(nullptr);
        ShellTest::TearDown();
    }
    void Open()
    {
        window = std::make_unique<TFormServiceBook>(*layer, dialogs);
        // This replaces the save dialog, so the export writes to whatever path chosen holds.
        window->SaveFile = [this](const QString&) { return chosen; };
        window->show();
        // Making the window active lets the hasFocus checks hold in a run with no user.
        QApplication::setActiveWindow(window.get());
    }
};

TEST_F(ServiceBookWindow, FilterEnterAndExportFromTheKeyboard)
{
    Open();
    // On open, the filter has the focus.
    ASSERT_TRUE(window->EditFilter->hasFocus());
    const QAbstractItemModel* printers = window->TablePrinters->model();
    ASSERT_EQ(printers->rowCount(), 2);
    // Due within 30 days: first and marked; printer text stays text.
    EXPECT_EQ(printers->index(0, 0).data().toString(), QStringLiteral("uskoro"));
    EXPECT_EQ(printers->index(0, 4).data().toString(), QStringLiteral("<b>Sunce</b>"));
    EXPECT_EQ(printers->index(1, 0).data().toString(), QString());
    // An IBFM and a date are never cut; the column says its whole text on hover.
    const QFontMetrics metrics(window->TablePrinters->font());
    for (int column : {1, 7})
        EXPECT_GE(window->TablePrinters->columnWidth(column),
                  metrics.horizontalAdvance(printers->index(0, column).data().toString()))
            << column;
    EXPECT_EQ(printers->index(0, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("<b>Sunce</b>"));

    // Lowercase "mesec" still keeps the "Mesec" printer, so the filter ignores letter case.
    QTest::keyClicks(window->EditFilter, QStringLiteral("mesec"));
    ASSERT_EQ(printers->rowCount(), 1);
    // Enter walks the focus along a path: from the filter to the printers, then to that printer's
    // visits.
    QTest::keyClick(window->EditFilter, Qt::Key_Return);
    ASSERT_TRUE(window->TablePrinters->hasFocus());
    QTest::keyClick(window->TablePrinters, Qt::Key_Return);
    ASSERT_TRUE(window->TableVisits->hasFocus());
    ASSERT_EQ(window->TableVisits->model()->rowCount(), 1);
    EXPECT_EQ(window->TableVisits->model()->index(0, 4).data().toString(), QStringLiteral("ima"));
    // This visit has a record, so Enter hands the PDF's path to the open handler.
    QTest::keyClick(window->TableVisits, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("AG000000_Zapisnik_20250302_100500.pdf")));

    // The export holds what the table shows: the filtered printer.
    chosen = dir.filePath(QStringLiteral("knjiga.csv"));
    window->ButtonCsv->setFocus();
    // Space activates the focused button, so the export is reached without a mouse.
    QTest::keyClick(window->ButtonCsv, Qt::Key_Space);
    QFile csv(chosen);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBFIBFM;"));
    // Rows end in CR LF, and fields are separated by semicolons.
    EXPECT_TRUE(text.contains("\r\nAG00000002;"));
    EXPECT_FALSE(text.contains("AG00000001"));
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back().first, Dialogs::Kind::Information);
}

// With no filter, row 0 is the due printer. Its visit has no PDF and no maker is set, so Enter
// opens nothing and shows one box.
TEST_F(ServiceBookWindow, VisitWithoutARecordSaysSo)
{
    Open();
    window->TablePrinters->setFocus();
    QTest::keyClick(window->TablePrinters, Qt::Key_Return);
    QTest::keyClick(window->TableVisits, Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(Boxes()[0].second.contains(QStringLiteral("nema zapisnika")));
}

// Without a record, the visit's own journal makes one through the maker the
// program hands in; a maker's failure is said and nothing is opened.
TEST_F(ServiceBookWindow, VisitWithoutARecordGetsOneMadeFromItsJournal)
{
    Open();
    QStringList asked;
    QString failure = QStringLiteral("Fajl \"x.pdf\" nije moguće upisati");
    // The maker takes the journal's path, sets made on success and returns error text. An empty
    // return means success.
    window->MakeRecord = [&](const QString& journal, QString& made) {
        asked << journal;
        if (failure.isEmpty())
            made = dir.filePath(QStringLiteral("napravljen.pdf"));
        return failure;
    };
    window->TablePrinters->setFocus();
    QTest::keyClick(window->TablePrinters, Qt::Key_Return);
    const QAbstractItemModel* visits = window->TableVisits->model();
    EXPECT_EQ(visits->index(0, 4).data().toString(), QStringLiteral("nema"));
    QTest::keyClick(window->TableVisits, Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].endsWith(QStringLiteral("Poseta_20250301_100000.txt")));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    // A failed make leaves the visit marked "nema".
    EXPECT_EQ(visits->index(0, 4).data().toString(), QStringLiteral("nema"));

    failure.clear();
    QTest::keyClick(window->TableVisits, Qt::Key_Return);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral("napravljen.pdf")));
    EXPECT_EQ(visits->index(0, 4).data().toString(), QStringLiteral("ima"));
    // Made once: the next Enter opens it.
    QTest::keyClick(window->TableVisits, Qt::Key_Return);
    // Still 2: one for the failed try and one for the successful one. The third Enter opens the
    // made file without asking.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(opened.size(), 2);
}

// The reading runs under a progress window; a stop (Esc there) leaves a
// partial book that says so.
TEST_F(ServiceBookWindow, StoppedReadingShowsAPartialBookAndSaysSo)
{
    // The dialogs stub stops the progress job at step 2, so only part of the two journals is read.
    dialogs.stopAtStep = 2;
    Open();
    ASSERT_EQ(dialogs.jobs.size(), 1u);
    EXPECT_EQ(dialogs.jobs[0].caption, QStringLiteral("Čitanje servisne knjige"));
    EXPECT_TRUE(dialogs.jobs[0].stopped);
    EXPECT_EQ(window->TablePrinters->model()->rowCount(), 1);
    EXPECT_TRUE(window->LabelInfo->text().contains(QStringLiteral("Čitanje je prekinuto")));
    // Plain text, so names with markup in the partial book's label are not rendered.
    EXPECT_EQ(window->LabelInfo->textFormat(), Qt::PlainText);

    dialogs.stopAtStep = 0;
    // FormShow reads the book again. With stopAtStep at 0 the reading runs to the end and the note
    // goes away.
    window->FormShow();
    EXPECT_EQ(window->TablePrinters->model()->rowCount(), 2);
    EXPECT_FALSE(window->LabelInfo->text().contains(QStringLiteral("prekinuto")));
}

// The login window counts GTPs due within a week of the fixed 1 March 2026. 05.03.2026 counts and
// 01.03.2027 does not.
TEST_F(ServiceBookWindow, ModelWindowCountsThePrintersDueWithinAWeek)
{
    TFormLogin login(*layer, dialogs);
    EXPECT_EQ(login.LabelDue->text(), QStringLiteral("GTP uskoro: 1 štampač"));
    // A GTP already past, 01.02.2026, also counts as due, which brings the count to 2 in the
    // plural form.
    Journal(QStringLiteral("Poseta_20250303_100000.txt"), "AG00000003", "Zvezda", "01.02.2026.");
    // The label changes only after CountDue reads the journals again.
    login.CountDue();
    EXPECT_EQ(login.LabelDue->text(), QStringLiteral("GTP uskoro: 2 štampača"));
}

}  // namespace
