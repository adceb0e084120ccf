// The settings menu and the inspection date window.
#include <QApplication>
#include <QDateEdit>
#include <QPushButton>

#include "P10_ServMenuPodes.h"
#include "P11_Logo.h"
#include "P13_SetGTP.h"
#include "Panel.h"
#include "ProgrammingFixture.h"
#include "VisitJournal.h"
#include "WriteFaults.h"

namespace {

class Podes : public ProgrammingTest {
protected:
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        // The menu's constructor takes *layer and dialogs, so it is built only after the base
        // SetUp has run.
        menu = std::make_unique<TFormServMenuPodes>(*layer, dialogs);
        gtp = &Own(FormSetGTP);
        logo = &Own(FormLogo);
        // The menu is shown before any test runs so that the key clicks sent by Key reach a
        // visible widget.
        menu->show();
    }
    // Menu items are chosen by their digit key, '1' to '9', as in the TEST_F bodies below.
    void Key(char k) { QTest::keyClick(menu.get(), k); }

    std::unique_ptr<TFormServMenuPodes> menu;
    TFormSetGTP* gtp = nullptr;
    TFormLogo* logo = nullptr;
};

TEST_F(Podes, CaptionAndItems)
{
    EXPECT_EQ(menu->windowTitle(), QString::fromUtf8("Podešavanja"));
    const char* const items[9] = {"Predji na letnje ( + 1h )",
                                  "Predji na zimsko ( - 1h )",
                                  "Upiši sledeći GTP",
                                  "Izveštaj o GTP",
                                  "Isključi grafički logo !",
                                  "Učitaj grafički logo ( 432x96 px )",
                                  "Profil prodavnice",
                                  "X",
                                  "X"};
    // CaptionPanel counts from 1 and items from 0, hence k - 1; items 8 and 9 are both "X", and
    // pressing them sends nothing, shows no box or window and leaves the menu open.
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(menu->CaptionPanel(k)->text(), QString::fromUtf8(items[k - 1])) << k;
    for (char k : {'8', '9'})
        Key(k);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(Received().empty());
    EXPECT_TRUE(Boxes().empty());
    EXPECT_TRUE(dialogs.shownWindows.empty());
}

