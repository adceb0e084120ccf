// fpctl book: the service book the window shows, from the same reader.
#include "Clock.h"
#include "ServiceBook.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

namespace {

// The days a printer is taken as due when no --due is given: the book
// window's mark.
constexpr int DueMarkDays = 30;

// An invalid date, such as a missing visit, is given as null instead of an empty text.
void Date(JobOutput& out, const char* key, const QDate& date)
{
    if (date.isValid())
        out.Say(key, date.toString(QStringLiteral("yyyy-MM-dd")));
    else
        out.Null(key);
}

// Builds one printer's block. Without visits it gives only their count; with visits each one
// carries its nested list of actions.
JobOutput Printer(const BookPrinter& p, const QDate& today, bool withVisits)
{
    JobOutput o;
    o.Say("ibfm", p.ibfm);
    o.Say("model", p.model);
    o.Say("pib", p.pib);
    o.Say("shop", ShopText(p));
    o.Say("firmware", p.firmware);
    if (p.fiscalized < 0)
        o.Null("fiscalized");
    else
        o.Flag("fiscalized", p.fiscalized == 1);
    Date(o, "first_visit", p.FirstVisit().date());
    Date(o, "last_visit", p.LastVisit().date());
    Date(o, "next_inspection", p.nextInspection);
    // The cases are checked in order: with no inspection date "due" is empty; a date before today
    // is "overdue", checked before IsDue; within DueMarkDays it is "due"; otherwise it is empty.
    o.Say("due", !p.nextInspection.isValid()          ? QString()
                 : p.nextInspection < today           ? QStringLiteral("overdue")
                 : IsDue(p, today, DueMarkDays)       ? QStringLiteral("due")
                                                      : QString());
    if (!withVisits) {
        o.Number("visits", static_cast<long long>(p.visits.size()));
        return o;
    }
    std::vector<JobOutput> visits;
    for (const BookVisit& v : p.visits) {
        JobOutput vo;
        vo.Say("date", v.start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        vo.Say("technician", v.technician);
        vo.Say("firm", v.firm);
        vo.Say("journal", v.path);
        vo.Say("record", v.pdf);
        std::vector<JobOutput> actions;
        for (const VisitAction& a : v.actions) {
            JobOutput ao;
            ao.Say("time", a.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            ao.Say("action", a.action);
            ao.Say("outcome", VisitOutcomeText(a.outcome));
            ao.Say("detail", a.detail);
            actions.push_back(std::move(ao));
        }
        vo.Blocks("actions", std::move(actions));
        visits.push_back(std::move(vo));
    }
    o.Blocks("visits", std::move(visits));
    return o;
}

// What could not be read, and why; after the printers, so that a script
// that reads them still sees every one.
void Problems(const ServiceBook& book, JobOutput& out)
{
    // Gives the count of unidentified entries together with each problem's path and reason, so a
    // script can see which files were left out of the book.
    out.Number("unidentified", static_cast<long long>(book.unidentified.size()));
    std::vector<JobOutput> problems;
    for (const BookProblem& p : book.problems) {
        JobOutput o;
        o.Say("unread", p.path);
        o.Say("reason", p.reason);
        problems.push_back(std::move(o));
    }
    out.Blocks("problems", std::move(problems));
}

// Lets ReadServiceBook stop when Ctrl+C is pressed; progress reports are dropped.
class StopOnInterrupt : public JobProgress {
public:
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return FpctlInterrupted(); }
};

}  // namespace

// Reads the whole book first; a stop during reading exits with 130 and writes nothing else. With
// IBFM the job gives that one printer with its visits. Otherwise it gives a list: the due list
// when --due is given, or the full book order with the window's 30-day mark.
int RunFpctlBook(const FpctlArgs& a, CommandLayer*, JobOutput& out)
{
    StopOnInterrupt stop;
    const ServiceBook book = ReadServiceBook(&stop);
    if (book.stopped) {
        out.Number("error", -1);
        out.Say("message", FpctlStoppedText(a, false, false));
        return FpctlExit::Stopped;
    }
    const QDate today = AppClock().Now().date();
    if (!a.ibfm.empty()) {
        const QString ibfm = QString::fromLocal8Bit(a.ibfm.c_str());
        const BookPrinter* p = FindBookPrinter(book, ibfm);
        if (!p) {
            out.Number("error", -1);
            out.Say("message", QStringLiteral("Stampac %1 nije u servisnoj knjizi").arg(ibfm));
            Problems(book, out);
            return FpctlExit::Failed;
        }
        out.Number("error", 0);
        out.Blocks("printers", {Printer(*p, today, true)});
        Problems(book, out);
        // With --csv the table goes out as a document in addition to the key lines; for one
        // printer it is that printer's visits.
        if (a.csv)
            out.Document(BookVisitsCsv(*p));
        return FpctlExit::Done;
    }
    // dueDays is -1 when --due was not given, so 0 still selects the due list.
    const std::vector<const BookPrinter*> list =
        a.dueDays >= 0 ? DueList(book, today, a.dueDays) : BookOrder(book, today, DueMarkDays);
    out.Number("error", 0);
    out.Number("count", static_cast<long long>(list.size()));
    std::vector<JobOutput> printers;
    for (const BookPrinter* p : list)
        printers.push_back(Printer(*p, today, false));
    out.Blocks("printers", std::move(printers));
    Problems(book, out);
    if (a.csv)
        out.Document(BookCsv(list));
    return FpctlExit::Done;
}
