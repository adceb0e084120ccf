#pragma once
// A serial port that counts the bytes crossing the line both ways, so a
// benchmark can compare its wall time with the wire time of those bytes.
#include <cstdint>
#include <string>

#include "SerialPort.h"

// Forwards everything to the line it wraps.
class CountingPort : public SerialPort {
public:
    explicit CountingPort(SerialPort& line) : line_(line) {}
    long long bytes = 0;

    void Open() override { line_.Open(); }
    void Close() override { line_.Close(); }
    bool Connected() const override { return line_.Connected(); }
    std::string Port() const override { return line_.Port(); }
    void SetPort(const std::string& name) override { line_.SetPort(name); }
    void ClearBuffer(bool input, bool output) override { line_.ClearBuffer(input, output); }
    int Write(const void* buffer, int count) override
    {
        const int n = line_.Write(buffer, count);
        bytes += n > 0 ? n : 0;
        return n;
    }
    int Read(void* buffer, int count) override
    {
        const int n = line_.Read(buffer, count);
        bytes += n > 0 ? n : 0;
        return n;
    }
    void SetBaudRate(int rate) override { line_.SetBaudRate(rate); }
    int BaudRate() const override { return line_.BaudRate(); }
    std::int64_t NowMs() const override { return line_.NowMs(); }
    void Serve(const LinkContext* link) override
    {
        SerialPort::Serve(link);
        line_.Serve(link);
    }

private:
    SerialPort& line_;
};