TEST_F(Podes, SummerAndWinterTimeMoveThePrinterClock)
{
    // From 02:00 on 27 March 2016, '1' sends "60 1" and the hour becomes 03; each '2' sends "60 0"
    // and takes an hour back, so two presses give 01. Characters 9 and 10 of NowText are the hour
    // field.
    Printer().SetNow({2016, 3, 27, 2, 0, 0});
    Key('1');
    EXPECT_EQ(Printer().NowText().substr(9, 2), "03");
    Key('2');
    Key('2');
    EXPECT_EQ(Printer().NowText().substr(9, 2), "01");
    EXPECT_EQ(Received(), (std::vector<std::string>{"60 1", "60 0", "60 0"}));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(Podes, RefusedShiftShowsTheCommandLayersMessage)
{
    Printer().MakeFiscalized();
    (void)AppPrinter().Send(48, "1;0582,1");  // an open receipt: the printer will not move its clock
    // The receipt must really be open, or the refusal checked below would not come from the clock
    // shift.
    ASSERT_EQ(AppPrinter().Error(), 0);
    Key('1');
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    // The error box names the command and the printer's error 100; the dialogs are not terminated
    // and the menu stays open for another choice.
    EXPECT_TRUE(Boxes()[0].second.startsWith("Komanda 60 - Pomeranje vremena za 1 sat\nGreska 100!")) << Boxes()[0].second.toStdString();
    EXPECT_FALSE(dialogs.terminated);
    EXPECT_TRUE(menu->isVisible());
}

// A shift of the printer's clock is an action of the visit, accepted or refused.
TEST_F(Podes, ClockShiftsGoIntoTheVisitJournal)
{
    Printer().MakeFiscalized();
    // The first shift happens before the receipt is opened and is accepted; the second comes after
    // it and is refused, giving one action of each outcome in that order.
    Key('1');
    (void)AppPrinter().Send(48, "1;0582,1");  // an open receipt: the printer will not move its clock
    Key('2');
    VisitLog log;
    QString error;
    ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
    ASSERT_EQ(log.actions.size(), 2u);
    EXPECT_EQ(log.actions[0].action, "Pomeranje sata: letnje vreme (+1h)");
    EXPECT_EQ(log.actions[0].outcome, VisitOutcome::Done);
    EXPECT_EQ(log.actions[1].action, "Pomeranje sata: zimsko vreme (-1h)");
    EXPECT_EQ(log.actions[1].outcome, VisitOutcome::Refused);
    EXPECT_FALSE(log.actions[1].detail.isEmpty());
}

TEST_F(Podes, InspectionDateItemsAreForFp600Only)
{
    // Items 3 and 4 depend on the model: only FP600 opens FormSetGTP on '3' and sends "34 P" on
    // '4'. Any other model gets one "Samo za FP-600!" information box per key and sends nothing.
    for (int model : {FP550, 1, FP600, 3, 4}) {
        UseModel(model);
        // Boxes and shown windows are cleared for each model, so the counts below cover only that
        // model's two key presses.
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        Key('3');
        Key('4');
        if (model == FP600) {
            EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormSetGTP"});
            EXPECT_EQ(Sent(), std::vector<std::string>{"34 P"});
            EXPECT_TRUE(Boxes().empty());
        } else {
            EXPECT_TRUE(dialogs.shownWindows.empty()) << model;
            EXPECT_TRUE(Sent().empty()) << model;
            ASSERT_EQ(Boxes().size(), 2u) << model;
            for (const auto& box : Boxes()) {
                EXPECT_EQ(box.first, Dialogs::Kind::Information);
                EXPECT_EQ(box.second, "Samo za FP-600!");
            }
        }
    }
}

TEST_F(Podes, LogoOffAndLogoWindowForEveryModel)
{
    for (int model : {FP550, 1, FP600, 3, 4}) {
        UseModel(model);
        (void)AppPrinter().Send(43, "L1");
        ClearSent();
        dialogs.boxes.clear();
        dialogs.shownWindows.clear();
        Key('5');
        Key('6');
        EXPECT_EQ(Sent(), std::vector<std::string>{"43 L0"}) << model;
        EXPECT_FALSE(Model().LogoOn());
        ASSERT_EQ(Boxes().size(), 1u) << model;
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Information);
        EXPECT_EQ(Boxes()[0].second, QString::fromUtf8("Štampa grafičkog logo-a isključena!"));
        // Unlike items 3 and 4, item 6 opens FormLogo whatever the model.
        EXPECT_EQ(dialogs.shownWindows, std::vector<QString>{"FormLogo"}) << model;
    }
}

// "Switched off" after a refusal would send the technician away with the
// logo still printing.
TEST_F(Podes, LogoOffNotConfirmedWhenThePrinterDidNotTakeIt)
{
    (void)AppPrinter().Send(43, "L1");
    // Four NAKs for command 43 keep the printer from ever taking the L0 write, so the logo stays
    // on and the box is an error about the cable, not the "isključena" message.
    Faults().AddFor(43, fpsim::Fault::Nak(), 4);
    Key('5');
    EXPECT_TRUE(Printer().LogoOn());
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[0].second.startsWith(QString::fromUtf8(
        "Štampa grafičkog logo-a nije isključena!\n\nStampac javlja greske u komunikaciji - proverite kabl!")))
        << Boxes()[0].second.toStdString();
}

class SetGTP : public ProgrammingTest {
protected:
    void SetUp() override
    {
        ProgrammingTest::SetUp();
        // FP600 is the model that offers the inspection date window.
        UseModel(FP600);
        window = std::make_unique<TFormSetGTP>(*layer, dialogs);
    }
    std::unique_ptr<TFormSetGTP> window;
};

TEST_F(SetGTP, ProposesTodayPlus365Days)
{
    // The proposed date is today plus 365 days, not the same date a year later. 15 June 2015 gives
    // 14 June 2016 because 29 February 2016 lies in between, while 1 March 2016 gives 1 March
    // 2017.
    const struct {
        QDate today, proposed;
    } cases[] = {
        {QDate(2016, 3, 1), QDate(2017, 3, 1)},    // 2016 is a leap year: 29 February lies in between
        {QDate(2015, 6, 15), QDate(2016, 6, 14)},  // ... and here 29 February 2016
        {QDate(2017, 1, 10), QDate(2018, 1, 10)},
    };
    for (const auto& c : cases) {
        clock.now = QDateTime(c.today, QTime(9, 30));
        // Each show proposes a date from clock.now, so the window is hidden between cases for the
        // next show to propose again.
        window->show();
        EXPECT_EQ(window->DTPDatum->date(), c.proposed) << c.today.toString().toStdString();
        window->hide();
    }
}

