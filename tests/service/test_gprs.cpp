// The GPRS menu and configuration window of the FP-600, driven by keys and
// clicks against the virtual printer: what the modem is sent, the PIN and
// address refusals, the signal check with its waits on the test clock, and
// the secrets kept out of the communication log.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <memory>

#include "AnswerPort.h"
#include "Clock.h"
#include "GprsJobs.h"
#include "LogRedact.h"
#include "MainTivalo.h"
#include "P10_ServMenuGPRS.h"
#include "P13_SetGPRS.h"
#include "Panel.h"
#include "Settings.h"
#include "ShellFixture.h"

namespace {

using Texts = std::vector<std::string>;

// Each test gets the modem's printer, known addresses for both GPRS address keys, a fixed clock
// and the C locale. TearDown puts the locale, the clock and the settings back in the reverse
// order, so the next test sees the application's own values and no clock pointer into this
// destroyed fixture.
class Gprs : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UsePort(modem);  // the model with the modem
        // The settings are copied before they are replaced, so TearDown can restore exactly what
        // was there, whatever earlier tests left.
        savedSettings_ = AppSettings();
        AppSettingsData values;
        values.gprsAddressA = "10.20.30.40";
        values.gprsAddressB = "10.20.30.41";
        SetAppSettings(values);
        // Waits in the signal check go to this clock, which adds to clock.slept instead of
        // sleeping; the signal test checks 12 × 5000 = 60000 ms this way.
        SetAppClock(&clock);
        savedLocale_ = QLocale();
        // With the C locale the average is written with a dot; the signal test changes it per
        // case, and TearDown restores it.
        QLocale::setDefault(QLocale::c());
        // No recorded job and no stop request carry into the test, so dialogs.jobs.at(0) is this
        // test's first job and nothing is stopped unless a test asks.
        dialogs.jobs.clear();
        dialogs.stopAtStep = 0;
        // Both pointers are kept so the onShow handlers can tell the configuration window from
        // other dialogs and reach its widgets.
        setGprs = &Own(FormSetGPRS);
        menu = &Own(FormServMenuGPRS);
    }

    void TearDown() override
    {
        QLocale::setDefault(savedLocale_);
        SetAppClock(nullptr);
        SetAppSettings(savedSettings_);
        ShellTest::TearDown();
    }

    // Commands the modem's printer received, as "cmd data".
    Texts Sent()
    {
        // Each journal record becomes its decimal command number, a space and its data; command
        // 126 with "C,reset" gives "126 C,reset".
        Texts out;
        for (const auto& r : modem.Printer().Commands())
            out.push_back(std::to_string(r.cmd) + " " + r.data);
        return out;
    }

    // Lets expected modem texts be written without the command number, as the tables below do.
    static Texts As126(const Texts& data)
    {
        Texts out;
        for (const auto& d : data)
            out.push_back("126 " + d);
        return out;
    }

    // Opens "Config GPRS" from the menu, chooses the operator, types into
    // the PIN field and presses "Config"; then runs more, if given, while
    // the window is still up.
    void Configure(int operatorIndex, const QString& typed, std::function<void()> more = {})
    {
        // The handler captures the arguments by reference, so it is only valid during the key
        // click below; it is cleared right after.
        dialogs.onShow = [&](QDialog& w) {
            // Any other dialog shown meanwhile is accepted without being touched.
            if (&w == setGprs) {
                // On the round indicator at the item's left.
                QAbstractButton* item = setGprs->RGOperaterItems->button(operatorIndex);
                QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2));
                QTest::keyClicks(setGprs->LEPIN, typed);
                QTest::mouseClick(setGprs->ButtonConfig, Qt::LeftButton);
                // The window must still be open here because `more` reads its widgets, such as the
                // PIN field, after Config has run.
                EXPECT_TRUE(setGprs->isVisible()) << "the window stays open after Config";
                if (more)
                    more();
            }
            return Dialogs::ResultOk;
        };
        // The whole configuration, sending included, happens inside this key click through the
        // onShow handler.
        QTest::keyClick(menu, '1');
        // Without this, a later showing would call the handler with references to arguments that
        // no longer exist.
        dialogs.onShow = {};
    }

    // Instant timing makes every exchange complete without waiting.
    fpsim::SimPort modem{fpsim::SimPort::Timing::Instant, "FP-600 (SG)"};
    FixedClock clock;
    TFormSetGPRS* setGprs = nullptr;
    TFormServMenuGPRS* menu = nullptr;

