#include "QtSerialPort.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <algorithm>
#include <cstring>

#include <QFileInfo>
#include <QStringList>

#include "CommTrace.h"
#include "Exception.h"
#include "JobProgress.h"
#include "LinkContext.h"
#include "P00_fpsend.h"
#include "PortDiagnosis.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace {

// Most USB serial adapters hold received bytes up to 16 ms before passing
// them on, a delay on every reply that can double the time of a walk over
// short frames. Low-latency mode passes them on at once where the driver
// has it; a driver that refuses (a pseudo-terminal does) is left as it is.
bool AskLowLatency(QSerialPort& serial)
{
#ifdef Q_OS_LINUX
    const int fd = static_cast<int>(serial.handle());
    serial_struct ss {};
    if (fd < 0 || ::ioctl(fd, TIOCGSERIAL, &ss) != 0)
        return false;
    if (!(ss.flags & ASYNC_LOW_LATENCY)) {
        ss.flags |= ASYNC_LOW_LATENCY;
        if (::ioctl(fd, TIOCSSERIAL, &ss) != 0 || ::ioctl(fd, TIOCGSERIAL, &ss) != 0)
            return false;
    }
    return (ss.flags & ASYNC_LOW_LATENCY) != 0;
#else
    (void)serial;
    return false;
#endif
}

// The device a name reaches: a /dev/serial/by-id link and the device it
// points to are one port, to the lock files and locks as to the holder
// check. A name that reaches nothing is opened as given, to fail with the
// facility's own message.
QString RealDevice(const QString& path)
{
#ifdef Q_OS_UNIX
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
#endif
    return path;
}

[[noreturn]] void Held(const QString& path)
{
    throw EPortError(QStringLiteral("port je zauzet u drugom programu (%1)").arg(path).toStdString(),
                     Exception::Text::Utf8);
}

}  // namespace

QtSerialPort::QtSerialPort(std::string port, int baud) : port_(std::move(port)), baud_(baud) {}

QtSerialPort::~QtSerialPort()
{
    Close();
}

std::string QtSerialPort::DevicePath(const std::string& name)
{
#ifdef Q_OS_WIN
    return name;
#else
    if (name.empty() || name.find('/') != std::string::npos)
        return name;
    return "/dev/" + name;
#endif
}

void QtSerialPort::Open()
{
    Close();
    const QString path = QString::fromStdString(DevicePath(port_));
    const QString device = RealDevice(path);
    // Another program's port gets nothing, not even the open (which may
    // switch its modem lines): an open descriptor, a lock file or a lock,
    // as the printer search looks.
    if (!PortHolders(device).isEmpty())
        Held(path);
    auto serial = std::make_unique<QSerialPort>();
    serial->setPortName(device);
    serial->setBaudRate(baud_);
    serial->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
    serial->setStopBits(stopBits == 2 ? QSerialPort::TwoStop
                                      : stopBits == 3 ? QSerialPort::OneAndHalfStop : QSerialPort::OneStop);
    switch (parity) {
    case 'E': serial->setParity(QSerialPort::EvenParity); break;
    case 'O': serial->setParity(QSerialPort::OddParity); break;
    case 'M': serial->setParity(QSerialPort::MarkParity); break;
    case 'S': serial->setParity(QSerialPort::SpaceParity); break;
    default: serial->setParity(QSerialPort::NoParity); break;
    }
    serial->setFlowControl(flow == Flow::XonXoff  ? QSerialPort::SoftwareControl
                           : flow == Flow::RtsCts ? QSerialPort::HardwareControl
                                                  : QSerialPort::NoFlowControl);
    serial->setReadBufferSize(0);  // Qt's buffer; the driver's own queue is the line's
    if (!serial->open(QIODevice::ReadWrite))
        throw EPortError(serial->errorString().toStdString() + " (" + DevicePath(port_) + ")", Exception::Text::Utf8);
    // The serial programs' lock on the device itself, taken before anything
    // is written: a second opening under another name finds it.
    if (!LockOpenedPort(*serial)) {
        serial->close();
        Held(path);
    }
    serial->setDataTerminalReady(true);
    if (flow != Flow::RtsCts)
        serial->setRequestToSend(false);
    const bool lowLatency = AskLowLatency(*serial);
    if (FrameTrace* const trace = Link() ? Link()->Trace() : nullptr)
        trace->Remark("port " + DevicePath(port_) + " otvoren, " + std::to_string(baud_) +
                      " bd; niska latencija: " + (lowLatency ? "da" : "ne (drajver je ne podrzava)"));
    serial_ = std::move(serial);
}

