// The platform layer: settings file, date-time values, code pages, the
// dialogs double, exceptions escaping handlers, the port setup dialog and
// the explanation of a port that cannot be opened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_UNIX
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "Codepage.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "Exception.h"
#include "Guard.h"
#include "PortDiagnosis.h"
#include "PortSetup.h"
#include "Settings.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// ---- settings ----

class SettingsFile : public ::testing::Test {
protected:
    void Write(const QByteArray& ini)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    void TearDown() override { SetAppSettings(AppSettingsData{}); }

    QTemporaryDir dir;
    QString path = dir.filePath("tivalo.ini");
};

TEST_F(SettingsFile, MissingFileGivesTheDefaults)
{
    const AppSettingsData& s = LoadAppSettings(dir.filePath("none.ini"));
    const AppSettingsData defaults;
    EXPECT_EQ(s.mailAddress, defaults.mailAddress);
    EXPECT_EQ(s.defaultPort, "COM1");
    EXPECT_EQ(s.diagBaseUrl, defaults.diagBaseUrl);
    EXPECT_EQ(s.httpTimeoutMs, defaults.httpTimeoutMs);
    EXPECT_TRUE(s.commLogPath.isEmpty());
    EXPECT_TRUE(s.tracePath.isEmpty());  // no trace unless asked for
}

TEST_F(SettingsFile, ValuesAreRead)
{
    Write("[contact]\nmail=podrska@example.rs\nweb=www.example.rs\n"
          "[servers]\ndiagnostics=http://127.0.0.1:8080\nweb=https://example.rs\ntimeoutMs=2500\n"
          "[port]\ndefault=sim\n[gprs]\nuser=gprs\npassword=secret\n[log]\ncommLog=log/comm.txt\ntrace=log/trace.txt\n");
    const AppSettingsData& s = LoadAppSettings(path);
    EXPECT_EQ(s.mailAddress, "podrska@example.rs");
    EXPECT_EQ(s.webAddress, "www.example.rs");
    EXPECT_EQ(s.diagBaseUrl, "http://127.0.0.1:8080");
    EXPECT_EQ(s.webBaseUrl, "https://example.rs");
    EXPECT_EQ(s.httpTimeoutMs, 2500);
    EXPECT_EQ(s.defaultPort, "sim");
    EXPECT_EQ(s.gprsUser, "gprs");
    EXPECT_EQ(s.gprsPassword, "secret");
    EXPECT_EQ(s.commLogPath, "log/comm.txt");
    EXPECT_EQ(s.tracePath, "log/trace.txt");
    EXPECT_EQ(AppSettings().defaultPort, "sim");
}

