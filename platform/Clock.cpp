#include "Clock.h"

#include <QThread>

void Clock::Sleep(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

namespace {
Clock realClock;
Clock* current = &realClock;
}  // namespace

Clock& AppClock()
{
    return *current;
}

void SetAppClock(Clock* clock)
{
    current = clock ? clock : &realClock;
}
