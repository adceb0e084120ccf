/*
 * Fills the printer with a numbered run of test articles and runs the article deletions for the
 * articles menu. The window reads a first number and a count from two digit-only edits and hands
 * the range to Articles::FillArticles inside a progress job. It then records the outcome in the
 * visit journal, shows a summary box and rereads the article count into the bottom panel. The
 * deletion methods use the same job runner with ChosenModelType().
 */
#include "P10_ServArt.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

#include "ArticleJobs.h"
#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "DigitsOnly.h"
#include "Guard.h"
#include "KeyPreview.h"
#include "MainTivalo.h"
#include "P00_fpcommand.h"
#include "VisitJournal.h"

TFormServArt* FormServArt = nullptr;

namespace {


}  // namespace

TFormServArt::TFormServArt(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormServArt", "Napuni stampac", {300, 214}, FormFrame::Border::Fixed}, 16), fp_(fp),
      dialogs_(dialogs)
{
    // Makes a caption and the edit 24 pixels below it and returns the edit; the label comes back
    // through the reference, so the caller's label member is set.
    auto labelledEdit = [this](const QString& name, const QString& caption, int top, QLabel*& label) {
        label = new QLabel(caption, this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setGeometry(24, top, 120, 22);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(24, top + 24, 120, 30);
        label->setBuddy(edit);
        edit->setAccessibleName(caption);
        return edit;
    };
    LEOd = labelledEdit(QStringLiteral("LEOd"), QStringLiteral("Plu OD"), 12, LabelOd);
    DigitsOnly(LEOd, 5);
    LEKoliko = labelledEdit(QStringLiteral("LEKoliko"), QStringLiteral("Koliko"), 80, LabelKoliko);
    DigitsOnly(LEKoliko, 9);  // below the largest int; the fill's own limit says more

    BitBtn1 = new QPushButton(QStringLiteral("Napuni !"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(164, 104, 112, 36);
    // Exceptions from BitBtn1Click, such as a failed number conversion, are handled by RunGuarded.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });

    PanelMsg = new QLabel(this);
    PanelMsg->setObjectName(QStringLiteral("PanelMsg"));
    // Placed on the last 34 pixels of the 214-pixel-high window.
    PanelMsg->setGeometry(0, 214 - 34, 300, 34);
    PanelMsg->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelMsg->setAlignment(Qt::AlignCenter);
}

void TFormServArt::FormShow()
{
    LEOd->clear();
    LEKoliko->clear();
    LEOd->setFocus();
    ShowArticleCount();
}

void TFormServArt::ShowArticleCount()
{
    const int count = fp_.GetArticleCount();
    // A failed read is no count (the read gives -1 then).
    PanelMsg->setText(count < 0 ? QStringLiteral("Broj artikala nije procitan!")
                                : QStringLiteral("Artikala: ") + QString::number(count));
}

void TFormServArt::BitBtn1Click()
{
    // An empty or broken number reaches the standard error box; nothing is sent.
    const int first = StrToInt(ToAnsi(LEOd->text()));
    const int count = StrToInt(ToAnsi(LEKoliko->text()));
    // The count is checked before anything is sent; a count above Articles::MaxFill stops here
    // with a warning.
    if (count > Articles::MaxFill) {
        dialogs_.Warning(QStringLiteral("Moze se ubaciti najvise 10000 artikala !"));
        return;
    }
    // The sum is made in long long and capped at INT_MAX so the int argument cannot wrap; first 5
    // with count 10 passes an end of 15.
    const long long end = static_cast<long long>(first) + count;
    const Articles::FillResult result = FillArticles(first, static_cast<int>(end > INT_MAX ? INT_MAX : end));
    // Refused articles are counted with the printer's first reason.
    const QString refused = result.refused == 0 ? QString()
                                                : QStringLiteral("\nOdbijeno artikala: %1\n\n").arg(result.refused) +
                                                      FromAnsi(result.firstError);
    // One journal entry per fill: Stopped wins over Refused, which wins over Done. The detail
    // gives the loaded count and, when any were refused, their count and the first error.
    RecordVisit(QStringLiteral("Punjenje test artikala"),
                result.stopped       ? VisitOutcome::Stopped
                : result.refused > 0 ? VisitOutcome::Refused
                                     : VisitOutcome::Done,
                QStringLiteral("ubačeno: %1").arg(result.loaded) +
                    (result.refused ? QStringLiteral(", odbijeno: %1: ").arg(result.refused) +
                                          VisitDetail(FromAnsi(result.firstError))
                                    : QString()));
    if (result.stopped)
        dialogs_.Warning(QStringLiteral("Punjenje je prekinuto !\nUbaceno artikala: ") +
                         QString::number(result.loaded) + refused);
    else if (result.refused > 0)
        dialogs_.Warning(QStringLiteral("Punjenje nije potpuno !\nUbaceno artikala: ") +
                         QString::number(result.loaded) + refused);
    else
        dialogs_.Information(QStringLiteral("Zavrseno punjenje !"));
    // The count is reread after every outcome, a stopped fill included, so the panel shows what
    // the printer now holds.
    ShowArticleCount();
}

Articles::FillResult TFormServArt::FillArticles(int first, int end)
{
    Articles::FillResult result;
    // result is assigned inside the job through the reference capture, which is why it is declared
    // before the call.
    RunJobPassingErrors(dialogs_, QStringLiteral("Punjenje artikala"),
                        [&](JobProgress& progress) { result = Articles::FillArticles(fp_, progress, first, end); });
    return result;
}

void TFormServArt::DeleteAllArticles(bool special)
{
    RunJobPassingErrors(dialogs_, QStringLiteral("Brisanje artikala"), [&](JobProgress& progress) {
        // special is passed straight through; the menu sets it only from its hidden shortcut.
        Articles::DeleteAllArticles(fp_, progress, special, ChosenModelType());
    });
}

void TFormServArt::DeepDelete()
{
    RunJobPassingErrors(dialogs_, QStringLiteral("Brisanje artikala"),
                        [&](JobProgress& progress) { Articles::DeepDelete(fp_, progress, ChosenModelType()); });
}