TEST_F(SetGTP, WritesTheDateAndSaysSoEachTime)
{
    clock.now = QDateTime(QDate(2016, 3, 1), QTime(9, 30));
    Model().SetNow({2016, 3, 1, 9, 30, 0});
    window->show();
    // The first click writes the proposed date and the second writes the edited one, both as
    // dd-mm-yy ("01-03-17", then "31-12-16"). Each successful write gets its own information box.
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    window->DTPDatum->setDate(QDate(2016, 12, 31));
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"34 01-03-17", "34 31-12-16"}));
    EXPECT_EQ(Model().GtpDate(), "31-12-16");
    ASSERT_EQ(Boxes().size(), 2u);
    for (const auto& box : Boxes()) {
        EXPECT_EQ(box.first, Dialogs::Kind::Information);
        EXPECT_EQ(box.second, "Unesen datum sledeceg GTP-a!");
    }
    // A date in the past is refused, with the printer's error text.
    window->DTPDatum->setDate(QDate(2015, 1, 1));
    // The printer refuses a past date with error 100, and its stored date stays "31-12-16".
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    ASSERT_EQ(Boxes().size(), 3u);
    EXPECT_EQ(Boxes()[2].first, Dialogs::Kind::Error);
    EXPECT_TRUE(Boxes()[2].second.startsWith("Greska 100!")) << Boxes()[2].second.toStdString();
    EXPECT_EQ(Model().GtpDate(), "31-12-16");
    EXPECT_TRUE(window->isVisible());  // the window stays for another try
    QTest::keyClick(window->Button1, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
}

// Tab leaves the date for the button (the date's parts are walked with the
// arrows), and Shift+Tab comes back; nothing is written on the way.
TEST_F(SetGTP, TabLeavesTheDateForTheButton)
{
    clock.now = QDateTime(QDate(2016, 3, 1), QTime(9, 30));
    window->show();
    QApplication::setActiveWindow(window.get());
    // The focus reason is a tab reason so the date edit takes focus as if reached with Tab; the
    // window is made active first so that focus is real.
    window->DTPDatum->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(window->DTPDatum->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Button1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(window->DTPDatum->hasFocus());
    // Moving focus either way sends no command to the printer.
    EXPECT_TRUE(Sent().empty());
}

// A write whose reply did not come or came broken may have been carried
// out: the box says so instead of calling it refused; the journal agrees.
TEST_F(SetGTP, AWriteWithoutAnAnswerMayBeWrittenNotRefused)
{
    clock.now = QDateTime(QDate(2016, 3, 1), QTime(9, 30));
    Model().SetNow({2016, 3, 1, 9, 30, 0});
    window->show();
    // Every write fault is played on the inspection-date write. Only the NotAnswered outcome gives
    // the "mozda ipak upisan" box and a NotAnswered journal entry; the other outcomes give a
    // different error text.
    for (const WriteFault& w : WriteFaults()) {
        SCOPED_TRACE(w.name);
        // Boxes are cleared and faults removed after each click, so every case starts without the
        // previous case's box or pending faults.
        dialogs.boxes.clear();
        PlayOnWrite(Faults(), Cmd::InspectionDate, w);
        QTest::mouseClick(window->Button1, Qt::LeftButton);
        Faults().Clear();
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Error);
        const bool mayBeWritten = w.outcome == WriteOutcome::NotAnswered;
        EXPECT_EQ(Boxes()[0].second.startsWith("FP nije odgovorio na upis - datum je mozda ipak upisan!"),
                  mayBeWritten)
            << Boxes()[0].second.toStdString();
        VisitLog log;
        QString error;
        ASSERT_TRUE(ReadVisitJournal(AppJournal().Path(), log, error)) << error.toStdString();
        ASSERT_FALSE(log.actions.empty());
        EXPECT_EQ(log.actions.back().outcome == VisitOutcome::NotAnswered, mayBeWritten);
    }
}

}  // namespace
