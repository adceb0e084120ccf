#pragma once
// The printer's article table (PLU): loading test articles, deleting all
// articles down to one placeholder, the per-model sweep for a damaged table,
// and reading the table out for its file. Long jobs over the command object
// (and the command layer where a command goes through its error policy),
// reporting to a JobProgress between two exchanges; no window code, so the
// command-line program runs the same functions.
#include <string>
#include <vector>

#include "AnsiString.h"
#include "JobProgress.h"

class CommandLayer;

namespace Articles {

// Messages the jobs raise (as Exception); the caller shows them.
inline constexpr const char* MsgNoTaxGroup = "Nije aktivna nijedna poreska grupa";
inline constexpr const char* MsgDayNotClosed = "Dan nije zatvoren!";
inline constexpr const char* MsgDeleteFailed =
    "Nije uspelo brisanje svih artikala iz stampaca!\n\nVerovatno je potreban reset!";
inline constexpr const char* MsgDeleteStopped =
    "Brisanje artikala je prekinuto!\n\nArtikli su mozda samo delimicno obrisani.";
inline constexpr const char* MsgDeletePrinterLost =
    "Stampac je prestao da se javlja - brisanje artikala je prekinuto!\n\n"
    "Artikli su mozda samo delimicno obrisani.";
inline constexpr const char* MsgArticleRepeated =
    "Stampac ponavlja isti broj artikla - greska stampaca!\n\nArtikli su mozda samo delimicno obrisani.";
// Added to a stop message when the stop ended an exchange that was waiting
// for the printer's reply.
inline constexpr const char* MsgMayStillRun = "\n\nStampac mozda ipak izvrsi poslednju komandu.";

// The most test articles one fill loads.
inline constexpr int MaxFill = 10000;
// The most exchanges a walk through the table may take. More than the
// largest table of any model served (the FP-600 numbers up to 81000), so a
// printer that keeps handing out articles without end cannot hold the tool.
inline constexpr int MaxWalkSteps = 100000;

// The tax group byte for the flags of reply field 1 of command 83: by the
// position of the first "1"; -1 when no group is active.
int TaxLetter(const AnsiString& flags);

// Data of the three kinds of article the tool programs ("P" sub-command).
AnsiString TestArticleData(char tax, int plu);
AnsiString PlaceholderData(char tax);
AnsiString TempArticleData(char tax, int plu);

// ---- Loading test articles ----

struct FillResult {
    int loaded = 0;        // articles the printer accepted
    int refused = 0;       // articles the printer did not take
    AnsiString firstError; // the printer's error text of the first refusal
    bool stopped = false;  // the user stopped the job; what was loaded stays
};
// Programs test articles first .. end - 1. Raises MsgNoTaxGroup when no tax
// group is active; a refused article is skipped. A lost link (or a port that
// fails, or the end of the run) ends the fill with the command layer's
// exception. A stop request is also taken while an exchange waits.
FillResult FillArticles(CommandLayer& fp, JobProgress& progress, int first, int end);

// ---- Deleting all articles ----

// Deletes every article and leaves the placeholder at PLU 1; in special mode
// the model's sweep follows when more than one article is left. Returns
// normally on success (also at once for an empty table); otherwise raises
// MsgDayNotClosed, MsgNoTaxGroup, MsgDeleteFailed, MsgDeleteStopped (the
// user stopped it; with MsgMayStillRun when that ended a waiting exchange),
// MsgDeletePrinterLost at the first exchange that shows a lost link,
// MsgArticleRepeated when the walk is handed the same article twice, or the
// command layer's exception of the last step.
void DeleteAllArticles(CommandLayer& fp, JobProgress& progress, bool special, int fpType);

// The model's sweep for articles the walk through the table does not reach
// (fpType as FPModels; the models without one do nothing). Raises
// MsgDeletePrinterLost when the printer stops answering, MsgDeleteStopped
// when the user stops it.
void DeepDelete(CommandLayer& fp, JobProgress& progress, int fpType);

// ---- The article table in a file ----

struct ArticleTable {
    enum class End {
        Complete,  // the printer reported the end of the table
        Stopped,   // the user stopped the job
        Failed,    // an exchange failed (error holds the printer's error text), or
                   // the printer handed out the same article twice
        Endless,   // no end after MaxWalkSteps articles
    };
    End end = End::Complete;
    std::vector<AnsiString> lines;  // one per article, as the file holds them
    AnsiString error;
};
// Walks the table from its first article to the end ("F", then "N"). A
// stop request also ends an exchange that waits (End::Stopped).
ArticleTable ReadArticleTable(CommandLayer& fp, JobProgress& progress);

// One value of the file: unchanged, or in double quotes (inner quotes
// doubled) when it holds a blank, a control character, a comma or a quote.
AnsiString PluValue(const AnsiString& value);
// The file's line for the last reply to command 107: fields 1, 5, 2, 3, 4;
// a control byte in a value (a CR or LF in a name) becomes a blank.
AnsiString PluLine(CommandLayer& fp);

// The article table's file name.
AnsiString PluFileName(CommandLayer& fp, int fpType);

}  // namespace Articles
