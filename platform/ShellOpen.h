#pragma once
// Hands a web or mailto: address to the desktop (mail program, browser).
// Tests replace the hand-over so that nothing is started.
#include <QString>
#include <functional>

// "mailto:..." as it is; an address without a scheme is taken as a web address.
// Reports nothing: a desktop without a mail program or browser just does nothing.
void ShellOpen(const QString& target);
// Replaces the hand-over (tests); an empty function restores the desktop's.
void SetShellOpenHandler(std::function<void(const QString&)> handler);
