#pragma once
// Now and the blocking wait, replaceable in tests.
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime Now() const { return QDateTime::currentDateTime(); }
    virtual void Sleep(int ms);
};

Clock& AppClock();
void SetAppClock(Clock* clock);  // nullptr restores the real clock

// Test double: a set time that moves only when told to (or by Sleep).
class FixedClock : public Clock {
public:
    QDateTime now;
    long long slept = 0;
    explicit FixedClock(QDateTime t = QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9))) : now(t) {}
    QDateTime Now() const override { return now; }
    void Sleep(int ms) override { slept += ms; now = now.addMSecs(ms); }
};
