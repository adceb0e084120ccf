#pragma once
// The serial ports of this machine as the "Setup" dialog and `fpctl ports`
// list them: each with the stable /dev/serial/by-id path where there is one,
// so that a choice survives re-plugging the adapter.
#include <QString>
#include <vector>

// A port as the system reports it.
struct PortCandidate {
    QString portName;        // "ttyUSB0", "COM3"
    QString systemLocation;  // "/dev/ttyUSB0"
    QString description;
    QString manufacturer;
    QString serialNumber;
};

struct PortEntry {
    QString name;    // what to open: the by-id path when there is one, else portName
    QString portName;
    QString device;  // systemLocation
    QString byId;    // stable path, empty when there is none
    QString description;
    QString manufacturer;
    QString serialNumber;
};

// What QSerialPortInfo reports now.
std::vector<PortCandidate> SystemPortCandidates();
// candidates with their stable paths: a link in byIdDir that resolves to a
// candidate's device node names it (on Windows the COM name is the stable one).
std::vector<PortEntry> ListPorts(const std::vector<PortCandidate>& candidates,
                                 const QString& byIdDir = QStringLiteral("/dev/serial/by-id"));
// "ttyUSB0 - FT232R USB UART, FTDI, s/n A10K1 [/dev/serial/by-id/...]"
QString PortLabel(const PortEntry& port);