// Paths as a technician types them on Windows: a backslash is no escape. A
// path written with doubled backslashes for QSettings still reads as before.
TEST_F(SettingsFile, PathsReadAsTyped)
{
    struct Case {
        QByteArray value;
        QString path;
    } cases[] = {
        {"C:\\Servis\\Fajlovi", QStringLiteral("C:\\Servis\\Fajlovi")},
        {"\\\\server\\servis\\fajlovi", QStringLiteral("\\\\server\\servis\\fajlovi")},
        {"\"C:\\Stari fajlovi, novi\"", QStringLiteral("C:\\Stari fajlovi, novi")},
        {"C:\\temp\\new", QStringLiteral("C:\\temp\\new")},  // no tab, no line feed
        {"C:\\\\Servis\\\\Fajlovi", QStringLiteral("C:\\Servis\\Fajlovi")},  // doubled for QSettings
        {"C:/Servis/Fajlovi", QStringLiteral("C:/Servis/Fajlovi")},
        {"/srv/servis", QStringLiteral("/srv/servis")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        Write("[files]\ndir=" + c.value + "\n[log]\ntrace = " + c.value + "\ncommLog=" + c.value +
              "\n[suite]\nversionFile=" + c.value + "\n[other]\ndir=x\n");
        const AppSettingsData& s = LoadAppSettings(path);
        EXPECT_EQ(s.filesDir, c.path);
        EXPECT_EQ(s.tracePath, c.path);
        EXPECT_EQ(s.commLogPath, c.path);
        EXPECT_EQ(s.versionFile, c.path);
    }
}

TEST_F(SettingsFile, MalformedValueKeepsItsDefaultAndWarns)
{
    Write("[contact]\nmail=not-an-address\n[servers]\ndiagnostics=ftp://x\ntimeoutMs=soon\n"
          "[port]\ndefault=ttyUSB0\n");
    testing::internal::CaptureStderr();
    const AppSettingsData& s = LoadAppSettings(path);
    const std::string err = testing::internal::GetCapturedStderr();
    const AppSettingsData defaults;
    EXPECT_EQ(s.mailAddress, defaults.mailAddress);
    EXPECT_EQ(s.diagBaseUrl, defaults.diagBaseUrl);
    EXPECT_EQ(s.httpTimeoutMs, defaults.httpTimeoutMs);
    EXPECT_EQ(s.defaultPort, "ttyUSB0");  // the good value next to them is kept
    for (const char* key : {"contact/mail", "servers/diagnostics", "servers/timeoutMs"})
        EXPECT_NE(err.find(key), std::string::npos) << key << " not in: " << err;
    EXPECT_EQ(err.find("port/default"), std::string::npos);
}

// The technician's name and firm are stored in the file the settings came
// from, read back as typed, and the rest of the file stays as it was (on
// Windows with CR LF after every line, as its text files have).
TEST_F(SettingsFile, ServicePeopleAreStoredAndTheRestOfTheFileKept)
{
    const auto lineEnds = [](QByteArray text) {
#ifdef Q_OS_WIN
        text.replace("\r\n", "\n").replace("\n", "\r\n");
#endif
        return text;
    };
    const struct {
        const char* name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"no service section", "; port of the shop\n[port]\ndefault=sim\n",
         "; port of the shop\n[port]\ndefault=sim\n\n[service]\ntechnician=\"T\"\nfirm=\"F\"\n"},
        {"section with one key, then another section",
         "[service]\n; who comes\ntechnician=Old\n\n[port]\ndefault=sim\n",
         "[service]\n; who comes\ntechnician=\"T\"\nfirm=\"F\"\n\n[port]\ndefault=sim\n"},
        {"CR LF kept", "[service]\r\nfirm=Old\r\n", "[service]\r\nfirm=\"F\"\r\ntechnician=\"T\"\r\n"},
        {"empty file", "", "[service]\ntechnician=\"T\"\nfirm=\"F\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.before);
        LoadAppSettings(path);
        EXPECT_EQ(SaveServicePeople("T", "F"), QString());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), lineEnds(c.after));
    }
    // Letters, commas, quotes and backslashes come back as typed.
    const QString technician = QStringLiteral("Đorđe \"Đole\" Živković");
    const QString firm = QStringLiteral("Servis Niš, d.o.o. \\ Čačak");
    Write("[port]\ndefault=sim\n");
    LoadAppSettings(path);
    ASSERT_EQ(SaveServicePeople(technician, firm), QString());
    const AppSettingsData& s = LoadAppSettings(path);
    EXPECT_EQ(s.technician, technician);
    EXPECT_EQ(s.firm, firm);
    EXPECT_EQ(s.defaultPort, "sim");
#ifdef Q_OS_UNIX  // on Windows QFile::link makes a shortcut (.lnk), which no program follows
    // A link the user made to keep the file elsewhere stays a link.
    const QString target = dir.filePath("kept.ini");
    ASSERT_TRUE(QFile::rename(path, target));
    ASSERT_TRUE(QFile::link(target, path));
    LoadAppSettings(path);
    ASSERT_EQ(SaveServicePeople("T", "F"), QString());
    EXPECT_TRUE(QFileInfo(path).isSymLink());
    EXPECT_EQ(LoadAppSettings(target).technician, "T");
#endif
}

// ---- date-time values ----

TEST(DateTimeValues, EncodeFormatAndInvalidDates)
{
    EXPECT_EQ(EncodeDateTime(1899, 12, 30, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeDateTime(1900, 1, 1, 12, 0, 0), 2.5);
    const TDateTime t = EncodeDateTime(2015, 3, 5, 14, 7, 9);
    EXPECT_EQ(FormatDateTimeMsg(t), "05.03.2015 14:07:09");
    EXPECT_EQ(FormatDateTimePrinter(t), "05-03-15 14:07:09");
    EXPECT_EQ(FormatDateTimeMsg(0), "30.12.1899 00:00:00");
    EXPECT_EQ(FromTDateTime(ToTDateTime(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)))),
              QDateTime(QDate(2031, 12, 31), QTime(23, 59, 59, 999)));
    for (auto bad : {EncodeDateTime(2015, 2, 29, 0, 0, 0), EncodeDateTime(2015, 13, 1, 0, 0, 0),
                     EncodeDateTime(2015, 1, 1, 24, 0, 0), EncodeDateTime(2015, 1, 1, 0, 60, 0)})
        EXPECT_EQ(bad, 0.0);
    EXPECT_NE(EncodeDateTime(2016, 2, 29, 0, 0, 0), 0.0);
}

