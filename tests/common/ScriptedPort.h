#pragma once
// A serial port double that answers each written frame from a script, with
// simulated time: a silent line "waits" its time-outs instantly.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "SerialPort.h"

class ScriptedPort : public SerialPort {
public:
    struct Byte {
        std::uint8_t value;
        int delayMs;  // line time before this byte arrives
    };
    using Reply = std::vector<Byte>;

    // Replies handed out one per complete frame written, in order; when the
    // script runs out the line stays silent.
    std::deque<Reply> replies;
    std::vector<std::vector<std::uint8_t>> written;
    int shortWrites = 0;  // the next this many Write calls report one byte less
    int opens = 0;
    int clears = 0;
    std::int64_t now = 0;
    bool open = false;
    std::string name = "scripted";
    bool recordWrites = true;  // off where a test counts heap allocations

    ScriptedPort() { input_.reserve(1 << 16); }
    int baud = 19200;

    static Reply Bytes(const std::vector<std::uint8_t>& v, int delayMs = 0)
    {
        Reply r;
        for (auto b : v)
            r.push_back({b, delayMs});
        return r;
    }
    static Reply Silence() { return {}; }

    void Open() override { open = true; ++opens; }
    void Close() override { open = false; }
    bool Connected() const override { return open; }
    std::string Port() const override { return name; }
    void SetPort(const std::string& n) override { name = n; }
    void ClearBuffer(bool input, bool) override
    {
        ++clears;
        if (input) {
            input_.clear();
            pos_ = 0;
        }
    }
    int Write(const void* buffer, int count) override
    {
        if (shortWrites > 0) {
            --shortWrites;
            return count - 1;
        }
        auto p = static_cast<const std::uint8_t*>(buffer);
        if (recordWrites)
            written.emplace_back(p, p + count);
        if (!replies.empty()) {
            input_.assign(replies.front().begin(), replies.front().end());
            pos_ = 0;
            replies.pop_front();
        }
        return count;
    }
    int Read(void* buffer, int count) override
    {
        auto out = static_cast<std::uint8_t*>(buffer);
        int got = 0;
        std::int64_t total = ReadTotalMs(count);
        while (got < count) {
            const std::int64_t limit = got == 0 ? total : std::min<std::int64_t>(total, ReadIntervalMs);
            if (pos_ == input_.size() || input_[pos_].delayMs > limit) {
                now += limit;
                if (pos_ < input_.size())
                    input_[pos_].delayMs -= static_cast<int>(limit);
                return got;
            }
            now += input_[pos_].delayMs;
            total -= input_[pos_].delayMs;
            out[got++] = input_[pos_].value;
            ++pos_;
        }
        return got;
    }
    void SetBaudRate(int rate) override { baud = rate; }
    int BaudRate() const override { return baud; }
    std::int64_t NowMs() const override { return now; }

private:
    std::vector<Byte> input_;
    std::size_t pos_ = 0;
};

// Reply frames built from the frame tables, independently of FPSend.
inline std::vector<std::uint8_t> ReplyFrame(std::uint8_t seq, std::uint8_t cmd, const std::string& data,
                                            const std::vector<std::uint8_t>& status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80})
{
    std::vector<std::uint8_t> f{0x01, static_cast<std::uint8_t>(0x2B + data.size()), seq, cmd};
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(0x04);
    f.insert(f.end(), status.begin(), status.end());
    f.push_back(0x05);
    int sum = 0;
    for (std::size_t i = 1; i < f.size(); ++i)
        sum += f[i];
    for (int shift : {12, 8, 4, 0})
        f.push_back(static_cast<std::uint8_t>(((sum >> shift) & 0x0F) + 0x30));
    f.push_back(0x03);
    return f;
}
