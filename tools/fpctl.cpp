// fpctl: sends one command to the printer and prints the outcome, for
// technicians and scripts.
#include <QCoreApplication>
#include <cstdio>
#include <iostream>

#include "Exception.h"
#include "P00_fpcommand.h"
#include "QtSerialPort.h"
#include "fpctl_args.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    FpctlArgs a;
    std::string error;
    if (!ParseFpctlArgs(args, a, error)) {
        std::cerr << "fpctl: " << error << "\n" << FpctlUsage;
        return 2;
    }
    QCoreApplication app(argc, argv);
    QtSerialPort port(a.port, a.baud);
    FPPort = &port;
    FPCommand00 cmd;
    try {
        port.Open();
    } catch (const std::exception& e) {
        std::cerr << "fpctl: " << e.what() << "\n";
        return 3;
    }
    try {
        cmd.Execute(a.cmd, a.data.c_str());
    } catch (const std::exception& e) {
        // The port was open: a line lost in the exchange (adapter pulled,
        // peer gone) is the printer's side failing, not an open that failed.
        std::cerr << "fpctl: the line was lost during the exchange: " << e.what() << "\n";
        return 1;
    }
    char hex[13];
    cmd.StatusHex(hex);
    // The reply is the printer's bytes: escaped, so that it stays on its one
    // line and can forge neither another key nor a terminal sequence.
    std::printf("error=%d\nreply=%s\nstatus=%s\n", cmd.GetError(), EscapeValue(cmd.GetReply()).c_str(), hex);
    if (cmd.GetError() != 0)
        std::printf("message=%s\n", EscapeValue(cmd.GetErrorText()).c_str());
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::cerr << "fpctl: the output cannot be written\n";
        return 4;
    }
    return cmd.GetError() == 0 ? 0 : 1;
}