// ---- code pages ----

TEST(CodePages, Cp1250AndCp1251BothWays)
{
    const QString latin = QString::fromUtf8("Šđčćž ŠĐČĆŽ ő – Upiši");
    const AnsiString narrow = ToAnsi(latin);
    EXPECT_EQ(narrow.substr(0, 5), "\x8A\xF0\xE8\xE6\x9E");
    EXPECT_EQ(FromAnsi(narrow), latin);
    // A character the code page lacks becomes a question mark.
    EXPECT_EQ(ToAnsi(QString::fromUtf8("a€b日c")), "a\x80" "b?c");
    EXPECT_EQ(ToCp1251(QString::fromUtf8("АГ")), "\xC0\xC3");
    EXPECT_EQ(FromCp1251("\xD1\xC3"), QString::fromUtf8("СГ"));
}

TEST(CodePages, SameTextIgnoresLetterCase)
{
    EXPECT_TRUE(SameTextAnsi("1.10sr 19dec14 1000,f8d8", "1.10SR 19DEC14 1000,F8D8"));
    EXPECT_TRUE(SameTextAnsi(ToAnsi(QString::fromUtf8("šđč")), ToAnsi(QString::fromUtf8("ŠĐČ"))));
    EXPECT_FALSE(SameTextAnsi("1.10SR 19DEC14 1000,F8DA", "1.10SR 19DEC14 1000,F8D8"));
    EXPECT_FALSE(SameTextAnsi("000000000", "00000000"));
}

// ---- dialogs double and the guarded application ----

class SelfClosing : public QDialog {
protected:
    void showEvent(QShowEvent*) override { done(7); }
};

TEST(RecordingDialogsDouble, ShowsTheWindowAndReturnsItsResult)
{
    RecordingDialogs d;
    SelfClosing closing;
    closing.setObjectName("Closing");
    EXPECT_EQ(d.ShowModal(closing), 7);
    QDialog plain;
    plain.setObjectName("Plain");
    EXPECT_EQ(d.ShowModal(plain), Dialogs::ResultOk);
    EXPECT_FALSE(plain.isVisible());
    bool wasVisible = false;
    d.onShow = [&](QDialog& w) {
        wasVisible = w.isVisible();
        return Dialogs::ResultCancel;
    };
    EXPECT_EQ(d.ShowModal(plain), Dialogs::ResultCancel);
    EXPECT_TRUE(wasVisible);
    EXPECT_EQ(d.shownWindows, (std::vector<QString>{"Closing", "Plain", "Plain"}));
}

TEST(RecordingDialogsDouble, OnceTheEndIsAskedForOnlyMessagesAreShown)
{
    // As on screen: a window that would start new work is refused, the
    // alert window and the boxes that explain the end still come up.
    RecordingDialogs d;
    QDialog menu;
    menu.setObjectName("Menu");
    QDialog alert;
    alert.setObjectName("Alert");
    d.Terminate();
    EXPECT_EQ(d.ShowModal(menu), Dialogs::ResultCancel);
    EXPECT_EQ(d.ShowMessageWindow(alert), Dialogs::ResultOk);
    d.Error("Komanda 62");
    EXPECT_EQ(d.shownWindows, std::vector<QString>{"Alert"});
    EXPECT_EQ(d.refusedWindows, std::vector<QString>{"Menu"});
    EXPECT_EQ(d.boxes.size(), 1u);
}

TEST(CodePages, ExceptionTextsKeepTheirLetters)
{
    const QString letters = QString::fromUtf8("č ć ž Š Đ");
    const struct {
        const char* name;
        std::exception_ptr error;
    } cases[] = {
        // The printer's texts and the tool's narrow texts: code page 1250.
        {"narrow", std::make_exception_ptr(Exception(ToAnsi(letters)))},
        // A message of the system, kept as it came.
        {"system", std::make_exception_ptr(EPortError(letters.toStdString(), Exception::Text::Utf8))},
        {"standard library", std::make_exception_ptr(std::runtime_error(letters.toLocal8Bit().toStdString()))},
    };
    // A system whose own encoding has no such letters (Windows in a Western
    // code page) cannot hand them over in the standard library's messages.
    const bool systemHasThem = QString::fromLocal8Bit(letters.toLocal8Bit()) == letters;
    for (const auto& c : cases) {
        if (!systemHasThem && std::string(c.name) == "standard library")
            continue;
        try {
            std::rethrow_exception(c.error);
        } catch (const std::exception& e) {
            EXPECT_EQ(ExceptionText(e), letters) << c.name;
        }
    }
}