private:
    AppSettingsData savedSettings_;
    QLocale savedLocale_;
};

// Each operator sends the same fourteen texts: reset, S, fields 0 to 9, config and a closing S;
// fields 1 and 2 carry its login (mts/846 for 0, telenor/vukt for 1, the empty VIP login by
// default for 2).
TEST_F(Gprs, EachOperatorSendsItsFourteenTextsInOrder)
{
    struct Case {
        int op;
        QString typed;
        Texts data;
        QString pinAfter;  // what the PIN field holds afterwards
    } cases[] = {
        {0, "4711",
         {"C,reset", "S", "0,obveznik", "1,mts", "2,846", "3,10.20.30.40", "4,terminal", "5,dorvesan", "6,/komande",
          "7,/izvestaji", "8,I", "9,4711", "C,config", "S"},
         "4711"},
        // A PIN typed for TELENOR is erased and not sent.
        {1, "4711",
         {"C,reset", "S", "0,poreska", "1,telenor", "2,vukt", "3,10.20.30.41", "4,terminal", "5,dorvesan",
          "6,/komande", "7,/izvestaji", "8,I", "9,", "C,config", "S"},
         ""},
        {1, "",
         {"C,reset", "S", "0,poreska", "1,telenor", "2,vukt", "3,10.20.30.41", "4,terminal", "5,dorvesan",
          "6,/komande", "7,/izvestaji", "8,I", "9,", "C,config", "S"},
         ""},
        {2, "0042",
         {"C,reset", "S", "0,poreska", "1,", "2,", "3,10.20.30.40", "4,terminal", "5,dorvesan", "6,/komande",
          "7,/izvestaji", "8,I", "9,0042", "C,config", "S"},
         "0042"},
    };
    // All cases share one fixture; the journal and the boxes are cleared per case, but what the
    // modem stored persists across cases.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op);
        modem.Model().ClearJournal();
        dialogs.boxes.clear();
        QString pinAfter;
        // The PIN field is read while the window is still up, after Config has run, to see whether
        // it was erased.
        Configure(k.op, k.typed, [&] { pinAfter = setGprs->LEPIN->text(); });
        EXPECT_EQ(Sent(), As126(k.data));
        EXPECT_EQ(pinAfter, k.pinAfter);
        EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                               {Dialogs::Kind::Information, "GPRS konfigurisan!"}}));
    }
    // Field 9 holds the PIN sent last, which is the final case's "0042".
    EXPECT_EQ(modem.Model().ModemParam(9), "0042");
}

TEST_F(Gprs, CredentialsAndAddressesComeFromTheSettings)
{
    // Starting from the fixture's settings keeps addressB set while only the logins and addressA
    // change.
    AppSettingsData values = AppSettings();
    values.gprsUser = "srv";
    values.gprsPassword = "tajna";
    values.gprsVipUser = "vipkor";
    values.gprsVipPassword = "vipsifra";
    values.gprsAddressA = "192.168.1.7";
    SetAppSettings(values);
    Configure(2, "1234");
    const Texts sent = Sent();
    ASSERT_EQ(sent.size(), 14u);
    // Index 0 is "C,reset", 1 is "S", 2 is field 0, so indices 3 to 7 are fields 1 to 5.
    EXPECT_EQ(Texts(sent.begin() + 3, sent.begin() + 8),
              As126({"1,vipkor", "2,vipsifra", "3,192.168.1.7", "4,srv", "5,tajna"}));
}

TEST_F(Gprs, PinOfFewerThanFourDigitsIsRefusedAndNothingSent)
{
    // Letters and signs never reach the field; a fifth digit does not fit.
    struct Case {
        int op;
        QString typed;
        QString field;
    } cases[] = {{0, "123", "123"}, {2, "123", "123"}, {0, "", ""}, {2, "1a2-3 ", "123"}, {0, "x", ""}};
    // The journal is never cleared in this test, so the final count of 14 also shows that none of
    // the five refusals sent anything.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        dialogs.boxes.clear();
        QString field;
        Configure(k.op, k.typed, [&] { field = setGprs->LEPIN->text(); });
        EXPECT_EQ(field, k.field);
        EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                               {Dialogs::Kind::Information, "Niste uneli PIN code!"}}));
    }
    QString field;
    // Six typed digits leave four in the field, since the field takes no more than four.
    Configure(0, "123456", [&] { field = setGprs->LEPIN->text(); });
    EXPECT_EQ(field, "1234");
    EXPECT_EQ(Sent().size(), 14u) << "only the four-digit PIN was sent";
}

