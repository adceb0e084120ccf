// The link context: each command layer's own port, trace and stop source,
// one sequence for the whole run.
#include <gtest/gtest.h>

#include "CommTrace.h"
#include "Exception.h"
#include "JobProgress.h"
#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "ScriptedPort.h"

namespace {

struct AlwaysStop : JobProgress {
    void Report(int, int, const char*) override {}
    bool StopRequested() override { return true; }
};

struct CountingTrace : FrameTrace {
    int frames = 0;
    void Sent(const FPCommand00&, const unsigned char*, int, int, bool) override { ++frames; }
    void Received(const unsigned char*, int, Note) override {}
    void Reply(unsigned char, const unsigned char*, int, Note) override {}
};

// Two links (a window's and fpctl's, or two tests') take turns: their
// frames carry one sequence, so the printer never takes a new command for
// the repeat of the other link's last one.
TEST(LinkContext, EveryLinkCountsOnTheOneSequenceOfTheRun)
{
    ScriptedPort a, b;
    a.open = b.open = true;
    LinkContext first, second;
    first.Attach(&a);
    second.Attach(&b);
    first.seq = 0x1F;
    EXPECT_EQ(second.seq, 0x1F);
    FPCommand00 ca{first}, cb{second};
    const std::uint8_t expected[] = {0x20, 0x21, 0x22, 0x23};
    for (int i = 0; i < 4; ++i) {
        ScriptedPort& port = i % 2 ? b : a;
        port.replies.push_back(ScriptedPort::Bytes(ReplyFrame(expected[i], 62, "05-03-15 14:07:09")));
        FPCommand00& c = i % 2 ? cb : ca;
        c.Execute(62, "");
        EXPECT_EQ(c.GetError(), 0) << i;
        ASSERT_FALSE(port.written.empty());
        EXPECT_EQ(port.written.back()[2], expected[i]) << i;
    }
}

// What one link is set up with stays its own: another link's trace and
// running job neither see nor stop its exchanges.
TEST(LinkContext, TraceAndStopSourceBelongToTheirLink)
{
    ScriptedPort a, b;
    a.open = b.open = true;
    CountingTrace traceA;
    AlwaysStop stop;
    LinkContext first, second;
    first.Attach(&a, &traceA);
    second.Attach(&b);
    FPCommand00 cb{second};
    {
        const ExchangeStopScope scope(first, stop);
        EXPECT_EQ(first.StopSource(), &stop);
        EXPECT_EQ(second.StopSource(), nullptr);
        second.seq = 0x1F;
        b.replies.push_back(ScriptedPort::Bytes(ReplyFrame(0x20, 62, "05-03-15 14:07:09")));
        cb.Execute(62, "");
        EXPECT_EQ(cb.GetError(), 0) << "stopped by the other link's job";
    }
    EXPECT_EQ(first.StopSource(), nullptr) << "the job's end leaves no stop source behind";
    EXPECT_EQ(traceA.frames, 0) << "traced by the other link";
    EXPECT_EQ(b.Link(), &second);
    EXPECT_EQ(a.Link(), &first);
}

// Attaching sets the whole link anew: a trace or a running job left from
// before does not carry over to the next port.
TEST(LinkContext, AttachSetsTheWholeLink)
{
    ScriptedPort a, b;
    CountingTrace trace;
    AlwaysStop stop;
    LinkContext link;
    link.Attach(&a, &trace);
    const ExchangeStopScope scope(link, stop);
    link.Attach(&b);
    EXPECT_EQ(link.Port(), &b);
    EXPECT_EQ(link.Trace(), nullptr);
    EXPECT_EQ(link.StopSource(), nullptr);
    EXPECT_EQ(b.Link(), &link);
}

// A command on a link with no port is refused as a port that is not open,
// not sent into nothing.
TEST(LinkContext, ACommandWithNoPortIsAPortError)
{
    LinkContext link;
    FPCommand00 c{link};
    EXPECT_THROW(c.Execute(62, ""), EPortError);
    ScriptedPort port;
    link.Attach(&port);
    link.Detach();
    EXPECT_THROW(c.Execute(62, ""), EPortError);
    EXPECT_TRUE(port.written.empty());
}

}  // namespace
