#pragma once
// The facts the identification and the diagnostic report read from the
// printer and the PC, and the report's record: one line of them appended to
// "FPDiag_log.txt" and the form posted to the maker's diagnostics server.
// No window: fpctl reads the same facts the same way.
#include <QDateTime>
#include <QString>
#include <string>
#include "AnsiString.h"
#include "DateTime.h"
#include "Http.h"

class CommandLayer;

// ---- identification reads ----

constexpr int SupportedFirmwareCount = 9;
extern const char* const SupportedFirmware[SupportedFirmwareCount];

// One of the supported identifications, letter case ignored.
bool IsSupportedFirmware(const AnsiString& id);

// ---- diagnostic report ----

inline constexpr const char* DiagLogFileName = "FPDiag_log.txt";
inline constexpr const char* DiagPostPath = "/dijagnostika";
inline constexpr const char* NoSuiteVersion = "0.0.000";
inline constexpr const char* NoInstallDate = "00.00.0000";

// The Latin two-letter model code for the first two bytes of an IBFM
// (Cyrillic code page 1251 letters as the printer stores them); unknown
// bytes are returned as they are.
AnsiString IbfmModelLetters(const AnsiString& ibfm);

// A clock difference in days as text: "<signed whole days> dana, hh:nn:ss"
// when at least a day apart, else "hh:nn:ss" without sign; the time is that
// of the absolute difference within its last day, to the nearest millisecond.
// The report takes printer minus PC, the date-and-time window PC minus printer.
AnsiString TimeDifferenceText(double days);

// The companion suite's version from its version file at path.
AnsiString ReadSuiteVersion(const QString& path);
// The same for the file named in the settings.
AnsiString SuiteVersion();
// The suite's install date from the settings, "00.00.0000" when none.
AnsiString InstallDate();

// "0" characters in front up to width; the text itself is left unchanged.
AnsiString LeftFill(const AnsiString& text, std::size_t width);

// The values of one report, in the order they are gathered.
struct DiagRecord {
    AnsiString ibfm;
    AnsiString pib;
    TDateTime printerTime = 0;
    QDateTime pcTime;             // the PC's clock when the difference was taken
    AnsiString timeDifference;
    AnsiString firmware;          // field 0 "," field 1 of command 90
    AnsiString suiteVersion;
    AnsiString remainingReports;  // field 0 of command 68, as the printer sent it
    AnsiString articleCount;      // decimal, "-1" after a failed read
    AnsiString taxGroups;
    AnsiString installDate;
    AnsiString modelLetters;
    AnsiString port;

    // Model letters and IBFM characters 3 to 8.
    AnsiString Identity() const;
};

// The eleven fields of the log line joined by ", ". Control characters in
// the values (CR, LF, ...) become blanks, so a report is always one line.
AnsiString DiagLogLine(const DiagRecord& r);
// The ten form fields in the order they are posted, cleaned the same way.
FormFields DiagFormFields(const DiagRecord& r);

// Reads "FPDiag_log.txt" of the working directory whole, appends line and
// writes it back in one piece. Throws Exception when an existing log cannot
// be read (the file is then left as it was) or the log cannot be written.
void AppendDiagLog(const AnsiString& line);

// Sends the report's commands (90 "1", 99, 62, 90 "1", 68, 107 "I", 83) and
// collects the values.
DiagRecord GatherDiag(CommandLayer& fp, const std::string& portName);

