#pragma once
// Serves a virtual printer on a pseudo-terminal, so that the tool's real
// serial port code talks to it as to a printer on a cable.
#include <atomic>
#include <functional>
#include <string>

#include "VirtualPrinter.h"

namespace fpsim {

class PtyHost {
public:
    explicit PtyHost(VirtualPrinter& printer);
    ~PtyHost();
    PtyHost(const PtyHost&) = delete;
    PtyHost& operator=(const PtyHost&) = delete;

    // Creates the pseudo-terminal in raw mode; throws std::runtime_error.
    void Open();
    // The device the tool opens, "/dev/pts/N".
    const std::string& SlavePath() const { return slavePath_; }
    // Points a symbolic link at the slave. An existing symbolic link there is
    // replaced; any other file is left alone and the call fails.
    bool MakeLink(const std::string& path, std::string& error);
    void RemoveLink();
    // When set, the printer listens at this line speed only: what the tool
    // sends while its end of the line is set to another speed is lost, as
    // on a cable, where it arrives as noise the printer does not answer.
    void SetLineSpeed(int baud) { lineBaud_ = baud; }

    // Moves bytes between the line and the printer until stop is set. Lines
    // read from controlFd (when not -1) go to onLine, between two exchanges.
    void Run(const std::atomic<bool>& stop, int controlFd = -1,
             const std::function<void(const std::string&)>& onLine = {});

private:
    VirtualPrinter& printer_;
    int master_ = -1;
    std::string slavePath_;
    std::string link_;
    int lineBaud_ = 0;
};

struct FpsimOptions {
    std::string model = "FP-550 (AG)";
    std::string link;
    int baud = 0;  // 0: the model's own speed
    bool pace = false;
    bool strictBaud = false;
    int delayMs = 0;
    int reportMs = 0;
    bool fiscalized = false;
    bool noDisplay = false;
    bool console = false;
    std::string faults;
    bool help = false;
};

std::string FpsimUsage();
// Carries out one console line ("paper out", "fault nak*4", ...); returns
// what to print.
std::string FpsimConsole(VirtualPrinter& printer, const std::string& line);
// False on bad arguments, with the reason in error.
bool ParseFpsimArgs(int argc, const char* const* argv, FpsimOptions& opt, std::string& error);

}  // namespace fpsim
