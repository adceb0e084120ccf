#pragma once
// fpsim's command line, read with QCommandLineParser as every program of the
// suite reads its own (CommandLine.h). Part of the program, not of the
// virtual printer's library, which stays free of Qt.
#include <string>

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
    bool version = false;
};

std::string FpsimUsage();
// --version: "fpsim <version>", then the copyright and licence lines.
std::string FpsimVersionText();
// False on bad arguments, with the reason in error; --version wins over them.
bool ParseFpsimArgs(int argc, const char* const* argv, FpsimOptions& opt, std::string& error);

}  // namespace fpsim
