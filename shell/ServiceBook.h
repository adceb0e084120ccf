#pragma once
// The service book: every printer the technician has serviced, gathered
// from the visit journals of the files directory and of [book] dirs. The
// journals stay the only truth: the book reads them with the journal's own
// reader, never writes into them, and keeps only a derived cache that it
// rebuilds by itself. No window: the book window and fpctl book share it.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "VisitJournal.h"

class JobProgress;

// One journal, one visit. Its times are held as the journal wrote them
// (JournalTimes::AsWritten): shown with toString, compared among themselves.
struct BookVisit {
    QString path;     // the journal
    QDateTime start;  // the run's start (its name), else its newest line
    QDateTime newest;
    QString technician;
    QString firm;
    std::vector<VisitAction> actions;
    std::optional<PrinterFacts> facts;  // the last ones it recorded: identity and header lines
    QString pdf;                        // its service record beside it; empty: none
};

struct BookPrinter {
    QString ibfm;  // as the journal writes it (model letters in Latin)
    // As last read.
    QString model;
    QString firmware;
    QString pib;
    QStringList shop;  // the header lines
    int fiscalized = -1;
    std::vector<BookVisit> visits;  // oldest first
    // The latest "Datum sledećeg GTP" write that was done, and its visit
    // (index into visits; -1 with no date).
    QDate nextInspection;
    int inspectionVisit = -1;

    QDateTime FirstVisit() const;
    QDateTime LastVisit() const;
};

// A folder or file that could not be read, and why.
struct BookProblem {
    QString path;
    QString reason;
};

struct ServiceBook {
    std::vector<BookPrinter> printers;  // by IBFM
    std::vector<BookVisit> unidentified;  // journals without a read IBFM, oldest first
    std::vector<BookProblem> problems;
    bool stopped = false;  // the reading was stopped: the book is partial
};

// The files directory, then [book] dirs.
QStringList ServiceBookDirs();
// Where the derived index lives (the user's cache folder).
QString ServiceBookCachePath();
// Tests keep it in their temporary folder; empty: the user's cache folder.
void SetServiceBookCachePath(const QString& path);

// Reads the journals of dirs: the first folder alone (the files directory),
// the others with their subfolders (links are not followed, so a link loop
// costs nothing). cachePath (empty: no cache) keeps what each journal held,
// keyed by path, size and time written, so that an unchanged journal is not
// read again; a missing, stale or damaged cache is rebuilt. progress (may
// be null) may stop the reading.
ServiceBook ReadServiceBook(const QStringList& dirs, const QString& cachePath, JobProgress* progress = nullptr);
// The same for ServiceBookDirs() and ServiceBookCachePath().
ServiceBook ReadServiceBook(JobProgress* progress = nullptr);

// The date a "Datum sledećeg GTP" action wrote; invalid for any other action.
QDate InspectionDateOf(const VisitAction& action);

// Due within days of today (overdue included): its inspection date is set
// and not later than today + days.
bool IsDue(const BookPrinter& p, const QDate& today, int days);
// The book's order: the due ones first (overdue first, by date), then the
// rest by last visit, newest first.
std::vector<const BookPrinter*> BookOrder(const ServiceBook& book, const QDate& today, int dueDays);
// Only the due ones, overdue first.
std::vector<const BookPrinter*> DueList(const ServiceBook& book, const QDate& today, int days);
// The printer with this IBFM (letter case ignored); null when none.
const BookPrinter* FindBookPrinter(const ServiceBook& book, const QString& ibfm);

// The header lines as one text of the shop ("Radnja, Adresa 1, Grad").
QString ShopText(const BookPrinter& p);
// The table for a spreadsheet: UTF-8 with a byte-order mark, ';' between
// fields, dates as dd.MM.yyyy., a header row; a field holding ; " CR or LF
// is quoted, so printer text never adds a row or a column.
QByteArray BookCsv(const std::vector<const BookPrinter*>& printers);
// One printer's visits, one row per action.
QByteArray BookVisitsCsv(const BookPrinter& printer);
// One CSV field as written: control bytes but CR and LF become blanks.
QString CsvField(const QString& value);
