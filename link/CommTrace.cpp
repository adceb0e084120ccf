#include "CommTrace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "FilePlace.h"
#include "P00_fpcommand.h"
#include "LogRedact.h"
#include "LocalTime.h"
#include "P00_log.h"

namespace {

constexpr int MaxBytes = 256;  // a frame is at most 230 bytes; stray bytes come in groups of 32
constexpr unsigned char Mask = '*';

const char* NoteText(FrameTrace::Note note)
{
    switch (note) {
    case FrameTrace::Note::Reply: return "odgovor";
    case FrameTrace::Note::Nak: return "NAK";
    case FrameTrace::Note::Stray: return "zalutali bajtovi";
    case FrameTrace::Note::Silent: return "nema odgovora";
    case FrameTrace::Note::NoLength: return "nema bajta duzine";
    case FrameTrace::Note::BadLength: return "duzina van opsega";
    case FrameTrace::Note::CutOff: return "prekinut odgovor";
    case FrameTrace::Note::BadSeq: return "pogresan SEQ";
    case FrameTrace::Note::BadCmd: return "pogresna komanda";
    case FrameTrace::Note::BadFrame: return "pogresan format";
    case FrameTrace::Note::BadChecksum: return "pogresan BCC";
    }
    return "";
}

// "yyyy-mm-dd hh:nn:ss.zzz", local time.
void Stamp(char (&out)[32])
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    const int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    const std::tm tm = LocalTime(t);
    const std::size_t n = std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &tm);
    std::snprintf(out + n, sizeof out - n, ".%03d", ms);
}

FileTrace* programTrace = nullptr;

}  // namespace

FileTrace::~FileTrace()
{
    Close();
}

bool FileTrace::Open(const std::string& path, std::string& error)
{
    Close();
    std::error_code ec;
    const std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path(), ec);
    std::string reason;
    file_ = OpenPrivateFile(path.c_str(), true, reason);
    if (!file_) {
        error = path + ": " + reason;
        return false;
    }
    path_ = path;
    std::fseek(file_, 0, SEEK_END);
    size_ = std::max(0L, std::ftell(file_));
    return true;
}

void FileTrace::Close()
{
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
}

void FileTrace::Rotate()
{
    std::fclose(file_);
    std::error_code ec;
    std::filesystem::rename(path_, path_ + ".1", ec);
    // A file that cannot be renamed is started over: the bound matters more
    // than the old lines.
    std::string reason;
    file_ = OpenPrivateFile(path_.c_str(), !ec, reason);
    if (!file_ && error_.empty())
        error_ = path_ + ": nije moguce zapoceti novi fajl (" + reason + ")";
    size_ = 0;
}

void FileTrace::Fail(const char* what)
{
    if (error_.empty())
        error_ = path_ + ": " + what + " (" + std::strerror(errno) + ")";
}

