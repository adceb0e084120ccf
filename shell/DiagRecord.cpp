#include "DiagRecord.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Clock.h"
#include "CommandLayer.h"
#include "Codepage.h"
#include "Exception.h"
#include "FPModels.h"
#include "PrinterReads.h"
#include "Settings.h"
#include "TextFiles.h"

namespace {

constexpr long long MsPerDay = 86400000LL;

QByteArray Bytes(const AnsiString& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

// The printer's texts go into a line of their own: a CR, LF or other control
// character in them would end the record early or forge another one.
AnsiString OneLine(AnsiString text)
{
    return FileLineValue(std::move(text));
}

// The system's reason is kept as it comes (UTF-8), letters and all.
Exception LogFailure(const QString& path, const char* what, const QString& reason)
{
    return Exception(std::string("Dnevnik dijagnostike \"") + path.toStdString() + "\" nije moguce " + what +
                         ":\n" + reason.toStdString() + "\n\nFajl je ostao nepromenjen, novi red nije upisan.",
                     Exception::Text::Utf8);
}

}  // namespace

// ---- identification reads ----

const char* const SupportedFirmware[SupportedFirmwareCount] = {
    "1.22SR 09NOV03 1230,BB78", "1.50SR 26JUL04 1000,BA46", "2.00SR 21MAY08 1330,AC2A",
    "1.50SR 26JUL04 1000,8E12", "3.52SR 20FEB13 1000,8A33", "3.84SR 20FEB13 1000,8A33",
    "1.10SR 19DEC14 1000,F8D8", "1.00SR 25JUN12 1500,1538", "1.10SR 19DEC14 1000,F8EA",
};

bool IsSupportedFirmware(const AnsiString& id)
{
    for (const char* supported : SupportedFirmware)
        if (SameTextAnsi(id, supported))
            return true;
    return false;
}

// ---- diagnostic report ----

AnsiString IbfmModelLetters(const AnsiString& ibfm)
{
    struct Row {
        const char* bytes;
        const char* letters;
    };
    // Beside the models' own letters (FPModels.h): other spellings, which map
    // to codes of their own, and printers that are not in the model list.
    // No two rows match the same bytes, so the order does not matter.
    static const Row others[] = {
        {"\x41\xC3", "AG"}, {"\x41\x47", "AJ"}, {"\x58\x58", "SG"}, {"\xC7\xC8", "ZI"},
        {"\xCB\xCA", "LK"}, {"\xC0\xC8", "AI"}, {"\xC0\xCA", "AK"},
    };
    const AnsiString prefix = ibfm.substr(0, 2);
    for (const FPModelInfo& m : FPModels)
        if (m.ibfmLetters && SameTextAnsi(prefix, m.ibfmLetters))
            return m.letters;
    for (const Row& row : others)
        if (SameTextAnsi(prefix, row.bytes))
            return row.letters;
    return prefix;
}

AnsiString TimeDifferenceText(double days)
{
    // Whole milliseconds first, then the parts, so that a difference a few
    // thousandths of a second short of a full day reads as that day, not as
    // no difference at all.
    const long long ms = std::llround(std::fabs(days) * MsPerDay);
    const long long wholeDays = ms / MsPerDay;
    const long long ofDay = ms % MsPerDay;
    AnsiString text;
    if (wholeDays >= 1)
        text = std::to_string(days < 0 ? -wholeDays : wholeDays) + " dana, ";
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", ofDay / 3600000, ofDay / 60000 % 60,
                  ofDay / 1000 % 60);
    return text + clock;
}

AnsiString ReadSuiteVersion(const QString& path)
{
    QFile file(path);
    // A version file that is missing, or that cannot be read, gives no
    // version; the report itself must still go out.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return NoSuiteVersion;
    const std::vector<AnsiString> lines = SplitTextLines(file.readAll());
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
        line += OneLine(field);
    }
    return line;
}

FormFields DiagFormFields(const DiagRecord& r)
{
    return {
        {"ibfm", Bytes(OneLine(r.Identity()))},
        {"pib", Bytes(OneLine(r.pib))},
        {"fw", Bytes(OneLine(r.firmware))},
        {"ml", Bytes(OneLine(r.suiteVersion))},
        {"tg", Bytes(OneLine(r.taxGroups))},
        {"bpdi", Bytes(OneLine(r.remainingReports))},
        {"plu", Bytes(OneLine(r.articleCount))},
        {"cp", Bytes(OneLine(r.port))},
        {"diff", Bytes(OneLine(r.timeDifference))},
        {"ld", Bytes(OneLine(r.installDate))},
    };
}

void AppendDiagLog(const AnsiString& line)
{
    const QString name = TextFilePath(QString::fromLatin1(DiagLogFileName));
    const QFileInfo info(name);
    std::vector<AnsiString> lines;
    QString reason;
    // An existing log that cannot be read must not be replaced by one that
    // has lost its earlier lines: give up and leave it as it is. A link in
    // its place is not read (its target is no log of ours): the write below
    // puts a plain file there.
    if (info.exists() && !info.isSymLink() && !ReadTextLines(name, lines, reason))
        throw LogFailure(name, "procitati", reason);
    lines.push_back(line);
    // Written aside and renamed over the old log, so a crash or a full disk
    // never leaves half a file.
    if (!WriteTextLines(name, lines, reason))
        throw LogFailure(name, "upisati", reason);
}

DiagRecord GatherDiag(CommandLayer& fp, const std::string& portName)
{
    // Once the printer is lost (no answer, or the run is ending for it), the
    // values not yet read keep their failure values: a further command would
    // only wait out its time-outs.
    const auto lost = [&fp] { return fp.IsLinkError() || fp.EndRequested(); };
    DiagRecord r;
    r.ibfm = fp.GetIbfm();
    if (!lost())
        r.pib = fp.GetPib();
    if (!lost())
        r.printerTime = fp.GetPrinterDateTime();
    r.pcTime = AppClock().Now();
    r.timeDifference = TimeDifferenceText(r.printerTime - ToTDateTime(r.pcTime));

    r.firmware = ",";
    if (!lost())
        r.firmware = PrinterRead::ReadIdentity(fp).value.firmware;

    r.suiteVersion = SuiteVersion();

    if (!lost()) {
        // A refused read leaves the reply empty: the report carries the
        // count empty, as the printer gave none.
        (void)fp.Send(Cmd::RemainingDailyReports, "");
        r.remainingReports = fp.Field(0);
    }

    r.articleCount = lost() ? "-1" : std::to_string(fp.GetArticleCount());
    r.taxGroups = lost() ? "000000000" : fp.GetTaxGroups();
    r.installDate = InstallDate();
    r.modelLetters = IbfmModelLetters(r.ibfm);
    r.port = portName;
    return r;
}

