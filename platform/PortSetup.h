#pragma once
// The serial port setup dialog ("Setup") and the list of ports it offers.
#include <QDialog>
#include <QString>
#include <vector>

#include "QtSerialPort.h"

class QComboBox;
class QPushButton;

// The line settings the dialog edits.
struct LineSettings {
    QString port = QStringLiteral("COM1");
    int baudRate = 19200;
    int dataBits = 8;
    int stopBits = 1;  // 1, 2, or 3 for one and a half
    char parity = 'N';  // N, E, O, M, S
    QtSerialPort::Flow flow = QtSerialPort::Flow::XonXoff;

    bool operator==(const LineSettings&) const = default;
};

// One entry of the port list: the name handed to the port and the text that
// tells it apart from the others.
struct PortChoice {
    QString name;
    QString label;
};

// The name of the virtual printer's port.
inline const QString SimPortName = QStringLiteral("sim");

// The ports the system reports, each with its description, serial number and,
// on Linux, stable /dev/serial/by-id path where there is one (that path is then
// the name, so the choice survives re-plugging), then the virtual printer.
std::vector<PortChoice> AvailablePortChoices(const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));

class ComSetupFrm : public QDialog {
    Q_OBJECT
public:
    explicit ComSetupFrm(QWidget* parent = nullptr);

    void SetPortChoices(const std::vector<PortChoice>& choices);
    void SetSettings(const LineSettings& settings);
    // What the dialog shows now; a typed port name is taken as it is.
    LineSettings Settings() const;

    QComboBox* CBPort = nullptr;
    QComboBox* CBBaudRate = nullptr;
    QComboBox* CBDataBits = nullptr;
    QComboBox* CBStopBits = nullptr;
    QComboBox* CBParity = nullptr;
    QComboBox* CBFlowControl = nullptr;
    QPushButton* ButtonOK = nullptr;
    QPushButton* ButtonCancel = nullptr;

private:
    std::vector<PortChoice> choices_;
    QString previousPort_;
};
