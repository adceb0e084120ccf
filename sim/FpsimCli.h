#pragma once
// fpsim's console commands. Apart from the pseudo-terminal host, so that
// tests on every platform drive the printer the same way. (Its command line
// is the program's own, FpsimArgs.h, read with Qt Core as every program's.)
#include <string>

#include "VirtualPrinter.h"

namespace fpsim {

// Carries out one console line ("paper out", "fault nak*4", ...); returns
// what to print.
std::string FpsimConsole(VirtualPrinter& printer, const std::string& line);

}  // namespace fpsim
