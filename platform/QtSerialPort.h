#pragma once
// The production serial line: QSerialPort used in blocking mode, with the
// line settings and time-outs the frame exchange relies on.
#include <QByteArray>
#include <memory>
#include <string>

#include "SerialPort.h"

class QSerialPort;

class QtSerialPort : public SerialPort {
public:
    explicit QtSerialPort(std::string port = "COM1", int baud = 19200);
    ~QtSerialPort() override;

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

    // Line settings the setup dialog may change; Open applies them.
    int dataBits = 8;
    int stopBits = 1;        // 1 or 2 (3 = one and a half)
    char parity = 'N';       // N, E, O, M, S
    enum class Flow { XonXoff, RtsCts, None } flow = Flow::XonXoff;

    // "COM1" on Windows; on Linux a bare name means that device under /dev,
    // a path is taken as it is.
    static std::string DevicePath(const std::string& name);

private:
    // The open port failed under an exchange: closes it and throws EPortLost.
    [[noreturn]] void Lost();

    std::string port_;
    int baud_;
    std::unique_ptr<QSerialPort> serial_;
};