TEST(GuardedHandlers, ExceptionGoesToTheErrorBoxAndTheProgramGoesOn)
{
    RecordingDialogs d;
    SetAppDialogs(&d);
    int after = 0;
    RunGuarded([] { throw Exception("Komanda 62\nStampac se ne javlja"); });
    auto slot = Guarded([&](int n) {
        if (n == 1)
            throw EConvertError("'x' is not a valid integer value");
        after = n;
    });
    slot(1);
    slot(2);
    SetAppDialogs(nullptr);
    ASSERT_EQ(d.boxes.size(), 2u);
    EXPECT_EQ(d.boxes[0].kind, Dialogs::Kind::Exception);
    EXPECT_EQ(d.boxes[0].text, "Komanda 62\nStampac se ne javlja");
    EXPECT_EQ(d.boxes[1].text, "'x' is not a valid integer value");
    EXPECT_EQ(after, 2);
    EXPECT_FALSE(d.terminated);
}

// ---- port setup dialog ----

TEST(PortSetupDialog, ShowsAndReturnsTheSettings)
{
    ComSetupFrm dialog;
    EXPECT_EQ(dialog.windowTitle(), "Setup");
    dialog.SetPortChoices(
        {{"/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0",
          "ttyUSB0 - FT232R USB UART, s/n A1B2C3 [/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0]"},
         {"sim", "sim - virtuelni printer (bez štampača)"}});
    LineSettings s;
    s.port = "sim";
    s.baudRate = 57600;
    s.parity = 'E';
    s.stopBits = 2;
    s.flow = QtSerialPort::Flow::None;
    dialog.SetSettings(s);
    EXPECT_EQ(dialog.Settings(), s);

    // A listed port gives its stable name, whatever its label shows.
    dialog.CBPort->setCurrentIndex(0);
    EXPECT_EQ(dialog.Settings().port, "/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0");
    // A typed name or path is taken as it is.
    dialog.CBPort->setEditText("/dev/ttyACM3");
    EXPECT_EQ(dialog.Settings().port, "/dev/ttyACM3");
    // An emptied field keeps the port there was.
    dialog.CBPort->setEditText("  ");
    EXPECT_EQ(dialog.Settings().port, "sim");
    // A speed not in the list is kept too.
    s.baudRate = 14400;
    dialog.SetSettings(s);
    EXPECT_EQ(dialog.Settings().baudRate, 14400);
}

TEST(PortSetupDialog, ListEndsWithTheVirtualPrinter)
{
    QTemporaryDir byId;
    const auto choices = AvailablePortChoices(byId.path());
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.back().name, "sim");
}

// ---- why a port cannot be opened ----

