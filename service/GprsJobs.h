#pragma once
// The GPRS modem of the FP-600, driven through the printer: the modem
// configuration (command 126), its re-initialisation, and the signal check
// (command 125). Plain functions over the command object, no window code, so
// that the command-line program can run them too.
#include <QString>
#include <vector>

#include "AnsiString.h"
#include "JobProgress.h"
#include "VisitJournal.h"

class Clock;
class CommandLayer;
struct AppSettingsData;

// The mobile operators, in the order the operator choice lists them.
enum class GprsOperator { MTS = 0, TELENOR = 1, VIP = 2 };
inline constexpr int GprsOperatorCount = 3;

// What the configuration needs from the settings, as the printer takes it
// (code page 1250). Logins are indexed by GprsOperator.
struct GprsAccess {
    AnsiString apnUser[GprsOperatorCount];
    AnsiString apnPassword[GprsOperatorCount];
    AnsiString serverUser;
    AnsiString serverPassword;
    AnsiString addressA;  // the server through MTS and VIP
    AnsiString addressB;  // the server through TELENOR
};

// Why a configuration is not sent.
enum class GprsRefusal { None, NoPin, NoAddressA, NoAddressB };

// A PIN is four digits; TELENOR takes none. Then the server address the
// operator needs must be a dotted IPv4 address.
GprsRefusal CheckModemConfig(GprsOperator op, const AnsiString& pin, const GprsAccess& access);

// A [gprs] value of the settings file that cannot go into command 126 as it
// is: a comma would shift the printer's fields, a control character forge a
// line in the log, a character outside code page 1250 arrive as '?', and a
// value over the frame's limit would not be sent at all.
struct GprsSettingProblem {
    QString key;  // "[gprs] mtsPassword"; the value itself is never shown
    QString why;  // "sadrzi zarez", ...
};
// The longest value a parameter "N," can carry in one frame.
inline constexpr int GprsMaxValue = 202;
// The first value the configuration for op would send that cannot be sent;
// an empty key when every one can.
GprsSettingProblem CheckGprsSettings(GprsOperator op, const AppSettingsData& settings);
// The refusal as the window shows it, naming the key and the settings file.
QString GprsSettingText(const GprsSettingProblem& problem, const QString& settingsPath);

// The data texts of command 126 that configure the modem, in the order sent:
// reset, the operator's access point, the server, the PIN, then "C,config".
// TELENOR sends the PIN parameter empty, whatever was typed.
std::vector<AnsiString> ModemConfigData(GprsOperator op, const AnsiString& pin, const GprsAccess& access);

// What the printer did not take of a run of commands 126: each refused
// text by its name (the parameter number, or the whole text of "C,..." and
// "S", which carry no secret), and the error text of the first refusal.
struct ModemOutcome {
    std::vector<AnsiString> refused;
    AnsiString firstError;
    bool linkLost = false;  // the printer stopped answering: nothing more was sent
    bool Accepted() const { return refused.empty() && !linkLost; }
};

// Sends each text with command 126, all of them even after a refusal (as
// the modem is configured step by step), and says which were refused; a
// lost link ends the sending at once.
ModemOutcome SendModemConfig(CommandLayer& fp, const std::vector<AnsiString>& data);

// "C,init" and "S" with command 126; "S" is not sent to a lost printer.
ModemOutcome ReinitModem(CommandLayer& fp);

// The outcome as the visit journal keeps it: done, refused, or failed when
// the printer stopped answering.
VisitOutcome VisitOutcomeOf(const ModemOutcome& outcome);

// Why a run of commands 126 did not do what it was for ("inicijalizovan",
// "konfigurisan"): the lost printer, or "GPRS nije <done>!" with the refused
// texts ("FP nije prihvatio: 3, 9, "C,config"") and the first error below.
// Empty when the printer took every command.
QString ModemFailureText(const ModemOutcome& outcome, const QString& done);

// Field 1 of a command 125 sample as a decimal integer with an optional
// sign; anything else (and a number out of range) counts as 0.
int SignalSample(const char* field);

struct SignalCheckResult {
    bool stopped = false;  // the user stopped it: no average
    bool linkLost = false; // the printer stopped answering: no average
    int samples = 0;       // samples asked for ("R" sent)
    int read = 0;          // of them, samples the printer answered
    double average = 0;    // of the samples read; 0 when none was
    AnsiString firstError; // the error text of the first sample not read
};

inline constexpr int SignalSamples = 11;
inline constexpr int SignalWaitMs = 5000;

// "S1", a wait, eleven "R" samples each followed by a wait, "S0": about a
// minute. Progress counts the samples and is asked between the slices of
// every wait, so a stop is taken within a fraction of a second (also while
// an exchange waits for a busy printer). A stop after "S1" still sends "S0"
// so the modem leaves sampling mode; a lost link ends the check at once.
SignalCheckResult CheckSignalJob(CommandLayer& fp, JobProgress& progress, Clock& clock);

// The average in fixed-point notation with two decimals, rounded to five
// significant digits first, with the given decimal separator ("20.00").
QString FormatSignalAverage(double average, const QString& decimalPoint);
