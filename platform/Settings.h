#pragma once
// The tool's few settings, from one INI file (QSettings). A missing file
// gives the defaults; a malformed value gives its default and a warning on stderr.
#include <QString>
#include <QStringList>

struct AppSettingsData {
    QString mailAddress = "servis@harvel.rs";
    QString webAddress = "www.harvel.rs";
    // Base URLs; plain HTTP is what the servers speak, https works too.
    QString diagBaseUrl = "http://dijagnostika.harvel.rs";
    QString webBaseUrl = "http://www.harvel.rs";
    int httpTimeoutMs = 10000;
    QString versionFile = "C:\\Harvel\\Appl\\Version.ini";
    QString installDate = "00.00.0000";
    QString commLogPath;                 // empty: no communication log
    QString tracePath;                   // empty: no trace of the frames on the line
    QString defaultPort = "COM1";
    // Where the tool writes its files; empty: the working directory when it
    // is writable and not "/", otherwise "Tivalo" in the home folder.
    QString filesDir;
    // GPRS modem configuration: the server login, the access point login
    // per operator, and the servers' IPv4 addresses (A: through MTS and VIP,
    // B: through TELENOR), which have no default.
    QString gprsUser = "terminal";
    QString gprsPassword = "dorvesan";
    QString gprsMtsUser = "mts";
    QString gprsMtsPassword = "846";
    QString gprsTelenorUser = "telenor";
    QString gprsTelenorPassword = "vukt";
    QString gprsVipUser;
    QString gprsVipPassword;
    QString gprsAddressA;
    QString gprsAddressB;
    // Who made the visit, for the service record; asked once when empty.
    QString technician;
    QString firm;
    // Further folders of visit journals for the service book (a firm's
    // shared folder), besides the files directory.
    QStringList bookDirs;
};

const AppSettingsData& AppSettings();
// Loads the INI file at path (missing file: defaults). Returns the values.
const AppSettingsData& LoadAppSettings(const QString& path);
void SetAppSettings(const AppSettingsData& values);  // tests
// Keeps the technician's name and firm ([service] technician, firm): in the
// values at once, and in the INI file last loaded when there is one.
// Returns an empty text, or why the file could not be written.
QString SaveServicePeople(const QString& technician, const QString& firm);
// The INI file the program reads: $FP_SETTINGS, else tivalo.ini in the
// user's configuration directory.
QString DefaultSettingsPath();
// The program's name at the start of its messages on stderr ("tivalo" unless
// set): fpctl's warnings about the settings or the journal must not speak
// as another program.
const char* ProgramName();
void SetProgramName(const char* name);
// An IPv4 address in dotted decimal form, "10.0.0.1" (no leading zeros).
bool IsDottedIPv4(const QString& text);
