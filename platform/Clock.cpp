/*
 * The application-wide clock starts as a plain Clock, which sleeps only for positive waits;
 * SetAppClock swaps it, and nullptr restores the plain one.
 */
#include "Clock.h"

#include <QThread>

void Clock::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

namespace {
Clock realClock;
Clock* currentClock = &realClock;
}  // namespace

Clock& AppClock()
{
    return *currentClock;
}

void SetAppClock(Clock* clock)
{
    currentClock = clock ? clock : &realClock;
}
