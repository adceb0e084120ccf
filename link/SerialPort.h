#pragma once
// The serial line as the frame exchange sees it. One production
// implementation sits on QSerialPort (platform/), test doubles script the
// bytes or feed the virtual printer (sim/).
#include <chrono>
#include <cstdint>
#include <string>

class LinkContext;

class SerialPort {
public:
    // Line time-outs every implementation honours.
    static constexpr int ReadIntervalMs = 100;      // between two received bytes
    static constexpr int ReadTotalPerByteMs = 100;  // per byte requested ...
    static constexpr int ReadTotalConstMs = 100;    // ... plus this
    static constexpr int WriteTotalPerByteMs = 100; // per byte written ...
    static constexpr int WriteTotalConstMs = 1000;  // ... plus this
    static constexpr int QueueSize = 1024;

    static constexpr int ReadTotalMs(int count) { return ReadTotalPerByteMs * count + ReadTotalConstMs; }
    static constexpr int WriteTotalMs(int count) { return WriteTotalPerByteMs * count + WriteTotalConstMs; }

    virtual ~SerialPort() = default;

    // Opens the configured port with all line settings; throws EPortError
    // carrying the port facility's own message when it cannot.
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool Connected() const = 0;
    // Name of the configured port ("COM1", "ttyUSB0", "/dev/pts/3", "sim").
    virtual std::string Port() const = 0;
    virtual void SetPort(const std::string& name) = 0;
    // Discards what was received and not read, and what is queued and not sent.
    virtual void ClearBuffer(bool input, bool output) = 0;
    // Writes up to count bytes within the write total time-out; returns how
    // many of these count bytes went out. Bytes not sent in time (the printer
    // holds the line with XOFF) may stay queued until ClearBuffer(_, true).
    virtual int Write(const void* buffer, int count) = 0;
    // Returns when count bytes have arrived, when ReadIntervalMs pass between
    // two bytes, or when ReadTotalMs(count) expires; returns the bytes stored.
    virtual int Read(void* buffer, int count) = 0;
    virtual void SetBaudRate(int rate) = 0;
    virtual int BaudRate() const = 0;

    // The line's clock in milliseconds. Doubles that simulate time return
    // their own clock so that bounded waits can be tested instantly.
    virtual std::int64_t NowMs() const
    {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    // The link this port serves, told by LinkContext::Attach (nullptr: none):
    // a wait of the port's own (a write held by XOFF) asks the link's running
    // job whether to stop, and what the port says about the line goes to the
    // link's trace. A port that hands the line to another passes it on.
    virtual void Serve(const LinkContext* link) { link_ = link; }
    const LinkContext* Link() const { return link_; }

private:
    const LinkContext* link_ = nullptr;
};
