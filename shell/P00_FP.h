#pragma once
// The status window: the six status bytes of the printer's last reply as
// labelled check boxes. And the program's one command layer, which every
// window reaches the printer through.
#include "CommandLayer.h"
#include "FormBase.h"
#include "StatusFlags.h"

class Dialogs;
class QCheckBox;
class QGroupBox;
class QLineEdit;

class TFormFP : public TFormBase {
    Q_OBJECT
public:
    TFormFP(CommandLayer& fp, Dialogs& dialogs, QWidget* parent = nullptr);

    // Status window controls.
    QLineEdit* RecvData = nullptr;
    QLineEdit* RecvStatus = nullptr;
    QGroupBox* GroupStatus = nullptr;
    QGroupBox* GroupBajt[6] = {};
    QCheckBox* CheckBit(int byte, int bit) const;

protected:
    void FormShow() override;
    bool PreviewKey(QKeyEvent* e) override;

private:
    CommandLayer& fp_;
};

extern TFormFP* FormFP;

// The program's command layer. Its events are the windows': the alert
// window for the paper prompt and failed reads, the dialogs for the end of
// the run. SetAppPrinter puts another in its place (nullptr: the program's own).
CommandLayer& AppPrinter();
void SetAppPrinter(CommandLayer* layer);
CommandEvents& WindowCommandEvents();
// The settings' communication log of failed commands, for a layer's command object.
void UseCommLogSetting(CommandLayer& layer);
