#include "VisitJournal.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <cstdio>
#include <iterator>

#include "Clock.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "DateTime.h"
#include "DiagRecord.h"
#include "FPModels.h"
#include "FilePlace.h"
#include "HeaderText.h"
#include "PrinterReads.h"
#include "Settings.h"
#include "TextFiles.h"

namespace {

// Line layout, fields separated by a tab (a value's own tabs and other
// control bytes become blanks on the way in):
//   A <time> <outcome> <action> <detail>
//   P <time> <technician> <firm>       (the run's first line, when either is set)
//   F <time> <model> <firmware> <ibfm> <pib> <fiscalized> <clock> <groups> <9 rates> <header lines...>
constexpr char Sep = '\t';
const char* const TimeFormat = "yyyy-MM-dd HH:mm:ss";
const char* const OutcomeKeys[] = {"done", "refused", "stopped", "failed", "unanswered"};
constexpr int OutcomeCount = static_cast<int>(std::size(OutcomeKeys));
constexpr int RateCount = PrinterRead::TaxGroupCount;

QString Field(const QString& value)
{
    QString out = value;
    for (QChar& c : out)
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            c = QLatin1Char(' ');
    return out;
}

// Every value the printer sent, as one line: read fresh or from the
// journal, a CR or LF in a reply never splits a row of the record.
void Flatten(PrinterFacts& f)
{
    for (QString* v : {&f.model, &f.firmware, &f.ibfm, &f.pib, &f.clockDifference, &f.taxGroups})
        *v = Field(*v);
    for (QString& rate : f.taxRates)
        rate = Field(rate);
    for (QString& line : f.headerLines)
        line = Field(line);
}

QString TimeText(const QDateTime& t)
{
    return t.toString(QString::fromLatin1(TimeFormat));
}

VisitJournal journal;

// A line as written: UTF-8, or code page 1250 in journals of earlier
// versions (a run may have gone on in one of them, so line by line).
QString JournalLineText(QByteArrayView raw)
{
    bool ascii = true;
    for (const char c : raw)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii)
        return QString::fromLatin1(raw);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(raw);
    return utf8.hasError() ? FromAnsi(AnsiString(raw.data(), static_cast<std::size_t>(raw.size()))) : text;
}

// A name whose start time is later than now: a PC clock that was once
// ahead wrote it, so it says nothing about which visit came last.
bool NamedAfterNow(const QString& name)
{
    const QDateTime start = JournalStart(name);
    return start.isValid() && start > AppClock().Now();
}

}  // namespace

// Only the journal's own names count: "Poseta_zzz.txt" or a copy named by
// hand must never pass for the newest visit.
namespace {

// Two digits of text at, or -1.
int Digits(QStringView text, int at, int count)
{
    int value = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// A stamp of digits at fixed places (yyyy MM dd HH mm ss) with the given
// separators between them; invalid for anything else. By hand: the book
// reads hundreds of thousands of them, and a format parser costs more than
// the rest of a line.
QDateTime Stamp(QStringView text, const char (&separators)[6], JournalTimes times)
{
    const int widths[] = {4, 2, 2, 2, 2, 2};
    int parts[6];
    int at = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0 && separators[i - 1] != '\0') {
            if (at >= text.size() || text[at] != QLatin1Char(separators[i - 1]))
                return QDateTime();
            ++at;
        }
        if (at + widths[i] > text.size() || (parts[i] = Digits(text, at, widths[i])) < 0)
            return QDateTime();
        at += widths[i];
    }
    const QDate date(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (at != text.size() || !date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time, times == JournalTimes::AsWritten ? Qt::UTC : Qt::LocalTime);
}

constexpr char LineTimeSeparators[6] = {'-', '-', ' ', ':', ':', '\0'};
constexpr char NameStampSeparators[6] = {'\0', '\0', '_', '\0', '\0', '\0'};

}  // namespace

