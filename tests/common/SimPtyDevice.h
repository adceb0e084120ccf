#pragma once
// A virtual printer served on a pseudo-terminal in this process, for the
// printer search: the tool reaches it by the pty's path, as a real port.
#include <atomic>
#include <thread>

#include "PtyHost.h"
#include "VirtualPrinter.h"

struct SimDevice {
    fpsim::VirtualPrinter printer;
    fpsim::PtyHost host{printer};
    std::atomic<bool> stop{false};
    std::thread thread;

    // lineBaud: the printer hears only this speed (0: any); delayMs: it
    // answers every command that much later.
    SimDevice(const char* model, int lineBaud, int delayMs = 0) : printer(*fpsim::FindModel(model))
    {
        printer.SetProcessingDelayMs(delayMs);
        host.Open();
        host.SetLineSpeed(lineBaud);
        thread = std::thread([this] { host.Run(stop); });
    }
    ~SimDevice()
    {
        stop = true;
        thread.join();
    }
};
