#include "LogRedact.h"

#include <cstring>

namespace {
constexpr int ModemConfigCmd = 126;

// The modem configuration's parameters whose values are not secret: access
// point name and user, server address, server user, directories, mode, and
// the control requests. Anything else (the passwords 2 and 5, the PIN 9, a
// number written another way) is hidden: a new or odd parameter fails closed.
bool ShownParam(const AnsiString& param)
{
    static constexpr const char* shown[] = {"C", "0", "1", "3", "4", "6", "7", "8"};
    for (const char* p : shown)
        if (param == p)
            return true;
    return false;
}
}  // namespace

bool CarriesSecret(int cmd, const char* data)
{
    if (cmd != ModemConfigCmd || !data || !*data)
        return false;
    const char* comma = std::strchr(data, ',');
    if (!comma)
        return std::strcmp(data, "S") != 0;
    return !ShownParam(AnsiString(data, comma));
}

AnsiString RedactForLog(int cmd, const char* data)
{
    if (!data)
        return AnsiString();
    if (!CarriesSecret(cmd, data))
        return AnsiString(data);
    const char* comma = std::strchr(data, ',');
    return comma ? AnsiString(data, comma + 1) + "***" : AnsiString("***");
}
