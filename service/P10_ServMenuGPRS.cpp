#include "P10_ServMenuGPRS.h"

#include <QLocale>

#include "Clock.h"
#include "Dialogs.h"
#include "GprsJobs.h"
#include "P00_FP.h"
#include "P13_SetGPRS.h"

TFormServMenuGPRS* FormServMenuGPRS = nullptr;

TFormServMenuGPRS::TFormServMenuGPRS(QWidget* parent) : TFormMenuBase(parent)
{
    setObjectName(QStringLiteral("FormServMenuGPRS"));
    setWindowTitle(QStringLiteral("GPRS"));
    AddItem(1, QStringLiteral("Config GPRS"), [this] { ShowConfigWindow(); });
    AddItem(2, QStringLiteral("Inicijalizacija"), [this] { InitialiseModem(); });
    AddItem(3, QStringLiteral("Check signal (60 sec)"), [this] { CheckSignal(); });
}

void TFormServMenuGPRS::ShowConfigWindow()
{
    AppDialogs().ShowModal(*FormSetGPRS);
}

void TFormServMenuGPRS::InitialiseModem()
{
    ReinitModem(AppPrinter().FPCmd);
    if (IsLinkLost(AppPrinter().FPCmd.GetError())) {
        AppDialogs().Error(QStringLiteral("Stampac je prestao da se javlja - GPRS nije inicijalizovan!"));
        return;
    }
    AppDialogs().Information(QStringLiteral("GPRS inicijalizovan!"));
}

void TFormServMenuGPRS::CheckSignal()
{
    AppDialogs().Information(QStringLiteral("Ova operacija traje oko 60 sekundi!\n\nSacekajte."));
    SignalCheckResult result;
    const bool finished = AppDialogs().RunJob(QStringLiteral("Provera signala"), [&](JobProgress& progress) {
        result = CheckSignalJob(AppPrinter().FPCmd, progress, AppClock());
    });
    if (result.linkLost) {
        AppDialogs().Error(QStringLiteral("Stampac je prestao da se javlja - provera signala je prekinuta!"));
        return;
    }
    // A stopped check has no average to show; the modem has left sampling mode.
    if (!finished || result.stopped)
        return;
    AppDialogs().Information(QStringLiteral("Srednja vrednost jacine signala je: ") +
                             FormatSignalAverage(result.average, QLocale().decimalPoint()));
}
