#pragma once
// Serves a virtual printer on a pseudo-terminal, so that the tool's real
// serial port code talks to it as to a printer on a cable.
#include <atomic>
#include <functional>
#include <string>

#include "FpsimCli.h"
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

}  // namespace fpsim
