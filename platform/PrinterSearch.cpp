#include "PrinterSearch.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSet>
#include <QThread>
#include <atomic>
#include <cstring>
#include <condition_variable>
#include <mutex>
#include <iterator>
#include <memory>

#include "Codepage.h"
#include "FPModels.h"
#include "PortDiagnosis.h"
#include "Protocol.h"
#include "QtSerialPort.h"
#include "WireFrame.h"

namespace {

// The speeds printers use, the common one first, each probed with its own
// sequence byte: a slow printer's late answer to the first probe, arriving
// while the second is awaited, is told by its sequence byte and reported at
// the speed it answered, not at the speed of the probe under way.
struct SearchSpeed {
    int baud;
    unsigned char seq;
};
// Not 0x20, the sequence byte of the run's first exchange: a printer must
// never take that exchange for a repeat of a probe.
constexpr SearchSpeed SearchSpeeds[] = {{19200, 0x7F}, {57600, 0x7E}};
constexpr int SpeedCount = static_cast<int>(std::size(SearchSpeeds));
// A printer answers command 90 within tens of milliseconds; waiting longer
// for the first byte only makes a search over silent ports slow.
constexpr int FirstByteMs = 250;
// The whole reply (about 80 bytes: 42 ms at 19200) must be in by then; a
// line that keeps sending noise is given up at this bound.
constexpr int ReplyMs = 400;
const char* const ProbeData = "1";

using Scan = WireFrame::Scan;

// Looks for a well-formed command-90 reply frame to one of the first
// `probes` probes in what came back (which one: answered); bytes before a
// 0x01 (a printer's stray bytes) and broken frames are skipped.
Scan FindReply(const QByteArray& in, int probes, QByteArray& data, int& answered)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.constData());
    bool incomplete = false;
    for (answered = 0; answered < probes; ++answered) {
        WireFrame::Reply r;
        const WireFrame::Scan scan = WireFrame::FindReply(bytes, static_cast<int>(in.size()),
                                                          SearchSpeeds[answered].seq, Cmd::DeviceInfo, r);
        incomplete = incomplete || scan == WireFrame::Scan::Incomplete;
        if (scan != WireFrame::Scan::Frame)
            continue;
        data = QByteArray(reinterpret_cast<const char*>(r.data), r.dataLen);
        // The reply is a text: it ends at a NUL as the command object reads it.
        const qsizetype nul = data.indexOf('\0');
        if (nul >= 0)
            data.truncate(nul);
        return Scan::Frame;
    }
    return incomplete ? Scan::Incomplete : Scan::None;
}

QByteArray Field(const QList<QByteArray>& fields, int i)
{
    return i < fields.size() ? fields[i] : QByteArray();
}

class Prober {
public:
    Prober(PortProbe& result, const std::atomic<bool>& stop, PortAdvice advice)
        : p_(result), stop_(stop), advice_(advice)
    {
    }

    void Run()
    {
        const QString path = QString::fromStdString(QtSerialPort::DevicePath(p_.port.toStdString()));
#ifdef Q_OS_WIN
        // A COM port is no file: it exists when it opens (an open that finds
        // no such port says Missing below), listed by Windows or not.
        p_.device = path;
#else
        const QFileInfo info(path);
        if (!info.exists()) {
            p_.outcome = PortProbe::Outcome::Missing;
            p_.device = path;
            return;
        }
        // The device's own name, so that lock files agree with other programs'.
        p_.device = info.canonicalFilePath();
#endif
        if (stop_) {
            p_.outcome = PortProbe::Outcome::Skipped;
            return;
        }
        QSerialPort serial;
        serial.setPortName(p_.device);
        serial.setBaudRate(SearchSpeeds[0].baud);
        serial.setDataBits(QSerialPort::Data8);
        serial.setParity(QSerialPort::NoParity);
        serial.setStopBits(QSerialPort::OneStop);
        // An unknown device may send XOFF; it must not hold the probe's frame.
        serial.setFlowControl(QSerialPort::NoFlowControl);
        // Another program's port gets nothing, not even the open (which may
        // switch its modem lines): an open descriptor, a lock file or a lock.
        if (const QStringList holders = PortHolders(p_.device); !holders.isEmpty()) {
            Held(holders);
            return;
        }
        // Qt opens exclusively (a lock file and TIOCEXCL) and fails on a port
        // that another program has locked.
        if (!serial.open(QIODevice::ReadWrite)) {
            OpenFailed(serial);
            return;
        }
        // A lock taken since the look above: nothing is written.
        if (!LockOpenedPort(serial)) {
            serial.close();
            Held(PortHolders(p_.device));
            return;
        }
        serial.setDataTerminalReady(true);
        serial.setRequestToSend(false);

        p_.outcome = PortProbe::Outcome::Silent;
        bool probed = false;
        for (int k = 0; k < SpeedCount; ++k) {
            if (stop_)
                break;
            probed = true;
            p_.tried << SearchSpeeds[k].baud;
            if (Probe(serial, k))
                break;
        }
        if (!probed)
            p_.outcome = PortProbe::Outcome::Skipped;
        serial.setDataTerminalReady(false);
        serial.close();
    }

private:
    // Held by another program (holders: who, when that is visible).
    void Held(const QStringList& holders)
    {
        PortFacts facts = GatherPortFacts(p_.device);
        if (!holders.isEmpty())
            facts.holders = holders;
        p_.outcome = PortProbe::Outcome::Busy;
        p_.holders = facts.holders;
        p_.reason = ExplainOpenFailure(facts, QString(), advice_);
    }

