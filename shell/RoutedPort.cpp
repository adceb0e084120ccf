/*
 * Routes every SerialPort call to the port last opened: the Qt serial port, or the virtual printer
 * when the name equals SimPortName. simFactory_ makes the virtual printer at its first opening,
 * and it is kept, so later openings reach the same one. Between Close and a successful Open,
 * active_ is null, and Read, Write and ClearBuffer throw through Active().
 */
#include "RoutedPort.h"

#include "Busy.h"
#include "Dialogs.h"
#include "Codepage.h"
#include "Exception.h"
#include "PortDiagnosis.h"
#include "SimPort.h"

RoutedPort::RoutedPort(std::string port, int baud) : port_(std::move(port)), baud_(baud), qt_(port_, baud)
{
    // The default; SetSimFactory replaces it, which matters only before the first sim opening.
    simFactory_ = [] {
        // Real waits and bytes paced at the line speed: it behaves like a printer on a cable.
        auto port = std::make_unique<fpsim::SimPort>(fpsim::SimPort::Timing::RealTime);
        port->SetPacing(true);
        return port;
    };
}

RoutedPort::~RoutedPort()
{
    Close();
}

void RoutedPort::Open()
{
    BusyUntilIdle();
    // Closing first drops the previous port, so a failed opening leaves none active.
    Close();
    if (QString::fromStdString(port_) == SimPortName) {
        if (!sim_) {
            sim_ = simFactory_();
            // A new virtual printer is handed the link now, since earlier Serve calls reached only
            // existing ports.
            sim_->Serve(Link());
        }
        sim_->SetBaudRate(baud_);
        sim_->Open();
        active_ = sim_.get();
        return;
    }
    qt_.SetPort(port_);
    qt_.SetBaudRate(baud_);
    try {
        qt_.Open();
    } catch (const EPortError& e) {
        // The facility's own words rarely say what to do about it.
        const QString device = QString::fromStdString(QtSerialPort::DevicePath(port_));
        const QString facility = ExceptionText(e);
        // The error is rethrown with an explanation built from the device's facts and the original
        // text.
        throw EPortError(ExplainOpenFailure(GatherPortFacts(device), facility).toStdString(), Exception::Text::Utf8);
    }
    active_ = &qt_;
}

void RoutedPort::Serve(const LinkContext* link)
{
    SerialPort::Serve(link);
    qt_.Serve(link);
    if (sim_)
        sim_->Serve(link);
}

void RoutedPort::Close()
{
    if (active_)
        active_->Close();
    active_ = nullptr;
}

bool RoutedPort::Connected() const
{
    return active_ && active_->Connected();
}

SerialPort& RoutedPort::Active() const
{
    if (!active_)
        throw EPortError("Port nije otvoren!");
    return *active_;
}

void RoutedPort::ClearBuffer(bool input, bool output)
{
    // Every attempt of an exchange starts here; the windows block until it ends.
    BusyUntilIdle();
    Active().ClearBuffer(input, output);
}

int RoutedPort::Write(const void* buffer, int count)
{
    return Active().Write(buffer, count);
}

int RoutedPort::Read(void* buffer, int count)
{
    return Active().Read(buffer, count);
}

void RoutedPort::SetBaudRate(int rate)
{
    baud_ = rate;
    // The rate is kept for the next Open even when no port is open.
    if (active_)
        active_->SetBaudRate(rate);
}

std::int64_t RoutedPort::NowMs() const
{
    // With nothing open, the base class's clock answers.
    return active_ ? active_->NowMs() : SerialPort::NowMs();
}

LineSettings RoutedPort::Settings() const
{
    LineSettings s;
    s.port = QString::fromStdString(port_);
    s.baudRate = baud_;
    // Line framing comes from qt_ alone; the virtual printer's is not consulted.
    s.dataBits = qt_.dataBits;
    s.stopBits = qt_.stopBits;
    s.parity = qt_.parity;
    s.flow = qt_.flow;
    return s;
}

void RoutedPort::Apply(const LineSettings& s)
{
    // A new port name takes effect only at the next Open, while the rate reaches an open port at
    // once.
    port_ = s.port.toStdString();
    SetBaudRate(s.baudRate);
    qt_.dataBits = s.dataBits;
    qt_.stopBits = s.stopBits;
    qt_.parity = s.parity;
    qt_.flow = s.flow;
}

bool RoutedPort::ShowSetupDialog(Dialogs& dialogs)
{
    ComSetupFrm dialog;
    dialog.SetPortChoices(AvailablePortChoices());
    dialog.SetSettings(Settings());
    if (dialogs.ShowModal(dialog) != QDialog::Accepted)
        return false;
    Apply(dialog.Settings());
    return true;
}
