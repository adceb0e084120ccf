// An exchange must not touch the heap: the frame is built in the fixed
// buffer and the reply decoded in place.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "ScriptedPort.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t n)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(NoAllocation, DuringExchanges)
{
    ScriptedPort port;
    port.open = true;
    port.recordWrites = false;
    LinkContext link;
    link.Attach(&port);
    link.seq = 0x1F;
    FPCommand00 c{link};
    // Scripts prepared beforehand: good, NAKs then good, stray bytes, late reply, silence.
    const auto good = [](int seq) { return ScriptedPort::Bytes(ReplyFrame(seq, 62, "31-12-15 23:59:58,x,y")); };
    port.replies.push_back(good(0x20));
    port.replies.push_back(ScriptedPort::Bytes({0x15}));
    port.replies.push_back(good(0x21));
    port.replies.push_back(ScriptedPort::Bytes({0x16, 0x16, 0x01, 0x1F}));
    port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "late")));
    port.replies.push_back(good(0x23));
    std::string big(205, 'x');

    counting = true;
    c.Execute(62, "");
    const char* f = c.GetField(1);
    c.Execute(62, "");
    c.Execute(62, "");
    c.Execute(62, "");
    c.Execute(62, "");  // silent
    c.Execute(62, big.c_str());
    c.GetErrorText();
    counting = false;

    EXPECT_EQ(allocations.load(), 0);
    EXPECT_STREQ(f, "x");
}

}  // namespace
