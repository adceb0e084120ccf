#include "ArticleJobs.h"

#include "ModelFilePrefix.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "ArticleData.h"
#include "Codepage.h"
#include "Exception.h"
#include "FPModels.h"
#include "CommandLayer.h"
#include "PrinterReads.h"
#include "TextFiles.h"

namespace Articles {

namespace {

// A first active group beyond the ninth gets the Latin E.
constexpr unsigned char taxLetterBeyond = 0x45;

// The sweep (FPModels.h) checks the count every CountEvery numbers.
constexpr int CountEvery = 100;
constexpr int HalvingRounds = 10;
constexpr int HalvingSteps = 13;

int LeadingInt(const char* text)
{
    const long v = std::strtol(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

AnsiString Number(int n)
{
    return std::to_string(n);
}

// Command 83 for the tax group flags. A failed exchange has no flags to
// judge: it is reported as itself (failure: the job's own message, or when
// null the command's error text) rather than as "no active group".
char ReadTaxLetter(CommandLayer& fp, const char* failure)
{
    const auto mask = PrinterRead::ReadTaxMask(fp);
    if (!mask.Ok())
        throw Exception(failure ? AnsiString(failure)
                                : AnsiString(CommandTitle(Cmd::TaxGroups)) + "\n" + mask.sent.text);
    const int letter = TaxLetter(mask.value);
    if (letter < 0)
        throw Exception(MsgNoTaxGroup);
    return static_cast<char>(letter);
}

// A programming or deletion command whose refusal the deletion passes over.
// False when the printer can no longer be reached (or the run is ending):
// going on would only wait out one time-out after another.
[[noreturn]] void Fail(const char* message)
{
    throw Exception(message);
}

// A lost link or a stop request ends a deletion at the exchange that shows
// it; anything else is left to the caller.
void EndOnLostOrStopped(int error)
{
    if (IsLinkLost(error))
        Fail(MsgDeletePrinterLost);
    if (IsStopped(error))
        throw Exception(AnsiString(MsgDeleteStopped) + MsgMayStillRun);
}

bool ProgramIgnoringRefusal(CommandLayer& fp, const AnsiString& data)
{
    try {
        fp.ProgramArticle(data);
    } catch (const EPortError&) {
        throw;
    } catch (const Exception&) {
        EndOnLostOrStopped(fp.Error());
        return !fp.EndRequested();
    }
    return true;
}

void SweepEveryNumber(CommandLayer& fp, JobProgress& progress, int lastPlu)
{
    for (int p = 2; p <= lastPlu; ++p) {
        if (!progress.Step(p - 2, lastPlu - 1, "PLU"))
            Fail(MsgDeleteStopped);
        if (!ProgramIgnoringRefusal(fp, "D" + Number(p)))
            Fail(MsgDeleteFailed);
        if (p % CountEvery == 0) {
            const int count = fp.GetArticleCount();
            EndOnLostOrStopped(fp.Error());
            if (count == 1)
                return;
        }
    }
}

void SweepHalving(CommandLayer& fp, JobProgress& progress, int lastPlu)
{
    int round = 0;
    auto step = [&] {
        if (!progress.Step(round, HalvingRounds, "Krug"))
            Fail(MsgDeleteStopped);
    };
    // "F" n hands out the first article from n on, or "F" when there is none.
    auto anyFrom = [&](int n) {
        step();
        const SendResult sent = fp.Send(Cmd::Articles, "F" + Number(n));
        EndOnLostOrStopped(sent.error);
        if (!sent.Ok())
            Fail(MsgDeleteFailed);
        return !SameTextAnsi(fp.ReplyText(), "F");
    };
    for (; round < HalvingRounds; ++round) {
        int lo = 2, hi = lastPlu;
        if (!anyFrom(lo))
            return;
        for (int k = 0; k < HalvingSteps; ++k) {
            const int mid = (lo + hi) / 2;
            (anyFrom(mid) ? lo : hi) = mid;
        }
        for (int p = lo; p <= hi; ++p) {
            step();
            EndOnLostOrStopped(fp.Send(Cmd::Articles, "D" + Number(p)).error);
        }
    }
}

}  // namespace

int TaxLetter(const AnsiString& flags)
{
    const std::size_t first = flags.find('1');
    if (first == AnsiString::npos)
        return -1;
    // The group letters by the position of the first active group.
    return first < static_cast<std::size_t>(ArticleData::TaxGroupCount) ? ArticleData::TaxByte(static_cast<int>(first))
                                                                        : taxLetterBeyond;
}

AnsiString TestArticleData(char tax, int plu)
{
    const AnsiString n = Number(plu);
    return ArticleData::Program(tax, plu, "1.00", n + " Test artikal " + n);
}

AnsiString PlaceholderData(char tax)
{
    return ArticleData::Program(tax, 1, "1.00", "Nevazeci PLU zbog reseta");
}

AnsiString TempArticleData(char tax, int plu)
{
    return ArticleData::Program(tax, plu, "1.00", "Temp");
}

FillResult FillArticles(CommandLayer& fp, JobProgress& progress, int first, int end)
{
    const ExchangeStopScope stopScope(fp.Link(), progress);
    const char tax = ReadTaxLetter(fp, nullptr);
    FillResult result;
    const int total = end > first ? end - first : 0;
    for (int n = first; n < end; ++n) {
        if (!progress.Step(n - first, total, "Artikal")) {
            result.stopped = true;
            break;
        }
        try {
            fp.ProgramArticle(TestArticleData(tax, n));
            ++result.loaded;
        } catch (const EPortError&) {
            throw;
        } catch (const Exception&) {
            // A refused article is skipped; a printer that is gone ends the fill.
            if (fp.IsLinkError() || fp.EndRequested())
                throw;
            if (IsStopped(fp.Error())) {
                result.stopped = true;
                break;
            }
            if (result.refused++ == 0)
                result.firstError = fp.ErrorText();
        }
    }
    return result;
}

void DeleteAllArticles(CommandLayer& fp, JobProgress& progress, bool special, int fpType)
{
    const ExchangeStopScope stopScope(fp.Link(), progress);
    const int count = fp.GetArticleCount();
    EndOnLostOrStopped(fp.Error());
    if (count == 0)
        return;
    if (!fp.IsReceiptClear())
        Fail(MsgDayNotClosed);

    // Every article but the first. The walk ends on the printer's "F", on
    // the first failed exchange, or after MaxWalkSteps.
    SendResult sent = fp.Send(Cmd::Articles, "F");
    EndOnLostOrStopped(sent.error);
    if (!sent.Ok())
        Fail(MsgDeleteFailed);
    AnsiString previous;
    for (int step = 0;; ++step) {
        if (step == MaxWalkSteps)
            Fail(MsgDeleteFailed);
        if (!progress.Step(step, std::max(count - 1, step + 1), "Artikal"))
            Fail(MsgDeleteStopped);
        sent = fp.Send(Cmd::Articles, "N");
        EndOnLostOrStopped(sent.error);
        if (!sent.Ok())
            Fail(MsgDeleteFailed);
        if (SameTextAnsi(fp.Field(0), "F"))
            break;
        const AnsiString plu = fp.Field(1);
        // The next article is never the one just handed out: a printer that
        // repeats it would keep the walk going until its bound.
        if (!plu.empty() && plu == previous)
            Fail(MsgArticleRepeated);
        previous = plu;
        if (!ProgramIgnoringRefusal(fp, "D" + plu))
            Fail(MsgDeleteFailed);
    }

    // The first free number.
    int free = 0;
    for (int i = 1; free == 0; ++i) {
        if (i > MaxWalkSteps)
            Fail(MsgDeleteFailed);
        if (!progress.Step(i, i, "PLU"))
            Fail(MsgDeleteStopped);
        sent = fp.Send(Cmd::Articles, "R" + Number(i));
        EndOnLostOrStopped(sent.error);
        if (!sent.Ok())
            Fail(MsgDeleteFailed);
        if (SameTextAnsi(fp.ReplyText(), "N"))
            free = i;
    }

    const char tax = ReadTaxLetter(fp, MsgDeleteFailed);

    // The placeholder at PLU 1, and nothing else.
    if (free == 1) {
        if (!ProgramIgnoringRefusal(fp, PlaceholderData(tax)))
            Fail(MsgDeleteFailed);
        sent = fp.Send(Cmd::Articles, "F");
        if (sent.Ok())
            sent = fp.Send(Cmd::Articles, "N");
        EndOnLostOrStopped(sent.error);
        if (!sent.Ok())
            Fail(MsgDeleteFailed);
        fp.ProgramArticle("D" + AnsiString(fp.Field(1)));
    } else {
        for (const AnsiString& data :
             {TempArticleData(tax, free), AnsiString("D1"), PlaceholderData(tax), "D" + Number(free)})
            if (!ProgramIgnoringRefusal(fp, data))
                Fail(MsgDeleteFailed);
    }

    if (special && fp.GetArticleCount() != 1)
        DeepDelete(fp, progress, fpType);
    if (fp.GetArticleCount() != 1)
        Fail(MsgDeleteFailed);
}

void DeepDelete(CommandLayer& fp, JobProgress& progress, int fpType)
{
    const FPModelInfo& model = FPModelOf(fpType);
    const ExchangeStopScope stopScope(fp.Link(), progress);
    switch (model.sweep) {
    case ArticleSweep::None: return;
    case ArticleSweep::EveryNumber: return SweepEveryNumber(fp, progress, model.articleCount);
    case ArticleSweep::Halving: return SweepHalving(fp, progress, model.articleCount);
    }
}

ArticleTable ReadArticleTable(CommandLayer& fp, JobProgress& progress)
{
    ArticleTable table;
    const ExchangeStopScope stopScope(fp.Link(), progress);
    // The count only sizes the progress; the walk never relies on it.
    const SendResult count = fp.Send(Cmd::Articles, "I");
    const int expected = count.Ok() ? std::max(0, LeadingInt(fp.Field(2))) : 0;

    const char* request = "F";
    AnsiString previous;
    for (int step = 0;; ++step) {
        if (step == MaxWalkSteps) {
            table.end = ArticleTable::End::Endless;
            break;
        }
        if (!progress.Step(step, std::max(expected, step), "Artikal")) {
            table.end = ArticleTable::End::Stopped;
            break;
        }
        const SendResult sent = fp.Send(Cmd::Articles, request);
        if (IsStopped(sent.error)) {
            table.end = ArticleTable::End::Stopped;
            break;
        }
        if (!sent.Ok()) {
            table.end = ArticleTable::End::Failed;
            table.error = sent.text;
            break;
        }
        if (SameTextAnsi(fp.Field(0), "F"))
            return table;
        const AnsiString plu = fp.Field(1);
        if (step > 0 && !plu.empty() && plu == previous) {
            table.end = ArticleTable::End::Failed;
            table.error = "Stampac ponavlja isti broj artikla (" + FileLineValue(plu) + ") - greska stampaca!";
            break;
        }
        previous = plu;
        table.lines.push_back(PluLine(fp));
        request = "N";
    }
    table.lines.clear();
    return table;
}

AnsiString PluValue(const AnsiString& value)
{
    const bool quote = std::any_of(value.begin(), value.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= ' ' || b == 0x7F || c == ',' || c == '"';
    });
    if (!quote)
        return value;
    AnsiString out = "\"";
    for (char c : value) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

AnsiString PluLine(CommandLayer& fp)
{
    AnsiString line;
    for (int field : {1, 5, 2, 3, 4}) {
        if (field != 1)
            line += ',';
        line += PluValue(FileLineValue(fp.Field(field)));
    }
    return line;
}

AnsiString PluFileName(CommandLayer& fp, int fpType)
{
    return ModelFilePrefix(fp, fpType) + "_PLU.txt";
}

}  // namespace Articles
