#pragma once
// What the user sees while the tool blocks in a printer exchange or an HTTP
// request: the windows are repainted first, so that a dialog just closed
// does not stay drawn over them, and the busy cursor is shown. Without a
// widget application (fpctl) these do nothing.

// From now until control is back in an event loop: the end of the handler,
// or a message box that opens. For blocking work that has no end of its own
// to hook, such as the exchanges on the serial port.
void BusyUntilIdle();

// Busy for the lifetime of the object (an HTTP request, which runs a loop of
// its own and so cannot wait for the next one).
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool active_ = false;
};

// No busy cursor while it lives: a long job shows its own progress window,
// whose Cancel button must look clickable.
class NoBusyCursor {
public:
    NoBusyCursor();
    ~NoBusyCursor();
    NoBusyCursor(const NoBusyCursor&) = delete;
    NoBusyCursor& operator=(const NoBusyCursor&) = delete;
};
