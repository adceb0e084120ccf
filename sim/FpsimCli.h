#pragma once
// fpsim's command line and console commands. Apart from the pseudo-terminal
// host, so that tests on every platform drive the printer the same way.
#include <string>

#include "VirtualPrinter.h"

namespace fpsim {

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
    std::string journal;  // where to write the commands served, at the end
    bool help = false;
};

std::string FpsimUsage();
// Carries out one console line ("paper out", "fault nak*4", ...); returns
// what to print.
std::string FpsimConsole(VirtualPrinter& printer, const std::string& line);
// False on bad arguments, with the reason in error.
bool ParseFpsimArgs(int argc, const char* const* argv, FpsimOptions& opt, std::string& error);

}  // namespace fpsim
