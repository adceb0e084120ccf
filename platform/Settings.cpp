#include "Settings.h"

// The INI file's keys:
//   [contact]  mail, web                 addresses shown on the main window
//   [servers]  diagnostics, web          base URLs (http or https); timeoutMs (at most 120000)
//   [suite]    versionFile, installDate  the companion suite's version file and install date
//   [log]      commLog                   communication log path (empty: none)
//   [log]      trace                     trace of every frame on the line (empty: none); kept
//                                        under 10 MB, the older part in the same name + ".1"
//   [port]     default                   the port the tool starts with ("sim": the virtual printer,
//                                        "auto": search the serial ports for the printer at start)
//   [files]    dir                       where the dump, the article table, the fiscal data file and
//                                        FPDiag_log.txt go (empty: the working directory when it is
//                                        writable and not "/", otherwise "Tivalo" in the home folder,
//                                        created when first needed)
//   [gprs]     user, password            the GPRS modem's login to the server
//              mtsUser, mtsPassword, telenorUser, telenorPassword, vipUser, vipPassword
//                                        the access point login per operator
//              addressA, addressB        the server's IPv4 address through MTS and VIP (A)
//                                        and through TELENOR (B); no default
//   [service]  technician, firm          the technician's name and firm on the service record
//                                        ("Zapisnik o servisu"); asked when empty, then kept here
//   [book]     dirs                      further folders of visit journals for the service book
//                                        ("Servisna knjiga"), besides the files directory, with
//                                        their subfolders; several separated by commas; read
//                                        as typed (a backslash is no escape here)
// Paths (versionFile, commLog, trace, files dir) are read as typed too, so
// C:\Servis\Fajlovi and \\server\servis mean what they say; one whose
// backslashes all come in pairs (C:\\Servis) is read with QSettings' escapes.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <cstdio>
#include <optional>

#include "FilePlace.h"
#include "TextFiles.h"

namespace {
const char* programName = "tivalo";
AppSettingsData current;
QString loadedPath;  // the INI file the values came from, empty: none

void Warn(const QString& path, const QString& key, const QString& why)
{
    std::fprintf(stderr, "%s: %s: %s %s; using the default\n", programName, qPrintable(path), qPrintable(key),
                 qPrintable(why));
}

// Reads one text value; a value that the check refuses keeps the default.
void ReadText(QSettings& ini, const QString& path, const char* key, QString& target,
              bool (*valid)(const QString&) = nullptr, const char* why = "is not valid")
{
    if (!ini.contains(key))
        return;
    const QVariant v = ini.value(key);
    // A list (a value with an unquoted comma) is not one text.
    if (v.typeId() == QMetaType::QStringList) {
        Warn(path, key, QStringLiteral("holds a list"));
        return;
    }
    const QString text = v.toString().trimmed();
    if (valid && !valid(text)) {
        Warn(path, key, QString::fromLatin1(why));
        return;
    }
    target = text;
}

bool NotEmpty(const QString& s)
{
    return !s.isEmpty();
}

bool IsMail(const QString& s)
{
    const auto at = s.indexOf('@');
    return at > 0 && at == s.lastIndexOf('@') && at < s.size() - 1 && !s.contains(' ');
}

bool IsHost(const QString& s)
{
    return !s.isEmpty() && !s.contains(' ') && !s.contains('/') && !s.contains(':');
}

bool IsHttpUrl(const QString& s)
{
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
}

// An address left empty is unset; the GPRS window asks for it when needed.
bool IsAddressOrUnset(const QString& s)
{
    return s.isEmpty() || IsDottedIPv4(s);
}

bool NotBlankPort(const QString& s)
{
    return !s.isEmpty() && !s.contains(' ');
}

QString Unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2).trimmed();
    return text;
}

// A value as typed in the file's lines ("section/key"; the last line that sets
// it): QSettings reads a backslash as an escape, and Windows paths
// (C:\Servis, \\server\servis\journals) are made of them.
std::optional<QString> TypedValue(const QList<QByteArray>& lines, const QString& sectionKey)
{
    const QString section = sectionKey.section(QLatin1Char('/'), 0, 0);
    const QString key = sectionKey.section(QLatin1Char('/'), 1);
    std::optional<QString> value;
    bool inSection = false;
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(QLatin1Char('[') + section + QLatin1Char(']'), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inSection && eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            value = line.mid(eq + 1).trimmed();
    }
    return value;
}

// A list of folders as typed: items separated by commas, each may stand in
// double quotes.
void ReadFolderList(const QList<QByteArray>& lines, const QString& sectionKey, QStringList& target)
{
    const std::optional<QString> typed = TypedValue(lines, sectionKey);
    if (!typed)
        return;
    target.clear();
    for (const QString& item : typed->split(QLatin1Char(',')))
        if (!Unquoted(item).isEmpty())
            target << Unquoted(item);
}

