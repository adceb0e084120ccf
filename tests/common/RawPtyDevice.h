#pragma once
// A pseudo-terminal whose far end is not a printer, for the printer search's
// tests and benchmark: it keeps what it receives and is silent, echoes it,
// or sends noise.
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>

struct RawDevice {
    enum class Kind { Silent, Echo, Noise };

    int master = -1, slave = -1;
    std::string path;
    Kind kind;
    std::atomic<bool> stop{false};
    std::mutex m;
    std::string received;
    std::thread thread;

    explicit RawDevice(Kind k) : kind(k)
    {
        char name[256];
        termios tio{};
        cfmakeraw(&tio);
        if (openpty(&master, &slave, name, &tio, nullptr) != 0)
            return;
        // A full line must not block the peer: what does not fit is lost.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        // A program the test starts must not hold the line unasked.
        fcntl(master, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        path = name;
        thread = std::thread([this] { Run(); });
    }
    ~RawDevice()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
        close(master);
        close(slave);
    }
    void Run()
    {
        unsigned seed = 12345;
        while (!stop) {
            pollfd pfd{master, POLLIN, 0};
            if (poll(&pfd, 1, 5) > 0 && (pfd.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = read(master, buf, sizeof buf);
                if (n > 0) {
                    std::lock_guard<std::mutex> lock(m);
                    received.append(buf, static_cast<std::size_t>(n));
                    if (kind == Kind::Echo)
                        (void)!write(master, buf, static_cast<std::size_t>(n));
                }
            }
            if (kind == Kind::Noise) {
                // Every byte value, 0x01 and broken frames included.
                char noise[16];
                for (char& c : noise)
                    c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
                (void)!write(master, noise, sizeof noise);
            }
        }
    }
    std::string Received()
    {
        std::lock_guard<std::mutex> lock(m);
        return received;
    }
};
