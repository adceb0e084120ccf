// CPU time of one exchange through FPCommand00::Execute against a responder
// that answers at once (in-process, no line): the tool's own cost per command.
// FP_TRACE=<file> measures it with the communication trace on.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommTrace.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "SerialPort.h"

namespace {

// Answers every request frame with a fixed clock reply built for its SEQ and CMD.
class InstantResponder : public SerialPort {
public:
    void Open() override { open_ = true; }
    void Close() override { open_ = false; }
    bool Connected() const override { return open_; }
    std::string Port() const override { return "bench"; }
    void SetPort(const std::string&) override {}
    // Drops any reply not yet read.
    void ClearBuffer(bool, bool) override { pos_ = len_ = 0; }
    // Builds the whole reply at once from bytes 2 and 3 of the request (SEQ and CMD) and reports
    // every byte as written, so the next Read finds a complete frame. It expects a request of at
    // least four bytes.
    int Write(const void* buffer, int count) override
    {
        auto f = static_cast<const unsigned char*>(buffer);
        static const char data[] = "31-12-15 23:59:58";
        const int n = sizeof data - 1;
        unsigned char* r = reply_;
        r[0] = 0x01;
        // With n = 17 this is 0x2B + 17 = 0x3C, which is 0x20 plus the 11 + n bytes from index 1
        // through the 0x05 at index 11 + n.
        r[1] = static_cast<unsigned char>(0x2B + n);
        r[2] = f[2];
        r[3] = f[3];
        std::memcpy(r + 4, data, n);
        r[4 + n] = 0x04;
        for (int i = 0; i < 6; ++i)
            r[5 + n + i] = 0x80;
        r[11 + n] = 0x05;
        int sum = 0;
        // The sum covers indexes 1 through 11 + n, from the length byte through 0x05. Its four low
        // nibbles, most significant first, become the digits 0x30 to 0x3F at indexes 12 + n to 15
        // + n, ahead of the closing 0x03.
        for (int i = 1; i <= 11 + n; ++i)
            sum += r[i];
        for (int i = 0; i < 4; ++i)
            r[12 + n + i] = static_cast<unsigned char>(((sum >> (12 - 4 * i)) & 0x0F) + 0x30);
        r[16 + n] = 0x03;
        // 17 + n = 34 bytes in all. Read hands them out from pos_ and returns 0 once they are used
        // up.
        len_ = 17 + n;
        pos_ = 0;
        return count;
    }
    int Read(void* buffer, int count) override
    {
        const int n = std::min(count, len_ - pos_);
        std::memcpy(buffer, reply_ + pos_, n);
        pos_ += n;
        return n;
    }
    void SetBaudRate(int) override {}
    int BaudRate() const override { return 19200; }

private:
    // Starts open, so the port counts as connected even if Open is never called.
    bool open_ = true;
    unsigned char reply_[256];
    int pos_ = 0, len_ = 0;
};

double CpuSeconds()
{
    timespec ts;
    // CPU time of the whole process, so time spent waiting is not counted, unlike the wall time
    // taken in main.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

}  // namespace

int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 2000000;
    InstantResponder port;
    FileTrace trace;
    FrameTrace* traced = nullptr;
    std::string error;
    // The trace is on only when FP_TRACE names a file. A file that cannot be opened ends the run
    // with status 1 before any exchange.
    if (const char* path = std::getenv("FP_TRACE")) {
        if (!trace.Open(path, error)) {
            std::fprintf(stderr, "bench_exchange: %s\n", error.c_str());
            return 1;
        }
        traced = &trace;
    }
    LinkContext link;
    link.Attach(&port, traced);
    FPCommand00 c{link};
    // Warm-up exchanges, outside both clocks.
    for (int i = 0; i < 1000; ++i)
        c.Execute(62, "");
    const auto wall0 = std::chrono::steady_clock::now();
    const double cpu0 = CpuSeconds();
    long bad = 0;
    for (long i = 0; i < n; ++i) {
        c.Execute(62, "");
        // Exchanges keep running after a failure. Failures only add to bad, which makes the exit
        // status 1.
        bad += c.GetError() != 0;
    }
    const double cpu = CpuSeconds() - cpu0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    std::printf("exchanges: %ld (failed %ld)\n", n, bad);
    std::printf("exchanges per second: %.0f\n", n / wall);
    std::printf("CPU per exchange of command 62: %.3f us (target < 5 us)\n", cpu / n * 1e6);
    return bad == 0 ? 0 : 1;
}
