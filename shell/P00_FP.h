#pragma once
// The status window and, on the same class, the printer command layer:
// named commands with one error policy (paper out: replace and repeat; lost
// link: end the run; anything else: a titled exception) and the value reads.
#include "AnsiString.h"
#include "DateTime.h"
#include "Exception.h"
#include "FormBase.h"
#include "P00_fpcommand.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

class TFormFP : public TFormBase {
    Q_OBJECT
public:
    explicit TFormFP(QWidget* parent = nullptr);

    FPCommand00 FPCmd;
    std::int32_t LastCmd = 0;
    AnsiString LastData;
    std::int32_t ReceiptCount = 0;
    long long ReceiptAmount1 = 0;  // currency: fixed point, four decimals (x 10000)
    long long ReceiptAmount2 = 0;
    // The message of the command that lost the printer and so ended the run;
    // empty while the link holds.
    QString LinkLostText;

    // Runner and its predicates.
    void RunCommand(int cmd, const AnsiString& data, const AnsiString& title);
    bool IsPaperOut() const;
    bool IsLinkError() const;
    bool WaitForPaper();

    // Named commands.
    void OpenFiscalReceipt();
    void CloseFiscalReceipt();
    void CloseNonFiscalReceipt();
    void ReadDeviceInfo();
    void ReadPib();
    void ReadStatusW();
    void ReadDateTime();
    void ReadTaxGroups();
    void FeedReceiptPaper();
    void FeedJournalPaper();
    void CutPaper();
    void OpenDrawer(int n);
    void DisplayUpper(const AnsiString& text);
    void DisplayLower(const AnsiString& text);
    void ReadReceiptStatus();
    void ReadReceiptInfo();
    void CloseDay();
    void PrintStateReport(const AnsiString& opt);
    void ProgramArticle(const AnsiString& data);
    void ReadArticleInfo();
    void PrintSoldArticles(char c);
    void PrintDiagnostic();
    void PrintPeriodicReport(const AnsiString& a, const AnsiString& b);
    void PrintFMReport(const AnsiString& a, const AnsiString& b, const AnsiString& c);
    void ShiftTime(const AnsiString& data);

    // Value reads: on failure they show the message in the alert window and
    // return their neutral value.
    AnsiString GetIbfm();
    AnsiString GetPib();
    AnsiString GetFirmware();      // exceptions pass to the caller
    AnsiString GetTaxGroups();
    int GetArticleCount();
    TDateTime GetPrinterDateTime();
    int GetReceiptState();
    bool IsReceiptClear();
    bool IsDisplayConnected();

    // Status window controls.
    QLineEdit* RecvData = nullptr;
    QLineEdit* RecvStatus = nullptr;
    QGroupBox* GroupStatus = nullptr;
    QGroupBox* GroupBajt[6] = {};
    QCheckBox* CheckBit(int byte, int bit) const;

protected:
    void FormShow() override;
    bool PreviewKey(QKeyEvent* e) override;
};

extern TFormFP* FormFP;

// The caption of status flag (byte, bit) and of each byte's group, as the
// status window shows them; "" outside 0..5.
const char* StatusFlagCaption(int byte, int bit);
const char* StatusGroupCaption(int byte);
