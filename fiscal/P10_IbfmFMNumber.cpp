/*
 * Shows the six IBFM characters that follow the model letters and writes new digits behind the
 * chosen model's letters. FormShow captions the edit with the model chosen in the login window and
 * fills it from a fresh read. Panel1Click checks that the model's IBFM may be written and that the
 * digits pass, then sends the write and, only after it is accepted, the confirmation. The attempt
 * is recorded in the visit journal.
 */
#include "P10_IbfmFMNumber.h"

#include <QComboBox>
#include <algorithm>
#include <QLabel>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "DigitsOnly.h"
#include "FiscalModels.h"
#include "LabeledEdit.h"
#include "Look.h"
#include "MainTivalo.h"
#include "P10_Login.h"
#include "PrinterReads.h"
#include "PrinterValues.h"
#include "Panel.h"
#include "VisitJournal.h"

TFormIbfmFPNumber* FormIbfmFPNumber = nullptr;

namespace {
constexpr std::size_t ibfmDigits = PrinterValue::IbfmDigits;
const QColor navy(0, 0, 128);

QString ChosenModelText()
{
    // The login window must already exist: the caption and the refusal text come from its model
    // list.
    return FormLogin->CBFP->currentText();
}
}  // namespace

// 200 x 180 outside.
TFormIbfmFPNumber::TFormIbfmFPNumber(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormIbfmFPNumber", "IBFM", {184, 142}}), fp_(fp), dialogs_(dialogs)
{
    // This caption is replaced with the chosen model's name each time the window opens.
    LEditIbfm = new TLabeledEdit(QStringLiteral("LEditIbfm"), QStringLiteral("FP-550 (AG)"), this);
    // The printer takes digits only after the model letters.
    DigitsOnly(LEditIbfm, static_cast<int>(ibfmDigits));
    LEditIbfm->setAccessibleName(QStringLiteral("IBFM"));
    LEditIbfm->setFont(Look::Font(24, true));
    Look::FixText(LEditIbfm, navy);
    LEditIbfm->EditLabel->setFont(Look::Font(13, true));
    QPalette lp = LEditIbfm->EditLabel->palette();
    lp.setColor(QPalette::WindowText, Look::Purple);
    LEditIbfm->EditLabel->setPalette(lp);
    LEditIbfm->Place(22, 32, 140, 36);

    Panel1 = new TPanel(QStringLiteral("Panel1"), QStringLiteral("Upisi u FP"), 0, this);
    Panel1->setGeometry(22, 88, 140, 38);
    Panel1->setFont(Look::Font(16, true));
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->MakePressable(QStringLiteral("Upisi u FP"));
    connect(Panel1, &TPanel::Click, this, &TFormIbfmFPNumber::Panel1Click);
}

void TFormIbfmFPNumber::FormShow()
{
    LEditIbfm->EditLabel->setText(ChosenModelText());
    // The label is resized so a longer model name is not cut off.
    LEditIbfm->EditLabel->adjustSize();
    // Sent directly: a failed read leaves the edit empty and says nothing,
    // as the number is to be typed in anyway.
    CommandLayer& fp = fp_;
    (void)fp.Send(Cmd::DeviceInfo, "");
    const AnsiString ibfm = PrinterRead::IbfmOf(fp);
    // The model letters are dropped and at most six characters are kept, so "XY123456" shows
    // "123456". An IBFM of two characters or fewer leaves the edit empty.
    LEditIbfm->setText(FromAnsi(ibfm.size() > 2 ? ibfm.substr(2, ibfmDigits) : AnsiString()));
}

void TFormIbfmFPNumber::Panel1Click()
{
    // A null prefix means the tool does not write this model's IBFM, so nothing is sent.
    const char* prefix = FiscalModelOf(FormMainTivalo->FPType).ibfmPrefix;
    if (!prefix) {
        dialogs_.Information(QStringLiteral("Nije dozvoljeno za ") + ChosenModelText());
        return;
    }
    const AnsiString digits = ToAnsi(LEditIbfm->text());
    // A non-empty problem text refuses the digits before any command is sent. It is shown with an
    // exclamation mark.
    if (const std::string problem = PrinterValue::IbfmDigitsProblem(digits); !problem.empty()) {
        dialogs_.Information(QString::fromStdString(problem) + QLatin1Char('!'));
        return;
    }
    // A refusal says what was not done, as for the PIB and the clock; the
    // printer's own text follows.
    const QString NotWritten = QStringLiteral("IBFM nije upisan!");
    const QString MayBeWritten = QStringLiteral("FP nije odgovorio na upis - IBFM je mozda ipak upisan!");
    CommandLayer& fp = fp_;
    // The data is "8," followed by the model letters and the typed digits, for example "8," +
    // prefix + "123456".
    const AnsiString data = "8," + AnsiString(prefix) + digits;
    SendResult sent = fp.Send(Cmd::WriteIbfm, data);
    if (!sent.Ok()) {
        // When the write itself fails, the visit records that failure. After a successful write,
        // only the confirmation's result is recorded.
        RecordVisit(QStringLiteral("Upis IBFM ") + FromAnsi(prefix + digits), sent);
        dialogs_.Error(WriteFailureText(sent, NotWritten, MayBeWritten));
        return;
    }
    // The confirmation goes out only after the printer took the write. A failed confirmation is
    // reported with the same texts.
    sent = fp.Send(Cmd::ConfirmIbfm, "00000000");
    RecordVisit(QStringLiteral("Upis IBFM ") + FromAnsi(prefix + digits), sent);
    if (!sent.Ok()) {
        dialogs_.Error(WriteFailureText(sent, NotWritten, MayBeWritten));
        return;
    }
    dialogs_.Information(QStringLiteral("IBFM je zadat!"));
}
