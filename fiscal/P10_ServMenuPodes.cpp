/*
 * The settings menu covers the hour shifts, the next inspection date and its report, turning the
 * logo off, loading the logo and the shop profile. Both inspection items work only when the
 * program model has gtp; otherwise they show the FP-600 notice. The handlers that talk to the
 * printer themselves catch its exceptions and show their text in an error box.
 */
#include "P10_ServMenuPodes.h"

#include <exception>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "P11_Logo.h"
#include "P13_SetGTP.h"
#include "ProfileWindow.h"
#include "ProgramModels.h"
#include "VisitJournal.h"

TFormServMenuPodes* FormServMenuPodes = nullptr;

namespace {
// This one notice is shared by both inspection items.
const QString onlyFP600 = QStringLiteral("Samo za FP-600!");
}  // namespace

TFormServMenuPodes::TFormServMenuPodes(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormMenuBase(fp, dialogs, parent)
{
    setObjectName(QStringLiteral("FormServMenuPodes"));
    setWindowTitle(QStringLiteral("Podešavanja"));
    AddItem(1, QStringLiteral("Predji na letnje ( + 1h )"), [this] { SummerTime(); });
    AddItem(2, QStringLiteral("Predji na zimsko ( - 1h )"), [this] { WinterTime(); });
    AddItem(3, QStringLiteral("Upiši sledeći GTP"), [this] { SetNextInspection(); });
    AddItem(4, QStringLiteral("Izveštaj o GTP"), [this] { InspectionReport(); });
    AddItem(5, QStringLiteral("Isključi grafički logo !"), [this] { LogoOff(); });
    AddItem(6, QStringLiteral("Učitaj grafički logo ( 432x96 px )"), [this] { ShowLogoWindow(); });
    AddItem(7, QStringLiteral("Profil prodavnice"), [this] { ShowProfileWindow(); });
}

void TFormServMenuPodes::ShiftHour(const char* data)
{
    // Data starting with '1' is recorded as the summer shift, and any other data as the winter
    // shift.
    const QString action = data[0] == '1' ? QStringLiteral("Pomeranje sata: letnje vreme (+1h)")
                                          : QStringLiteral("Pomeranje sata: zimsko vreme (-1h)");
    try {
        fp_.ShiftTime(data);
        RecordVisit(action, fp_);
    } catch (const std::exception& e) {
        // A failed shift is recorded too, before its error box, so the journal holds every
        // attempt.
        RecordVisit(action, fp_);
        dialogs_.Error(FromAnsi(e.what()));
    }
}

void TFormServMenuPodes::SummerTime()
{
    ShiftHour("1");
}

void TFormServMenuPodes::WinterTime()
{
    // "0" sets winter time; "1" in SummerTime sets summer time.
    ShiftHour("0");
}

void TFormServMenuPodes::SetNextInspection()
{
    if (!ProgramModel().gtp) {
        dialogs_.Information(onlyFP600);
        return;
    }
    dialogs_.ShowModal(*FormSetGTP);
}

void TFormServMenuPodes::InspectionReport()
{
    if (!ProgramModel().gtp) {
        dialogs_.Information(onlyFP600);
        return;
    }
    try {
        // The report on paper is the answer: a printer that refuses it
        // prints none, and no box is shown.
        (void)fp_.Send(Cmd::InspectionDate, "P");
    } catch (const std::exception& e) {
        // Send raises only for a port that is gone (could not be opened, or vanished).
        dialogs_.Error(FromAnsi(e.what()));
    }
}

void TFormServMenuPodes::LogoOff()
{
    SendResult sent;
    try {
        // If Send throws, only the error is shown: no visit is recorded.
        sent = fp_.Send(Cmd::HeaderLines, "L0");
    } catch (const std::exception& e) {
        dialogs_.Error(FromAnsi(e.what()));
        return;
    }
    // The attempt is recorded whether or not the printer accepted it.
    RecordVisit(QStringLiteral("Isključena štampa grafičkog loga"), sent);
    // The notice tells the technician the logo is off: only when it is.
    if (!sent.Ok()) {
        dialogs_.Error(QStringLiteral("Štampa grafičkog logo-a nije isključena!\n\n") + FromAnsi(sent.text));
        return;
    }
    dialogs_.Information(QStringLiteral("Štampa grafičkog logo-a isključena!"));
}

void TFormServMenuPodes::ShowLogoWindow()
{
    dialogs_.ShowModal(*FormLogo);
}

void TFormServMenuPodes::ShowProfileWindow()
{
    dialogs_.ShowModal(*FormProfile);
}
