#pragma once
// A serial port double that answers each written frame from a script, with
// simulated time: a silent line "waits" its time-outs instantly.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "SerialPort.h"
#include "WireFrame.h"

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
    // The printer holds the line with XOFF until this time (XON): written bytes
    // stay queued, as a driver keeps them, until they go out or ClearBuffer
    // discards them. What went out is in printerFrames, each burst in bursts.
    std::int64_t xoffUntil = 0;
    std::vector<std::vector<std::uint8_t>> printerFrames;  // whole frames the printer received
    std::vector<int> bursts;                              // frames that went out together
    std::size_t Queued() const { return queue_.size(); }  // written, not yet sent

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
    void ClearBuffer(bool input, bool output) override
    {
        ++clears;
        if (input) {
            input_.clear();
            pos_ = 0;
        }
        if (output)
            queue_.clear();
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
        if (now < xoffUntil || !queue_.empty()) {
            queue_.insert(queue_.end(), p, p + count);
            const std::int64_t deadline = now + WriteTotalMs(count);
            if (xoffUntil > deadline) {
                now = deadline;
                return count - static_cast<int>(std::min<std::size_t>(count, queue_.size()));
            }
            now = std::max(now, xoffUntil);
            Release();
            return count;
        }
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
    // XON: the queue goes out in one burst; the printer answers each whole frame.
    void Release()
    {
        int frames = 0;
        std::size_t at = 0;
        while (at < queue_.size()) {
            if (queue_[at] != 0x01 || at + 1 >= queue_.size()) {
                ++at;
                continue;
            }
            const std::size_t size = WireFrame::RequestSize(queue_[at + 1]);
            if (at + size > queue_.size())
                break;
            printerFrames.emplace_back(queue_.begin() + at, queue_.begin() + at + size);
            ++frames;
            if (!replies.empty()) {
                input_.insert(input_.end(), replies.front().begin(), replies.front().end());
                replies.pop_front();
            }
            at += size;
        }
        queue_.clear();
        if (frames > 0)
            bursts.push_back(frames);
    }

    std::vector<std::uint8_t> queue_;
    std::vector<Byte> input_;
    std::size_t pos_ = 0;
};

// Reply frames built from the frame tables, independently of FPSend.
inline std::vector<std::uint8_t> ReplyFrame(std::uint8_t seq, std::uint8_t cmd, const std::string& data,
                                            const std::vector<std::uint8_t>& status = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80})
{
    std::vector<std::uint8_t> f;
    f.reserve(16 + data.size() + status.size());
    for (std::uint8_t b : {std::uint8_t{0x01}, static_cast<std::uint8_t>(0x2B + data.size()), seq, cmd})
        f.push_back(b);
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
