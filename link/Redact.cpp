#include "Redact.h"

namespace {
constexpr int ModemCommand = 126;
// Access point password, server login password, SIM PIN.
constexpr char SecretParameters[] = {'2', '5', '9'};
}  // namespace

std::string RedactForLog(int cmd, const std::string& data)
{
    if (cmd != ModemCommand || data.size() < 3 || data[1] != ',')
        return data;
    for (char p : SecretParameters)
        if (data[0] == p)
            return data.substr(0, 2) + "***";
    return data;
}