    void OpenFailed(QSerialPort& serial)
    {
        const QString message = serial.errorString();
        const QSerialPort::SerialPortError error = serial.error();
        const PortFacts facts = GatherPortFacts(p_.device);
        if (!facts.exists || error == QSerialPort::DeviceNotFoundError) {
            p_.outcome = PortProbe::Outcome::Missing;
            return;
        }
        p_.holders = facts.holders;
        p_.reason = ExplainOpenFailure(facts, message, advice_);
        // Refused although this user may open it: someone has it locked.
        const bool busy = !facts.holders.isEmpty() ||
                          (facts.terminal && facts.accessible && error == QSerialPort::PermissionError);
        p_.outcome = busy ? PortProbe::Outcome::Busy : PortProbe::Outcome::Denied;
    }

    // One attempt at speed k; true when a printer answered this probe or
    // (late) an earlier one.
    bool Probe(QSerialPort& serial, int k)
    {
        // A late but whole answer to the earlier probe, in just before this
        // one goes out, still counts for the earlier probe's speed.
        QByteArray data;
        int answered = 0;
        serial.waitForReadyRead(0);
        if (k > 0 && FindReply(serial.readAll(), k, data, answered) == Scan::Frame) {
            Found(SearchSpeeds[answered].baud, data);
            return true;
        }
        serial.setBaudRate(SearchSpeeds[k].baud);
        // What the earlier probe left (noise, a cut reply) must not be read
        // as part of this one's answer.
        serial.clear();
        serial.readAll();
        const QByteArray frame = ProbeRequestFrame(SearchSpeeds[k].seq);
        if (serial.write(frame) != frame.size())
            return false;
        QDeadlineTimer total(ReplyMs);
        QDeadlineTimer first(FirstByteMs);
        while (serial.bytesToWrite() > 0 && !total.hasExpired())
            if (!serial.waitForBytesWritten(static_cast<int>(total.remainingTime())))
                break;

        QByteArray in;
        for (;;) {
            in += serial.readAll();
            const Scan scan = FindReply(in, k + 1, data, answered);
            if (scan == Scan::Frame) {
                Found(SearchSpeeds[answered].baud, data);
                return true;
            }
            // Nothing yet: wait for the first byte; something: the rest of the
            // reply, as long as the line keeps sending.
            const qint64 wait = in.isEmpty() ? first.remainingTime() : total.remainingTime();
            if (wait <= 0 || !serial.waitForReadyRead(static_cast<int>(wait)))
                break;
        }
        if (!in.isEmpty()) {
            // A printer at the other speed sounds like this too, so the
            // other speed is still tried; after it the device gets nothing more.
            p_.outcome = PortProbe::Outcome::Garbage;
            if (p_.received.isEmpty())
                p_.received = in.left(32);
        }
        return false;
    }

    void Found(int baud, const QByteArray& data)
    {
        const QList<QByteArray> fields = data.split(',');
        p_.outcome = PortProbe::Outcome::Found;
        p_.baud = baud;
        p_.firmware = Field(fields, 0) + ',' + Field(fields, 1);
        p_.ibfm = Field(fields, 4);
        p_.model = ModelFromIbfm(p_.ibfm);
        p_.received.clear();
    }

    PortProbe& p_;
    const std::atomic<bool>& stop_;
    PortAdvice advice_;
};

}  // namespace

QString ModelFromIbfm(const QByteArray& ibfm)
{
    // The IBFM's first two bytes (Cyrillic, code page 1251) name the model.
    for (const FPModelInfo& m : FPModels)
        if (m.ibfmLetters && ibfm.startsWith(QByteArray(m.ibfmLetters, 2)))
            return QString::fromLatin1(m.listText);
    return {};
}

