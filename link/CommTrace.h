#pragma once
// Trace of every frame on the serial line, both ways, for diagnosing a
// printer in the field. Nothing is traced unless a trace is set; then each
// frame is one line: local time with milliseconds, direction (TX to the
// printer, RX from it), what happened, the bytes in hex and as text.
// Retries, NAKs, stray bytes and silences each get their line, so the
// trace shows what the error code only sums up.
#include <cstdio>
#include <string>

class FPCommand00;

class FrameTrace {
public:
    enum class Note {
        Reply,        // a good reply frame
        Nak,          // 0x15 instead of a reply
        Stray,        // bytes before the reply's 0x01
        Silent,       // nothing arrived (an attempt ends with code 3)
        NoLength,     // 0x01, then nothing (code 5)
        BadLength,    // length byte below 0x20 (code 6)
        CutOff,       // body stopped short (code 7)
        BadSeq,       // reply to another frame
        BadCmd,       // reply to another command
        BadFrame,     // markers not where the length puts them
        BadChecksum,  // checksum does not add up
    };

    virtual ~FrameTrace() = default;
    // A request frame was written; attempt counts from 1; whole is false
    // when the port took fewer bytes than the frame holds.
    virtual void Sent(const FPCommand00& c, const unsigned char* frame, int size, int attempt, bool whole) = 0;
    // Bytes outside a reply frame (NAK, stray bytes), or none (silences).
    virtual void Received(const unsigned char* bytes, int size, Note note) = 0;
    // A reply frame: its 0x01, length byte and the body bytes that arrived.
    virtual void Reply(unsigned char len, const unsigned char* body, int size, Note note) = 0;
    // A fact about the line outside any frame (the port opened, low latency
    // granted or not); a trace that does not keep such lines ignores it.
    virtual void Remark(const std::string& text) { (void)text; }
};

// A trace written to a file, appended to. When the next line would take the
// file past the size limit it is renamed to PATH.1 (replacing the older one)
// and a new file is started, so a trace left on for weeks stays bounded.
// The GPRS passwords and the SIM PIN never reach the file (RedactForLog).
class FileTrace : public FrameTrace {
public:
    static constexpr long long DefaultLimit = 10LL * 1024 * 1024;

    explicit FileTrace(long long limit = DefaultLimit) : limit_(limit) {}
    ~FileTrace() override;
    FileTrace(const FileTrace&) = delete;
    FileTrace& operator=(const FileTrace&) = delete;

    // Opens path for appending (its directory is created when missing; a
    // new file is readable by its owner only); false with the reason when
    // it cannot be.
    bool Open(const std::string& path, std::string& error);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // True once a line could not be written (a full disk, /dev/full); reason
    // holds the system's text of the first failure.
    bool Failed(std::string& reason) const
    {
        reason = error_;
        return !error_.empty();
    }

    void Sent(const FPCommand00& c, const unsigned char* frame, int size, int attempt, bool whole) override;
    void Received(const unsigned char* bytes, int size, Note note) override;
    void Reply(unsigned char len, const unsigned char* body, int size, Note note) override;
    void Remark(const std::string& text) override;

private:
    void Write(const char* line, int n);
    void Line(const char* direction, const char* what, const unsigned char* bytes, int size);
    void Rotate();
    void Fail(const char* what);

    std::FILE* file_ = nullptr;
    std::string path_;
    long long limit_;
    long long size_ = 0;
    // The value hidden in the last request; hidden in its replies as well.
    std::string secret_;
    std::string error_;
};

// The program's trace: opens path for the link that the program attaches
// (ProgramCommTrace). An empty path stops tracing. False with the reason
// when path cannot be opened (tracing is then off).
bool StartCommTrace(const std::string& path, std::string& error);
// Closes it; the link that traced into it must be attached anew first.
void StopCommTrace();
// The trace StartCommTrace opened; nullptr when there is none.
FrameTrace* ProgramCommTrace();
// True when the program's trace lost a line; reason says why.
bool CommTraceFailed(std::string& reason);
