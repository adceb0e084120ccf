#include "P00_FP.h"

#include "P00_clock.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Codepage.h"
#include "Dialogs.h"
#include "P00_YellowMsg.h"
#include "Settings.h"

TFormFP* FormFP = nullptr;

namespace {

// Captions of the status flags, by byte and bit; the group caption heads each byte.
const char* const groupCaptions[6] = {"0 - General", "1 - General", "2 - General",
                                      "3 - Switches", "4 - FiscalMemory", "5 - FiscalMem"};
const char* const flagCaptions[6][6] = {
    {"#SyntaxError", "#InvalidCmd", "DateTime Not Set", "Display Not Conn", "#PrintingMech", "GeneralError#"},
    {"MathOverflow", "#ExecDisable", "#EmergencyClr", "#3 NotUsed", "#RamDestroyed", "CoverOpen"},
    {"#NoPaper", "PaperNearEnd", "NoPaperJrnl", "FiscReceiptOpen", "PapNearEndJrnl", "NonFiscOpen"},
    {"1-AutoCut", "Jrnl 100% height", "TransparentDsp", "Baud Low", "4 NotUsed", "5 NotUsed"},
    {"*FMWriteError", "1 NotUsed", "NoFModule", "FMem <50", "*FMemFull", "FMemAll*"},
    {"*FMemRO", "FMemFrmt", "*2 NotUsed", "IsFiscalized", "TaxProgramm", "SerialProgramm"},
};
const int groupLeft[6] = {8, 143, 278, 413, 548, 683};

TFormYellowMsg& Alert()
{
    return AlertWindow();
}

// The leading decimal number of a text, 0 when there is none.
int LeadingInt(const char* text)
{
    // strtol, not atoi: a number too large for an int is clamped, not undefined.
    const long v = std::strtol(text, nullptr, 10);
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// A decimal text as currency: fixed point with four decimals (x 10000).
// Not a number: the platform's conversion error.
long long StrToCurrency(const AnsiString& text)
{
    std::size_t b = text.find_first_not_of(' ');
    std::size_t e = text.find_last_not_of(' ');
    const AnsiString t = b == AnsiString::npos ? AnsiString() : text.substr(b, e - b + 1);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    long long whole = 0;
    int digits = 0;
    for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
        whole = whole * 10 + (t[i] - '0');
        if (whole > 922337203685477LL)
            throw EConvertError("'" + text + "' is not a valid floating point value");
    }
    long long fraction = 0;
    int scale = 1000;
    if (i < t.size() && (t[i] == '.' || t[i] == ',')) {
        for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i, ++digits) {
            if (scale > 0)
                fraction += (t[i] - '0') * scale;
            scale /= 10;
        }
    }
    if (digits == 0 || i != t.size())
        throw EConvertError("'" + text + "' is not a valid floating point value");
    const long long value = whole * 10000 + fraction;
    return negative ? -value : value;
}

// Currency divided by 100, rounded to the fourth decimal (half away from zero).
long long CurrencyPercent(long long value)
{
    return value >= 0 ? (value + 50) / 100 : -((-value + 50) / 100);
}

}  // namespace

const char* StatusFlagCaption(int byte, int bit)
{
    return byte >= 0 && byte < 6 && bit >= 0 && bit < 6 ? flagCaptions[byte][bit] : "";
}

const char* StatusGroupCaption(int byte)
{
    return byte >= 0 && byte < 6 ? groupCaptions[byte] : "";
}

// The toolkit's own background behind the flags.
TFormFP::TFormFP(QWidget* parent) : TFormBase(parent, 11, QColor())
{
    setObjectName(QStringLiteral("FormFP"));
    setWindowTitle(QStringLiteral("Status"));
    resize(822, 201);
    // Outer limits 830..838 x 228..239 leave this much play to the client area.
    setMinimumSize(822, 201);
    setMaximumSize(830, 212);
    // The communication log of failed commands, when the settings name one.
    FPCmd.CommLog.Path = QFile::encodeName(AppSettings().commLogPath).toStdString();

    RecvData = new QLineEdit(this);
    RecvData->setObjectName(QStringLiteral("RecvData"));
    RecvData->setReadOnly(true);
    RecvData->hide();
    RecvStatus = new QLineEdit(this);
    RecvStatus->setObjectName(QStringLiteral("RecvStatus"));
    RecvStatus->setReadOnly(true);
    RecvStatus->hide();

    GroupStatus = new QGroupBox(QStringLiteral("FP550 Status"), this);
    GroupStatus->setObjectName(QStringLiteral("GroupStatus"));
    GroupStatus->setGeometry(0, 0, 822, 201);
    GroupStatus->setEnabled(false);  // the flags are shown, not edited
    // ... but read as easily as enabled ones.
    QPalette readable = GroupStatus->palette();
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        readable.setColor(QPalette::Disabled, role, readable.color(QPalette::Active, role));
    GroupStatus->setPalette(readable);
    for (int byte = 0; byte < 6; ++byte) {
        auto* group = new QGroupBox(QString::fromLatin1(groupCaptions[byte]), GroupStatus);
        group->setObjectName(QStringLiteral("GroupBajt") + QString::number(byte));
        group->setGeometry(groupLeft[byte], 32, 132, 137);
        GroupBajt[byte] = group;
        for (int bit = 0; bit < 6; ++bit) {
            auto* box = new QCheckBox(QString::fromLatin1(flagCaptions[byte][bit]), group);
            box->setObjectName(byte == 0 ? QStringLiteral("CheckBit0") + QString::number(bit)
                                         : QStringLiteral("CheckBox") + QString::number(6 * (byte - 1) + bit + 1));
            box->setGeometry(8, 20 + 16 * bit, 120, 16);
        }
    }
}

