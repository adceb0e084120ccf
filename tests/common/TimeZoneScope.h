#pragma once
// Runs a test under a POSIX zone rule ("CET-1CEST,M3.5.0,M10.5.0/3"; no zone
// database needed) and gives the process its own zone back afterwards.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

class TimeZoneScope {
public:
    // Windows' C runtime reads only "XXX[+-]h[YYY]" from TZ: no rules like
    // M3.5.0, no <+0530> names. Tests of zone rules skip there.
#ifdef _WIN32
    static constexpr bool TakesPosixRules = false;
#else
    static constexpr bool TakesPosixRules = true;
#endif

    explicit TimeZoneScope(const char* rule)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        Set(rule);
    }
    ~TimeZoneScope() { Set(old_ ? old_->c_str() : nullptr); }
    TimeZoneScope(const TimeZoneScope&) = delete;
    TimeZoneScope& operator=(const TimeZoneScope&) = delete;

private:
    static void Set(const char* rule)
    {
#ifdef _WIN32
        _putenv_s("TZ", rule ? rule : "");  // an empty value removes it
        _tzset();
#else
        if (rule)
            setenv("TZ", rule, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }
    std::optional<std::string> old_;
};
