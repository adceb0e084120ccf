// The reply side of the frame exchange on arbitrary bytes.
#include <cstdlib>
#include <cstring>

#include "FuzzPort.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzPort port;
    static LinkContext link;
    link.Attach(&port);
    // The first byte picks the request's sequence so that replies can match it.
    if (size > 0) {
        link.seq = 0x1F + (data[0] % 0x60);
        ++data;
        --size;
    }
    port.data = data;
    port.size = size;
    static FPCommand00 c{link};
    c.Execute(62, "");

    const int e = c.GetError();
    const bool known = e == 0 || (e >= 3 && e <= 8) || (e >= 97 && e <= 100);
    if (!known)
        std::abort();
    if (e == 0 || e >= 97) {
        if (std::strlen(c.GetReply()) > 212)
            std::abort();
        for (int i = 0; i < 6; ++i)
            if (c.GetStatus(i) > 0x3F)
                std::abort();
    } else {
        if (c.GetReply()[0] != 0)
            std::abort();
        for (int i = 0; i < 6; ++i)
            if (c.GetStatus(i) != 0)
                std::abort();
    }
    // One write per attempt: a frame is never queued twice.
    if (port.writes > FPMaxAttempts)
        std::abort();
    // The wait for a reply is bounded even on endless noise.
    if (port.now > FPMaxAttempts * (FPStrayLimitMs + 60000))
        std::abort();
    link.Detach();
    return 0;
}
