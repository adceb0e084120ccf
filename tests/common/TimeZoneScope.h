#pragma once
// Runs a test under a POSIX zone rule ("CET-1CEST,M3.5.0,M10.5.0/3"; no zone
// database needed) and gives the process its own zone back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneScope {
public:
    explicit TimeZoneScope(const char* rule)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", rule, 1);
        tzset();
    }
    ~TimeZoneScope()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    std::optional<std::string> old_;
};
