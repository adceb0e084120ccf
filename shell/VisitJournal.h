#pragma once
// The visit journal: every action of a run that changes the printer or reads
// its fiscal memory, with its time and outcome, and the printer's facts as
// last read, one line each in a file of the files directory. The service
// record is made from it, also after the tool was restarted. No window:
// the windows and fpctl record through the same calls.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "AnsiString.h"

class CommandLayer;
struct SendResult;

enum class VisitOutcome { Done, Refused, Stopped, Failed, NotAnswered };

// "urađeno", "odbijeno", "prekinuto", "neuspelo", "bez odgovora (možda urađeno)".
QString VisitOutcomeText(VisitOutcome outcome);

struct VisitAction {
    QDateTime time;
    QString action;
    VisitOutcome outcome = VisitOutcome::Done;
    QString detail;
};

// What the record says about the printer. An empty text is a value that
// could not be read.
struct PrinterFacts {
    QDateTime readAt;
    QString model;  // the chosen model's list text
    QString firmware;
    QString ibfm;  // with the model letters in Latin (AG12345678)
    QString pib;
    int fiscalized = -1;      // -1 unread, 0 no, 1 yes
    QString clockDifference;  // printer minus PC, signed
    QString taxGroups;        // nine "0"/"1", group А first
    QStringList taxRates;     // the nine rates as the printer sends them
    QStringList headerLines;  // as the printer holds them
};

// A journal read back.
struct VisitLog {
    QString path;
    std::vector<VisitAction> actions;
    std::optional<PrinterFacts> facts;  // the last ones recorded
    // The latest time of its lines that is not later than when it was read:
    // a PC clock that was once ahead wrote later ones. Invalid when none.
    QDateTime newest;
    // Who made the visit ([service] technician and firm when the run
    // started); empty in journals of earlier versions.
    QString technician;
    QString firm;
};

class VisitJournal {
public:
    // Appends one action. The file is started with the first line of a run.
    void Record(const QString& action, VisitOutcome outcome, const QString& detail = QString());
    void RecordFacts(const PrinterFacts& facts);
    // The file of this run, empty before its first line.
    QString Path() const { return path_; }
    // Goes on in the newest journal of the files directory when it was
    // written to within the last maxAgeMinutes (fpctl: one visit is many
    // runs of a script); otherwise this run starts its own.
    void ContinueRecent(int maxAgeMinutes);
    // Forgets the file: the next line starts a new one (a new run; tests).
    void Restart()
    {
        path_.clear();
        warned_ = false;
    }

private:
    void Append(const QString& line);
    void Write(const QString& line);
    QString path_;
    bool warned_ = false;
};

// The program's journal.
VisitJournal& AppJournal();
// The windows' and jobs' one call at the point where an outcome is decided.
void RecordVisit(const QString& action, VisitOutcome outcome, const QString& detail = QString());
// The box text of a write that did not end well: what was not done, or,
// when its reply did not come or came broken, that the printer may have
// carried it out all the same; the exchange's own text follows.
QString WriteFailureText(const SendResult& sent, const QString& notWritten, const QString& mayBeWritten);
// From a printer's first error text or a message, as one detail.
QString VisitDetail(const QString& text);
// A write's error code as an outcome, as WriteOutcomeOf classes it: 0 done,
// the user's stop stopped, a reply that did not come or came broken not
// answered, a frame never taken failed, the printer's refusal refused.
VisitOutcome OutcomeOf(int error);
// A read job's code as an outcome: as OutcomeOf, but a reply that did not
// come is a failure (nothing could have been written).
VisitOutcome ReadOutcomeOf(int error);
// The outcome and error text of cmd's last exchange.
void RecordVisit(const QString& action, CommandLayer& fp);
// The outcome and error text of a reported send.
void RecordVisit(const QString& action, const SendResult& sent);

// "Poseta_yyyyMMdd_HHmmss.txt"
QString JournalFileName(const QDateTime& start);
// The journals of the files directory (full paths), newest first by the
// start time in their names; names later than now come last (a clock that
// was once ahead wrote them, so their place is not known).
QStringList JournalPaths();
// The same for any folder (the service book's).
QStringList JournalPaths(const QString& dir);
// How a journal's times are held: in local time (the record, which weighs
// them against the clock), or as written, the wall-clock time in UTC form,
// which compares and converts without a time-zone lookup per value (the
// service book, which holds hundreds of thousands); both show the same text.
enum class JournalTimes { Local, AsWritten };
// True for the journal's own names only ("Poseta_yyyyMMdd_HHmmss[_n].txt").
bool IsJournalName(const QString& name);
// The run's start time in a journal's name; invalid for any other name.
QDateTime JournalStart(const QString& name, JournalTimes times = JournalTimes::Local);
// A "yyyyMMdd_HHmmss" stamp of a file name (journal, record); invalid for any other text.
QDateTime StampTime(QStringView yyyyMMdd_HHmmss, JournalTimes times);
// The newest journal of the files directory whose name is not later than
// now (full path), empty when none.
QString LatestJournalPath();
// Reads a journal; lines that are cut or not understood are left out.
bool ReadVisitJournal(const QString& path, VisitLog& out, QString& error);
// The same for a journal's bytes already read (path only names it in out).
void ParseVisitJournal(const QByteArray& content, const QString& path, JournalTimes times, VisitLog& out);

// printer minus PC, signed ("+00:02:10", "-00:00:05", "3 dana, 01:00:00");
// empty for an unread printer clock (0).
QString ClockDifferenceFact(double printerTime, const QDateTime& pcTime);
// The IBFM with its model letters in Latin; empty when unread.
QString IbfmFact(const AnsiString& ibfm);

// Reads the facts directly (no alert, nothing ends the run): the clock
// first, and nothing more when the printer does not answer it (false).
bool ReadPrinterFacts(CommandLayer& fp, int fpType, PrinterFacts& out);
