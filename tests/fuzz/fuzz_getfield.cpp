// Field splitting on arbitrary reply texts: the fields joined by commas give
// the reply back, and a field never reaches outside it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "LinkContext.h"
#include "P00_fpcommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static LinkContext link;  // no exchange: only the reply is split
    static FPCommand00 c{link};
    const std::size_t n = std::min(size, sizeof c.Reply - 1);
    std::memcpy(c.Reply, data, n);
    c.Reply[n] = 0;
    ++c.Exchange;
    const std::string reply = c.Reply;

    int commas = 0;
    for (char ch : reply)
        commas += ch == ',';
    const int fields = std::min(commas + 1, 20);
    std::string joined;
    for (int i = 0; i < fields; ++i) {
        if (i)
            joined += ',';
        joined += c.GetField(i);
    }
    if (joined != reply)
        std::abort();
    for (int i = fields; i < 20; ++i)
        if (*c.GetField(i) != 0)
            std::abort();
    if (*c.GetField(-1) || *c.GetField(20) || *c.GetField(1 << 30))
        std::abort();
    if (std::strcmp(c.GetReply(), reply.c_str()) != 0)
        std::abort();
    return 0;
}
