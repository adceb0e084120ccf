#pragma once
// Progress of a long job (a dump, a fill, a sweep): the job reports between
// two exchanges and asks whether to go on, so a stop never cuts a frame in
// half. The job holds no window code; the window, the command-line program
// and the tests each hand it their own progress object.
#include <string>

class JobProgress {
public:
    virtual ~JobProgress() = default;
    // done of total steps; what names a step ("Blok" shows as "Blok 512 / 2048").
    // Cheap to call on every step: nothing is formatted until it is shown.
    virtual void Report(int done, int total, const char* what) = 0;
    // True once the user has asked to stop.
    virtual bool StopRequested() = 0;

    // Reports and answers whether the job may send its next command.
    bool Step(int done, int total, const char* what)
    {
        Report(done, total, what);
        return !StopRequested();
    }

    // The text a progress window shows for a step.
    static std::string StepText(int done, int total, const char* what)
    {
        return std::string(what) + ' ' + std::to_string(done) + " / " + std::to_string(total);
    }
};

// The job an exchange asks whether to stop is set on its link
// (ExchangeStopScope, LinkContext.h).

// Runs a job to its end with nobody watching.
class SilentProgress : public JobProgress {
public:
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return false; }
};
