#pragma once
// Every window of the tool, made fresh, for the tests that hold one rule
// against all of them, and the fixture they share: the model window exists,
// since the IBFM window names the model chosen at start.
#include <functional>
#include <memory>
#include <vector>

#include "ShellFixture.h"
#include "WindowList.h"

struct WindowRow {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

// What no test may do: open a real file dialog.
inline std::unique_ptr<QDialog> Tame(std::unique_ptr<QDialog> window)
{
    if (auto* logo = dynamic_cast<TFormLogo*>(window.get()))
        logo->OpenDialog1.Run = [](const QString&) { return QString(); };
    if (auto* book = dynamic_cast<TFormServiceBook*>(window.get()))
        book->SaveFile = [](const QString&) { return QString(); };
    if (auto* profile = dynamic_cast<TFormProfile*>(window.get())) {
        profile->OpenFile = [](const QString&) { return QString(); };
        profile->SaveFile = [](const QString&) { return QString(); };
    }
    return window;
}

// The program's windows (WindowList.h) but the main window, which is no
// dialog and has tests of its own.
inline const std::vector<WindowRow>& AllWindows()
{
    static const std::vector<WindowRow> rows = [] {
        std::vector<WindowRow> out;
        for (const WindowKind& window : Windows)
            if (window.make)
                out.push_back({window.name, [make = window.make] { return Tame(make()); }});
        return out;
    }();
    return rows;
}

class AllWindowsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        login = &Own(FormLogin);
    }

    TFormLogin* login = nullptr;
};