bool TFormFP::PreviewKey(QKeyEvent*)
{
    return true;  // nothing here takes keys but Esc
}

QCheckBox* TFormFP::CheckBit(int byte, int bit) const
{
    // The byte groups are GroupStatus's children in byte order, the check
    // boxes each group's children in bit order.
    const auto boxes = GroupBajt[byte]->findChildren<QCheckBox*>(Qt::FindDirectChildrenOnly);
    return boxes.value(bit);
}

void TFormFP::FormShow()
{
    RecvData->setText(FromAnsi(FPCmd.GetReply()));
    QString status;
    for (int i = 0; i < 6; ++i)
        status += QStringLiteral("%1").arg(FPCmd.GetStatus(i), 2, 16, QLatin1Char('0')).toUpper();
    RecvStatus->setText(status);
    if (status.size() != 12)
        return;
    for (int byte = 0; byte < 6; ++byte) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            const QChar c = status[2 * byte + k];
            int digit = 0;
            if (c >= '0' && c <= '9')
                digit = c.unicode() - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c.unicode() - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c.unicode() - 'A' + 10;
            value = value * 16 + digit;
        }
        for (int bit = 0; bit < 6; ++bit)
            CheckBit(byte, bit)->setChecked((value >> bit) & 1);
    }
}

// ---- runner ----

void TFormFP::RunCommand(int cmd, const AnsiString& data, const AnsiString& title)
{
    LastCmd = cmd;
    LastData = data;
    try {
        FPCmd.ExecuteStr(std::to_string(cmd), data);
        if (FPCmd.GetError() == 0)
            return;
        if (IsPaperOut() && WaitForPaper())
            return;
    } catch (const EPortLost& e) {
        // The port itself went away under the exchange: the printer is as
        // lost as a silent one, and the message says so under the title.
        LinkLostText = FromAnsi(title) + QStringLiteral("\n") + ExceptionText(e);
        AppDialogs().Terminate();
        throw Exception(LinkLostText.toStdString(), Exception::Text::Utf8);
    }
    const AnsiString message = title + "\n" + FPCmd.GetErrorText();
    // A printer that no longer answers cannot be worked with: the run ends
    // once the message below has been shown.
    if (IsLinkError()) {
        LinkLostText = FromAnsi(message);
        AppDialogs().Terminate();
    }
    throw Exception(message);
}

bool TFormFP::IsPaperOut() const
{
    const int e = FPCmd.GetError();
    return e == 98 || e == 99;
}

bool TFormFP::IsLinkError() const
{
    const int e = FPCmd.GetError();
    return e == 3 || e == 4 || e == 5 || e == 7;
}

bool TFormFP::WaitForPaper()
{
    // As many rounds as it takes: each one waits for the user to replace the
    // paper. Once the end of the run has been asked for, no prompt is shown
    // any more, so there is no one to wait for: the command fails as it is.
    while (IsPaperOut() && !AppDialogs().TerminateRequested()) {
        Alert().ShowMsg(3);
        FPCmd.ExecuteStr(std::to_string(LastCmd), LastData);
    }
    return FPCmd.GetError() == 0;
}

// ---- named commands ----