bool IsJournalName(const QString& name)
{
    // Poseta_yyyyMMdd_HHmmss[_n].txt
    const QLatin1String prefix("Poseta_"), suffix(".txt");
    if (!name.startsWith(prefix) || !name.endsWith(suffix) || name.size() < 26)
        return false;
    const auto digit = [&name](int i) { return name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9'); };
    for (int i = 7; i < 22; ++i)
        if (i == 15 ? name[i] != QLatin1Char('_') : !digit(i))
            return false;
    const int end = static_cast<int>(name.size()) - 4;
    if (end == 22)
        return true;
    if (name[22] != QLatin1Char('_') || end == 23)
        return false;
    for (int i = 23; i < end; ++i)
        if (!digit(i))
            return false;
    return true;
}

QDateTime JournalStart(const QString& name, JournalTimes times)
{
    return IsJournalName(name) ? StampTime(QStringView(name).mid(7, 15), times) : QDateTime();
}

QDateTime StampTime(QStringView yyyyMMdd_HHmmss, JournalTimes times)
{
    return Stamp(yyyyMMdd_HHmmss, NameStampSeparators, times);
}

QString VisitOutcomeText(VisitOutcome outcome)
{
    switch (outcome) {
    case VisitOutcome::Done: return QStringLiteral("urađeno");
    case VisitOutcome::Refused: return QStringLiteral("odbijeno");
    case VisitOutcome::Stopped: return QStringLiteral("prekinuto");
    case VisitOutcome::Failed: return QStringLiteral("neuspelo");
    case VisitOutcome::NotAnswered: return QStringLiteral("bez odgovora (možda urađeno)");
    }
    return QString();
}

QString JournalFileName(const QDateTime& start)
{
    return QStringLiteral("Poseta_") + start.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".txt");
}

QStringList JournalPaths()
{
    return JournalPaths(FilesDir());
}

QStringList JournalPaths(const QString& folder)
{
    const QDir dir(folder);
    // The names carry the start time, so reverse name order is newest first.
    const QStringList names = dir.entryList({QStringLiteral("Poseta_*.txt")}, QDir::Files | QDir::NoSymLinks,
                                            QDir::Name | QDir::Reversed);
    QStringList paths;
    QStringList ahead;
    for (const QString& name : names)
        if (IsJournalName(name))
            (NamedAfterNow(name) ? ahead : paths) << dir.filePath(name);
    return paths + ahead;
}

QString LatestJournalPath()
{
    const QString latest = JournalPaths().value(0);
    return latest.isEmpty() || NamedAfterNow(QFileInfo(latest).fileName()) ? QString() : latest;
}

void VisitJournal::Append(const QString& line)
{
    if (path_.isEmpty()) {
        QString name = JournalFileName(AppClock().Now());
        // Two runs within one second: the second gets a name of its own; so
        // does a name taken by anything else (a dangling link is not "free").
        for (int n = 2; FilePlaceOf(NativePath(TextFilePath(name))) != FilePlace::Missing; ++n)
            name = JournalFileName(AppClock().Now()).chopped(4) + QStringLiteral("_%1.txt").arg(n);
        path_ = TextFilePath(name);
        // Who came, first: a shared folder of journals shows each visit's technician.
        const AppSettingsData& who = AppSettings();
        if (!who.technician.isEmpty() || !who.firm.isEmpty())
            Write(QStringLiteral("P") + Sep + TimeText(AppClock().Now()) + Sep + Field(who.technician) + Sep +
                  Field(who.firm));
    }
    Write(line);
}

void VisitJournal::Write(const QString& line)
{
    QString reason;
    // UTF-8: a file for people to read with any tool, not one the system defines.
    if (!AppendTextLine(path_, line.toUtf8().toStdString(), reason) && !warned_) {
        // The work itself goes on: the journal is the technician's aid.
        warned_ = true;
        std::fprintf(stderr, "%s: the visit journal %s cannot be written: %s\n", ProgramName(), qPrintable(path_),
                     qPrintable(reason));
    }
}

void VisitJournal::Record(const QString& action, VisitOutcome outcome, const QString& detail)
{
    const QString line = QStringLiteral("A") + Sep + TimeText(AppClock().Now()) + Sep +
                         QString::fromLatin1(OutcomeKeys[static_cast<int>(outcome)]) + Sep + Field(action) + Sep +
                         Field(detail);
    Append(line);
}

