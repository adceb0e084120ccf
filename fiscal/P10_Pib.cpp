/*
 * Edits the printer's PIB. FormShow fills the edit from the printer and selects its text. The
 * Upiši button checks the typed digits, writes them, records the attempt in the visit journal, and
 * then reports the outcome.
 */
#include "P10_Pib.h"

#include <QLabel>
#include <QPushButton>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "DigitsOnly.h"
#include "Guard.h"
#include "LabeledEdit.h"
#include "Look.h"
#include "PrinterValues.h"
#include "VisitJournal.h"

TFormPib* FormPib = nullptr;

namespace {
constexpr int pibLength = PrinterValue::PibLength;
}  // namespace

// A dialog border of 200 x 180 outside.
TFormPib::TFormPib(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormPib", "PIB", {184, 142}}), fp_(fp), dialogs_(dialogs)
{
    // The caption is blank, so the constructor gives the edit an empty accessible name. The name
    // is set to "PIB" below.
    LEditPib = new TLabeledEdit(QStringLiteral("LEditPib"), QStringLiteral(" "), this);
    DigitsOnly(LEditPib, pibLength);
    LEditPib->setAccessibleName(QStringLiteral("PIB"));
    LEditPib->setFont(Look::Font(19, true));
    LEditPib->Place(22, 30, 140, 32);

    ButtonUpisi = new QPushButton(QStringLiteral("Upiši u FP"), this);
    ButtonUpisi->setObjectName(QStringLiteral("ButtonUpisi"));
    ButtonUpisi->setGeometry(22, 86, 140, 34);
    connect(ButtonUpisi, &QPushButton::clicked, this, [this] { RunGuarded([this] { ButtonUpisiClick(); }); });
}

void TFormPib::FormShow()
{
    // The shown value comes from GetPib each time the window opens, so a write made earlier shows
    // on the next opening.
    LEditPib->setText(FromAnsi(fp_.GetPib()));
    // Typing replaces the value shown.
    LEditPib->selectAll();
    LEditPib->setFocus();
}

void TFormPib::ButtonUpisiClick()
{
    const AnsiString pib = ToAnsi(LEditPib->text());
    // When the digits are refused, nothing is sent and nothing is recorded.
    if (const std::string problem = PrinterValue::PibProblem(pib); !problem.empty()) {
        dialogs_.Error(QString::fromStdString(problem) + QLatin1Char('!'));
        return;
    }
    const SendResult sent = fp_.Send(Cmd::WritePib, pib);
    // The visit is recorded whatever the printer answered, before the box is shown.
    RecordVisit(QStringLiteral("Upis PIB ") + FromAnsi(pib), sent);
    if (!sent.Ok())
        dialogs_.Error(WriteFailureText(sent, QStringLiteral("PIB nije upisan!"),
                                        QStringLiteral("FP nije odgovorio na upis - PIB je mozda ipak upisan!")));
    else
        dialogs_.Information(QStringLiteral("PIB je zadat!"));
}
