/*
 * Shows, read-only, what fiscalization fixes: the printer's clock, PIB, IBFM, tax groups with
 * their rates, and the firmware, all read when the window opens. Fiskalizuj runs a chain of gates
 * before the command that cannot be undone. The chosen model must be one the tool fiscalizes, the
 * user must confirm, the printer's IBFM must carry a fiscalizing model's letters, and the firmware
 * check must pass. The IBFM is then read afresh and sent with the fiscalize command. A diagnostic
 * report follows, and its failure is shown only after the success notice.
 */
#include "P10_Fiskalizacija.h"

#include <QCheckBox>
#include <QLocale>
#include <QPushButton>
#include <exception>
#include <optional>

#include "Codepage.h"
#include "CommandLayer.h"
#include "DateTime.h"
#include "Dialogs.h"
#include "Look.h"
#include "Exception.h"
#include "FiscalModels.h"
#include "Guard.h"
#include "Identification.h"
#include "LabeledEdit.h"
#include "MainTivalo.h"
#include "PrinterReads.h"
#include "VisitJournal.h"

TFormFiskalizacija* FormFiskalizacija = nullptr;

namespace {

constexpr int clientWidth = 424;
constexpr int clientHeight = 432;

// A date-time value as the tool's other windows write it (dd.MM.yyyy
// hh:mm:ss, whatever the system's language): date and time; the date alone
// at midnight; the time alone below one day (the zero value of a failed
// clock read among them).
QString RegionalDateTimeText(TDateTime t)
{
    const QDateTime value = FromTDateTime(t);
    const QString time = value.time().toString(QStringLiteral("hh:mm:ss"));
    // This is checked on the raw value before any date is formatted, so a value under one day,
    // such as the zero of a failed read, never shows a date.
    if (t < 1.0)
        return time;
    const QString date = value.date().toString(QStringLiteral("dd.MM.yyyy"));
    // A whole-day value falls exactly at midnight, so it shows the date alone.
    if (value.time() == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + time;
}

}  // namespace

// 440 x 470 outside.
TFormFiskalizacija::TFormFiskalizacija(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormFiskalizacija", "Fiskalizacija", {clientWidth, clientHeight}}), fp_(fp), dialogs_(dialogs)
{
    // The four read-only edits share the left edge and size; their tops, 58 pixels apart, leave
    // room for the caption above each one.
    auto makeEdit = [this](const char* name, const char* caption, int top) {
        auto* edit = new TLabeledEdit(QString::fromLatin1(name), QString::fromLatin1(caption), this);
        edit->setReadOnly(true);
        edit->Place(16, top, 200, 26);
        return edit;
    };
    LEditVreme = makeEdit("LEditVreme", "Vreme u FP", 32);
    LEditPib = makeEdit("LEditPib", "PIB", 90);
    LEditIbfm = makeEdit("LEditIbfm", "IBFM", 148);
    LEFirmware = makeEdit("LEFirmware", "Firmware", 206);

    rows_.Create(this, 240, 8);
    // The form exposes the row widgets under its own field names, while rows_ still holds them as
    // well.
    GroupPoreziDozvoljeni = rows_.GroupPoreziDozvoljeni;
    CheckBoxMask = rows_.CheckBoxMask;
    LEditProc = rows_.LEditProc;
    for (int i = 0; i < TaxGroupCount; ++i) {
        CheckBoxMask[i]->setEnabled(false);  // shown, not chosen here
        LEditProc[i]->setReadOnly(true);
    }

    auto makeButton = [this](const char* name, const char* caption, int left) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setGeometry(left, 376, 184, 38);
        return button;
    };
    Button1 = makeButton("Button1", "Fiskalizuj", 16);
    Button2 = makeButton("Button2", "Odustani", 224);
    // Fiskalizuj runs through RunGuarded, while Odustani only closes the dialog with reject.
    connect(Button1, &QPushButton::clicked, this, [this] { RunGuarded([this] { Button1Click(); }); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormFiskalizacija::FormShow()
{
    CommandLayer& fp = fp_;
    const TDateTime printerTime = fp.GetPrinterDateTime();
    LEditVreme->setText(RegionalDateTimeText(printerTime));
    // A printer that stopped answering has ended the run: the remaining
    // reads would only wait out their time-outs.
    if (dialogs_.TerminateRequested())
        return;
    LEditPib->setText(FromAnsi(fp.GetPib()));
    // The IBFM is decoded as code page 1251 because its model letters are kept in that code page.
    // The PIB goes through FromAnsi.
    LEditIbfm->setText(FromCp1251(fp.GetIbfm()));
    if (dialogs_.TerminateRequested())
        return;
    rows_.Read(fp);

    // The colour is reset on every show, so a red left from an earlier printer does not stay.
    SetFirmwareColour(Qt::black);
    const AnsiString firmware = PrinterRead::ReadIdentity(fp).value.firmware;
    LEFirmware->setText(FromAnsi(firmware));
    // Only a firmware text beginning with "1.22" (such as "1.22.3", but not "1.2") turns red and
    // brings up the notice.
    if (firmware.compare(0, 4, "1.22") == 0) {
        SetFirmwareColour(Qt::red);
        dialogs_.Information(QStringLiteral("U fiskalnom printeru je firmware 1.22 !"));
    }
}

void TFormFiskalizacija::SetFirmwareColour(const QColor& colour)
{
    Look::FixText(LEFirmware, colour);
}

bool TFormFiskalizacija::CheckFirmware()
{
    // One gate for the identification and for fiscalization.
    return ::CheckFirmware(fp_, dialogs_);
}

void TFormFiskalizacija::Button1Click()
{
    // A non-null refusal text means the chosen model is not fiscalized by this tool. It is shown
    // before anything is asked or sent.
    if (const char* refusal = FiscalModelOf(FormMainTivalo->FPType).fiscalizationRefusal) {
        dialogs_.Information(QString::fromLatin1(refusal));
        return;
    }
    if (!dialogs_.ConfirmIrreversible(QStringLiteral("Da li zelite da fiskalizujete printer?")))
        return;

    CommandLayer& fp = fp_;
    // The IBFM may carry the letters of any fiscalizing model, not only the chosen one. A mismatch
    // ends the run.
    if (!HasFiscalIbfmPrefix(fp.GetIbfm())) {
        dialogs_.Information(QStringLiteral("Slovna oznaka modela ne odgovara izabranom printeru!"));
        dialogs_.Terminate();
        return;
    }
    if (!CheckFirmware()) {
        dialogs_.Terminate();
        return;
    }

    // Fiscalization cannot be undone: it goes out only with an IBFM that
    // was read just now and carries the model letters.
    SendResult sent = fp.Send(Cmd::DeviceInfo, "");
    // If the device-info exchange fails, the printer's text is shown and nothing else is sent. The
    // run goes on.
    if (!sent.Ok()) {
        dialogs_.Error(QStringLiteral("Neuspesna Fiskalizacija\n\n") + FromAnsi(sent.text));
        return;
    }
    const AnsiString ibfm = PrinterRead::IbfmOf(fp);
    // The letters are checked again on the IBFM just read, because that exact value is the data of
    // the fiscalize command.
    if (!HasFiscalIbfmPrefix(ibfm)) {
        dialogs_.Error(QStringLiteral("Neuspesna Fiskalizacija\n\nBroj fiskalnog modula (IBFM) nije procitan iz "
                                      "stampaca - fiskalizacija nije pokrenuta!"));
        return;
    }

    sent = fp.Send(Cmd::Fiscalize, ibfm);
    // The visit is recorded whatever the outcome, before any box is shown.
    RecordVisit(QStringLiteral("Fiskalizacija"), sent);
    if (!sent.Ok()) {
        // WriteFailureText chooses between the plain refusal and the no-answer text. With no
        // answer, the printer may be fiscalized after all.
        dialogs_.Error(WriteFailureText(
            sent, QStringLiteral("Neuspesna Fiskalizacija"),
            QStringLiteral("FP nije odgovorio - fiskalizacija je mozda ipak izvrsena! Proverite status FP.")));
        return;
    }

    // The printer is fiscalized now, whatever becomes of the report.
    std::optional<Exception> reportFailure;
    // A failing report must not hide the success. Its text is kept so the error can be shown after
    // the notice.
    try {
        FormMainTivalo->FPDiag();
    } catch (const std::exception& e) {
        reportFailure.emplace(e.what());
    }
    dialogs_.Information(QStringLiteral("Printer je Uspesno Fiskalizovan!\nSrecan Rad!"));
    if (reportFailure)
        dialogs_.Error(QStringLiteral("Dijagnostika posle fiskalizacije nije zabelezena:\n\n") +
                       FromAnsi(reportFailure->what()));
}
