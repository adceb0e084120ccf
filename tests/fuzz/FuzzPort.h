#pragma once
// A line that delivers the fuzzer's bytes as the printer's answer, with a
// simulated clock so that silences and stray bytes cost no real time.
#include <cstdint>
#include <cstring>

#include "SerialPort.h"

class FuzzPort : public SerialPort {
public:
    const std::uint8_t* data = nullptr;
    std::size_t size = 0, pos = 0;
    std::int64_t now = 0;
    int writes = 0;

    void Open() override {}
    void Close() override {}
    bool Connected() const override { return true; }
    std::string Port() const override { return "fuzz"; }
    void SetPort(const std::string&) override {}
    void ClearBuffer(bool, bool) override {}
    int Write(const void*, int count) override
    {
        ++writes;
        return count;
    }
    int Read(void* buffer, int count) override
    {
        const std::size_t n = std::min<std::size_t>(count, size - pos);
        std::memcpy(buffer, data + pos, n);
        pos += n;
        // Each byte takes its time on the line; a short read waited its time-out.
        now += static_cast<std::int64_t>(n) * 60 + (n < static_cast<std::size_t>(count) ? ReadTotalMs(count) : 0);
        return static_cast<int>(n);
    }
    void SetBaudRate(int) override {}
    int BaudRate() const override { return 19200; }
    std::int64_t NowMs() const override { return now; }
};