void VisitJournal::RecordFacts(const PrinterFacts& f)
{
    QStringList fields{QStringLiteral("F"),
                       TimeText(f.readAt.isValid() ? f.readAt : AppClock().Now()),
                       f.model,
                       f.firmware,
                       f.ibfm,
                       f.pib,
                       QString::number(f.fiscalized),
                       f.clockDifference,
                       f.taxGroups};
    for (int i = 0; i < RateCount; ++i)
        fields << f.taxRates.value(i);
    fields << f.headerLines;
    for (QString& field : fields)
        field = Field(field);
    Append(fields.join(QLatin1Char(Sep)));
}

void VisitJournal::ContinueRecent(int maxAgeMinutes)
{
    const QString latest = LatestJournalPath();
    if (latest.isEmpty())
        return;
    const QDateTime written = QFileInfo(latest).lastModified();
    if (written.secsTo(AppClock().Now()) <= maxAgeMinutes * 60)
        path_ = latest;
}

VisitJournal& AppJournal()
{
    return journal;
}

void RecordVisit(const QString& action, VisitOutcome outcome, const QString& detail)
{
    AppJournal().Record(action, outcome, detail);
}

QString WriteFailureText(const SendResult& sent, const QString& notWritten, const QString& mayBeWritten)
{
    const QString title = WriteOutcomeOf(sent.error) == WriteOutcome::NotAnswered ? mayBeWritten : notWritten;
    const QString text = FromAnsi(sent.text);
    if (title.isEmpty())
        return text;
    return text.isEmpty() ? title : title + QStringLiteral("\n\n") + text;
}

QString VisitDetail(const QString& text)
{
    return text.simplified();
}

VisitOutcome OutcomeOf(int error)
{
    switch (WriteOutcomeOf(error)) {
    case WriteOutcome::Done: return VisitOutcome::Done;
    case WriteOutcome::Stopped: return VisitOutcome::Stopped;
    case WriteOutcome::NotAnswered: return VisitOutcome::NotAnswered;
    case WriteOutcome::NotSent: return VisitOutcome::Failed;
    case WriteOutcome::Refused: break;
    }
    return VisitOutcome::Refused;
}

VisitOutcome ReadOutcomeOf(int error)
{
    // Nothing was to be written: a reply that did not come is a failure.
    const VisitOutcome outcome = OutcomeOf(error);
    return outcome == VisitOutcome::NotAnswered ? VisitOutcome::Failed : outcome;
}

void RecordVisit(const QString& action, const SendResult& sent)
{
    RecordVisit(action, OutcomeOf(sent.error), sent.error ? VisitDetail(FromAnsi(sent.text)) : QString());
}

void RecordVisit(const QString& action, CommandLayer& fp)
{
    RecordVisit(action, fp.LastOutcome());
}

bool ReadVisitJournal(const QString& path, VisitLog& out, QString& error)
{
    QByteArray content;
    QString reason;
    if (!ReadFileBytes(path, content, reason)) {
        out = VisitLog();
        out.path = path;
        error = QStringLiteral("Fajl \"%1\" nije moguce procitati:\n%2").arg(path, reason);
        return false;
    }
    ParseVisitJournal(content, path, JournalTimes::Local, out);
    return true;
}

void ParseVisitJournal(const QByteArray& content, const QString& path, JournalTimes times, VisitLog& out)
{
    out = VisitLog();
    out.path = path;
    QDateTime now = AppClock().Now();
    if (times == JournalTimes::AsWritten)
        now = QDateTime(now.date(), now.time(), Qt::UTC);
    const char* const data = content.constData();
    const qsizetype size = content.size();
    QStringList f;
    for (qsizetype start = 0; start < size;) {
        qsizetype end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        // A last line without its end was cut by a crash while it was written.
        if (end == size)
            break;
        const QByteArrayView raw(data + start, end - start);
        start = end + 1;
        if (data[end] == '\r' && start < size && data[start] == '\n')
            ++start;
        if (raw.size() < 21 || raw[1] != Sep)
            continue;
        f = JournalLineText(raw).split(QLatin1Char(Sep));
        const QDateTime time = Stamp(f.value(1), LineTimeSeparators, times);
        if (!time.isValid())
            continue;
        // Times later than now came from a clock that was ahead.
        const auto seen = [&out, &now, &time] {
            if (time <= now && !(out.newest.isValid() && out.newest >= time))
                out.newest = time;
        };
        if (f[0] == QLatin1String("A") && f.size() >= 5) {
            int outcome = 0;
            while (outcome < OutcomeCount && f[2] != QLatin1String(OutcomeKeys[outcome]))
                ++outcome;
            if (outcome == OutcomeCount)
                continue;
            out.actions.push_back({time, f[3], static_cast<VisitOutcome>(outcome), f[4]});
            seen();
        } else if (f[0] == QLatin1String("P") && f.size() >= 4) {
            out.technician = f[2];
            out.firm = f[3];
        } else if (f[0] == QLatin1String("F") && f.size() >= 9 + RateCount) {
            PrinterFacts facts;
            facts.readAt = time;
            facts.model = f[2];
            facts.firmware = f[3];
            facts.ibfm = f[4];
            facts.pib = f[5];
            facts.fiscalized = f[6].toInt();
            facts.clockDifference = f[7];
            facts.taxGroups = f[8];
            facts.taxRates = f.mid(9, RateCount);
            facts.headerLines = f.mid(9 + RateCount);
            out.facts = facts;
            seen();
        }
    }
}

