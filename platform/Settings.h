#pragma once
// The tool's few settings, from one INI file (QSettings). A missing file
// gives the defaults; a malformed value gives its default and a warning on stderr.
#include <QString>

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
    // GPRS access values (used by the GPRS window).
    QString gprsUser;
    QString gprsPassword;
};

const AppSettingsData& AppSettings();
// Loads the INI file at path (missing file: defaults). Returns the values.
const AppSettingsData& LoadAppSettings(const QString& path);
void SetAppSettings(const AppSettingsData& values);  // tests
// The INI file the program reads: $FP_SETTINGS, else tivalo.ini in the
// user's configuration directory.
QString DefaultSettingsPath();
