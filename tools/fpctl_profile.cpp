/*
 * Runs the shop profile's save and apply jobs for fpctl. Each job calls the Profile functions on
 * an open CommandLayer and fills a JobOutput with an error code, a message and counts. Save
 * captures the profile, then writes it to a file. Apply loads the file and plans the changes, then
 * either lists the plan (dry run) or applies it and records the result. File problems end with
 * status File and error -1; printer problems end with status Failed and the printer's error code.
 */
#include "fpctl_profile.h"

#include <QDir>
#include <QFileInfo>

#include "Codepage.h"
#include "FPModels.h"
#include "ProfileJobs.h"

namespace {

// FILE is decoded from the local 8-bit encoding and made absolute against the current directory.
QString FileOf(const FpctlArgs& a)
{
    return QFileInfo(QString::fromLocal8Bit(a.file.c_str())).absoluteFilePath();
}

}  // namespace

int RunFpctlProfileSave(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    Profile::ShopProfile profile;
    QString error;
    if (!Profile::CaptureProfile(fp, profile, error)) {
        out.Number("error", fp.Error());
        out.Say("message", error);
        return FpctlExit::Failed;
    }
    // An empty string means the file was written.
    error = Profile::SaveProfile(FileOf(a), profile);
    if (!error.isEmpty()) {
        out.Number("error", -1);
        out.Say("message", error);
        return FpctlExit::File;
    }
    out.Number("error", 0);
    out.Say("file", QDir::toNativeSeparators(FileOf(a)));
    // header and taxes are dereferenced without a check, so a successful capture must leave both
    // set.
    out.Number("header_lines", static_cast<long long>(profile.header->size()));
    out.Text("tax_mask", profile.taxes->mask);
    out.List("tax_rate", std::vector<AnsiString>(profile.taxes->rates.begin(), profile.taxes->rates.end()));
    return FpctlExit::Done;
}

int RunFpctlProfileApply(const FpctlArgs& a, CommandLayer& fp, JobOutput& out)
{
    // The progress object is told whether stderr is a terminal.
    ConsoleProgress progress(StderrIsTerminal());
    Profile::ShopProfile profile;
    QString error;
    if (!Profile::LoadProfile(FileOf(a), a.model, profile, error)) {
        out.Number("error", -1);
        out.Say("message", error);
        return FpctlExit::File;
    }
    Profile::Plan plan;
    if (!Profile::PlanProfile(fp, profile, a.dryRun, progress, plan, error)) {
        const int code = fp.Error();
        // A code of 0 becomes -1, so a failed plan never reports error 0, which JobOutcome and
        // similar readers take as success.
        out.Number("error", code != 0 ? code : -1);
        out.Say("message", error);
        return FpctlExit::Failed;
    }
    out.Flag("dry_run", a.dryRun);
    out.Number("changes", plan.Changes());
    out.Number("articles", static_cast<long long>(profile.articles.size()));
    if (a.dryRun) {
        std::vector<AnsiString> existing;
        // The PLU numbers go out as decimal strings, because a List holds AnsiStrings.
        for (int plu : plan.existing)
            existing.push_back(std::to_string(plu));
        out.List("existing_plu", existing);
        out.SayList("item", plan.Listing(profile));
        out.Number("error", 0);
        return FpctlExit::Done;
    }
    // The model row (not the window's model choice): fpctl has no main window.
    const bool printSample = FPModelOf(a.model).printSample;
    const Profile::ApplyReport report = Profile::ApplyProfile(fp, profile, plan, printSample, progress);
    // The apply is recorded under FILE as typed, not under the absolute path from FileOf.
    Profile::RecordApply(QString::fromLocal8Bit(a.file.c_str()), report);
    // Counts the written items plus the articles written.
    out.Number("written", static_cast<long long>(report.written.size()) + report.articlesWritten);
    out.SayList("written_item", report.written);
    out.Number("articles_written", report.articlesWritten);
    out.Say("articles_written_plu", Profile::NumberRanges(report.articlePlus));
    out.Number("refused", static_cast<long long>(report.refused.size()));
    out.SayList("refused_item", report.refused);
    out.Number("not_answered", static_cast<long long>(report.unanswered.size()));
    out.SayList("not_answered_item", report.unanswered);
    out.Number("skipped", report.skipped);
    out.Flag("stopped", report.stopped);
    out.Number("not_written", report.notReached);
    if (report.Succeeded()) {
        out.Number("error", 0);
        return FpctlExit::Done;
    }
    const int code = fp.Error();
    // The same rule as the plan: a code of 0 becomes -1, so a failed apply never reports error 0.
    out.Number("error", code != 0 ? code : -1);
    out.Say("message", report.Text());
    return FpctlExit::Failed;
}

