#include "P00_FP.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "Codepage.h"
#include "Dialogs.h"
#include "P00_YellowMsg.h"
#include "Settings.h"

TFormFP* FormFP = nullptr;

namespace {

// The windows' side of the command layer: the alert window for the paper
// prompt and failed reads, the dialogs for the end of the run.
class WindowEvents : public CommandEvents {
public:
    void PaperOut() override { AlertWindow().ShowMsg(3); }
    void Alert(const Exception& e) override { AlertWindow().ShowText(ExceptionText(e)); }
    void EndRun() override { AppDialogs().Terminate(); }
    bool EndRequested() const override { return AppDialogs().TerminateRequested(); }
};

CommandLayer* appPrinter = nullptr;

}  // namespace

CommandEvents& WindowCommandEvents()
{
    static WindowEvents events;
    return events;
}

TFormYellowMsg& AlertWindow()
{
    if (!FormYellowMsg)
        FormYellowMsg = new TFormYellowMsg(AppPrinter(), AppDialogs());
    return *FormYellowMsg;
}

CommandLayer& AppPrinter()
{
    if (!appPrinter) {
        static CommandLayer own(WindowCommandEvents());
        UseCommLogSetting(own);
        appPrinter = &own;
    }
    return *appPrinter;
}

void UseCommLogSetting(CommandLayer& layer)
{
    // Empty when the settings name none: nothing is logged.
    layer.SetCommLogPath(QFile::encodeName(AppSettings().commLogPath).toStdString());
}

void SetAppPrinter(CommandLayer* layer)
{
    appPrinter = layer;
}

namespace {

const int groupLeft[6] = {8, 143, 278, 413, 548, 683};

}  // namespace

// The toolkit's own background behind the flags.
TFormFP::TFormFP(CommandLayer& fp, Dialogs& /*dialogs*/, QWidget* parent)
    : TFormBase(parent, {"FormFP", "Status", {822, 201}, FormFrame::Border::Free}, 11, QColor()), fp_(fp)
{
    // Outer limits 830..838 x 228..239 leave this much play to the client area.
    setMinimumSize(822, 201);
    setMaximumSize(830, 212);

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
        auto* group = new QGroupBox(QString::fromLatin1(StatusGroupCaption(byte)), GroupStatus);
        group->setObjectName(QStringLiteral("GroupBajt") + QString::number(byte));
        group->setGeometry(groupLeft[byte], 32, 132, 137);
        GroupBajt[byte] = group;
        for (int bit = 0; bit < 6; ++bit) {
            auto* box = new QCheckBox(QString::fromLatin1(StatusFlagCaption(byte, bit)), group);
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
    const CommandLayer& fp = fp_;
    RecvData->setText(FromAnsi(fp.ReplyText()));
    QString status;
    for (int i = 0; i < 6; ++i)
        status += QStringLiteral("%1").arg(fp.StatusByte(i), 2, 16, QLatin1Char('0')).toUpper();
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

