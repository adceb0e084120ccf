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
        cmd.Execute(a.cmd, a.data.c_str());
    } catch (const std::exception& e) {
        std::cerr << "fpctl: " << e.what() << "\n";
        return 3;
    }
    char hex[13];
    cmd.StatusHex(hex);
    std::printf("error=%d\nreply=%s\nstatus=%s\n", cmd.GetError(), cmd.GetReply(), hex);
    if (cmd.GetError() != 0)
        std::printf("message=%s\n", EscapeLineFeeds(cmd.GetErrorText()).c_str());
    return cmd.GetError() == 0 ? 0 : 1;
}
