#pragma once
// The main window's port component: the serial line on a real port, or the
// virtual printer when the port is named "sim". It keeps the line settings
// the setup dialog edits and explains a port that cannot be opened.
#include <functional>
#include <memory>
#include <string>

#include "PortSetup.h"
#include "QtSerialPort.h"
#include "SerialPort.h"

class Dialogs;

class RoutedPort : public SerialPort {
public:
    using SimFactory = std::function<std::unique_ptr<SerialPort>()>;

    explicit RoutedPort(std::string port = "COM1", int baud = 19200);
    ~RoutedPort() override;

    void Open() override;
    void Close() override;
    bool Connected() const override;
    std::string Port() const override { return port_; }
    void SetPort(const std::string& name) override { port_ = name; }
    void ClearBuffer(bool input, bool output) override;
    int Write(const void* buffer, int count) override;
    int Read(void* buffer, int count) override;
    void SetBaudRate(int rate) override;
    int BaudRate() const override { return baud_; }
    std::int64_t NowMs() const override;
    // The line is the real port's or the virtual printer's: both serve the link.
    void Serve(const LinkContext* link) override;

    LineSettings Settings() const;
    void Apply(const LineSettings& settings);

    // The modal "Setup" dialog; OK applies the choices, Cancel changes nothing.
    // Returns whether OK was chosen.
    bool ShowSetupDialog(Dialogs& dialogs);

    // What the port named "sim" connects to (made at its first opening and
    // kept, so the printer remembers what it was told). The default is the
    // virtual printer in real time.
    void SetSimFactory(SimFactory factory) { simFactory_ = std::move(factory); }
    // The virtual printer's port once it exists, else nullptr.
    SerialPort* SimPortIfAny() const { return sim_.get(); }

private:
    SerialPort& Active() const;

    std::string port_;
    int baud_;
    QtSerialPort qt_;
    std::unique_ptr<SerialPort> sim_;
    SimFactory simFactory_;
    SerialPort* active_ = nullptr;  // the port last opened
};