void QtSerialPort::Close()
{
    if (serial_) {
        if (serial_->isOpen()) {
            serial_->setDataTerminalReady(false);
            serial_->close();
        }
        serial_.reset();
    }
}

bool QtSerialPort::Connected() const
{
    return serial_ && serial_->isOpen();
}

void QtSerialPort::ClearBuffer(bool input, bool output)
{
    if (!Connected())
        throw EPortError("Port nije otvoren!");
    QSerialPort::Directions d;
    if (input) {
        d |= QSerialPort::Input;
        // What Qt has already pulled from the driver counts as received too.
        serial_->readAll();
    }
    if (output)
        d |= QSerialPort::Output;
    if (!serial_->clear(d))
        Lost();
}

void QtSerialPort::Lost()
{
    const QString reason = serial_->errorString();
    // Closed, so that the next command opens it afresh and says plainly
    // when the device is no longer there.
    Close();
    throw EPortLost(QStringLiteral("Port %1 je nestao ili je prestao da radi - proverite kabl i USB adapter!\n\n(%2)")
                        .arg(QString::fromStdString(port_), reason)
                        .toStdString(),
                    Exception::Text::Utf8);
}

int QtSerialPort::Write(const void* buffer, int count)
{
    if (!Connected())
        throw EPortError("Port nije otvoren!");
    const qint64 n = serial_->write(static_cast<const char*>(buffer), count);
    if (n < 0)
        Lost();
    QDeadlineTimer deadline(WriteTotalMs(count));
    while (serial_->bytesToWrite() > 0) {
        // In short waits: a printer holding the line with XOFF keeps a frame
        // of 200 bytes back for 21 s, and a stop request must end that too.
        const qint64 wait = std::min<qint64>(std::max<qint64>(deadline.remainingTime(), 0), FPStopCheckMs);
        serial_->clearError();
        if (!serial_->waitForBytesWritten(static_cast<int>(wait))) {
            if (serial_->error() != QSerialPort::NoError && serial_->error() != QSerialPort::TimeoutError)
                Lost();
            if (serial_->error() != QSerialPort::TimeoutError || deadline.hasExpired() ||
                (Link() && Link()->StopRequested()))
                break;
            continue;
        }
        if (deadline.hasExpired())
            break;
    }
    // Earlier bytes leave Qt's queue first, so what is still queued is this
    // call's tail; bytes of earlier calls never count as written by this one.
    const qint64 unsent = std::min<qint64>(n, serial_->bytesToWrite());
    return static_cast<int>(n - unsent);
}

int QtSerialPort::Read(void* buffer, int count)
{
    if (!Connected())
        throw EPortError("Port nije otvoren!");
    char* out = static_cast<char*>(buffer);
    int got = 0;
    QDeadlineTimer total(ReadTotalMs(count));
    while (got < count) {
        if (serial_->bytesAvailable() > 0) {
            const qint64 n = serial_->read(out + got, count - got);
            if (n < 0)
                Lost();
            got += static_cast<int>(n);
            continue;
        }
        qint64 wait = total.remainingTime();
        // Between two bytes the line may pause at most the interval time-out.
        if (got > 0)
            wait = std::min<qint64>(wait, ReadIntervalMs);
        if (wait <= 0)
            break;
        if (!serial_->waitForReadyRead(static_cast<int>(wait))) {
            if (serial_->error() != QSerialPort::NoError && serial_->error() != QSerialPort::TimeoutError)
                Lost();
            break;
        }
    }
    return got;
}

void QtSerialPort::SetBaudRate(int rate)
{
    baud_ = rate;
    if (serial_)
        serial_->setBaudRate(rate);
}