// One path as typed (C:\Servis\Fajlovi, \\server\servis, "C:\Stari, novi"). A
// value whose backslashes all come in pairs (C:\\Servis) was written for
// QSettings' escapes and is read as QSettings reads it.
void ReadPath(QSettings& ini, const QList<QByteArray>& lines, const QString& path, const char* key,
              QString& target, bool (*valid)(const QString&) = nullptr, const char* why = "is not valid")
{
    const std::optional<QString> typed = TypedValue(lines, QString::fromLatin1(key));
    const bool loneBackslash = typed && QString(*typed).remove(QStringLiteral("\\\\")).contains(QLatin1Char('\\'));
    if (!loneBackslash) {
        ReadText(ini, path, key, target, valid, why);
        return;
    }
    const QString text = Unquoted(*typed);
    if (valid && !valid(text))
        Warn(path, QString::fromLatin1(key), QString::fromLatin1(why));
    else
        target = text;
}

void ReadPositiveInt(QSettings& ini, const QString& path, const char* key, int& target)
{
    if (!ini.contains(key))
        return;
    bool ok = false;
    const int v = ini.value(key).toString().trimmed().toInt(&ok);
    if (!ok || v <= 0) {
        Warn(path, key, QStringLiteral("is not a positive whole number"));
        return;
    }
    target = v;
}
}  // namespace

const char* ProgramName()
{
    return programName;
}

void SetProgramName(const char* name)
{
    programName = name;
}

const AppSettingsData& AppSettings()
{
    return current;
}

const AppSettingsData& LoadAppSettings(const QString& path)
{
    AppSettingsData values;
    // Only a regular file (through a link too) is read: a FIFO would block
    // the start until someone writes to it, a device would never end.
    const FilePlace place = path.isEmpty() ? FilePlace::Missing : FilePlaceOf(NativePath(path), true);
    if (place != FilePlace::Missing && !IsRegularFile(place)) {
        std::fprintf(stderr, "%s: %s is not a regular file (%s); using the defaults\n", programName, qPrintable(path),
                     FilePlaceRefusal(place));
    } else if (place != FilePlace::Missing) {
        QSettings ini(path, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            std::fprintf(stderr, "%s: %s cannot be read; using the defaults\n", programName, qPrintable(path));
        } else {
            // The file's lines once, for the values read as typed.
            QFile file(path);
            const QList<QByteArray> lines =
                file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QList<QByteArray>();
            ReadText(ini, path, "contact/mail", values.mailAddress, IsMail, "is not an e-mail address");
            ReadText(ini, path, "contact/web", values.webAddress, IsHost, "is not a host name");
            ReadText(ini, path, "servers/diagnostics", values.diagBaseUrl, IsHttpUrl, "is not an http(s) address");
            ReadText(ini, path, "servers/web", values.webBaseUrl, IsHttpUrl, "is not an http(s) address");
            ReadPositiveInt(ini, path, "servers/timeoutMs", values.httpTimeoutMs);
            ReadPath(ini, lines, path, "suite/versionFile", values.versionFile, NotEmpty, "is empty");
            ReadText(ini, path, "suite/installDate", values.installDate, NotEmpty, "is empty");
            ReadPath(ini, lines, path, "log/commLog", values.commLogPath);
            ReadPath(ini, lines, path, "log/trace", values.tracePath);
            ReadPath(ini, lines, path, "files/dir", values.filesDir);
            ReadText(ini, path, "port/default", values.defaultPort, NotBlankPort, "is not a port name");
            ReadText(ini, path, "gprs/user", values.gprsUser);
            ReadText(ini, path, "gprs/password", values.gprsPassword);
            ReadText(ini, path, "gprs/mtsUser", values.gprsMtsUser);
            ReadText(ini, path, "gprs/mtsPassword", values.gprsMtsPassword);
            ReadText(ini, path, "gprs/telenorUser", values.gprsTelenorUser);
            ReadText(ini, path, "gprs/telenorPassword", values.gprsTelenorPassword);
            ReadText(ini, path, "gprs/vipUser", values.gprsVipUser);
            ReadText(ini, path, "gprs/vipPassword", values.gprsVipPassword);
            ReadText(ini, path, "gprs/addressA", values.gprsAddressA, IsAddressOrUnset, "is not an IPv4 address");
            ReadText(ini, path, "gprs/addressB", values.gprsAddressB, IsAddressOrUnset, "is not an IPv4 address");
            ReadText(ini, path, "service/technician", values.technician);
            ReadText(ini, path, "service/firm", values.firm);
            ReadFolderList(lines, QStringLiteral("book/dirs"), values.bookDirs);
        }
    }
    loadedPath = path;
    current = values;
    return current;
}