void FileTrace::Line(const char* direction, const char* what, const unsigned char* bytes, int size)
{
    if (!file_)
        return;
    static const char hex[] = "0123456789ABCDEF";
    char stamp[32];
    Stamp(stamp);
    char line[64 + 64 + 4 * MaxBytes + 16];
    int n = std::snprintf(line, 128, "%s %s %s |", stamp, direction, what);
    n = std::min(n, 127);
    size = std::min(size, MaxBytes);
    for (int i = 0; i < size; ++i) {
        line[n++] = ' ';
        line[n++] = hex[bytes[i] >> 4];
        line[n++] = hex[bytes[i] & 0x0F];
    }
    line[n++] = ' ';
    line[n++] = '|';
    line[n++] = ' ';
    for (int i = 0; i < size; ++i)
        line[n++] = (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
    line[n++] = '\r';
    line[n++] = '\n';
    Write(line, n);
}

void FileTrace::Remark(const std::string& text)
{
    if (!file_)
        return;
    char stamp[32];
    Stamp(stamp);
    std::string line = std::string(stamp) + " -- ";
    // One line whatever the text holds.
    for (char ch : text.substr(0, 200))
        line += static_cast<unsigned char>(ch) < 0x20 ? ' ' : ch;
    line += "\r\n";
    Write(line.data(), static_cast<int>(line.size()));
}

void FileTrace::Write(const char* line, int n)
{
    if (size_ > 0 && size_ + n > limit_) {
        Rotate();
        if (!file_)
            return;
    }
    // Flushed at once: a trace is wanted most when the run ends badly. A
    // line that does not reach the file is remembered: a trace with holes
    // must not pass for a whole one.
    errno = 0;
    if (std::fwrite(line, 1, n, file_) == static_cast<std::size_t>(n))
        size_ += n;
    else
        Fail("red nije upisan");
    if (std::fflush(file_) != 0)
        Fail("red nije upisan");
}

void FileTrace::Sent(const FPCommand00& c, const unsigned char* frame, int size, int attempt, bool whole)
{
    char what[64];
    std::snprintf(what, sizeof what, "komanda %d, pokusaj %d%s", c.Cmd, attempt, whole ? "" : ", kratak upis");
    // Never throws and fails closed: whatever cannot be worked out is
    // hidden, the frame still goes out.
    try {
        const int dataSize = size - 10;
        const std::string data(reinterpret_cast<const char*>(frame) + 4, dataSize > 0 ? dataSize : 0);
        const std::string shown = RedactForLog(c.Cmd, data.c_str());
        if (shown == data) {
            secret_.clear();
            Line("TX", what, frame, size);
            return;
        }
        // The value after the parameter number ("10,topsecret": "topsecret"),
        // or all the data when they have no comma, is also hidden wherever a
        // reply echoes it.
        const std::size_t comma = data.find(',');
        secret_ = comma == std::string::npos ? data : data.substr(comma + 1);
        // The value is replaced, and so is the checksum, which would give
        // away the sum of the hidden bytes.
        unsigned char masked[MaxBytes];
        int n = 0;
        std::memcpy(masked, frame, 4);
        n = 4;
        for (char ch : shown) {
            if (n >= MaxBytes - 6)
                break;
            masked[n++] = static_cast<unsigned char>(ch);
        }
        masked[n++] = frame[size - 6];
        for (int i = 0; i < 4; ++i)
            masked[n++] = Mask;
        masked[n++] = frame[size - 1];
        std::strncat(what, ", skriveno", sizeof what - std::strlen(what) - 1);
        Line("TX", what, masked, n);
    } catch (...) {
        secret_.clear();
        std::strncat(what, ", skriveno", sizeof what - std::strlen(what) - 1);
        Line("TX", what, frame, 0);
    }
}

void FileTrace::Received(const unsigned char* bytes, int size, Note note)
{
    Line("RX", NoteText(note), bytes, size);
}

void FileTrace::Reply(unsigned char len, const unsigned char* body, int size, Note note)
{
    unsigned char frame[MaxBytes];
    size = std::min(size, MaxBytes - 2);
    frame[0] = 0x01;
    frame[1] = len;
    std::memcpy(frame + 2, body, size);
    const int total = size + 2;
    // A printer that echoes a hidden value does not get it into the trace.
    if (!secret_.empty()) {
        bool found = false;
        const std::size_t k = secret_.size();
        for (int i = 2; i + static_cast<int>(k) <= total; ++i) {
            if (std::memcmp(frame + i, secret_.data(), k) == 0) {
                std::memset(frame + i, Mask, k);
                found = true;
            }
        }
        // The checksum sits in the four bytes after the 0x05 of a whole frame.
        if (found && total >= 17 && len >= 0x2B && len - 26 <= total)
            std::memset(frame + len - 31, Mask, 4);
    }
    Line("RX", NoteText(note), frame, total);
}

bool StartCommTrace(const std::string& path, std::string& error)
{
    StopCommTrace();
    if (path.empty())
        return true;
    auto* trace = new FileTrace;
    if (!trace->Open(path, error)) {
        delete trace;
        return false;
    }
    programTrace = trace;
    return true;
}

bool CommTraceFailed(std::string& reason)
{
    return programTrace && programTrace->Failed(reason);
}

FrameTrace* ProgramCommTrace()
{
    return programTrace;
}

void StopCommTrace()
{
    delete programTrace;
    programTrace = nullptr;
}
