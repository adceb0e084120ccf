/*
 * Captures a shop profile from the printer, plans what applying one would change, and applies it.
 * PlanProfile only reads: it compares each header line's encoded bytes and the tax mask and rates
 * with the profile, refuses a profile whose articles use inactive groups, and can look up which
 * PLUs already exist. ApplyProfile gives the plan to Applier, which writes the taxes, then the
 * differing lines, the logo and every article in that order. Applier counts the items still
 * untried so that a stop or a lost printer can list what was never reached. ApplyReport::Text and
 * RecordApply turn the outcome into the shown text and the journal entry.
 */
#include "ProfileJobs.h"

#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <set>

#include "ArticleData.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "Exception.h"
#include "HeaderText.h"
#include "LogoUpload.h"
#include "PrinterReads.h"
#include "Protocol.h"
#include "VisitJournal.h"

namespace Profile {

namespace {

// "Komanda 83": the start of a failure message.
QString Title(int command)
{
    return QLatin1String(CommandTitle(command));
}

QString CommandFailure(const SendResult& sent, const QString& what)
{
    return what + QStringLiteral(": ") + FromAnsi(sent.text);
}

// Rates are texts; "20" and "20.00" are the same rate.
bool SameRate(const AnsiString& a, const AnsiString& b)
{
    // Identical texts match at once. Otherwise both must parse wholly as numbers, so "20" matches
    // "20.00", but an empty rate or "20%" never matches a different text.
    if (a == b)
        return true;
    if (a.empty() || b.empty())
        return false;
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    // A character left over after strtod means the text is not purely a number. The tolerance lets
    // values that differ only below the fourth decimal count as equal.
    return *endA == '\0' && *endB == '\0' && std::abs(x - y) < 0.0001;
}

// The logo upload's own steps, shown as part of the whole apply.
class PartProgress : public JobProgress {
public:
    // Maps the upload's own step numbers onto the whole apply: with base 14 and total 60, the
    // upload's step 3 is shown as 17 of 60, under the logo label, whatever total the upload gives.
    PartProgress(JobProgress& whole, int base, int total) : whole_(whole), base_(base), total_(total) {}
    void Report(int done, int, const char*) override { whole_.Report(base_ + done, total_, "Logo, red"); }
    // A stop asked for on the whole job also stops the upload.
    bool StopRequested() override { return whole_.StopRequested(); }

private:
    JobProgress& whole_;
    int base_;
    int total_;
};

QString LineName(int index)
{
    return index < 6 ? QStringLiteral("zaglavlje, linija %1").arg(index + 1)
                     : QStringLiteral("futer, linija %1").arg(index - 5);
}

}  // namespace

// Sorts its own copy and folds each run of consecutive numbers into "a-b": {9, 1, 2, 3, 7, 10}
// gives "1-3, 7, 9-10". Duplicates stay separate ({2, 2} gives "2, 2"), and an empty list gives an
// empty text.
QString NumberRanges(std::vector<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        parts << (j == i ? QString::number(numbers[i]) : QStringLiteral("%1-%2").arg(numbers[i]).arg(numbers[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

bool CaptureProfile(CommandLayer& fp, ShopProfile& out, QString& error)
{
    // The profile is built locally and moved into out only after every read succeeds, so a failure
    // leaves out as it was.
    ShopProfile p;
    HeaderLines lines;
    for (int i = 0; i < SettingsData::HeaderLineCount; ++i) {
        const auto line = PrinterRead::ReadHeaderLine(fp, i);
        if (!line.Ok()) {
            error = CommandFailure(line.sent, Title(Cmd::HeaderLines) + QStringLiteral(", linija %1").arg(i + 1));
            return false;
        }
        // HeaderText::Read splits the stored bytes into the line's text and the code page that
        // text is kept in.
        const HeaderText::Line read = HeaderText::Read(line.value);
        lines[i] = {read.text, read.codePage};
    }
    p.header = lines;
    Taxes taxes;
    const auto mask = PrinterRead::ReadTaxMask(fp);
    if (!mask.Ok()) {
        error = CommandFailure(mask.sent, Title(Cmd::TaxGroups));
        return false;
    }
    taxes.mask = mask.value;
    const auto rates = PrinterRead::ReadTaxRates(fp);
    if (!rates.Ok()) {
        error = CommandFailure(rates.sent, Title(Cmd::TaxRates));
        return false;
    }
    taxes.rates = rates.value;
    p.taxes = taxes;
    out = std::move(p);
    return true;
}

int Plan::Changes() const
{
    // Counts one per differing line, one for differing taxes and one for the logo. Articles are
    // not counted here; the Applier adds them itself.
    int n = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const Line& l) { return l.differs; }));
    return n + (taxesDiffer ? 1 : 0) + (logo ? 1 : 0);
}

QStringList Plan::Listing(const ShopProfile& profile) const
{
    QStringList out;
    if (lines.empty())
        out << QStringLiteral("Zaglavlje: nije u profilu");
    for (const Line& l : lines) {
        // profile.header is dereferenced only for lines the plan holds, and PlanProfile fills
        // lines only when the profile has a header.
        const HeaderLine& want = (*profile.header)[static_cast<std::size_t>(l.index)];
        if (l.differs)
            out << QStringLiteral("Menja se %1: \"%2\" -> \"%3\"").arg(LineName(l.index), l.printer, want.text);
        else
            out << QStringLiteral("Isto: %1 \"%2\"").arg(LineName(l.index), want.text);
    }
    if (!profile.taxes) {
        out << QStringLiteral("Porezi: nisu u profilu");
    } else if (!taxesDiffer) {
        out << QStringLiteral("Isto: poreske grupe i stope");
    } else {
        const Taxes& t = *profile.taxes;
        // The mask and each rate are listed separately, so the user sees which groups change.
        if (printerMask != t.mask)
            out << QStringLiteral("Menjaju se aktivne poreske grupe: %1 -> %2")
                       .arg(QString::fromStdString(printerMask), QString::fromStdString(t.mask));
        for (int i = 0; i < SettingsData::TaxGroupCount; ++i)
            if (!SameRate(printerRates[i], t.rates[i]))
                // The group's number too: fpctl's code page has no Cyrillic letters.
                out << QStringLiteral("Menja se stopa grupe %1 (%2): %3 -> %4")
                           .arg(QString::number(i + 1), SettingsData::TaxLetter(i), FromAnsi(printerRates[i]),
                                FromAnsi(t.rates[i]));
        // When neither the mask nor any rate shows a difference, the taxes are still flagged as
        // differing and will be sent, so the listing says they are written again.
        if (printerMask == t.mask && std::equal(printerRates.begin(), printerRates.end(), t.rates.begin(), SameRate))
            out << QStringLiteral("Poreske grupe i stope se upisuju ponovo");
    }
    if (logo)
        out << QStringLiteral("Logo: upisuje se (logo iz FP ne moze da se procita, pa se uvek upisuje)");
    else
        out << QStringLiteral("Logo: nije u profilu");
    out << QStringLiteral("Artikli: programira se %1").arg(profile.articles.size());
    // The PLU list appears only when the plan looked the articles up; otherwise only the count of
    // articles to program is shown.
    if (articlesLookedUp)
        out << (existing.empty() ? QStringLiteral("Artikli: nijedan PLU iz profila ne postoji u FP")
                                 : QStringLiteral("Artikli koji vec postoje u FP i bice prepisani (PLU): ") +
                                       NumberRanges(existing));
    return out;
}

bool PlanProfile(CommandLayer& fp, const ShopProfile& profile, bool lookUpArticles, JobProgress& progress, Plan& out,
                 QString& error)
{
    // Held for the whole function, so every exchange below runs under the same stop scope tied to
    // progress.
    const ExchangeStopScope stopScope(fp.Link(), progress);
    Plan plan;
    // One step per header line when the profile has a header, two for the mask and the rates, and
    // one per article looked up: ten lines and 25 articles give 10 + 2 + 25 = 37.
    const int total = (profile.header ? SettingsData::HeaderLineCount : 0) + 2 +
                      (lookUpArticles ? static_cast<int>(profile.articles.size()) : 0);
    int step = 0;
    // next advances the step counter even when it fails, and it sets the stop message so the
    // caller only has to return false.
    auto next = [&](const char* what) {
        if (progress.Step(step++, total, what))
            return true;
        error = QStringLiteral("Provera profila je prekinuta; nista nije upisano u FP.");
        return false;
    };
    SendResult sent;
    // failed reads the shared sent, so every read stores its result there before calling it. A
    // stop is reported as an interruption; any other error adds the command and the printer's
    // text.
    auto failed = [&](const QString& what) {
        // A read that failed leaves nothing to compare with: nothing is written.
        error = IsStopped(sent.error) ? QStringLiteral("Provera profila je prekinuta; nista nije upisano u FP.")
                                      : QStringLiteral("Provera profila nije uspela; nista nije upisano u FP.\n") +
                                            CommandFailure(sent, what);
        return false;
    };
    if (profile.header) {
        for (int i = 0; i < SettingsData::HeaderLineCount; ++i) {
            if (!next("Zaglavlje"))
                return false;
            const auto read = PrinterRead::ReadHeaderLine(fp, i);
            sent = read.sent;
            if (!sent.Ok())
                return failed(Title(Cmd::HeaderLines) + QStringLiteral(", linija %1").arg(i + 1));
            const HeaderLine& want = (*profile.header)[static_cast<std::size_t>(i)];
            const AnsiString& have = read.value;
            // Bytes are compared rather than decoded text, so the profile's line is encoded in its
            // own code page before the comparison.
            const AnsiString bytes = HeaderText::Encode(want.text, want.codePage);
            Plan::Line line;
            line.index = i;
            line.differs = have != bytes;
            // The printer's line is decoded in the profile line's code page only so the listing
            // can show it.
            line.printer = HeaderText::Decode(have, want.codePage);
            // Command 43 data is built only for lines that differ; equal lines keep an empty
            // write.
            if (line.differs)
                line.write = SettingsData::HeaderWriteData(i, bytes);
            plan.lines.push_back(line);
        }
    }
    // The groups are needed for the taxes and for checking the articles.
    if (profile.taxes || !profile.articles.empty()) {
        if (!next("Porezi"))
            return false;
        const auto mask = PrinterRead::ReadTaxMask(fp);
        sent = mask.sent;
        if (!sent.Ok())
            return failed(Title(Cmd::TaxGroups));
        plan.printerMask = mask.value;
    }
    if (profile.taxes) {
        if (!next("Stope"))
            return false;
        const auto rates = PrinterRead::ReadTaxRates(fp);
        sent = rates.sent;
        if (!sent.Ok())
            return failed(Title(Cmd::TaxRates));
        plan.printerRates = rates.value;
        const Taxes& t = *profile.taxes;
        // Rates are compared by value through SameRate, so the printer's "20" against the
        // profile's "20.00" does not count as a change.
        plan.taxesDiffer = plan.printerMask != t.mask ||
                           !std::equal(plan.printerRates.begin(), plan.printerRates.end(), t.rates.begin(), SameRate);
        if (plan.taxesDiffer)
            plan.taxWrite = SettingsData::TaxWriteData(t.mask, t.rates);
    }
    // An article in a group that is not active would be refused one by one;
    // the whole profile is refused before anything is written instead.
    const AnsiString active = profile.taxes ? profile.taxes->mask : plan.printerMask;
    std::set<int> inactive;
    for (const Article& a : profile.articles)
        if (static_cast<std::size_t>(a.group) >= active.size() || active[static_cast<std::size_t>(a.group)] != '1')
            inactive.insert(a.group);
    // The set keeps each inactive group once and in order, so the message names every letter once.
    if (!inactive.empty()) {
        QStringList letters;
        for (int g : inactive)
            letters << SettingsData::TaxLetter(g);
        error = QStringLiteral(
                    "Profil ima artikle u poreskim grupama koje nisu aktivne u FP: %1\n"
                    "Nista nije upisano u FP.")
                    .arg(letters.join(QStringLiteral(", ")));
        return false;
    }
    // A logo in the profile is always planned for writing, since nothing is read to compare it
    // with.
    plan.logo = profile.logo.has_value();
    if (lookUpArticles) {
        for (const Article& a : profile.articles) {
            if (!next("Artikal"))
                return false;
            // Command 107 with "R" and the PLU asks for that article. Any reply other than "N"
            // puts the PLU on the list of articles that will be overwritten.
            sent = fp.Send(Cmd::Articles, "R" + std::to_string(a.plu));
            if (!sent.Ok())
                return failed(Title(Cmd::Articles) + QStringLiteral(", PLU %1").arg(a.plu));
            if (AnsiString(fp.ReplyText()) != "N")
                plan.existing.push_back(a.plu);
        }
        plan.articlesLookedUp = true;
    }
    // The bar is shown full at the end even when some steps needed no read.
    progress.Report(total, total, "Provera");
    out = std::move(plan);
    return true;
}

// The first line gives one outcome, tested in this order: success, paper out, lost printer, stop,
// and otherwise an incomplete apply.
QString ApplyReport::Text() const
{
    QStringList out;
    if (Succeeded())
        out << QStringLiteral("Profil je primenjen.");
    else if (paperOut)
        out << QStringLiteral("Nema papira - primena profila je prekinuta!");
    else if (linkLost)
        out << QStringLiteral("Stampac je prestao da se javlja - primena profila je prekinuta!");
    else if (stopped)
        out << QStringLiteral("Primena profila je prekinuta!");
    else
        out << QStringLiteral("Profil nije primenjen u celosti!");
    QStringList items = written;
    // Written articles are summed up as a count and PLU ranges rather than one item each.
    if (articlesWritten > 0)
        items << QStringLiteral("artikli (%1): PLU %2").arg(articlesWritten).arg(NumberRanges(articlePlus));
    out << QStringLiteral("Upisano: %1")
               .arg(items.isEmpty() ? QStringLiteral("nista") : items.join(QStringLiteral("; ")));
    if (!refused.isEmpty())
        out << QStringLiteral("FP odbio (%1): %2\nPrva greska: %3")
                   .arg(refused.size())
                   .arg(refused.join(QStringLiteral("; ")), firstError);
    if (!unanswered.isEmpty())
        out << QStringLiteral("FP nije odgovorio (mozda je ipak upisano): %1").arg(unanswered.join(QStringLiteral("; ")));
    // The skipped count is always shown, even when it is zero.
    out << QStringLiteral("Preskoceno (FP ih vec ima): %1").arg(skipped);
    // Items not reached are listed only when a stop, a lost printer or paper out ended the job.
    if (stopped || linkLost || paperOut)
        out << QStringLiteral("Nije upisano zbog prekida: %1").arg(notReached) +
                   (notReachedItems.isEmpty() ? QString()
                                              : QStringLiteral(" (%1)").arg(notReachedItems.join(QStringLiteral("; "))));
    if (mayStillRun)
        out << QStringLiteral("Stampac mozda ipak izvrsi poslednju komandu.");
    return out.join(QLatin1Char('\n'));
}

void RecordApply(const QString& fileName, const ApplyReport& report)
{
    // Refused by the printer (paper out too) before not answered: an item
    // that may be written leaves the apply unfinished either way.
    const VisitOutcome outcome = report.Succeeded()             ? VisitOutcome::Done
                                 : !report.refused.isEmpty()    ? VisitOutcome::Refused
                                 : !report.unanswered.isEmpty() ? VisitOutcome::NotAnswered
                                 : report.linkLost              ? VisitOutcome::Failed
                                                                : VisitOutcome::Stopped;
    // The report's first line says the outcome the journal already holds.
    QStringList lines = report.Text().split(QLatin1Char('\n'));
    lines.removeFirst();
    // The remaining lines are joined with spaces, so the journal detail stays on one line.
    RecordVisit(QStringLiteral("Primena profila %1").arg(QFileInfo(fileName).fileName()), outcome,
                VisitDetail(lines.join(QLatin1Char(' '))));
}

namespace {

// The apply's steps over one shared state: the progress so far, the items
// not yet tried, and the report. A step returns false when the job ends;
// the report then says why.
class Applier {
public:
    // total_ counts progress steps and remaining_ counts items. With three differing lines,
    // differing taxes, a logo and 20 articles, Changes is 5, so total_ is 5 - 1 + (LogoHeight + 1)
    // + 20, while remaining_ is 5 + 20 = 25.
    Applier(CommandLayer& fp, const ShopProfile& profile, const Plan& plan, bool printSample, JobProgress& progress)
        : fp_(fp), profile_(profile), plan_(plan), printSample_(printSample), progress_(progress),
          articles_(static_cast<int>(profile.articles.size())), logoSteps_(plan.logo ? LogoHeight + 1 : 0),
          total_(plan.Changes() - (plan.logo ? 1 : 0) + logoSteps_ + articles_),
          remaining_(plan.Changes() + articles_)
    {
        // Skipped counts the equal lines, plus one when the profile carries taxes that already
        // match.
        report_.skipped = static_cast<int>(std::count_if(plan.lines.begin(), plan.lines.end(),
                                                         [](const Plan::Line& l) { return !l.differs; })) +
                          (profile.taxes && !plan.taxesDiffer ? 1 : 0);
    }

    ApplyReport Run()
    {
        // The steps run in order and stop at the first one that ends the job. The bar is filled
        // only when all four finish.
        if (WriteTaxes() && WriteLines() && WriteLogo() && WriteArticles())
            progress_.Report(total_, total_, "Upis");
        return report_;
    }

private:
    void Refuse(const QString& item, const AnsiString& text)
    {
        report_.refused << item;
        // Only the first refusal's printer text is kept.
        if (report_.firstError.isEmpty())
            report_.firstError = FromAnsi(text);
    }

    enum class Why { Stop, Lost, Paper };

    // A stop, a lost printer or paper out leaves every item not yet tried
    // unwritten.
    bool End(Why why)
    {
        // Exactly one reason flag is set. It always returns false, so callers can return its
        // result directly.
        report_.linkLost = why == Why::Lost;
        report_.stopped = why == Why::Stop;
        report_.paperOut = why == Why::Paper;
        report_.notReached = remaining_;
        report_.notReachedItems = Pending();
        return false;
    }

    // The items not yet tried: the last remaining_ of the apply's order.
    QStringList Pending() const
    {
        QStringList items;
        if (plan_.taxesDiffer)
            items << QStringLiteral("poreske grupe i stope");
        for (const Plan::Line& l : plan_.lines)
            if (l.differs)
                items << LineName(l.index);
        if (plan_.logo)
            items << QStringLiteral("logo");
        // Articles come last, so the untried items are the tail of the other items followed by the
        // last articles. With 5 articles and remaining_ at 7, it lists the last two other items
        // (say a footer line and the logo) and all five PLUs.
        const int articlesLeft = std::min(remaining_, articles_);
        const int others = remaining_ - articlesLeft;
        // The count is clamped to the list's size before taking the tail.
        QStringList out = items.mid(items.size() - std::min<qsizetype>(others, items.size()));
        if (articlesLeft > 0) {
            std::vector<int> plus;
            for (int i = articles_ - articlesLeft; i < articles_; ++i)
                plus.push_back(profile_.articles[static_cast<std::size_t>(i)].plu);
            out << QStringLiteral("artikli PLU %1").arg(NumberRanges(plus));
        }
        return out;
    }

    // A write that did not go through, classed by its exchange's code
    // (WriteOutcomeOf); false when the job ends with it.
    bool Settle(const QString& item, WriteOutcome outcome, int error, const AnsiString& text, bool portLost)
    {
        switch (outcome) {
        case WriteOutcome::Done: break;
        // A stop that cut an exchange short may leave the command running in the printer.
        case WriteOutcome::Stopped: report_.mayStillRun = true; return End(Why::Stop);
        case WriteOutcome::NotSent:
            // NAKs: the printer never took the frame, so the item is not
            // written; it takes none any more.
            if (IsLinkLost(error))
                return End(Why::Lost);
            --remaining_;
            Refuse(item, text);
            return true;
        case WriteOutcome::NotAnswered:
            // Not a refusal: the printer may have taken it. A reply that came
            // broken is from a printer that still answers; silence or a
            // vanished port ends the job.
            --remaining_;
            report_.unanswered << item;
            return portLost || IsLinkLost(error) ? End(Why::Lost) : true;
        case WriteOutcome::Refused:
            --remaining_;
            Refuse(item, text);
            // No one changes the roll here: every next item would meet the same.
            return IsPaperOut(error) ? End(Why::Paper) : true;
        }
        // Reached only for Done: the item counts as tried but goes on no list.
        --remaining_;
        return true;
    }

    // One direct write as the windows send it; false when the job must end.
    bool Write(int command, const AnsiString& data, const QString& item)
    {
        // The step is counted first; a stop here ends the job before anything is sent for this
        // item.
        if (!progress_.Step(step_++, total_, "Upis"))
            return End(Why::Stop);
        SendResult sent;
        bool portLost = false;
        // A vanished port is treated like silence: the item is not answered and Settle ends the
        // job. Other exceptions pass on to the caller.
        try {
            sent = fp_.Send(command, data);
        } catch (const EPortLost&) {
            portLost = true;
        }
        const WriteOutcome outcome = portLost ? WriteOutcome::NotAnswered : WriteOutcomeOf(sent.error);
        if (outcome != WriteOutcome::Done)
            return Settle(item, outcome, sent.error, sent.text, portLost);
        --remaining_;
        report_.written << item;
        return true;
    }

    bool WriteTaxes()
    {
        return !plan_.taxesDiffer || Write(Cmd::TaxGroups, plan_.taxWrite, QStringLiteral("poreske grupe i stope"));
    }

    bool WriteLines()
    {
        bool lineWritten = false;
        for (const Plan::Line& l : plan_.lines) {
            if (!l.differs)
                continue;
            if (!Write(Cmd::HeaderLines, l.write, LineName(l.index)))
                return false;
            lineWritten = true;
        }
        // The sample print follows the last line, and only when at least one line was written and
        // the caller asked for it.
        if (lineWritten && printSample_) {
            try {
                // The sample print is a courtesy; the lines are written
                // already, so its refusal is not reported.
                (void)fp_.Send(Cmd::CommitSettings, "");
            } catch (const std::exception&) {
                // Send raises only for a port that is gone (could not be
                // opened, or vanished): the lines are written all the same.
            }
        }
        return true;
    }

    bool WriteLogo()
    {
        if (!plan_.logo)
            return true;
        // The upload reports its rows from the current step on. Afterwards the step advances by
        // the logo's whole share, whatever the upload got through.
        PartProgress part(progress_, step_, total_);
        const LogoUploadResult logo = UploadLogo(fp_, part, profile_.logo->rows, printSample_);
        step_ += logoSteps_;
        // On a stop, remaining_ still counts the logo, so End lists it as not reached. Rows
        // already sent are also reported as refused.
        if (logo.stopped) {
            report_.mayStillRun = IsStopped(fp_.Error());
            if (logo.rowsSent > 0)
                report_.refused << QStringLiteral(
                                       "logo (prekinut posle %1 od %2 redova; stampa logo-a ostala kakva je bila)")
                                       .arg(logo.rowsSent)
                                       .arg(LogoHeight);
            return End(Why::Stop);
        }
        // Past the stop check, the logo counts as tried whatever follows.
        --remaining_;
        if (logo.Succeeded()) {
            report_.written << QStringLiteral("logo");
            return true;
        }
        if (logo.linkLost) {
            // The unanswered row counts among the failed ones.
            if (logo.rowsFailed > 1)
                Refuse(QStringLiteral("logo (FP nije primio %1 od %2 redova)").arg(logo.rowsFailed - 1).arg(LogoHeight),
                       logo.firstError);
            report_.unanswered << (logo.rowsFailed == 0
                                       ? QStringLiteral("logo (ukljucenje stampe logo-a)")
                                       : QStringLiteral("logo (red %1 od %2; stampa logo-a ostala kakva je bila)")
                                             .arg(logo.rowsSent)
                                             .arg(LogoHeight));
            return End(Why::Lost);
        }
        // Any other failure is refused, and the job goes on to the articles.
        Refuse(logo.rowsFailed > 0 ? QStringLiteral("logo (FP nije primio %1 od %2 redova; stampa logo-a ostala "
                                                    "kakva je bila)")
                                         .arg(logo.rowsFailed)
                                         .arg(LogoHeight)
                                   : QStringLiteral("logo (FP nije ukljucio stampu logo-a)"),
               logo.firstError);
        return true;
    }

    bool WriteArticles()
    {
        for (const Article& a : profile_.articles) {
            // A stop between two articles ends the job before the next one is sent.
            if (!progress_.Step(step_++, total_, "Artikal"))
                return End(Why::Stop);
            if (!WriteArticle(a))
                return false;
        }
        return true;
    }

    bool WriteArticle(const Article& a)
    {
        // Records whether the link was already marked lost, so a loss that appears during this
        // write can be told apart from an earlier one.
        const bool wasLost = fp_.LinkLost().has_value();
        try {
            fp_.ProgramArticle(
                ArticleData::Program(static_cast<char>(ArticleData::TaxByte(a.group)), a.plu, a.price, a.name));
            --remaining_;
            report_.articlePlus.push_back(a.plu);
            ++report_.articlesWritten;
        } catch (const EPortError&) {
            throw;
        } catch (const Exception&) {
            const int error = fp_.Error();
            // The command layer turns a port that vanished under the write
            // into the end of the run; the exchange's code then tells nothing.
            const bool portLost = !wasLost && fp_.LinkLost().has_value() && !IsLinkLost(error);
            const WriteOutcome outcome = portLost ? WriteOutcome::NotAnswered : WriteOutcomeOf(error);
            // Returns false only when Settle ends the job; a refused or unanswered article lets
            // the loop go on.
            if (!Settle(QStringLiteral("artikal PLU %1").arg(a.plu), outcome, error, fp_.ErrorText(), portLost))
                return false;
            // The end of the run asked for elsewhere ends the apply.
            if (fp_.EndRequested())
                return End(Why::Lost);
        }
        return true;
    }

    CommandLayer& fp_;
    const ShopProfile& profile_;
    const Plan& plan_;
    const bool printSample_;
    JobProgress& progress_;
    const int articles_;
    // Zero without a logo; otherwise one step per logo row plus one.
    const int logoSteps_;
    const int total_;
    int step_ = 0;
    int remaining_;  // items not yet tried
    ApplyReport report_;
};

}  // namespace

ApplyReport ApplyProfile(CommandLayer& fp, const ShopProfile& profile, const Plan& plan, bool printSample,
                         JobProgress& progress)
{
    // The stop scope lasts for the whole apply, as it does in the plan.
    const ExchangeStopScope stopScope(fp.Link(), progress);
    // A fresh Applier is built per call, so no counts or report carry over between applies.
    return Applier(fp, profile, plan, printSample, progress).Run();
}

}  // namespace Profile