TEST(PortOpenFailure, SaysWhatToDo)
{
    PortFacts missing;
    missing.device = "/dev/ttyUSB0";
    missing.exists = false;
    missing.otherPorts = {"ttyS0", "ttyUSB1"};

    PortFacts notInGroup;
    notInGroup.device = "/dev/ttyUSB0";
    notInGroup.accessible = false;
    notInGroup.owningGroup = "dialout";
    notInGroup.user = "marko";

    PortFacts needsLogin = notInGroup;
    needsLogin.groupListed = true;

    PortFacts busy;
    busy.device = "/dev/ttyUSB0";
    busy.holders = {"minicom (pid 4242)"};

    PortFacts busyUnknown;
    busyUnknown.device = "/dev/ttyUSB0";

    // root:root 0600: no group to join; joining "root" must never be advised.
    PortFacts rootOnly = notInGroup;
    rootOnly.owningGroup = "root";
    rootOnly.owner = "root";
    rootOnly.groupMayOpen = false;

    PortFacts rootGroup = rootOnly;  // root:root 0660
    rootGroup.groupMayOpen = true;

    PortFacts ownerOnly = rootOnly;  // marija:dialout 0600
    ownerOnly.owner = "marija";
    ownerOnly.owningGroup = "dialout";

    const struct {
        const char* name;
        PortFacts facts;
        std::vector<const char*> says;
        std::vector<const char*> never = {};
    } cases[] = {
        {"root only", rootOnly,
         {"pristup nije dozvoljen", "samo root", "\"marko\"", "/usr/lib/udev/rules.d/70-tivalo-serial.rules",
          "ponovo prikljucite adapter"},
         {"usermod"}},
        {"group root", rootGroup, {"ne dodajte", "\"marko\"", "70-tivalo-serial.rules"}, {"usermod"}},
        {"owner only", ownerOnly, {"samo njegov vlasnik \"marija\"", "\"marko\"", "70-tivalo-serial.rules"},
         {"usermod"}},
        {"missing", missing, {"takav uredjaj ne postoji", "prikljuceni", "ttyS0, ttyUSB1"}},
        {"not in group", notInGroup,
         {"pristup nije dozvoljen", "\"marko\" nije u grupi \"dialout\"", "sudo usermod -aG dialout marko",
          "ponovo prijavite"}},
        {"added, not yet logged in", needsLogin, {"pristup nije dozvoljen", "odjavite se i ponovo se prijavite"}},
        {"busy", busy, {"zauzet", "minicom (pid 4242)", "Zatvorite taj program"}},
        {"busy, holder unknown", busyUnknown, {"koristi drugi program"}},
    };
    for (const auto& c : cases) {
        const QString text = ExplainOpenFailure(c.facts, "Permission error while locking the device");
        for (const char* part : c.says)
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << c.name << ": " << text.toStdString();
        for (const char* part : c.never)
            EXPECT_FALSE(text.contains(QString::fromUtf8(part))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.endsWith("(Permission error while locking the device)")) << c.name;
    }
}

#ifdef Q_OS_UNIX  // device nodes, FIFOs and pseudo-terminals
// A path that is no serial port at all gets no advice about other programs
// or groups: it is named for what it is.
TEST(PortOpenFailure, PathThatIsNotATerminal)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("ttyFile"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QDir(dir.path()).mkdir("ttyDir"));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("ttyFifo")).constData(), 0600), 0);
    int master = -1, slave = -1;
    char pts[256];
    ASSERT_EQ(openpty(&master, &slave, pts, nullptr, nullptr), 0);

    const struct {
        QString path;
        bool terminal;
        const char* kind;
    } cases[] = {
        {dir.filePath("ttyFile"), false, "obican fajl"},
        {dir.filePath("ttyDir"), false, "direktorijum"},
        {dir.filePath("ttyFifo"), false, "imenovana cev (FIFO)"},
        {"/dev/null", false, "uredjaj koji nije terminal"},
        {QString::fromLocal8Bit(pts), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const PortFacts f = GatherPortFacts(c.path);
        EXPECT_TRUE(f.exists);
        EXPECT_EQ(f.terminal, c.terminal);
        if (c.terminal)
            continue;
        EXPECT_TRUE(f.holders.isEmpty()) << f.holders.join(", ").toStdString();
        const QString text = ExplainOpenFailure(f, "Inappropriate ioctl for device");
        EXPECT_TRUE(text.startsWith(c.path + " nije serijski port: to je " + c.kind + ".")) << text.toStdString();
        EXPECT_TRUE(text.endsWith("(Inappropriate ioctl for device)"));
    }
    close(master);
    close(slave);
}

TEST(PortOpenFailure, FactsOfTheDeviceNode)
{
    QTemporaryDir dir;
    EXPECT_FALSE(GatherPortFacts(dir.filePath("ttyNone")).exists);
    QFile node(dir.filePath("ttyFake"));
    ASSERT_TRUE(node.open(QIODevice::WriteOnly));
    // This process holds it open: it shows up as a holder only for others,
    // but the node exists and is accessible.
    const PortFacts f = GatherPortFacts(node.fileName());
    EXPECT_TRUE(f.exists);
    EXPECT_TRUE(f.accessible);
    EXPECT_FALSE(f.owningGroup.isEmpty());
    EXPECT_FALSE(f.owner.isEmpty());
    // The group's access is read from the node's mode.
    for (const auto& [mode, group] : {std::pair{0600, false}, std::pair{0660, true}, std::pair{0640, false}}) {
        ASSERT_EQ(chmod(QFile::encodeName(node.fileName()).constData(), static_cast<mode_t>(mode)), 0);
        EXPECT_EQ(GatherPortFacts(node.fileName()).groupMayOpen, group) << std::oct << mode;
    }
}
#endif

}  // namespace
