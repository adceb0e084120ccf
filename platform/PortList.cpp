/*
 * Turns the ports Qt reports into entries with a stable name. SystemPortCandidates copies each
 * QSerialPortInfo as it is. ListPorts maps each by-id link's resolved device node back to the link
 * and gives that link to the candidate whose node matches. PortLabel then builds the one-line text
 * from an entry. On non-Unix builds the map stays empty, so every entry's name is its portName.
 */
#include "PortList.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSerialPortInfo>
#include <QStringList>

std::vector<PortCandidate> SystemPortCandidates()
{
    std::vector<PortCandidate> out;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo& info : ports)
        out.push_back({info.portName(), info.systemLocation(), info.description(), info.manufacturer(),
                       info.serialNumber()});
    return out;
}

std::vector<PortEntry> ListPorts(const std::vector<PortCandidate>& candidates, const QString& byIdDir)
{
    QMap<QString, QString> byId;
#ifdef Q_OS_UNIX
    // by-id links point at the device nodes; map each node to its stable name.
    const QDir dir(byIdDir);
    for (const QFileInfo& link : dir.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        byId.insert(QFileInfo(link.absoluteFilePath()).canonicalFilePath(), link.absoluteFilePath());
#else
    // Windows keeps a COM name for each adapter; that name is the stable one.
    Q_UNUSED(byIdDir);
#endif
    std::vector<PortEntry> out;
    for (const PortCandidate& c : candidates) {
        const QString node = QFileInfo(c.systemLocation).canonicalFilePath();
        PortEntry e;
        e.portName = c.portName;
        e.device = c.systemLocation;
        // An empty canonical path means the location could not be resolved; the location as
        // reported is then looked up, which a resolved by-id key rarely equals, so byId usually
        // stays empty.
        e.byId = byId.value(node.isEmpty() ? c.systemLocation : node);
        e.name = e.byId.isEmpty() ? c.portName : e.byId;
        e.description = c.description;
        e.manufacturer = c.manufacturer;
        e.serialNumber = c.serialNumber;
        out.push_back(e);
    }
    return out;
}

QString PortLabel(const PortEntry& p)
{
    QStringList details;
    if (!p.description.isEmpty())
        details << p.description;
    // The manufacturer is left out when the description already names it. For example, the
    // description "FTDI FT232R" with manufacturer "FTDI" gives only "FTDI FT232R".
    if (!p.manufacturer.isEmpty() && !p.description.contains(p.manufacturer))
        details << p.manufacturer;
    if (!p.serialNumber.isEmpty())
        details << QStringLiteral("s/n ") + p.serialNumber;
    QString label = p.portName;
    if (!details.isEmpty())
        label += QStringLiteral(" - ") + details.join(QStringLiteral(", "));
    if (!p.byId.isEmpty())
        label += QStringLiteral(" [") + p.byId + QStringLiteral("]");
    return label;
}
