#include "LogRedact.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "Protocol.h"

namespace {

// The modem configuration's parameters whose values are not secret: access
// point name and user, server address, server user, directories, mode, and
// the control requests. Anything else (the passwords 2 and 5, the PIN 9, a
// number written another way) is hidden: a new or odd parameter fails closed.
bool ShownParam(std::string_view param)
{
    static constexpr std::string_view shown[] = {"C", "0", "1", "3", "4", "6", "7", "8"};
    for (std::string_view p : shown)
        if (param == p)
            return true;
    return false;
}
}  // namespace

bool CarriesSecret(int cmd, const char* data)
{
    if (cmd != Cmd::ModemConfig || !data || !*data)
        return false;
    const char* comma = std::strchr(data, ',');
    if (!comma)
        return std::strcmp(data, "S") != 0;
    return !ShownParam(std::string_view(data, static_cast<std::size_t>(comma - data)));
}

const char* RedactForLog(int cmd, const char* data, char* out, std::size_t size)
{
    if (size == 0)
        return out;
    if (!data)
        data = "";
    if (!CarriesSecret(cmd, data)) {
        std::snprintf(out, size, "%s", data);
        return out;
    }
    const char* comma = std::strchr(data, ',');
    const int keep = comma ? static_cast<int>(comma - data) + 1 : 0;
    std::snprintf(out, size, "%.*s***", keep, data);
    return out;
}

AnsiString RedactForLog(int cmd, const char* data)
{
    const std::size_t n = (data ? std::strlen(data) : 0) + 4;
    AnsiString out(n, '\0');
    RedactForLog(cmd, data, out.data(), n);
    out.resize(std::strlen(out.c_str()));
    return out;
}
