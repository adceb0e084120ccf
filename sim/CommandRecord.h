#pragma once
// A record of every command the virtual printers of a process were handed,
// kept outside the process so that two builds of the tool can be compared
// on what reached the printer: with FP_SIM_RECORD naming a folder, each
// command is appended to <folder>/<run>.<program>.log as one line
// "<model> <command> ok|refused <data>", where <run> is the test being run
// (or FP_SIM_RECORD_NAME) and <model> counts the models of the process in
// the order they were made. Without the variable nothing is written.
#include <string>

namespace fpsim {

// The next model's number in this process.
int NextRecordedModel();
void RecordCommand(int model, int cmd, const std::string& data, bool refused);

}  // namespace fpsim