TEST_F(Gprs, EveryShowingStartsWithMtsAndAnEmptyPin)
{
    // A first showing is changed (operator 2, two digits) and closed with Escape without pressing
    // Config, so nothing is sent.
    Configure(2, "12", [] { QTest::keyClick(FormSetGPRS, Qt::Key_Escape); });
    EXPECT_FALSE(setGprs->isVisible());
    int op = -1;
    QString pin = "?";
    // This handler presses nothing; it only reads the state the window starts with on its second
    // showing.
    dialogs.onShow = [&](QDialog&) {
        op = setGprs->OperaterIndex();
        pin = setGprs->LEPIN->text();
        return Dialogs::ResultOk;
    };
    QTest::keyClick(menu, '1');
    EXPECT_EQ(op, 0);
    EXPECT_EQ(pin, "");
    EXPECT_TRUE(setGprs->RGOperaterItems->button(0)->isChecked());
}

// Each operator checks only its own address key: 256 as an octet, a host name and a three-part
// address are refused like an empty value.
TEST_F(Gprs, UnsetOrBadAddressRefusesNamingTheKey)
{
    struct Case {
        int op;
        QString addressA, addressB;
        QString key;
    } cases[] = {
        {0, "", "10.0.0.2", "[gprs] addressA"},
        {2, "10.0.0.256", "10.0.0.2", "[gprs] addressA"},
        {2, "server.example.rs", "10.0.0.2", "[gprs] addressA"},
        {1, "10.0.0.1", "", "[gprs] addressB"},
        {1, "10.0.0.1", "10.0.0", "[gprs] addressB"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op);
        AppSettingsData values = AppSettings();
        values.gprsAddressA = k.addressA;
        values.gprsAddressB = k.addressB;
        SetAppSettings(values);
        dialogs.boxes.clear();
        Configure(k.op, "1234");
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
        EXPECT_TRUE(Boxes()[0].second.contains(k.key)) << Boxes()[0].second.toStdString();
    }
    // Nothing was cleared between the cases, so an empty journal covers all five refusals.
    EXPECT_TRUE(Sent().empty());
    // The address the operator does not use may stay unset.
    AppSettingsData values = AppSettings();
    // Operator 0 uses addressA only, so an empty addressB does not stop it.
    values.gprsAddressA = "10.0.0.1";
    values.gprsAddressB = "";
    SetAppSettings(values);
    Configure(0, "1234");
    EXPECT_EQ(Sent().size(), 14u);
}

TEST_F(Gprs, SettingsThatWouldShiftOrForgeFieldsAreRefusedNamingTheKeyAndNothingIsSent)
{
    struct Case {
        int op;
        // A pointer to member lets one table name any setting; the loop assigns the case's value
        // through it.
        QString AppSettingsData::*field;
        QString value;
        const char* key;
        const char* why;
    } cases[] = {
        {0, &AppSettingsData::gprsUser, "term,inal", "[gprs] user", "zarez"},
        {0, &AppSettingsData::gprsPassword, "tajna\r\nlazni red", "[gprs] password", "kontrolni znak"},
        {0, &AppSettingsData::gprsMtsPassword, "x\ty", "[gprs] mtsPassword", "kontrolni znak"},
        {1, &AppSettingsData::gprsTelenorUser, QString::fromUtf8("теленор"), "[gprs] telenorUser", "1250"},
        {2, &AppSettingsData::gprsVipPassword, QString(203, 'v'), "[gprs] vipPassword", "202"},
        {2, &AppSettingsData::gprsVipUser, QString::fromUtf8("\u20ac\u00a0\u0085"), "[gprs] vipUser", "kontrolni znak"},
    };
    // Each case changes one field of a known-good copy, so the refusal can only come from that
    // field.
    const AppSettingsData good = AppSettings();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.key);
        AppSettingsData values = good;
        values.*k.field = k.value;
        SetAppSettings(values);
        dialogs.boxes.clear();
        Configure(k.op, "1234");
        ASSERT_EQ(Boxes().size(), 1u);
        const QString text = Boxes()[0].second;
        EXPECT_EQ(Boxes()[0].first, Dialogs::Kind::Warning);
        EXPECT_TRUE(text.contains(QLatin1String(k.key))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(k.why))) << text.toStdString();
        // The message points to the settings file that holds the key, so the user knows where to
        // change it.
        EXPECT_TRUE(text.contains(DefaultSettingsPath())) << text.toStdString();
        // The values include passwords, so the warning names the key and the reason but never
        // echoes the value.
        EXPECT_FALSE(text.contains(k.value)) << "the value itself is never shown";
    }
    EXPECT_TRUE(Sent().empty());
    // Letters of code page 1250 and a value at the limit go out as they are.
    AppSettingsData values = good;
    values.gprsUser = QString::fromUtf8("Šćepan");
    values.gprsPassword = QString(202, 'p');
    SetAppSettings(values);
    dialogs.boxes.clear();
    Configure(0, "1234");
    EXPECT_EQ(Sent().size(), 14u);
}