void SetAppSettings(const AppSettingsData& values)
{
    current = values;
}

namespace {

// A value as QSettings reads it back: quoted, with backslash and quote escaped.
QByteArray IniValue(const QString& value)
{
    QByteArray v = value.simplified().toUtf8();
    v.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + v + '"';
}

// Sets keys of one section in the INI text and keeps every other line as it
// is: the technician's comments and layout survive (QSettings would rewrite
// the whole file without them).
QByteArray WithIniValues(const QByteArray& text, const QByteArray& section,
                         const std::vector<std::pair<QByteArray, QByteArray>>& values)
{
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
#ifdef Q_OS_WIN
    // Windows' text files end their lines in CR LF, as the tool's other files
    // there do; a file written by hand with LF gets them on its first save.
    const bool crlf = true;
    for (QByteArray& line : lines)
        if (!line.endsWith('\r'))
            line += '\r';
#else
    const bool crlf = text.contains("\r\n");
#endif
    std::vector<bool> done(values.size(), false);
    int sectionEnd = -1;  // index after the section's last key line
    bool inSection = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray t = lines[i].trimmed();
        if (t.startsWith('[')) {
            inSection = t.compare("[" + section + "]", Qt::CaseInsensitive) == 0;
            if (inSection)
                sectionEnd = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        const int eq = t.indexOf('=');
        if (eq > 0 && !t.startsWith(';') && !t.startsWith('#')) {
            sectionEnd = i + 1;
            const QByteArray key = t.left(eq).trimmed();
            for (std::size_t k = 0; k < values.size(); ++k)
                if (key == values[k].first && !done[k]) {
                    lines[i] = values[k].first + '=' + values[k].second + (crlf ? "\r" : "");
                    done[k] = true;
                }
        }
    }
    QList<QByteArray> added;
    for (std::size_t k = 0; k < values.size(); ++k)
        if (!done[k])
            added << values[k].first + '=' + values[k].second + (crlf ? "\r" : "");
    if (sectionEnd < 0 && !added.isEmpty()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QByteArray(crlf ? "\r" : "");
        lines << "[" + section + "]" + (crlf ? "\r" : "");
        sectionEnd = static_cast<int>(lines.size());
    }
    for (int k = 0; k < added.size(); ++k)
        lines.insert(sectionEnd + k, added[k]);
    return lines.join('\n') + '\n';
}

}  // namespace

QString SaveServicePeople(const QString& technician, const QString& firm)
{
    current.technician = technician.simplified();
    current.firm = firm.simplified();
    if (loadedPath.isEmpty())
        return QString();
    const QString failed = QStringLiteral("Podešavanja nije moguće upisati u fajl \"%1\"").arg(loadedPath);
    // A link the user made is followed here (see below), but what it leads
    // to must be a regular file: a FIFO would block the read.
    const FilePlace place = FilePlaceOf(NativePath(loadedPath), true);
    if (place != FilePlace::Missing && !IsRegularFile(place))
        return failed + QStringLiteral(" (") + QString::fromLatin1(FilePlaceRefusal(place)) + QStringLiteral(")");
    QFile in(loadedPath);
    QByteArray text;
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly))
            return failed + QStringLiteral(" (") + in.errorString() + QStringLiteral(")");
        text = in.readAll();
        in.close();
    }
    const QByteArray out = WithIniValues(
        text, "service", {{"technician", IniValue(current.technician)}, {"firm", IniValue(current.firm)}});
    // The first save makes the settings folder (%APPDATA%\Tivalo on Windows).
    QDir().mkpath(QFileInfo(loadedPath).absolutePath());
    // Written aside and renamed over the old file (through a link the user
    // made to keep the file elsewhere), so a full disk leaves the old one.
    QSaveFile file(loadedPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return failed + QStringLiteral(" (") + file.errorString() + QStringLiteral(")");
    return QString();
}

QString DefaultSettingsPath()
{
    const QString fromEnv = qEnvironmentVariable("FP_SETTINGS");
    if (!fromEnv.isEmpty())
        return fromEnv;
#ifdef Q_OS_WIN
    // The roaming application data, where Windows users and their backups
    // look for a program's settings.
    const QString appData = qEnvironmentVariable("APPDATA");
    if (!appData.isEmpty())
        return QDir::fromNativeSeparators(appData) + QStringLiteral("/Tivalo/tivalo.ini");
#endif
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return dir.isEmpty() ? QStringLiteral("tivalo.ini") : dir + QStringLiteral("/tivalo.ini");
}

bool IsDottedIPv4(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty() || part.size() > 3 || (part.size() > 1 && part[0] == QLatin1Char('0')))
            return false;
        for (QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        if (part.toInt() > 255)
            return false;
    }
    return true;
}
