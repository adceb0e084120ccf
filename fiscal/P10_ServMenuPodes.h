#pragma once
// The settings menu: summer and winter time, the next inspection date and
// its report, switching the graphic logo off, the logo window, and the
// shop profile window.
#include "P00_MenuBase.h"

class CommandLayer;
class Dialogs;

class TFormServMenuPodes : public TFormMenuBase {
    Q_OBJECT
public:
    TFormServMenuPodes(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // The item handlers, in item order.
    void SummerTime();
    void WinterTime();
    void SetNextInspection();
    void InspectionReport();
    void LogoOff();
    void ShowLogoWindow();
    void ShowProfileWindow();

private:
    void ShiftHour(const char* data);
};

extern TFormServMenuPodes* FormServMenuPodes;
