#pragma once
// Why a serial port could not be opened, in words a technician can act on:
// no such device, permission denied (not in the group that owns the
// device), or busy in another program.
#include <QString>
#include <QStringList>

class QSerialPort;

struct PortFacts {
    QString device;            // the path that was opened
    bool exists = true;
    bool terminal = true;      // a terminal device, which a serial port is
    QString kind;              // what the path is instead, when it is not one
    bool accessible = true;    // readable and writable by this process
    QString owningGroup;       // group that owns the device node
    QString user;
    bool groupListed = false;  // the user is a member of owningGroup in the group database ...
    bool groupActive = false;  // ... and this process already carries it (it needs a new login)
    QStringList holders;       // programs that have the device open or locked ("minicom (pid 1234)")
    QString owner;             // user that owns the device node
    bool groupMayOpen = true;  // the node's mode lets its group read and write it
    QStringList otherPorts;    // ports that do exist, to suggest
};

// Looks at the device node, the user's groups and the processes that hold it
// (POSIX; on Windows only whether Qt lists the COM port).
PortFacts GatherPortFacts(const QString& device);
// The programs that hold the device, each once ("minicom (pid 1234)"): an
// open descriptor in another process, a lock file of the serial programs'
// convention (LCK..name in the lock folders) of a living process other than
// this one, or a flock or fcntl lock. Linux; empty elsewhere (on Windows an
// exclusive open is the only lock).
QStringList PortHolders(const QString& device);
// Takes the advisory lock on an opened port that serial programs take;
// false when another open of the device holds it, so the caller must not
// use the port. Always true where there is no such lock (Windows).
bool LockOpenedPort(QSerialPort& port);
// Where the technician names the port again: the main window's key 1, or
// fpctl's --port.
enum class PortAdvice { MainWindow, CommandLine };
// The message for an open that failed with the facility's own message.
QString ExplainOpenFailure(const PortFacts& facts, const QString& facilityMessage,
                           PortAdvice advice = PortAdvice::MainWindow);
