#include "GprsJobs.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "Clock.h"
#include "Codepage.h"
#include "Exception.h"
#include "CommandLayer.h"
#include "Settings.h"

namespace {


// What sets the operators apart, one row each in GprsOperator order.
struct OperatorRow {
    const char* apn;  // access point name
    bool addressB;    // reaches the server by address B, else A
    bool takesPin;    // the SIM asks for a PIN
};
constexpr OperatorRow operatorRows[GprsOperatorCount] = {
    {"obveznik", false, true},  // MTS
    {"poreska", true, false},   // TELENOR
    {"poreska", false, true},   // VIP
};

const OperatorRow& RowOf(GprsOperator op)
{
    return operatorRows[static_cast<int>(op)];
}

bool IsPin(const AnsiString& pin)
{
    if (pin.size() != 4)
        return false;
    for (char c : pin)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reports done of the eleven samples in slices while the clock waits; false
// when the user asked to stop. It also asks once the wait is over, so a stop
// in the last slice is taken before the next command.
bool Wait(JobProgress& progress, Clock& clock, int done)
{
    constexpr int sliceMs = 250;
    for (int waited = 0;; waited += sliceMs) {
        if (!progress.Step(done, SignalSamples, "Uzorak"))
            return false;
        if (waited >= SignalWaitMs)
            return true;
        clock.Sleep(std::min(sliceMs, SignalWaitMs - waited));
    }
}

// Why a value cannot be sent; empty when it can.
QString ValueProblem(const QString& value)
{
    if (value.contains(QLatin1Char(',')))
        return QStringLiteral("sadrzi zarez");
    for (QChar c : value)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0))
            return QStringLiteral("sadrzi kontrolni znak");
    const AnsiString narrow = ToAnsi(value);
    if (FromAnsi(narrow) != value)
        return QStringLiteral("sadrzi znak koji nije u kodnoj strani 1250");
    if (narrow.size() > static_cast<std::size_t>(GprsMaxValue))
        return QStringLiteral("je duza od %1 znakova").arg(GprsMaxValue);
    return QString();
}

}  // namespace

GprsSettingProblem CheckGprsSettings(GprsOperator op, const AppSettingsData& s)
{
    struct Key {
        const char* name;
        const QString* value;
    };
    const Key apn[GprsOperatorCount][2] = {
        {{"mtsUser", &s.gprsMtsUser}, {"mtsPassword", &s.gprsMtsPassword}},
        {{"telenorUser", &s.gprsTelenorUser}, {"telenorPassword", &s.gprsTelenorPassword}},
        {{"vipUser", &s.gprsVipUser}, {"vipPassword", &s.gprsVipPassword}},
    };
    const int i = static_cast<int>(op);
    const Key sent[] = {apn[i][0], apn[i][1], {"user", &s.gprsUser}, {"password", &s.gprsPassword}};
    for (const Key& k : sent) {
        const QString why = ValueProblem(*k.value);
        if (!why.isEmpty())
            return {QStringLiteral("[gprs] ") + QLatin1String(k.name), why};
    }
    return {};
}

QString GprsSettingText(const GprsSettingProblem& problem, const QString& settingsPath)
{
    return QStringLiteral("Vrednost %1 u podesavanjima %2!\n\nIspravite je u fajlu:\n%3\n\n"
                          "GPRS nije konfigurisan, nista nije poslato.")
        .arg(problem.key, problem.why, settingsPath);
}

GprsRefusal CheckModemConfig(GprsOperator op, const AnsiString& pin, const GprsAccess& access)
{
    const OperatorRow& row = RowOf(op);
    if (row.takesPin && !IsPin(pin))
        return GprsRefusal::NoPin;
    const AnsiString& address = row.addressB ? access.addressB : access.addressA;
    if (!IsDottedIPv4(QString::fromLatin1(address.c_str())))
        return row.addressB ? GprsRefusal::NoAddressB : GprsRefusal::NoAddressA;
    return GprsRefusal::None;
}

std::vector<AnsiString> ModemConfigData(GprsOperator op, const AnsiString& pin, const GprsAccess& access)
{
    const OperatorRow& row = RowOf(op);
    const int i = static_cast<int>(op);
    return {
        "C,reset",
        "S",
        AnsiString("0,") + row.apn,
        "1," + access.apnUser[i],
        "2," + access.apnPassword[i],
        "3," + (row.addressB ? access.addressB : access.addressA),
        "4," + access.serverUser,
        "5," + access.serverPassword,
        "6,/komande",
        "7,/izvestaji",
        "8,I",
        "9," + (row.takesPin ? pin : AnsiString()),
        "C,config",
        "S",
    };
}

