#include "P00_Diag.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Clock.h"
#include "Codepage.h"
#include "Dialogs.h"
#include "Exception.h"
#include "P00_FP.h"
#include "P00_fpcommand.h"
#include "Settings.h"

namespace {

constexpr int OtherModel = 4;  // FPType of "OTHER": no firmware gate, no report
constexpr long long MsPerDay = 86400000LL;

// Lines as a text-file line list sees them: CR LF, LF or a lone CR ends a
// line; a last line without an ending still counts.
std::vector<AnsiString> SplitLines(const QByteArray& text)
{
    std::vector<AnsiString> lines;
    AnsiString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        lines.push_back(current);
    return lines;
}

QByteArray Bytes(const AnsiString& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string LogFailure(const char* what, const QString& reason)
{
    return std::string("Dnevnik dijagnostike \"") + DiagLogFileName + "\" nije moguce " + what + ":\n" +
           reason.toStdString() + "\n\nFajl je ostao nepromenjen, novi red nije upisan.";
}

}  // namespace

// ---- identification ----

const char* const SupportedFirmware[SupportedFirmwareCount] = {
    "1.22SR 09NOV03 1230,BB78", "1.50SR 26JUL04 1000,BA46", "2.00SR 21MAY08 1330,AC2A",
    "1.50SR 26JUL04 1000,8E12", "3.52SR 20FEB13 1000,8A33", "3.84SR 20FEB13 1000,8A33",
    "1.10SR 19DEC14 1000,F8D8", "1.00SR 25JUN12 1500,1538", "1.10SR 19DEC14 1000,F8EA",
};

AnsiString ReadFirmwareId(FPCommand00& cmd)
{
    cmd.Execute(90, "1");
    AnsiString id = cmd.GetField(0);
    id += ",";
    id += cmd.GetField(1);
    return id;
}

bool IsSupportedFirmware(const AnsiString& id)
{
    for (const char* supported : SupportedFirmware)
        if (SameTextAnsi(id, supported))
            return true;
    return false;
}

bool CheckFirmware(FPCommand00& cmd)
{
    // Sent directly: a failed exchange leaves empty fields, so "," is refused
    // like any unknown firmware.
    const AnsiString id = ReadFirmwareId(cmd);
    if (IsSupportedFirmware(id))
        return true;
    AppDialogs().Information(QStringLiteral("Pogresan firmware: ") + FromAnsi(id));
    return false;
}

void IdentifyFP(TFormFP& fp, int fpType, const std::string& portName, HttpClient& diagClient)
{
    // The probe is sent directly so that a silent printer neither raises nor
    // ends the run: the user may plug it in and try again.
    fp.FPCmd.Execute(62, "");
    if (fp.FPCmd.GetError() != 0) {
        AppDialogs().Error(FromAnsi(fp.FPCmd.GetErrorText()));
        return;
    }
    const TDateTime printerTime = fp.GetPrinterDateTime();
    // A printer that stopped answering has ended the run: no use waiting out
    // every further command's time-outs before the program closes.
    if (AppDialogs().TerminateRequested())
        return;
    const bool displayConnected = fp.IsDisplayConnected();
    if (AppDialogs().TerminateRequested())
        return;

    if (fpType != OtherModel) {
        if (!CheckFirmware(fp.FPCmd)) {
            AppDialogs().Terminate();
            return;
        }
        // Nine zeros: no taxpayer set yet, nothing worth reporting. An empty
        // PIB (failed read) is reported.
        if (!SameTextAnsi(fp.GetPib(), "000000000"))
            FPDiag(fp, portName, diagClient);
    }

    AppDialogs().Information(QStringLiteral("Vreme u Stampacu je:\n\n") + FormatDateTimeMsg(printerTime) +
                             QStringLiteral("\n\nDisplay ") +
                             (displayConnected ? QStringLiteral("JE") : QStringLiteral("NIJE")) +
                             QStringLiteral(" konektovan"));
}

// ---- diagnostic report ----

AnsiString IbfmModelLetters(const AnsiString& ibfm)
{
    struct Row {
        const char* bytes;
        const char* letters;
    };
    // Tried in order; the Latin spellings map to codes of their own.
    static const Row table[] = {
        {"\xC0\xC3", "AG"}, {"\x41\xC3", "AG"}, {"\xC0\xA3", "AJ"}, {"\x41\x47", "AJ"},
        {"\xD1\xC3", "SG"}, {"\x58\x58", "SG"}, {"\xD1\xA3", "SJ"}, {"\xC7\xC8", "ZI"},
        {"\xCB\xCA", "LK"}, {"\xC0\xC8", "AI"}, {"\xC0\xCA", "AK"},
    };
    const AnsiString prefix = ibfm.substr(0, 2);
    for (const Row& row : table)
        if (SameTextAnsi(prefix, row.bytes))
            return row.letters;
    return prefix;
}

AnsiString TimeDifferenceText(double days)
{
    AnsiString text;
    const double magnitude = std::fabs(days);
    if (magnitude >= 1.0)
        text = std::to_string(static_cast<long long>(std::trunc(days))) + " dana, ";
    const long long ms = std::llround(magnitude * MsPerDay) % MsPerDay;
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
    return text + clock;
}

AnsiString ReadSuiteVersion(const QString& path)
{
    QFile file(path);
    // A version file that is missing, or that cannot be read, gives no
    // version; the report itself must still go out.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return NoSuiteVersion;
    const std::vector<AnsiString> lines = SplitLines(file.readAll());
    if (lines.empty())
        return "";
    for (const AnsiString& line : lines) {
        if (!Bytes(line).toUpper().contains("LINK"))
            continue;
        const std::size_t eq = line.find('=');
        return eq == AnsiString::npos ? line : line.substr(eq + 1);
    }
    return NoSuiteVersion;
}

AnsiString SuiteVersion()
{
    return ReadSuiteVersion(AppSettings().versionFile);
}

AnsiString InstallDate()
{
    const QString date = AppSettings().installDate.trimmed();
    return date.isEmpty() ? AnsiString(NoInstallDate) : ToAnsi(date);
}

AnsiString LeftFill(const AnsiString& text, std::size_t width)
{
    return text.size() >= width ? text : AnsiString(width - text.size(), '0') + text;
}

AnsiString DiagRecord::Identity() const
{
    return modelLetters + (ibfm.size() > 2 ? ibfm.substr(2, 6) : AnsiString());
}

AnsiString DiagLogLine(const DiagRecord& r)
{
    const AnsiString fields[] = {
        r.pcTime.date().toString(QStringLiteral("yyyy-MM-dd")).toStdString(),
        r.firmware.substr(0, 6),
        r.suiteVersion,
        r.port,
        r.timeDifference.substr(0, 5),
        "PLU=" + LeftFill(r.articleCount, 4),
        "PDI=" + LeftFill(r.remainingReports, 4),
        r.taxGroups,
        r.Identity(),
        r.pib,
        r.installDate,
    };
    AnsiString line;
    for (const AnsiString& field : fields) {
        if (&field != fields)
            line += ", ";
        line += field;
    }
    return line;
}

FormFields DiagFormFields(const DiagRecord& r)
{
    return {
        {"ibfm", Bytes(r.Identity())},
        {"pib", Bytes(r.pib)},
        {"fw", Bytes(r.firmware)},
        {"ml", Bytes(r.suiteVersion)},
        {"tg", Bytes(r.taxGroups)},
        {"bpdi", Bytes(r.remainingReports)},
        {"plu", Bytes(r.articleCount)},
        {"cp", Bytes(r.port)},
        {"diff", Bytes(r.timeDifference)},
        {"ld", Bytes(r.installDate)},
    };
}

void AppendDiagLog(const AnsiString& line)
{
    const QString name = QString::fromLatin1(DiagLogFileName);
    const QFileInfo info(name);
    std::vector<AnsiString> lines;
    // An existing log that cannot be read must not be replaced by one that
    // has lost its earlier lines: give up and leave it as it is.
    if (info.exists() || info.isSymLink()) {
        QFile file(name);
        if (!info.isFile())
            throw Exception(LogFailure("procitati", QStringLiteral("to nije obican fajl")));
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(LogFailure("procitati", file.errorString()));
        const QByteArray content = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw Exception(LogFailure("procitati", file.errorString()));
        lines = SplitLines(content);
    }
    lines.push_back(line);

    QByteArray text;
    for (const AnsiString& l : lines) {
        text.append(Bytes(l));
        text.append("\r\n");
    }
    // Written aside and renamed over the old log, so a crash or a full disk
    // never leaves half a file.
    QSaveFile out(name);
    if (!out.open(QIODevice::WriteOnly))
        throw Exception(LogFailure("upisati", out.errorString()));
    if (out.write(text) != text.size()) {
        const QString reason = out.errorString();
        out.cancelWriting();
        throw Exception(LogFailure("upisati", reason));
    }
    if (!out.commit())
        throw Exception(LogFailure("upisati", out.errorString()));
}

DiagRecord GatherDiag(TFormFP& fp, const std::string& portName)
{
    DiagRecord r;
    r.ibfm = fp.GetIbfm();
    r.pib = fp.GetPib();
    r.printerTime = fp.GetPrinterDateTime();
    r.pcTime = AppClock().Now();
    r.timeDifference = TimeDifferenceText(r.printerTime - ToTDateTime(r.pcTime));

    r.firmware = ReadFirmwareId(fp.FPCmd);

    r.suiteVersion = SuiteVersion();

    fp.FPCmd.Execute(68, "");
    r.remainingReports = fp.FPCmd.GetField(0);

    r.articleCount = std::to_string(fp.GetArticleCount());
    r.taxGroups = fp.GetTaxGroups();
    r.installDate = InstallDate();
    r.modelLetters = IbfmModelLetters(r.ibfm);
    r.port = portName;
    return r;
}

void FPDiag(TFormFP& fp, const std::string& portName, HttpClient& client)
{
    const DiagRecord r = GatherDiag(fp, portName);
    AppendDiagLog(DiagLogLine(r));
    // The server's answer is of no use to the technician: whatever happens
    // to the post, the run goes on as without the report.
    try {
        client.PostForm(AppSettings().diagBaseUrl, QString::fromLatin1(DiagPostPath), DiagFormFields(r));
    } catch (const std::exception&) {
    }
}
