#include "Protocol.h"

#include <array>
#include <cstdio>

const char* CommandTitle(int cmd)
{
    // Made once for every byte a command can be.
    static const auto titles = [] {
        std::array<std::array<char, 12>, 256> t{};
        for (int i = 0; i < 256; ++i)
            std::snprintf(t[i].data(), t[i].size(), "Komanda %d", i);
        return t;
    }();
    return cmd >= 0 && cmd < 256 ? titles[cmd].data() : "Komanda";
}
