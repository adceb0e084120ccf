#pragma once
// The shop profile's work on a printer: capture (the header lines and the
// tax groups and rates read into a profile), the plan of what applying a
// profile would change (reads only: the dry run), and the apply that writes
// the header lines and taxes that differ and always the logo and every
// article (neither can be compared cheaply), through the commands and bytes
// the header, tax, logo and article windows send. Long jobs over the command layer and
// JobProgress; no window code, so fpctl runs the same functions.
#include <QString>
#include <QStringList>
#include <vector>

#include "JobProgress.h"
#include "ShopProfile.h"

class CommandLayer;

namespace Profile {

// Reads the ten lines (43 "I0".."I9"), the enable mask (83) and the rates
// (97). The printer's logo cannot be read back and articles are not
// captured. False with the first failure (the command and its error text).
bool CaptureProfile(CommandLayer& fp, ShopProfile& out, QString& error);

// What applying a profile would do, from the printer's present state.
struct Plan {
    struct Line {
        int index = 0;
        bool differs = false;
        QString printer;   // the printer's line, read in the profile line's code page
        AnsiString write;  // command 43's data when it differs
    };
    std::vector<Line> lines;  // empty when the profile holds no header
    bool taxesDiffer = false;
    AnsiString printerMask;
    std::array<AnsiString, SettingsData::TaxGroupCount> printerRates;
    AnsiString taxWrite;  // command 83's data when the taxes differ
    bool logo = false;    // always written: the printer's logo cannot be read back
    bool articlesLookedUp = false;
    std::vector<int> existing;  // PLU numbers of the profile already in the printer (when looked up)

    int Changes() const;  // items that would be written (each article counts once)
    // The dry run's listing, item by item, in Serbian.
    QStringList Listing(const ShopProfile& profile) const;
};

// Reads what the profile touches (header lines, tax groups and rates; and
// with lookUpArticles the profile's PLU numbers, 107 "R") and sends nothing
// else. False, with the reason, when a read fails, the user stops, or an
// article names a tax group that will not be active (the profile's mask
// when it carries one, else the printer's): then nothing may be written.
bool PlanProfile(CommandLayer& fp, const ShopProfile& profile, bool lookUpArticles, JobProgress& progress, Plan& out,
                 QString& error);

struct ApplyReport {
    QStringList written;       // items the printer took, in order
    QStringList refused;       // items the printer refused
    QStringList unanswered;    // items sent that got no answer (the printer may or may not hold them)
    QString firstError;        // the printer's text of the first refusal
    int skipped = 0;           // items left alone: the printer holds them already
    int notReached = 0;        // items a stop, a lost printer or paper out left unwritten
    QStringList notReachedItems;  // those items, in order (the articles as PLU ranges)
    bool stopped = false;      // the user stopped the job
    bool linkLost = false;     // the printer stopped answering
    bool paperOut = false;     // the printer ran out of paper: nobody there changes the roll
    bool mayStillRun = false;  // the stop ended an exchange that was waiting for its reply
    int articlesWritten = 0;
    std::vector<int> articlePlus;  // the articles written, by PLU

    bool Succeeded() const
    {
        return refused.isEmpty() && unanswered.isEmpty() && !stopped && !linkLost && !paperOut && notReached == 0;
    }
    // The report as the window and fpctl show it.
    QString Text() const;
};

// Writes what the plan found different, in this order: tax groups and rates
// (so the articles find their groups), header lines (then command 41 on
// models with printSample), the logo (the upload job, with "L1"), the
// articles ("P" + tax byte + PLU "," price "," name, every one). Each
// item's outcome is its exchange's (WriteOutcomeOf): a refused item is
// counted and the job goes on; a reply that came broken is "not answered"
// and the job goes on; a stop takes effect between two exchanges; silence,
// a frame the printer never took or a port that vanished ends the job, and
// so does paper out (a window's prompt has the roll changed first).
ApplyReport ApplyProfile(CommandLayer& fp, const ShopProfile& profile, const Plan& plan, bool printSample,
                         JobProgress& progress);

// The apply in the visit journal: the profile's file, the outcome and what
// was written, refused and left.
void RecordApply(const QString& fileName, const ApplyReport& report);

// "1-3, 7, 9-12"
QString NumberRanges(std::vector<int> numbers);

}  // namespace Profile