void TFormFP::OpenFiscalReceipt()
{
    RunCommand(48, "1;0582,1",
               "Komanda 48 - Otvaranje racuna\n\nVerovatno u stampacu sifra kasira NIJE '0582'!\n\n"
               "Pozovite servisera da uradi reset i vrati sifru na '0582'!\n");
}
void TFormFP::CloseFiscalReceipt() { RunCommand(56, "", "Komanda 56 - Zatvaranje racuna"); }
void TFormFP::CloseNonFiscalReceipt() { RunCommand(39, "", "Komanda 39 - Zatvaranje nefiskalnog racuna"); }
void TFormFP::ReadDeviceInfo() { RunCommand(90, "1", "Komanda 90"); }
void TFormFP::ReadPib() { RunCommand(99, "", "Komanda 99"); }
void TFormFP::ReadStatusW() { RunCommand(74, "W", "Komanda 74"); }
void TFormFP::ReadDateTime() { RunCommand(62, "", "Komanda 62"); }
void TFormFP::ReadTaxGroups() { RunCommand(83, "", "Komanda 83"); }
void TFormFP::FeedReceiptPaper() { RunCommand(44, "1,1", "Komanda 44 - Pomeranje BON papira"); }
void TFormFP::FeedJournalPaper() { RunCommand(44, "1,2", "Komanda 44 - Pomeranje ZURNAL papira"); }
void TFormFP::CutPaper() { RunCommand(45, "", "Komanda 45 - Secenje papira"); }
void TFormFP::OpenDrawer(int n) { RunCommand(106, std::to_string(n), "Komanda 106 - Otvaranje fioke"); }
void TFormFP::DisplayUpper(const AnsiString& text) { RunCommand(47, text, "Komanda 47 - Display gore"); }
void TFormFP::DisplayLower(const AnsiString& text) { RunCommand(35, text, "Komanda 35 - Display dole"); }
void TFormFP::ReadReceiptStatus() { RunCommand(76, "T", "Komanda 76"); }
void TFormFP::ReadReceiptInfo() { RunCommand(103, "", "Komanda 103"); }
void TFormFP::CloseDay() { RunCommand(69, "0A", "Komanda 69 - Zatvaranje dana neuspesno"); }
void TFormFP::PrintStateReport(const AnsiString& opt)
{
    RunCommand(69, opt, "Komanda 69 - Stampa preseka stanja " + opt);
}
void TFormFP::ProgramArticle(const AnsiString& data) { RunCommand(107, data, "Komanda 107 - Dupli naziv"); }
void TFormFP::ReadArticleInfo() { RunCommand(107, "I", "Komanda 107I"); }
void TFormFP::PrintSoldArticles(char c)
{
    RunCommand(111, AnsiString(1, c), "Komanda 111 - Artikli prodati u danu");
}
void TFormFP::PrintDiagnostic() { RunCommand(71, "", "Komanda 71 - Diagnostika stampaca"); }
void TFormFP::PrintPeriodicReport(const AnsiString& a, const AnsiString& b)
{
    RunCommand(79, a + "," + b, "Komanda 79 - Periodican izvestaj");
}
void TFormFP::PrintFMReport(const AnsiString& a, const AnsiString& b, const AnsiString& c)
{
    RunCommand(73, a + "," + b + "," + c, "Komanda 73 - Izvestaj fiskalne memorije");
}
void TFormFP::ShiftTime(const AnsiString& data) { RunCommand(60, data, "Komanda 60 - Pomeranje vremena za 1 sat"); }

// ---- value reads ----

AnsiString TFormFP::GetIbfm()
{
    try {
        ReadDeviceInfo();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return AnsiString();
    }
    return FPCmd.GetField(4);
}

AnsiString TFormFP::GetPib()
{
    try {
        ReadPib();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return AnsiString();
    }
    return AnsiString(FPCmd.GetField(0)).substr(0, 9);
}

AnsiString TFormFP::GetFirmware()
{
    ReadDeviceInfo();
    AnsiString firmware = FPCmd.GetField(0);
    return firmware + "," + FPCmd.GetField(1);
}

AnsiString TFormFP::GetTaxGroups()
{
    try {
        ReadTaxGroups();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return "000000000";
    }
    return FPCmd.GetField(1);
}

int TFormFP::GetArticleCount()
{
    try {
        ReadArticleInfo();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return -1;
    }
    return LeadingInt(FPCmd.GetField(2));
}

TDateTime TFormFP::GetPrinterDateTime()
{
    try {
        ReadDateTime();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return 0;
    }
    // A reply without all six numbers, or with numbers that make no date
    // and time, gives the zero value.
    return PrinterClockToDateTime(FPCmd.GetReply());
}

int TFormFP::GetReceiptState()
{
    try {
        ReadReceiptStatus();
    } catch (const Exception& e) {
        Alert().ShowText(ExceptionText(e));
        return 0;
    }
    ReceiptCount = LeadingInt(FPCmd.GetField(1));
    ReceiptAmount1 = CurrencyPercent(StrToCurrency(FPCmd.GetField(2)));
    ReceiptAmount2 = CurrencyPercent(StrToCurrency(FPCmd.GetField(3)));
    switch (LeadingInt(FPCmd.GetField(0))) {
    case 0:
        return ReceiptCount == 0 && ReceiptAmount1 == 0 && ReceiptAmount2 == 0 ? 1 : 2;
    case 1:
        try {
            ReadReceiptInfo();
        } catch (const Exception& e) {
            Alert().ShowText(ExceptionText(e));
            return 0;
        }
        return LeadingInt(FPCmd.GetField(0)) == 1 ? 3 : 4;
    default:
        return 0;
    }
}

bool TFormFP::IsReceiptClear()
{
    return GetReceiptState() == 1;
}

bool TFormFP::IsDisplayConnected()
{
    try {
        ReadDateTime();
    } catch (const Exception&) {
        // Not reported: after a failed exchange every flag is clear, so the
        // display counts as connected.
    }
    return FPCmd.GetStatusBit(0, 3) == 0;
}
