#pragma once
// The programming windows' fixture: the shell fixture with a main window
// for the model choice, a set PC clock, and a virtual printer of the chosen
// model.
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "MainTivalo.h"
#include "ShellFixture.h"

class ProgrammingTest : public MainWindowTest {
protected:
    static constexpr int FP550 = 0;
    static constexpr int FP600 = 2;

    void SetUp() override
    {
        MainWindowTest::SetUp();
        SetAppClock(&clock);
    }

    void TearDown() override
    {
        SetAppClock(nullptr);
        MainWindowTest::TearDown();
    }

    // The model chosen at start, with a virtual printer of that model on the line.
    void UseModel(int fpType)
    {
        main->FPType = fpType;
        static const char* const letters[] = {"AG", "SJ", "SG", "AJ", "OTHER"};
        if (fpType == FP550) {
            active = &port;
        } else {
            other = std::make_unique<fpsim::SimPort>(fpsim::SimPort::Timing::Instant, std::string(letters[fpType]));
            active = other.get();
        }
        UsePort(*active);
    }

    fpsim::SimPort& Sim() { return *active; }
    fpsim::PrinterModel& Model() { return active->Model(); }
    fpsim::FaultPlan& Faults() { return active->Faults(); }

    // What the printer on the line carried out, as "cmd" or "cmd data".
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        for (const auto& r : active->Printer().Commands())
            out.push_back(std::to_string(r.cmd) + (r.data.empty() ? "" : " " + r.data));
        return out;
    }
    void ClearSent() { active->Model().ClearJournal(); }

    FixedClock clock;
    std::unique_ptr<fpsim::SimPort> other;
    fpsim::SimPort* active = &port;
};
