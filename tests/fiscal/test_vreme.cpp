// The date and time window: both clocks, their difference, writing the clock.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "DiagRecord.h"
#include "FpsimCli.h"
#include "P11_Vreme.h"
#include "ProgrammingFixture.h"
#include "VisitJournal.h"
#include "WriteFaults.h"

namespace {

// Passes the six calendar fields straight to EncodeDateTime, so the cases below can be written as
// plain dates.
TDateTime At(int y, int mo, int d, int h, int mi, int s)
{
    return EncodeDateTime(y, mo, d, h, mi, s);
}

// The text is the signed whole days of pc minus fp, then the time of day of the absolute
// difference: 4.3 10:00 minus 5.3 12:00 is minus 26 hours, so 1 day and 2 hours with the sign on
// the days, "-1 dana, 02:00:00". Under one day there is no day part and so no sign, as the 11:55
// case shows.
TEST(TimeDifference, SignedDaysAndTheTimeOfTheAbsoluteDifference)
{
    // The printer reference every case subtracts from its PC time.
    const TDateTime fp = At(2015, 3, 5, 12, 0, 0);
    const struct {
        TDateTime pc;
        const char* text;
    } cases[] = {
        {At(2015, 3, 7, 15, 0, 0), "2 dana, 03:00:00"},   // the printer is behind
        {At(2015, 3, 5, 11, 55, 0), "00:05:00"},          // ahead by less than a day: no sign
        {At(2015, 3, 4, 10, 0, 0), "-1 dana, 02:00:00"},  // ahead by more than a day
        {fp, "00:00:00"},
        {At(2015, 3, 6, 12, 0, 0), "1 dana, 00:00:00"},
        {At(2015, 3, 6, 11, 59, 59), "23:59:59"},
    };
    // Streaming the expected text names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(TimeDifferenceText(c.pc - fp), c.text) << c.text;
    // A failed clock read is the zero date-time: tens of thousands of days.
    EXPECT_EQ(TimeDifferenceText(At(2015, 3, 5, 12, 0, 0) - 0), "42068 dana, 12:00:00");
}

// Sets the PC clock and the simulated printer clock 2 days 3 hours apart before the window is
// built, so every test starts from that known difference.
class Vreme : public ProgrammingTest {
protected:
    void SetUp() override
    {
        // Runs first, since it sets up the clock, printer, layer and dialogs used below.
        ProgrammingTest::SetUp();
        clock.now = QDateTime(QDate(2015, 3, 7), QTime(15, 0, 0));
        Printer().SetNow({2015, 3, 5, 12, 0, 0});
        // Built but not shown; showing is what sends the first clock read, so each test can
        // arrange faults first.
        window = std::make_unique<TFormVreme>(*layer, dialogs);
    }