TEST_F(Gprs, ReinitialisationSendsInitAndS)
{
    // Clicking the menu's third caption panel runs the same reinitialisation that key '2' runs in
    // the refusal test.
    QTest::mouseClick(menu->CaptionPanel(2), Qt::LeftButton);
    EXPECT_EQ(Sent(), (Texts{"126 C,init", "126 S"}));
    EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                           {Dialogs::Kind::Information, "GPRS inicijalizovan!"}}));
}

// S1 starts sampling, eleven R commands read samples and S0 ends it; twelve waits of five seconds
// sit around the eleven reads.
TEST_F(Gprs, SignalCheckAveragesElevenSamplesOverAMinuteOfTestClock)
{
    const Texts expected = {"125 S1", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R",
                            "125 R",  "125 R", "125 R", "125 R", "125 R", "125 S0"};
    // The negative case averages (10 × -3 + -4) / 11 = -34 / 11 = -3.0909, shown as "-3.09".
    struct Case {
        std::vector<std::string> samples;
        QLocale locale;
        QString average;
    } cases[] = {
        {std::vector<std::string>(11, "20"), QLocale::c(), "20.00"},
        {std::vector<std::string>(11, "20"), QLocale(QLocale::German, QLocale::Germany), "20,00"},
        // Text that is not a decimal number counts as 0: 22 - 11 + 11 + 11 + 1 = 34, / 11.
        {{"22", "abc", "-11", "", "+11", "7x", "2147483648", "0", "11", "1", "0x10"}, QLocale::c(), "3.09"},
        {{"-3", "-3", "-3", "-3", "-3", "-3", "-3", "-3", "-3", "-3", "-4"}, QLocale::c(), "-3.09"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.average.toStdString());
        // A German locale changes only the decimal separator: the same average of 20 reads
        // "20,00".
        QLocale::setDefault(k.locale);
        modem.Model().ClearJournal();
        modem.Model().SetSignalTexts(k.samples);
        dialogs.boxes.clear();
        dialogs.jobs.clear();
        // The clock's total is reset so each case counts only its own waits.
        clock.slept = 0;
        QTest::keyClick(menu, '3');
        EXPECT_EQ(Sent(), expected);
        EXPECT_EQ(clock.slept, 12 * 5000) << "twelve waits of five seconds, on the test clock";
        EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                               {Dialogs::Kind::Information, "Ova operacija traje oko 60 sekundi!\n\nSacekajte."},
                               {Dialogs::Kind::Information, "Srednja vrednost jacine signala je: " + k.average}}));
        ASSERT_EQ(dialogs.jobs.size(), 1u);
        EXPECT_EQ(dialogs.jobs[0].steps.back().text, "Uzorak 11 / 11");
        // The S0 at the end leaves the modem no longer sampling.
        EXPECT_FALSE(modem.Model().ModemSampling());
    }
}

