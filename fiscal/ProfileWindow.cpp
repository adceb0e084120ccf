/*
 * Builds the shop profile window and runs its two actions on a file the user picks. Each button
 * first asks for a file name through OpenFile or SaveFile, and an empty name ends the click with
 * nothing done. SaveTo captures the printer's header and taxes through fp_ and saves them.
 * ApplyFrom loads the file, lists a read-only plan in MemoIzmene, asks before writing, then
 * applies the plan in a second job. Outcomes go both to the memo and through dialogs_, and the
 * memo is cleared on each show and at the start of each action.
 */
#include "ProfileWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "FileDialog.h"
#include "Guard.h"
#include "MainTivalo.h"
#include "ProfileJobs.h"
#include "ProgramModels.h"
#include "VisitJournal.h"

// A global pointer to the window; it starts null and nothing here sets it.
TFormProfile* FormProfile = nullptr;

namespace {

// LoadProfile picks its parser by the ".csv" ending, so opening a file through the CSV filter
// loads articles only and leaves header, taxes and logo untouched.
const QString filter = QStringLiteral("Profil (*.json);;Lista artikala (*.csv)");

}  // namespace

// fp and dialogs are kept as references, not owned, so both must outlive the window.
TFormProfile::TFormProfile(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormProfile", "Profil prodavnice", {560, 420}, FormFrame::Border::Fixed}), fp_(fp),
      dialogs_(dialogs)
{
    LabelInfo = new QLabel(QStringLiteral("Zaglavlje, porezi, logo i artikli prodavnice u jednom fajlu"), this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setGeometry(14, 10, 532, 22);
    ButtonSacuvaj = new QPushButton(QStringLiteral("Sačuvaj profil"), this);
    ButtonSacuvaj->setObjectName(QStringLiteral("ButtonSacuvaj"));
    ButtonSacuvaj->setGeometry(14, 40, 260, 34);
    ButtonPrimeni = new QPushButton(QStringLiteral("Primeni profil"), this);
    ButtonPrimeni->setObjectName(QStringLiteral("ButtonPrimeni"));
    ButtonPrimeni->setGeometry(286, 40, 260, 34);
    MemoIzmene = new QPlainTextEdit(this);
    MemoIzmene->setObjectName(QStringLiteral("MemoIzmene"));
    MemoIzmene->setGeometry(14, 86, 532, 320);
    MemoIzmene->setReadOnly(true);
    MemoIzmene->setAccessibleName(QStringLiteral("Izmene"));

    // The defaults open the real file dialogs; replacing these two changes only where the file
    // name comes from, not what SaveTo and ApplyFrom do with it.
    OpenFile = [this](const QString& f) {
        return ChooseFile(this, QStringLiteral("Otvori profil"), f, false, QStringLiteral("json"));
    };
    SaveFile = [this](const QString& f) {
        return ChooseFile(this, QStringLiteral("Sačuvaj profil"), f, true, QStringLiteral("json"));
    };

    connect(ButtonSacuvaj, &QPushButton::clicked, this, Guarded([this](bool) { ButtonSacuvajClick(); }));
    connect(ButtonPrimeni, &QPushButton::clicked, this, Guarded([this](bool) { ButtonPrimeniClick(); }));
}

void TFormProfile::FormShow()
{
    // Each showing starts empty, so a listing or report from an earlier visit is never taken for a
    // current one.
    MemoIzmene->clear();
}

void TFormProfile::ButtonSacuvajClick()
{
    const QString fileName = SaveFile(filter);
    // An empty name means the user cancelled, and the printer and the file are both left alone.
    if (!fileName.isEmpty())
        SaveTo(fileName);
}

void TFormProfile::ButtonPrimeniClick()
{
    const QString fileName = OpenFile(filter);
    if (!fileName.isEmpty())
        ApplyFrom(fileName);
}

void TFormProfile::SaveTo(const QString& fileName)
{
    MemoIzmene->clear();
    Profile::ShopProfile profile;
    QString error;
    // A failed read stops before SaveProfile, so an existing file at that name keeps its content.
    if (!Profile::CaptureProfile(fp_, profile, error)) {
        dialogs_.Error(QStringLiteral("Profil nije sačuvan: FP nije pročitan!\n\n") + error);
        return;
    }
    // SaveProfile returns an empty text on success and the reason otherwise.
    error = Profile::SaveProfile(fileName, profile);
    if (!error.isEmpty()) {
        dialogs_.Error(error);
        return;
    }
    const QString path = QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
    MemoIzmene->setPlainText(
        QStringLiteral("Sačuvano u \"%1\":\nzaglavlje (10 linija), poreske grupe i stope.").arg(path));
    dialogs_.Information(QStringLiteral("Profil je sačuvan u \"%1\".\n\n"
                                            "Logo iz FP ne može da se pročita, pa nije u profilu; "
                                            "artikli se ne čuvaju u profilu.")
                                 .arg(path));
}

void TFormProfile::ApplyFrom(const QString& fileName)
{
    MemoIzmene->clear();
    Profile::ShopProfile profile;
    QString error;
    // The chosen model type bounds the PLUs while parsing; a refused file is shown in the memo and
    // a dialog, and nothing is sent to the printer.
    if (!Profile::LoadProfile(fileName, ChosenModelType(), profile, error)) {
        MemoIzmene->setPlainText(error);
        dialogs_.Error(error);
        return;
    }
    CommandLayer& fp = fp_;
    Profile::Plan plan;
    bool planned = false;
    // finished is false when the job did not run to its end, and then the stop text replaces
    // error; finished with planned false shows the error PlanProfile set.
    const bool finished = RunJobPassingErrors(dialogs_, QStringLiteral("Provera profila"), [&](JobProgress& progress) {
        planned = Profile::PlanProfile(fp, profile, true, progress, plan, error);
    });
    if (!finished || !planned) {
        const QString text =
            finished ? error : QStringLiteral("Provera profila je prekinuta; nista nije upisano u FP.");
        MemoIzmene->setPlainText(text);
        dialogs_.Error(text);
        return;
    }
    const QStringList listing = plan.Listing(profile);
    MemoIzmene->setPlainText(QStringLiteral("Provera (iz FP je samo čitano):\n") + listing.join(QLatin1Char('\n')));
    // Articles are counted apart from the plan's changes, so a profile with only articles still
    // goes on to the question.
    if (plan.Changes() == 0 && profile.articles.empty()) {
        dialogs_.Information(QStringLiteral("FP već ima sve što je u profilu; ništa nije upisano."));
        return;
    }
    // Declining leaves only the read-only listing in the memo.
    if (!dialogs_.ConfirmIrreversible(QStringLiteral("Da li želite da upišete profil u FP?\n\n"
                                                         "Izmena: %1, artikala: %2 (spisak je u prozoru).")
                                              .arg(plan.Changes())
                                              .arg(profile.articles.size())))
        return;
    Profile::ApplyReport report;
    bool ran = false;
    // The job's return value is not used: ran becomes true only once ApplyProfile has returned its
    // report.
    RunJobPassingErrors(dialogs_, QStringLiteral("Primena profila"), [&](JobProgress& progress) {
        report = Profile::ApplyProfile(fp, profile, plan, ProgramModel().printSample, progress);
        ran = true;
    });
    // The job's window closed on a stop before the job could report: the
    // report still says what was written.
    const QString text = ran ? report.Text() : QStringLiteral("Primena profila je prekinuta!");
    // A finished apply is recorded with its report; otherwise a stopped visit is recorded under
    // the file's bare name.
    if (ran)
        Profile::RecordApply(fileName, report);
    else
        RecordVisit(QStringLiteral("Primena profila %1").arg(QFileInfo(fileName).fileName()), VisitOutcome::Stopped);
    MemoIzmene->appendPlainText(QStringLiteral("\n") + text);
    // Information needs a received, successful report; a stopped report with no refused and no
    // unanswered commands is a warning; every other case is shown as an error.
    if (report.Succeeded() && ran)
        dialogs_.Information(text);
    else if (report.stopped && report.refused.isEmpty() && report.unanswered.isEmpty())
        dialogs_.Warning(text);
    else
        dialogs_.Error(text);
}