ModemOutcome SendModemConfig(CommandLayer& fp, const std::vector<AnsiString>& data)
{
    ModemOutcome outcome;
    for (const AnsiString& d : data) {
        const SendResult sent = fp.Send(Cmd::ModemConfig, d);
        if (sent.Ok())
            continue;
        if (IsLinkLost(sent.error)) {
            outcome.linkLost = true;
            return outcome;
        }
        // A numbered parameter is named by its number only: its value may be a password.
        const bool numbered = d.size() >= 2 && d[0] >= '0' && d[0] <= '9' && d[1] == ',';
        outcome.refused.push_back(numbered ? d.substr(0, 1) : d);
        if (outcome.firstError.empty())
            outcome.firstError = sent.text;
    }
    return outcome;
}

ModemOutcome ReinitModem(CommandLayer& fp)
{
    return SendModemConfig(fp, {"C,init", "S"});
}

VisitOutcome VisitOutcomeOf(const ModemOutcome& outcome)
{
    return outcome.Accepted() ? VisitOutcome::Done : outcome.linkLost ? VisitOutcome::Failed : VisitOutcome::Refused;
}

QString ModemFailureText(const ModemOutcome& outcome, const QString& done)
{
    if (outcome.linkLost)
        return QStringLiteral("Stampac je prestao da se javlja - GPRS nije ") + done + QLatin1Char('!');
    if (outcome.Accepted())
        return QString();
    QStringList names;
    for (const AnsiString& name : outcome.refused) {
        const QString text = FromAnsi(name);
        // Texts in quotes ("C,config", "S"): a comma inside must not read as a separator.
        const bool quoted = text.contains(QLatin1Char(',')) || text == QLatin1String("S");
        names << (quoted ? QLatin1Char('"') + text + QLatin1Char('"') : text);
    }
    return QStringLiteral("GPRS nije ") + done + QStringLiteral("!\nFP nije prihvatio: ") + names.join(QStringLiteral(", ")) + QStringLiteral("\n\n") +
           FromAnsi(outcome.firstError);
}

int SignalSample(const char* field)
{
    try {
        return StrToInt(field ? AnsiString(field) : AnsiString());
    } catch (const EConvertError&) {
        return 0;
    }
}

SignalCheckResult CheckSignalJob(CommandLayer& fp, JobProgress& progress, Clock& clock)
{
    SignalCheckResult result;
    const ExchangeStopScope stopScope(fp.Link(), progress);
    if (!progress.Step(0, SignalSamples, "Uzorak")) {
        result.stopped = true;  // nothing sent yet
        return result;
    }
    // A lost printer takes no further command: "S0" would only wait too.
    SendResult last;
    auto lost = [&] { return result.linkLost = IsLinkLost(last.error); };
    last = fp.Send(Cmd::ModemSignal, "S1");
    if (lost())
        return result;
    double sum = 0;
    bool go = !IsStopped(last.error) && Wait(progress, clock, 0);
    for (int i = 0; go && i < SignalSamples; ++i) {
        last = fp.Send(Cmd::ModemSignal, "R");
        if (lost())
            return result;
        if (IsStopped(last.error))
            break;
        // A sample the printer did not answer is no measurement of 0.
        if (last.Ok()) {
            sum += SignalSample(fp.Field(1));
            ++result.read;
        } else if (result.firstError.empty()) {
            result.firstError = last.text;
        }
        ++result.samples;
        go = Wait(progress, clock, result.samples);
    }
    go = go && result.samples == SignalSamples;
    last = fp.Send(Cmd::ModemSignal, "S0");
    lost();
    result.stopped = !go;
    if (go && result.read > 0)
        result.average = sum / result.read;
    return result;
}

QString FormatSignalAverage(double average, const QString& decimalPoint)
{
    // Five significant digits first, then two decimals: 1234.5678 shows as
    // 1234.60. A value with more than five whole digits is written with an
    // exponent, as no fixed form of five digits holds it. QString::number
    // ignores the process locale, so the only separator is the one given.
    const double rounded = QString::number(average, 'e', 4).toDouble();
    QString text = std::fabs(rounded) >= 100000.0 ? QString::number(rounded, 'E', 4)
                                                   : QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
    text.replace(QLatin1Char('.'), decimalPoint);
    return text;
}