// "GPRS konfigurisan!", "GPRS inicijalizovan!" and an average only for what
// the printer took; the refused texts are named without their values.
TEST_F(Gprs, RefusedModemCommandsAreNamedNotConfirmed)
{
    using Kind = Dialogs::Kind;
    const struct {
        const char* what;
        std::function<void()> faults;
        std::function<void()> run;
        std::vector<std::pair<Kind, QString>> boxes;
    } cases[] = {
        {"config: the server address, the PIN and C,config",
         [this] {
             // Entries for a command are used in the order added: five pass (reset, S, fields 0 to
             // 2), field 3 is refused, five pass (fields 4 to 8), then field 9 and "C,config" are
             // refused; the closing S passes.
             modem.Faults().AddFor(126, fpsim::Fault::None(), 5);
             modem.Faults().AddFor(126, fpsim::Fault::Refuse());  // "3,10.20.30.40"
             modem.Faults().AddFor(126, fpsim::Fault::None(), 5);
             modem.Faults().AddFor(126, fpsim::Fault::Refuse(), 2);  // "9,4711", "C,config"
         },
         [this] { Configure(0, "4711"); },
         {{Kind::Error, "GPRS nije konfigurisan!\nFP nije prihvatio: 3, 9, \"C,config\"\n\nGreska 100!"}}},
        {"init: C,init",
         [this] { modem.Faults().AddFor(126, fpsim::Fault::Refuse()); },
         [this] { QTest::keyClick(menu, '2'); },
         {{Kind::Error, "GPRS nije inicijalizovan!\nFP nije prihvatio: \"C,init\"\n\nGreska 100!"}}},
        {"init: S",
         [this] {
             // The first 126 ("C,init") passes and the second ("S") is refused.
             modem.Faults().AddFor(126, fpsim::Fault::None());
             modem.Faults().AddFor(126, fpsim::Fault::Refuse());
         },
         [this] { QTest::keyClick(menu, '2'); },
         {{Kind::Error, "GPRS nije inicijalizovan!\nFP nije prihvatio: \"S\"\n\nGreska 100!"}}},
        {"signal: four samples of eleven not read",
         [this] {
             // S1 and two samples pass, four samples are refused and the last five are read: 7 ×
             // 20 = 140 over the seven read gives 20.00, while 140 / 11 would give 12.73.
             modem.Model().SetSignalSamples(std::vector<int>(11, 20));  // over 11 it would be 12.73
             modem.Faults().AddFor(125, fpsim::Fault::None(), 3);  // "S1" and two samples
             modem.Faults().AddFor(125, fpsim::Fault::Refuse(), 4);
         },
         [this] { QTest::keyClick(menu, '3'); },
         {{Kind::Information, "Ova operacija traje oko 60 sekundi!\n\nSacekajte."},
          {Kind::Information, "Srednja vrednost jacine signala je: 20.00\n(procitano uzoraka: 7 od 11)"}}},
        {"signal: no sample read",
         [this] {
             // Only S1 is accepted; with every sample refused there is no average to show, only an
             // error.
             modem.Faults().AddFor(125, fpsim::Fault::None());
             modem.Faults().AddFor(125, fpsim::Fault::Refuse(), 11);
         },
         [this] { QTest::keyClick(menu, '3'); },
         {{Kind::Information, "Ova operacija traje oko 60 sekundi!\n\nSacekajte."},
          {Kind::Error, "Jacina signala nije izmerena!\nNijedan od 11 uzoraka nije procitan.\n\nGreska 100!"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Entries a case did not use would otherwise hit the next case's commands.
        modem.Faults().Clear();
        dialogs.boxes.clear();
        c.faults();
        c.run();
        // The printer's error text ends in its status bytes: the texts are compared up to there.
        const auto boxes = Boxes();
        ASSERT_EQ(boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(boxes[i].first, c.boxes[i].first);
            EXPECT_TRUE(boxes[i].second.startsWith(c.boxes[i].second)) << boxes[i].second.toStdString();
        }
        EXPECT_FALSE(dialogs.terminated);
        // Sampling has ended even when samples were refused.
        EXPECT_FALSE(modem.Model().ModemSampling());
    }
}

TEST_F(Gprs, StoppedSignalCheckStillEndsSamplingAndShowsNoAverage)
{
    // A whole run first, to find where its steps fall.
    QTest::keyClick(menu, '3');
    // Steps are copied from a full run so stop points can be chosen by where samples fall; at(0)
    // fails cleanly if no job was recorded.
    const auto steps = dialogs.jobs.at(0).steps;
    // Returns the 1-based step number of the first step whose done count equals `done`, or -1 if
    // none has it.
    auto firstWith = [&](int done) {
        for (std::size_t i = 0; i < steps.size(); ++i)
            if (steps[i].done == done)
                return static_cast<int>(i) + 1;
        return -1;
    };
    struct Case {
        const char* when;
        int stopAt;
        Texts sent;
    } cases[] = {
        {"before anything is sent", 1, {}},
        {"in the first wait", 3, {"125 S1", "125 S0"}},
        {"in the wait after two samples", firstWith(2) + 4, {"125 S1", "125 R", "125 R", "125 S0"}},
        {"at the end of the last wait",
         static_cast<int>(steps.size()),
         {"125 S1", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R", "125 R",
          "125 S0"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.when);
        modem.Model().ClearJournal();
        dialogs.boxes.clear();
        dialogs.jobs.clear();
        // The dialog fake asks for a stop at this step of the job's progress.
        dialogs.stopAtStep = k.stopAt;
        clock.slept = 0;
        QTest::keyClick(menu, '3');
        EXPECT_EQ(Sent(), k.sent);
        // Apart from a stop at step 1, where nothing was sent, the table expects S0 after the last
        // command, so sampling is ended however early the stop comes.
        EXPECT_TRUE(dialogs.jobs.at(0).stopped);
        EXPECT_FALSE(modem.Model().ModemSampling());
        EXPECT_EQ(Boxes(), (std::vector<std::pair<Dialogs::Kind, QString>>{
                               {Dialogs::Kind::Information, "Ova operacija traje oko 60 sekundi!\n\nSacekajte."}}));
    }
    // The "after two samples" stop must fall before the last step, or it would repeat the last
    // case.
    EXPECT_LT(firstWith(2), static_cast<int>(steps.size()));
}

// Five significant digits come first, then two decimals: 1234.5678 becomes 1234.6 and "1234.60",
// 99999.4 becomes "99999.00", and 123456 needs six digits, so it takes exponent form.
TEST(GprsAverage, FiveSignificantDigitsThenTwoDecimals)
{
    struct Case {
        double value;
        QString text;
    } cases[] = {
        {20, "20.00"},  {0, "0.00"},         {3.0909, "3.09"},      {123.456, "123.46"},
        {1234.5678, "1234.60"}, {-12.345, "-12.35"}, {99999.4, "99999.00"}, {123456, "1.2346E+05"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(FormatSignalAverage(k.value, QStringLiteral(".")), k.text) << k.value;
    // The second argument is the decimal separator the text uses.
    EXPECT_EQ(FormatSignalAverage(1234.5678, QStringLiteral(",")), "1234,60");
}

// For command 126 the value after the comma of fields 2, 5 and 9 is hidden, even empty or with a
// leading zero; text with no comma is hidden whole; other fields and other commands pass
// unchanged.
TEST(GprsLogRule, SecretValuesOfTheModemConfigurationAreHidden)
{
    struct Case {
        int cmd;
        const char* data;
        const char* shown;
    } cases[] = {
        {126, "9,4711", "9,***"},      {126, "2,846", "2,***"},          {126, "5,dorvesan", "5,***"},
        {126, "9,", "9,***"},          {126, "09,4711", "09,***"},       {126, "94711", "***"},
        {126, "1,mts", "1,mts"},       {126, "3,10.0.0.1", "3,10.0.0.1"}, {126, "4,terminal", "4,terminal"},
        {126, "C,reset", "C,reset"},   {126, "S", "S"},                  {126, "", ""},
        {125, "R", "R"},               {47, "9,4711", "9,4711"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(RedactForLog(k.cmd, k.data), k.shown) << k.cmd << " " << k.data;
        // CarriesSecret is true exactly when redaction changed the text.
        EXPECT_EQ(CarriesSecret(k.cmd, k.data), std::string(k.data) != k.shown) << k.cmd << " " << k.data;
    }
}

TEST_F(Gprs, NoSecretReachesTheCommunicationLogOrStderr)
{
    // Every command fails (paper out), so every one of them is logged.
    const QString logPath = dir.filePath("comm.log");
    layer->SetCommLogPath(logPath.toStdString());
    // With the paper out every command fails, so all fourteen are logged, one CR LF line each.
    modem.Model().SetPaper(false, true);
    // Standard error is captured too, so the check also covers what reaches it.
    testing::internal::CaptureStderr();
    Configure(0, "4711");
    const std::string err = testing::internal::GetCapturedStderr();
    // The log path is cleared before the checks, so later exchanges are not written there.
    layer->SetCommLogPath("");

    QFile f(logPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray log = f.readAll();
    EXPECT_EQ(log.count("\r\n"), 14);
    for (const char* secret : {"4711", "846", "dorvesan"}) {
        EXPECT_FALSE(log.contains(secret)) << secret;
        EXPECT_EQ(err.find(secret), std::string::npos) << secret;
    }
    for (const char* shown : {"S=126 \"9,***\"", "S=126 \"2,***\"", "S=126 \"5,***\"", "S=126 \"1,mts\""})
        EXPECT_TRUE(log.contains(shown)) << shown;
}

TEST(GprsLogRule, AReplyThatEchoesASecretIsHiddenToo)
{
    // The scripted port replies with the given data and status bytes, so the reply echoes the
    // secret back.
    AnswerPort port;
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};
    port.Say("9,4711", {0xA0, 0x80, 0x80, 0x80, 0x80, 0x80});  // general error: code 100, logged
    // The logged line hides the PIN on both sides: the sent text keeps its field number, the
    // echoed reply is replaced whole.
    c.Execute(126, "9,4711");
    // Copied because the next Execute replaces LogLine.
    const std::string secretLine = c.LogLine;
    port.Say("1,mts", {0xA0, 0x80, 0x80, 0x80, 0x80, 0x80});
    c.Execute(126, "1,mts");
    EXPECT_EQ(secretLine.find("4711"), std::string::npos) << secretLine;
    EXPECT_NE(secretLine.find("S=126 \"9,***\"; R=126 \"***\"; e=100"), std::string::npos) << secretLine;
    // A text with no secret appears unchanged both as sent and as replied.
    EXPECT_NE(std::string(c.LogLine).find("S=126 \"1,mts\"; R=126 \"1,mts\""), std::string::npos) << c.LogLine;
}

TEST_F(Gprs, SettingsFileGivesTheLoginsAndAddresses)
{
    const QString path = dir.filePath("tivalo.ini");
    QFile ini(path);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // addressB has 300 as an octet, so it fails the address check while every other key is good.
    ini.write("[gprs]\nuser=srv\npassword=tajna\nmtsUser=m\nmtsPassword=mp\ntelenorUser=t\n"
              "telenorPassword=tp\nvipUser=v\nvipPassword=vp\naddressA=10.1.1.1\naddressB=10.1.1.300\n");
    ini.close();
    testing::internal::CaptureStderr();
    const AppSettingsData& s = LoadAppSettings(path);
    // The warning names the bad key and must not contain any password read from the same file.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ((QStringList{s.gprsUser, s.gprsPassword, s.gprsMtsUser, s.gprsMtsPassword, s.gprsTelenorUser,
                           s.gprsTelenorPassword, s.gprsVipUser, s.gprsVipPassword, s.gprsAddressA}),
              (QStringList{"srv", "tajna", "m", "mp", "t", "tp", "v", "vp", "10.1.1.1"}));
    EXPECT_TRUE(s.gprsAddressB.isEmpty()) << "a bad address stays unset";
    EXPECT_NE(err.find("gprs/addressB"), std::string::npos) << err;
    EXPECT_EQ(err.find("tajna"), std::string::npos);

    // Without the file: the system's own logins and no addresses.
    const AppSettingsData& d = LoadAppSettings(dir.filePath("none.ini"));
    EXPECT_EQ((QStringList{d.gprsUser, d.gprsPassword, d.gprsMtsUser, d.gprsMtsPassword, d.gprsTelenorUser,
                           d.gprsTelenorPassword, d.gprsVipUser, d.gprsVipPassword, d.gprsAddressA, d.gprsAddressB}),
              (QStringList{"terminal", "dorvesan", "mts", "846", "telenor", "vukt", "", "", "", ""}));
}

TEST_F(Gprs, MainMenuKeyFourOpensTheMenuOnlyOnFP600)
{
    for (int fpType = 0; fpType < 5; ++fpType) {
        SCOPED_TRACE(fpType);
        TFormMainTivalo main(*layer, dialogs);
        UsePort(modem);
        // Only type 2 shows the GPRS menu on key 4; for the other four types the key shows
        // nothing.
        main.FPType = fpType;
        main.BindKey('4', [] { return FormServMenuGPRS; });
        dialogs.shownWindows.clear();
        QTest::keyClick(&main, '4');
        EXPECT_EQ(dialogs.shownWindows,
                  fpType == 2 ? std::vector<QString>{"FormServMenuGPRS"} : std::vector<QString>{});
    }
    // Opening the menu sends nothing to the modem, whatever the type.
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
