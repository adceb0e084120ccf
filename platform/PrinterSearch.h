#pragma once
// Finds fiscal printers on the serial ports by itself. Every candidate port is
// probed at the same time as the others, in a thread of its own with a port
// object of its own (never a command layer's link and its sequence), with the
// read-only device-information request only, at 19200 and then 57600 baud,
// one attempt each with a short wait and its own sequence byte, so a late
// answer is reported at the speed of the probe it answers. A port that
// another program holds (open, a lock file, a lock) is reported with its
// holder and gets nothing.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "JobProgress.h"
#include "PortDiagnosis.h"

struct PortProbe {
    enum class Outcome {
        Found,    // a well-formed reply frame: a printer
        Silent,   // nothing came back at either speed
        Garbage,  // bytes came back, never a reply frame
        Busy,     // another program holds the port
        Denied,   // the port exists but cannot be opened (permissions, not a terminal, ...)
        Missing,  // no such device
        Skipped,  // the search was stopped before this port was probed
    };
    QString port;            // the candidate as named (a stable /dev/serial/by-id name when there is one)
    QString device;          // the device opened (symbolic links resolved)
    Outcome outcome = Outcome::Missing;
    int baud = 0;            // the speed it answered at (Found)
    QByteArray firmware;     // reply fields 0 and 1 joined by "," (code page 1250)
    QByteArray ibfm;         // reply field 4; its first two bytes are code page 1251 model letters
    QString model;           // "FP-600 (SG)", ... from the letters; empty when they are unknown
    QStringList holders;     // Busy: programs holding the port ("minicom (pid 1234)"), when visible
    QString reason;          // Busy, Denied: the explanation the port dialog gives
    QByteArray received;     // Garbage: the first bytes that came back (for the report)
    QList<int> tried;        // the speeds probed, in order (a stop may come before the second)
};

// The model list text for an IBFM's first two bytes, for every model that
// has letters of its own (a GP-550 too, though it is not fiscalized here);
// empty for other letters.
QString ModelFromIbfm(const QByteArray& ibfm);

// The ports to try: the stable /dev/serial/by-id names first, then every other
// serial port the system lists, then the configured port ("sim" and "auto"
// are no ports). One device reached under two names is tried once.
QStringList PrinterSearchCandidates(const QString& configuredPort);
// The names in their order, each device once: a later name of a device
// already named (a /dev/serial/by-id link and its device) is dropped.
QStringList DistinctPorts(const QStringList& names);

// The command-90 request frame the probe sends at the given sequence byte.
QByteArray ProbeRequestFrame(unsigned char seq);

// Probes the candidates side by side and returns one result per candidate,
// in the candidates' order. The progress object is told how many ports are
// done; after a stop request nothing more is sent (a probe under way ends its
// short wait, ports not yet probed are Skipped) and it returns with what is known.
// A busy or refused port's reason names the port again as advice says.
std::vector<PortProbe> SearchPrinters(const QStringList& candidates, JobProgress* progress = nullptr,
                                      PortAdvice advice = PortAdvice::MainWindow);

// What a result says, in one Serbian line ("/dev/ttyUSB0: FP-600 (SG) na 57600 bauda ...").
QString DescribeProbe(const PortProbe& p);
