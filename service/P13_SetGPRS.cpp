/*
 * Collects a mobile operator and a PIN, then configures the printer's GPRS modem. ConfigureModem
 * reads the access data from the application settings on every click. It stops at the first
 * refusal from CheckModemConfig or problem from CheckGprsSettings, before anything is sent. Only
 * when both checks pass does it send the configuration through fp_, write one journal entry and
 * show the result. FormShow resets the operator to the first item and empties the PIN at every
 * showing.
 */
#include "P13_SetGPRS.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "Codepage.h"
#include "CommandLayer.h"
#include "Dialogs.h"
#include "DigitsOnly.h"
#include "GprsJobs.h"
#include "Guard.h"
#include "KeyPreview.h"
#include "Look.h"
#include "Settings.h"
#include "VisitJournal.h"

TFormSetGPRS* FormSetGPRS = nullptr;

namespace {

// Each array slot is indexed by the GprsOperator value cast to int. The settings are read anew on
// each call, so an edited settings file takes effect without reopening the window.
GprsAccess AccessFromSettings()
{
    const AppSettingsData& s = AppSettings();
    GprsAccess a;
    a.apnUser[static_cast<int>(GprsOperator::MTS)] = ToAnsi(s.gprsMtsUser);
    a.apnPassword[static_cast<int>(GprsOperator::MTS)] = ToAnsi(s.gprsMtsPassword);
    a.apnUser[static_cast<int>(GprsOperator::TELENOR)] = ToAnsi(s.gprsTelenorUser);
    a.apnPassword[static_cast<int>(GprsOperator::TELENOR)] = ToAnsi(s.gprsTelenorPassword);
    a.apnUser[static_cast<int>(GprsOperator::VIP)] = ToAnsi(s.gprsVipUser);
    a.apnPassword[static_cast<int>(GprsOperator::VIP)] = ToAnsi(s.gprsVipPassword);
    a.serverUser = ToAnsi(s.gprsUser);
    a.serverPassword = ToAnsi(s.gprsPassword);
    a.addressA = ToAnsi(s.gprsAddressA);
    a.addressB = ToAnsi(s.gprsAddressB);
    return a;
}

// The server addresses are this installation's settings: say which key to fill in.
QString NoAddressText(const char* key)
{
    // %1 is the settings key and %2 the settings file path. For example, NoAddressText("addressB")
    // names "[gprs] addressB".
    return QStringLiteral("Adresa servera nije zadata ili nije ispravna IPv4 adresa!\n\n"
                          "Upisite je u podesavanja: [gprs] %1\n(%2)")
        .arg(QLatin1String(key), DefaultSettingsPath());
}

}  // namespace

TFormSetGPRS::TFormSetGPRS(CommandLayer& fp, Dialogs& dialogs, QWidget* parent)
    : TFormBase(parent, {"FormSetGPRS", "Config GPRS", {260, 270}}), fp_(fp), dialogs_(dialogs)
{
    RGOperater = new QGroupBox(QStringLiteral("Operater"), this);
    RGOperater->setObjectName(QStringLiteral("RGOperater"));
    RGOperater->setGeometry(24, 12, 212, 110);
    RGOperaterItems = new QButtonGroup(RGOperater);
    auto* items = new QVBoxLayout(RGOperater);
    const char* names[] = {"MTS", "TELENOR", "VIP"};
    // Each button's id is its loop index, which is also its place in names. OperaterIndex returns
    // that id, and ConfigureModem casts it to GprsOperator.
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(names[i]), RGOperater);
        item->setObjectName(QStringLiteral("RGOperater%1").arg(i));
        RGOperaterItems->addButton(item, i);
        items->addWidget(item);
    }

    LEPINLabel = new QLabel(QStringLiteral("PIN code"), this);
    LEPINLabel->setObjectName(QStringLiteral("LEPINLabel"));
    LEPINLabel->setGeometry(24, 134, 212, 20);
    LEPIN = new QLineEdit(this);
    LEPIN->setObjectName(QStringLiteral("LEPIN"));
    LEPIN->setGeometry(24, 156, 100, 28);
    DigitsOnly(LEPIN, 4);
    LEPINLabel->setBuddy(LEPIN);
    LEPIN->setAccessibleName(QStringLiteral("PIN code"));

    ButtonConfig = new QPushButton(QStringLiteral("Config"), this);
    ButtonConfig->setObjectName(QStringLiteral("ButtonConfig"));
    ButtonConfig->setGeometry(24, 206, 212, 41);
    ButtonConfig->setFont(Look::Font(16, true));
    connect(ButtonConfig, &QPushButton::clicked, this, Guarded([this](bool) { ButtonConfigClick(); }));
    // Checking item 0 here means a button is checked before the window is ever shown.
    SetOperaterIndex(0);
}

int TFormSetGPRS::OperaterIndex() const
{
    // checkedId is -1 when no button is checked.
    return RGOperaterItems->checkedId();
}

void TFormSetGPRS::SetOperaterIndex(int index)
{
    // An index with no button is ignored, and the current choice stays checked.
    if (QAbstractButton* item = RGOperaterItems->button(index))
        item->setChecked(true);
}

void TFormSetGPRS::FormShow()
{
    SetOperaterIndex(0);
    LEPIN->clear();
    // The form reads from the top: the operator, then the PIN, then "Config".
    RGOperaterItems->checkedButton()->setFocus();
}

void TFormSetGPRS::ButtonConfigClick()
{
    ConfigureModem();
}

void TFormSetGPRS::ConfigureModem()
{
    const int index = OperaterIndex();
    // An id outside the operator range falls back to 0, so -1 selects MTS.
    const GprsOperator op = static_cast<GprsOperator>(index >= 0 && index < GprsOperatorCount ? index : 0);
    const AnsiString pin = ToAnsi(LEPIN->text());
    const GprsAccess access = AccessFromSettings();
    // The refusals come from one returned value, and each refusal returns before anything is sent
    // to the printer.
    switch (CheckModemConfig(op, pin, access)) {
    case GprsRefusal::NoPin: dialogs_.Information(QStringLiteral("Niste uneli PIN code!")); return;
    case GprsRefusal::NoAddressA: dialogs_.Warning(NoAddressText("addressA")); return;
    case GprsRefusal::NoAddressB: dialogs_.Warning(NoAddressText("addressB")); return;
    case GprsRefusal::None:
        break;
    }
    // A non-empty key marks a settings problem, and the warning names that key.
    const GprsSettingProblem problem = CheckGprsSettings(op, AppSettings());
    if (!problem.key.isEmpty()) {
        dialogs_.Warning(GprsSettingText(problem, DefaultSettingsPath()));
        return;
    }
    // TELENOR sends no PIN: whatever was typed is erased.
    if (op == GprsOperator::TELENOR)
        LEPIN->clear();
    // This point is reached only when both checks have passed.
    const ModemOutcome outcome = SendModemConfig(fp_, ModemConfigData(op, pin, access));
    const QString failure = ModemFailureText(outcome, QStringLiteral("konfigurisan"));
    // The journal names the operator by the text of the button for op, which is the fallback
    // operator when the id was out of range.
    RecordVisit(QStringLiteral("Konfigurisanje GPRS-a (") + RGOperaterItems->button(static_cast<int>(op))->text() +
                    QLatin1Char(')'),
                VisitOutcomeOf(outcome),
                VisitDetail(failure));
    // An empty failure text means the configuration succeeded.
    if (!failure.isEmpty()) {
        dialogs_.Error(failure);
        return;
    }
    dialogs_.Information(QStringLiteral("GPRS konfigurisan!"));
}
