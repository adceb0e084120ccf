#include "PtyHost.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "FaultPlan.h"

namespace fpsim {

namespace {

// The termios code of a line speed (0 for one that has none).
speed_t SpeedCode(int baud)
{
    switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
    }
}

}  // namespace

PtyHost::PtyHost(VirtualPrinter& printer) : printer_(printer) {}

PtyHost::~PtyHost()
{
    RemoveLink();
    if (master_ >= 0)
        close(master_);
}

void PtyHost::Open()
{
    char name[256] = {};
    termios tio{};
    cfmakeraw(&tio);
    int slave = -1;
    if (openpty(&master_, &slave, name, &tio, nullptr) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    // The line's end is the tool's alone: a process holding it open would
    // look like another program using the port, and a careful tool leaves
    // such a port alone. Without it the master sees a hang-up until the
    // tool opens the device, which Run waits out.
    close(slave);
    slavePath_ = name;
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
}

bool PtyHost::MakeLink(const std::string& path, std::string& error)
{
    struct stat st{};
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = path + " exists and is not a symbolic link";
            return false;
        }
        unlink(path.c_str());
    }
    if (symlink(slavePath_.c_str(), path.c_str()) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    link_ = path;
    return true;
}

void PtyHost::RemoveLink()
{
    if (link_.empty())
        return;
    // Only our own link: someone may have pointed it elsewhere meanwhile.
    char target[512] = {};
    const ssize_t n = readlink(link_.c_str(), target, sizeof target - 1);
    if (n > 0 && slavePath_ == std::string(target, static_cast<std::size_t>(n)))
        unlink(link_.c_str());
    link_.clear();
}

void PtyHost::Run(const std::atomic<bool>& stop, int controlFd,
                  const std::function<void(const std::string&)>& onLine)
{
    std::uint8_t buf[4096];
    std::string control;
    while (!stop.load()) {
        std::int64_t now = SteadyUs();
        for (;;) {
            const std::size_t n = printer_.TakeDue(now, buf, sizeof buf);
            if (n == 0)
                break;
            // A full line (nobody reading) loses what does not fit, as a cable would.
            std::size_t done = 0;
            while (done < n) {
                const ssize_t w = write(master_, buf + done, n - done);
                if (w <= 0)
                    break;
                done += static_cast<std::size_t>(w);
            }
        }

        // Sleep until the next byte is due, a byte comes in, or a while has
        // passed to look at the stop flag.
        std::int64_t waitUs = 100'000;
        if (printer_.HasOutput())
            waitUs = std::max<std::int64_t>(0, std::min(waitUs, printer_.NextOutputUs() - now));
        timespec ts{static_cast<time_t>(waitUs / 1'000'000), static_cast<long>(waitUs % 1'000'000) * 1000};
        pollfd pfd[2] = {{master_, POLLIN, 0}, {controlFd, POLLIN, 0}};
        const int r = ppoll(pfd, controlFd >= 0 ? 2 : 1, &ts, nullptr);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            throw std::runtime_error(std::string("poll: ") + std::strerror(errno));
        }
        if (r == 0)
            continue;
        if (pfd[0].revents & POLLIN) {
            const ssize_t n = read(master_, buf, sizeof buf);
            // The master reports the settings of the tool's end of the line.
            termios tio{};
            const bool heard = lineBaud_ <= 0 || (tcgetattr(master_, &tio) == 0 &&
                                                  cfgetospeed(&tio) == SpeedCode(lineBaud_));
            if (n > 0 && heard)
                printer_.Receive(buf, static_cast<std::size_t>(n), SteadyUs());
        } else if (pfd[0].revents & (POLLHUP | POLLERR)) {
            // Nobody has the line open: look again shortly, without spinning.
            timespec pause{0, 10'000'000};
            nanosleep(&pause, nullptr);
        }
        if (controlFd >= 0 && (pfd[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            char c[256];
            const ssize_t n = read(controlFd, c, sizeof c);
            if (n <= 0) {
                controlFd = -1;  // end of the console input
                continue;
            }
            control.append(c, static_cast<std::size_t>(n));
            for (std::size_t nl; (nl = control.find('\n')) != std::string::npos;) {
                std::string line = control.substr(0, nl);
                control.erase(0, nl + 1);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (onLine)
                    onLine(line);
            }
        }
    }
}

}  // namespace fpsim