    // Joins the six PC fields as d.m.y h:m:s so that one comparison checks them all; empty fields
    // give ".. ::".
    QString PcFields() const
    {
        return window->pcDan->text() + "." + window->pcMes->text() + "." + window->pcGod->text() + " " +
               window->pcSat->text() + ":" + window->pcMin->text() + ":" + window->pcSek->text();
    }
    QString FpFields() const
    {
        return window->fpDan->text() + "." + window->fpMes->text() + "." + window->fpGod->text() + " " +
               window->fpSat->text() + ":" + window->fpMin->text() + ":" + window->fpSek->text();
    }
    // Clears first, so that keyClicks replaces the text instead of appending to it; the keys go
    // through the edit's own input handling.
    void Type(QLineEdit* edit, const char* text)
    {
        edit->clear();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // Values come in the order day, month, year, hour, minute, second.
    void TypeManual(const char* const values[6])
    {
        QLineEdit* edits[6] = {window->pcDan, window->pcMes, window->pcGod,
                               window->pcSat, window->pcMin, window->pcSek};
        for (int i = 0; i < 6; ++i)
            Type(edits[i], values[i]);
    }
    // Keeps only received commands that start with "61", the clock write; rfind with position 0 is
    // a prefix test.
    std::vector<std::string> ClockWrites()
    {
        std::vector<std::string> out;
        for (const auto& s : Received())
            if (s.rfind("61", 0) == 0)
                out.push_back(s);
        return out;
    }

    std::unique_ptr<TFormVreme> window;
};

// One "62" read fills both clocks; outside manual mode the fields are read-only and nothing is
// asked.
TEST_F(Vreme, ShowingReadsBothClocksFieldByField)
{
    window->show();
    EXPECT_EQ(Received(), std::vector<std::string>{"62"});
    EXPECT_EQ(FpFields(), "05.03.15 12:00:00");
    EXPECT_EQ(PcFields(), "07.03.15 15:00:00");
    EXPECT_EQ(window->razTime->text(), "2 dana, 03:00:00");
    EXPECT_TRUE(window->pcDan->isReadOnly());
    EXPECT_TRUE(window->fpSek->isReadOnly());
    EXPECT_TRUE(Boxes().empty());

    // "Pročitaj" samples both clocks again.
    clock.now = clock.now.addSecs(65);
    // The PC clock moved 65 seconds, so the PC fields and the difference both grow by 1:05.
    QTest::mouseClick(window->Button21, Qt::LeftButton);
    EXPECT_EQ(PcFields(), "07.03.15 15:01:05");
    EXPECT_EQ(window->razTime->text(), "2 dana, 03:01:05");
}

// An unread printer clock is no date (30.12.99) and no difference ("42068 dana").
TEST_F(Vreme, UnreadPrinterClockShowsNoDateAndNoDifference)
{
    // Command 62 is refused; the alert below shows it as error 100.
    Faults().AddFor(62, fpsim::Fault::Refuse());
    window->show();
    EXPECT_EQ(FpFields(), ".. ::");
    EXPECT_EQ(PcFields(), "07.03.15 15:00:00");
    // The difference stays empty, with a placeholder instead of the zero-date "42068 dana" text.
    EXPECT_TRUE(window->razTime->text().isEmpty());
    EXPECT_EQ(window->razTime->placeholderText(), "FP vreme nije procitano");
    // The failed read is said once, by the alert window, with its title.
    EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormYellowMsg"});
    EXPECT_TRUE(yellow->LabelMsg->text().startsWith("Komanda 62\nGreska 100!"))
        << yellow->LabelMsg->text().toStdString();
    EXPECT_TRUE(Boxes().empty());

    // Read again with an answering printer: both shown.
    QTest::mouseClick(window->Button21, Qt::LeftButton);
    // The refusal was used up by the first read, so this read is answered.
    EXPECT_EQ(FpFields(), "05.03.15 12:00:00");
    EXPECT_EQ(window->razTime->text(), "2 dana, 03:00:00");
    EXPECT_TRUE(window->razTime->placeholderText().isEmpty());
}

// The write sends the PC clock as "61 dd-mm-yy hh:mm:ss" and then reads back with 62, so the
// printer fields equal the PC ones and the difference is zero.
TEST_F(Vreme, WritingThePcClockSendsItAndReadsBack)
{
    window->show();
    QTest::mouseClick(window->Button31, Qt::LeftButton);
    EXPECT_EQ(Received(), (std::vector<std::string>{"62", "61 07-03-15 15:00:00", "62"}));
    EXPECT_EQ(FpFields(), "07.03.15 15:00:00");
    EXPECT_EQ(window->razTime->text(), "00:00:00");
    EXPECT_TRUE(Boxes().empty());  // a good write stays silent
}

// Manual mode makes the PC fields editable and colours them; each bad row must give exactly one
// warning and send nothing.
TEST_F(Vreme, ManualInputIsCheckedBeforeAnythingIsSent)
{
    window->show();
    window->CBRucnoPodesi->click();
    EXPECT_FALSE(window->pcDan->isReadOnly());
    EXPECT_EQ(window->pcMin->palette().color(QPalette::Base), QColor(166, 202, 240));

    // Rows: impossible date, empty minute, hour 24, month 13, a non-digit day.
    const char* const bad[][6] = {
        {"31", "02", "15", "10", "00", "00"},  // no 31 February
        {"05", "03", "15", "10", "", "00"},    // empty minute
        {"05", "03", "15", "24", "00", "00"},
        {"05", "13", "15", "10", "00", "00"},
        {"0a", "03", "15", "10", "00", "00"},
    };
    for (const auto& values : bad) {
        dialogs.boxes.clear();
        TypeManual(values);
        QTest::mouseClick(window->Button31, Qt::LeftButton);
        ASSERT_EQ(Boxes().size(), 1u) << values[0] << "." << values[1] << " " << values[3] << ":" << values[4];
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
        EXPECT_EQ(Boxes()[0].second, "Pogresan datum i vreme!");
    }
    EXPECT_TRUE(ClockWrites().empty());
    // Only the "62" from showing was received: a rejected input is neither written nor re-read.
    EXPECT_EQ(Received().size(), 1u);  // nothing re-read either
}

TEST_F(Vreme, ManualYearIsOfThisCenturyAndGoesOutWithTwoDigits)
{
    // The printer is set to another time so that the last write can be seen in NowText.
    Printer().SetNow({2009, 1, 1, 0, 0, 0});
    window->show();
    window->CBRucnoPodesi->click();
    const char* const year9[6] = {"28", "2", "9", "23", "59", "58"};
    TypeManual(year9);
    QTest::mouseClick(window->Button31, Qt::LeftButton);
    // Single digits are padded: day "1", hour "7", minute "5", second "3" go out as "01-12-15
    // 07:05:03", and year "9" as "09".
    const char* const year15[6] = {"1", "12", "15", "7", "5", "3"};
    TypeManual(year15);
    QTest::mouseClick(window->Button31, Qt::LeftButton);
    EXPECT_EQ(ClockWrites(), (std::vector<std::string>{"61 28-02-09 23:59:58", "61 01-12-15 07:05:03"}));
    EXPECT_EQ(Printer().NowText(), "01-12-15 07:05:03");
    // The re-read puts the PC clock back into the fields typed over.
    EXPECT_EQ(PcFields(), "07.03.15 15:00:00");
    EXPECT_TRUE(Boxes().empty());
}

// Hiding and showing again drops manual mode and the typed hour, and reloads the PC clock.
TEST_F(Vreme, ShowingAgainStartsOutOfManualMode)
{
    window->show();
    window->CBRucnoPodesi->click();
    Type(window->pcSat, "03");
    window->hide();
    window->show();
    EXPECT_FALSE(window->CBRucnoPodesi->isChecked());
    EXPECT_TRUE(window->pcSat->isReadOnly());
    EXPECT_NE(window->pcSat->palette().color(QPalette::Base), QColor(166, 202, 240));
    EXPECT_EQ(PcFields(), "07.03.15 15:00:00");
}

TEST_F(Vreme, EscCloses)
{
    window->show();
    // Escape pressed in any field closes the window.
    QTest::keyClick(window->pcDan, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Outside service mode the printer refuses the clock; the technician must
// learn it from a warning, not from a difference that did not go away.
TEST_F(Vreme, RefusedClockWriteIsReportedAfterTheReRead)
{
    // Out of service mode the simulated printer refuses 61; the re-read still runs and then one
    // warning follows.
    Printer().SetServiceMode(false);
    window->show();
    QTest::mouseClick(window->Button31, Qt::LeftButton);
    EXPECT_EQ(Received(), (std::vector<std::string>{"62", "61 07-03-15 15:00:00", "62"}));
    EXPECT_EQ(FpFields(), "05.03.15 12:00:00");
    EXPECT_EQ(window->razTime->text(), "2 dana, 03:00:00");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
    EXPECT_TRUE(Boxes()[0].second.startsWith("Vreme nije upisano u FP!\n\nGreska 100!")) << Boxes()[0].second.toStdString();
}

// A reply that did not come or came broken is no refusal: the window says
// the clock may be set, and the journal keeps it as not answered; the
// printer's refusal and a frame never taken say it was not written.
TEST_F(Vreme, AClockWriteWithoutAnAnswerMayBeWrittenNotRefused)
{
    window->show();
    // For each fault, one click gives exactly one warning; only the NotAnswered outcome says the
    // clock may have been written.
    for (const WriteFault& w : WriteFaults()) {
        SCOPED_TRACE(w.name);
        dialogs.boxes.clear();
        // Applies the fault w to the next SetDateTime write.
        PlayOnWrite(Faults(), Cmd::SetDateTime, w);
        QTest::mouseClick(window->Button31, Qt::LeftButton);
        // Cleared at once, so the next iteration starts from an answering printer.
        Faults().Clear();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
        const bool mayBeWritten = w.outcome == WriteOutcome::NotAnswered;
        EXPECT_EQ(Boxes()[0].second.startsWith("FP nije odgovorio na upis - vreme je mozda ipak upisano u FP!"),
                  mayBeWritten)
            << Boxes()[0].second.toStdString();
        EXPECT_EQ(Boxes()[0].second.startsWith("Vreme nije upisano u FP!"), !mayBeWritten)
            << Boxes()[0].second.toStdString();
        VisitLog log;
        QString error;
        // The journal is read from its file each time, and its last action is this write.
        ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
        ASSERT_FALSE(log.actions.empty());
        // NotAnswered stays not answered, Refused stays refused, and every other fault is recorded
        // as Failed.
        EXPECT_EQ(log.actions.back().outcome, mayBeWritten                         ? VisitOutcome::NotAnswered
                                              : w.outcome == WriteOutcome::Refused ? VisitOutcome::Refused
                                                                                   : VisitOutcome::Failed);
    }
}

// The simulator console switches service mode: off makes 61 fail with 100, on lets it through and
// sets the printer clock.
TEST_F(Vreme, FpsimConsoleSwitchesServiceMode)
{
    auto& printer = port.Printer();
    EXPECT_EQ(fpsim::FpsimConsole(printer, "service off"), "ok\n");
    EXPECT_FALSE(Printer().ServiceMode());
    EXPECT_NE(fpsim::FpsimConsole(printer, "state").find("service off"), std::string::npos);
    (void)AppPrinter().Send(61, "01-02-16 10:00:00");
    EXPECT_EQ(AppPrinter().Error(), 100);
    EXPECT_EQ(fpsim::FpsimConsole(printer, "service on"), "ok\n");
    (void)AppPrinter().Send(61, "01-02-16 10:00:00");
    EXPECT_EQ(AppPrinter().Error(), 0);
    EXPECT_EQ(Printer().NowText(), "01-02-16 10:00:00");
}

}  // namespace