QString ClockDifferenceFact(double printerTime, const QDateTime& pcTime)
{
    if (printerTime == 0)
        return QString();
    const double days = printerTime - ToTDateTime(pcTime);
    // Under a day the text has no sign of its own.
    const bool behind = days < 0 && days > -1;
    QString text = (behind ? QStringLiteral("-") : QStringLiteral("+")) + FromAnsi(TimeDifferenceText(days));
    if (days <= -1 || text.mid(1) == QLatin1String("00:00:00"))
        text.remove(0, 1);
    return text;
}

QString IbfmFact(const AnsiString& ibfm)
{
    return ibfm.empty() ? QString()
                        : FromAnsi(IbfmModelLetters(ibfm) + ibfm.substr(std::min<std::size_t>(2, ibfm.size())));
}

namespace {

bool ReadFacts(CommandLayer& fp, int fpType, PrinterFacts& out);

}  // namespace

bool ReadPrinterFacts(CommandLayer& fp, int fpType, PrinterFacts& out)
{
    const bool answered = ReadFacts(fp, fpType, out);
    Flatten(out);
    return answered;
}

namespace {

bool ReadFacts(CommandLayer& fp, int fpType, PrinterFacts& out)
{
    out = PrinterFacts();
    out.model = QString::fromLatin1(FPModelOf(fpType).listText);
    // Sent directly: a printer that is gone costs one time-out, raises
    // nothing and ends nothing; the record then says so.
    PrinterRead::Reading<PrinterRead::Clock> clock;
    try {
        clock = PrinterRead::ReadClock(fp);
    } catch (const std::exception&) {
        return false;
    }
    if (!clock.Ok())
        return false;
    out.readAt = AppClock().Now();
    out.fiscalized = clock.value.fiscalized ? 1 : 0;
    out.clockDifference = ClockDifferenceFact(clock.value.time, out.readAt);
    SendResult last = clock.sent;
    try {
        const auto ok = [&last] { return last.Ok() && !IsLinkLost(last.error); };
        const auto identity = PrinterRead::ReadIdentity(fp);
        last = identity.sent;
        if (ok() && identity.value.firmware != ",")
            out.firmware = FromAnsi(identity.value.firmware);
        if (ok())
            out.ibfm = IbfmFact(identity.value.ibfm);
        if (IsLinkLost(last.error))
            return true;
        const auto pib = PrinterRead::ReadPib(fp);
        last = pib.sent;
        if (ok())
            out.pib = FromAnsi(pib.value);
        const auto mask = PrinterRead::ReadTaxMask(fp);
        last = mask.sent;
        if (ok())
            out.taxGroups = FromAnsi(mask.value);
        if (IsLinkLost(last.error))
            return true;
        const auto rates = PrinterRead::ReadTaxRates(fp);
        last = rates.sent;
        if (ok())
            for (const AnsiString& rate : rates.value)
                out.taxRates << FromAnsi(rate);
        for (int i = 0; i < PrinterRead::HeaderLineCount && !IsLinkLost(last.error); ++i) {
            const auto line = PrinterRead::ReadHeaderLine(fp, i);
            last = line.sent;
            out.headerLines << (ok() ? HeaderText::Read(line.value).text.trimmed() : QString());
        }
    } catch (const std::exception&) {
        // What was read so far stands; the rest shows as unread.
    }
    return true;
}

}  // namespace