QByteArray ProbeRequestFrame(unsigned char seq)
{
    unsigned char f[16];
    const int size =
        WireFrame::EncodeRequest(f, seq, Cmd::DeviceInfo, ProbeData, static_cast<int>(std::strlen(ProbeData)));
    return QByteArray(reinterpret_cast<const char*>(f), size);
}

QStringList DistinctPorts(const QStringList& names)
{
    QStringList out;
    QSet<QString> devices;
    for (const QString& name : names) {
        const QString path = QString::fromStdString(QtSerialPort::DevicePath(name.toStdString()));
        const QString device = QFileInfo(path).canonicalFilePath();
        const QString key = device.isEmpty() ? path : device;
        if (devices.contains(key))
            continue;
        devices.insert(key);
        out << name;
    }
    return out;
}

QStringList PrinterSearchCandidates(const QString& configuredPort)
{
    QStringList names;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        names << link.absoluteFilePath();
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    const QString configured = configuredPort.trimmed();
    if (!configured.isEmpty() && configured.compare(QLatin1String("sim"), Qt::CaseInsensitive) != 0 &&
        configured.compare(QLatin1String("auto"), Qt::CaseInsensitive) != 0)
        names << configured;
    return DistinctPorts(names);
}

std::vector<PortProbe> SearchPrinters(const QStringList& candidates, JobProgress* progress, PortAdvice advice)
{
    std::vector<PortProbe> results(static_cast<std::size_t>(candidates.size()));
    std::atomic<bool> stop{false};
    std::mutex m;
    std::condition_variable cv;
    int done = 0;
    // QThreads, not bare threads: the port objects want a thread with an
    // event dispatcher, although they are used blocking.
    std::vector<std::unique_ptr<QThread>> threads;
    threads.reserve(results.size());
    for (std::size_t i = 0; i < results.size(); ++i) {
        results[i].port = candidates[static_cast<qsizetype>(i)];
        threads.emplace_back(QThread::create([&, i] {
            Prober(results[i], stop, advice).Run();
            std::lock_guard<std::mutex> lock(m);
            ++done;
            cv.notify_all();
        }));
        threads.back()->start();
    }
    const int total = static_cast<int>(results.size());
    {
        std::unique_lock<std::mutex> lock(m);
        while (done < total) {
            const int now = done;
            if (progress) {
                lock.unlock();
                // The window's stop button is looked at between two waits; a
                // probe under way finishes its short wait, then sends nothing.
                if (!progress->Step(now, total, "Port"))
                    stop = true;
                lock.lock();
            }
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return done != now; });
        }
    }
    for (auto& t : threads)
        t->wait();
    if (progress)
        progress->Report(total, total, "Port");
    return results;
}

QString DescribeProbe(const PortProbe& p)
{
    using O = PortProbe::Outcome;
    switch (p.outcome) {
    case O::Found:
        return QStringLiteral("%1: %2 na %3 bauda (firmver %4, IBFM %5)")
            .arg(p.port, p.model.isEmpty() ? QStringLiteral("štampač nepoznatog modela") : p.model)
            .arg(p.baud)
            .arg(FromAnsi(p.firmware.toStdString()),
                 p.ibfm.isEmpty() ? QStringLiteral("nije upisan")
                                  : FromCp1251(p.ibfm.left(2).toStdString()) + FromAnsi(p.ibfm.mid(2).toStdString()));
    case O::Silent:
        // Stopped after the first speed: the other was never tried.
        if (p.tried.size() == 1)
            return QStringLiteral("%1: ne odgovara na %2 bauda (pretraga je prekinuta pre provere na %3)")
                .arg(p.port)
                .arg(p.tried[0])
                .arg(p.tried[0] == SearchSpeeds[0].baud ? SearchSpeeds[1].baud : SearchSpeeds[0].baud);
        return QStringLiteral("%1: ne odgovara ni na 19200 ni na 57600 bauda").arg(p.port);
    case O::Garbage: return QStringLiteral("%1: odgovara, ali ne kao štampač").arg(p.port);
    case O::Busy:
        return p.holders.isEmpty()
                   ? QStringLiteral("%1: zauzet u drugom programu").arg(p.port)
                   : QStringLiteral("%1: zauzet, drži ga %2").arg(p.port, p.holders.join(QStringLiteral(", ")));
    case O::Denied: return QStringLiteral("%1: ne može da se otvori").arg(p.port);
    case O::Missing: return QStringLiteral("%1: ne postoji").arg(p.port);
    case O::Skipped: return QStringLiteral("%1: nije proveren (pretraga je prekinuta)").arg(p.port);
    }
    return p.port;
}
