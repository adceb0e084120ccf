/*
 * Builds the "Setup" dialog and the port list it offers. Each combo box item pairs display text
 * with a data value: the port name, the baud number, a stop-bit code, a parity letter or a flow
 * enum as an int. Settings reads the values back from that data, not from the text. SetPortChoices
 * fills the port list, and SetSettings can only select a port that list already holds; any other
 * port is shown as typed text. SetSettings also records the port it was given, which Settings
 * falls back on when the field is emptied.
 */
#include "PortSetup.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include "AccessibleCombo.h"
#include "PortList.h"

std::vector<PortChoice> AvailablePortChoices(const QString& byIdDir)
{
    std::vector<PortChoice> out;
    for (const PortEntry& port : ListPorts(SystemPortCandidates(), byIdDir))
        out.push_back({port.name, PortLabel(port)});
    // The virtual printer goes after every system port, so it is always the last choice.
    out.push_back({SimPortName, QStringLiteral("sim - virtuelni printer (bez štampača)")});
    return out;
}

namespace {
// Only the offered rates; SetSettings appends any other rate it is given.
const int baudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};

struct ParityChoice {
    char code;
    const char* text;
};
const ParityChoice parities[] = {
    {'N', "Bez parnosti"}, {'O', "Neparna"}, {'E', "Parna"}, {'M', "Mark (1)"}, {'S', "Space (0)"}};

QComboBox* Combo(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

void SelectData(QComboBox* box, const QVariant& value)
{
    // When the value is not in the box, the current selection is left as it was.
    const int i = box->findData(value);
    if (i >= 0)
        box->setCurrentIndex(i);
}
}  // namespace

ComSetupFrm::ComSetupFrm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ComSetupFrm"));
    setWindowTitle(QStringLiteral("Setup"));

    CBPort = Combo(this, "CBPort");
    CBPort->setEditable(true);
    // Typed text never becomes an item, so Settings finds no item matching it and takes it as a
    // port name or path.
    CBPort->setInsertPolicy(QComboBox::NoInsert);
    CBPort->setMinimumContentsLength(28);
    CBPort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    CBBaudRate = Combo(this, "CBBaudRate");
    for (int rate : baudRates)
        CBBaudRate->addItem(QString::number(rate), rate);

    CBDataBits = Combo(this, "CBDataBits");
    for (int bits = 5; bits <= 8; ++bits)
        CBDataBits->addItem(QString::number(bits), bits);

    CBStopBits = Combo(this, "CBStopBits");
    CBStopBits->addItem(QStringLiteral("1"), 1);
    // One and a half stop bits is stored as 3, the code LineSettings uses for it.
    CBStopBits->addItem(QStringLiteral("1.5"), 3);
    CBStopBits->addItem(QStringLiteral("2"), 2);

    CBParity = Combo(this, "CBParity");
    for (const auto& p : parities)
        CBParity->addItem(QString::fromLatin1(p.text), QChar::fromLatin1(p.code));

    CBFlowControl = Combo(this, "CBFlowControl");
    // The Flow value is stored as an int, and Settings casts it back.
    CBFlowControl->addItem(QStringLiteral("Softverska (XON/XOFF)"), static_cast<int>(QtSerialPort::Flow::XonXoff));
    CBFlowControl->addItem(QStringLiteral("Hardverska (RTS/CTS)"), static_cast<int>(QtSerialPort::Flow::RtsCts));
    CBFlowControl->addItem(QStringLiteral("Bez kontrole toka"), static_cast<int>(QtSerialPort::Flow::None));

    // Alt+letter reaches each choice; the combo box carries its label's
    // words as its name, so a screen reader says what the value is for.
    auto* form = new QFormLayout;
    const struct {
        const char* caption;
        QComboBox* box;
    } rows[] = {{"&Port", CBPort},           {"&Baud rate", CBBaudRate}, {"&Data bits", CBDataBits},
                {"&Stop bits", CBStopBits}, {"P&arity", CBParity},      {"&Flow control", CBFlowControl}};
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.caption), this);
        // For example, the port box's label is named "LabelCBPort".
        label->setObjectName(QStringLiteral("Label") + row.box->objectName());
        label->setBuddy(row.box);
        // The box name drops the mnemonic marker: "P&arity" becomes "Parity".
        NameCombo(row.box, QString::fromLatin1(row.caption).remove(QLatin1Char('&')));
        form->addRow(label, row.box);
    }

    ButtonOK = new QPushButton(QStringLiteral("OK"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ButtonOK);
    buttons->addWidget(ButtonCancel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);

    // The dialog only chooses line settings and sends nothing, so Enter
    // takes the choice (OK) wherever the focus is, and Esc leaves it
    // (QDialog's own). Enter on the focused Cancel still cancels.
    ButtonOK->setDefault(true);
    ButtonCancel->setAutoDefault(true);
}

void ComSetupFrm::SetPortChoices(const std::vector<PortChoice>& choices)
{
    // clear() also empties the edit field, so whatever is shown is put back after the list is
    // rebuilt.
    const QString typed = CBPort->currentText();
    choices_ = choices;
    CBPort->clear();
    for (const PortChoice& c : choices_)
        CBPort->addItem(c.label, c.name);
    CBPort->setEditText(typed);
}

void ComSetupFrm::SetSettings(const LineSettings& s)
{
    previousPort_ = s.port;
    // findData matches the item data, the name to open such as a by-id path, not the long label.
    const int i = CBPort->findData(s.port);
    if (i >= 0) {
        CBPort->setCurrentIndex(i);
    } else {
        // With no current item, Settings cannot match a label and takes this text as the port.
        CBPort->setCurrentIndex(-1);
        CBPort->setEditText(s.port);
    }
    // An unlisted rate such as 14400 is appended so SelectData can select it. It stays in the list
    // for later calls.
    if (CBBaudRate->findData(s.baudRate) < 0)
        CBBaudRate->addItem(QString::number(s.baudRate), s.baudRate);
    SelectData(CBBaudRate, s.baudRate);
    SelectData(CBDataBits, s.dataBits);
    SelectData(CBStopBits, s.stopBits);
    SelectData(CBParity, QChar::fromLatin1(s.parity));
    SelectData(CBFlowControl, static_cast<int>(s.flow));
}

LineSettings ComSetupFrm::Settings() const
{
    LineSettings s;
    // Suppose the item "ttyUSB0 - FT232R USB UART [/dev/serial/by-id/x]" is shown unchanged: the
    // port is that item's data, /dev/serial/by-id/x. If that label is edited, the shown text no
    // longer equals the item text, so the trimmed text itself becomes the port.
    const int i = CBPort->currentIndex();
    const QString text = CBPort->currentText().trimmed();
    // A listed port shows its long label; anything else is a typed name or path.
    if (i >= 0 && CBPort->itemText(i) == CBPort->currentText())
        s.port = CBPort->itemData(i).toString();
    else
        s.port = text;
    if (s.port.isEmpty())  // an emptied field keeps the port there was
        s.port = previousPort_;
    s.baudRate = CBBaudRate->currentData().toInt();
    s.dataBits = CBDataBits->currentData().toInt();
    s.stopBits = CBStopBits->currentData().toInt();
    // The parity QChar goes back to the single letter LineSettings keeps, such as 'N'.
    s.parity = CBParity->currentData().toChar().toLatin1();
    // The int stored in the item becomes the Flow value again.
    s.flow = static_cast<QtSerialPort::Flow>(CBFlowControl->currentData().toInt());
    return s;
}
