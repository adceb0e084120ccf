// Fault soak: many exchanges through the command object against the virtual
// printer in-process, each with a fault drawn from a fixed seed; every outcome
// must be the code the fault calls for.
//   soak [exchanges=100000] [seed=20261212]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "LinkContext.h"
#include "P00_fpcommand.h"
#include "SimPort.h"

using fpsim::Fault;

namespace {

// One drawn case: its name for the report, the faults for successive frames, and the error code
// the exchange must end with.
struct Drawn {
    std::string kind;
    std::vector<Fault> faults;  // one per frame, in order
    int expected;
};

std::vector<Fault> Times(const Fault& f, int n) { return std::vector<Fault>(n, f); }

Drawn Draw(std::mt19937& rng)
{
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // 21 kinds, each equally likely, with case 20 as the default. Every pick advances the
    // generator, so changing the order or number of picks changes all later draws for the same
    // seed.
    switch (pick(0, 20)) {
    case 0: return {"none", {}, 0};
    case 1: return {"silence once", {Fault::Silence()}, 0};
    case 2: return {"silence x4", Times(Fault::Silence(), 4), 3};
    // By these expectations, one to three NAKs still end with 0 and a fourth gives 4. A single
    // silence gives 0, while four give 3.
    case 3: { int n = pick(1, 3); return {"nak x1-3", Times(Fault::Nak(), n), 0}; }
    case 4: return {"nak x4", Times(Fault::Nak(), 4), 4};
    case 5: { auto f = Times(Fault::Nak(), 3); f.push_back(Fault::BadChecksum()); return {"nak x3 + bcc", f, 8}; }
    case 6: {
        fpsim::Bytes noise;
        for (int i = pick(1, 40); i > 0; --i) {
            int b = pick(0, 255);
            // Noise never holds 0x01 or 0x15, because both values are replaced by 0x16.
            noise.push_back(static_cast<std::uint8_t>(b == 0x01 || b == 0x15 ? 0x16 : b));
        }
        return {"stray bytes", {Fault::Stray(noise)}, 0};
    }
    case 7: return {"busy", {Fault::Busy(pick(100, 30000))}, 0};
    case 8: return {"wrong seq x4", Times(Fault::WrongSeq(), 4), 8};
    case 9: return {"wrong cmd x4", Times(Fault::WrongCmd(), 4), 8};
    case 10: return {"bad checksum x4", Times(Fault::BadChecksum(), 4), 8};
    case 11: return {"wrong seq once", {Fault::WrongSeq()}, 0};
    case 12: return {"length byte < 0x20", {Fault::LengthByte(pick(0, 0x1F))}, 6};
    case 13: return {"cut body x4", Times(Fault::CutBody(pick(3, 12)), 4), 7};
    case 14: return {"cut body once", {Fault::CutBody(pick(3, 12))}, 0};
    case 15: return {"delay", {Fault::Delay(pick(0, 1000))}, 0};
    case 16: return {"paper out", {Fault::PaperOut(false)}, 99};
    case 17: return {"journal out", {Fault::PaperOut(true)}, 98};
    case 18: { auto f = Times(Fault::Silence(), 3); f.push_back(Fault::Nak()); return {"silence x3 + nak", f, 3}; }
    case 19: { auto f = Times(Fault::Nak(), 1); for (int i = 0; i < 3; ++i) f.push_back(Fault::Silence()); return {"nak + silence x3", f, 3}; }
    // Expected 7, as for four cut bodies, not 8 as for four wrong sequences.
    default: { auto f = Times(Fault::CutBody(5), 3); f.push_back(Fault::WrongSeq()); return {"cut x3 + seq", f, 7}; }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const long n = argc > 1 ? std::atol(argv[1]) : 100000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261212u;
    std::mt19937 rng(seed);

    // NowMs and Advance work on the port's own clock, which the report prints as simulated
    // seconds.
    fpsim::SimPort port(fpsim::SimPort::Timing::Instant);
    port.Model().MakeFiscalized();
    LinkContext link;
    link.Attach(&port);
    FPCommand00 c{link};

    struct Cmd { int cmd; const char* data; };
    const Cmd mix[] = {{62, ""}, {90, "1"}, {99, ""}, {83, ""}, {74, "W"}, {76, "T"}, {107, "I"}, {68, ""}, {103, ""}};

    std::map<std::string, long> byKind;
    std::map<std::string, long> mismatchByKind;
    long mismatches = 0;
    std::int64_t longest = 0;
    std::string longestKind;
    for (long i = 0; i < n; ++i) {
        // The fault is drawn before the command, both from the same generator. Swapping the two
        // draws changes the whole run for a given seed.
        const Drawn d = Draw(rng);
        const Cmd& cmd = mix[std::uniform_int_distribution<int>(0, std::size(mix) - 1)(rng)];
        // Cleared first so no unused fault from the previous exchange reaches this one.
        port.Faults().Clear();
        for (const Fault& f : d.faults)
            port.Faults().Add(f);
        const std::int64_t t0 = port.NowMs();
        c.Execute(cmd.cmd, cmd.data);
        const std::int64_t took = port.NowMs() - t0;
        if (took > longest) {
            longest = took;
            longestKind = d.kind;
        }
        ++byKind[d.kind];
        if (c.GetError() != d.expected) {
            ++mismatches;
            // Every mismatch is counted, but only the first three of each kind are printed.
            if (++mismatchByKind[d.kind] <= 3)
                std::fprintf(stderr, "mismatch #%ld: %s on command %d gave %d, expected %d\n", i, d.kind.c_str(),
                             cmd.cmd, c.GetError(), d.expected);
        }
        // Restores paper after a paper-out draw, so the next exchange starts with paper in the
        // model.
        port.Model().ReplacePaper();
        // Let whatever a fault left on the line (a late reply) go by.
        port.Advance(2000);
    }
    std::printf("exchanges: %ld (seed %u)\n", n, seed);
    std::printf("faults by kind:\n");
    for (auto& [k, v] : byKind)
        std::printf("  %-20s %7ld%s\n", k.c_str(), v,
                    mismatchByKind.count(k) ? (" mismatches " + std::to_string(mismatchByKind[k])).c_str() : "");
    std::printf("mismatches: %ld\n", mismatches);
    std::printf("longest exchange: %.1f s simulated (%s)\n", longest / 1000.0, longestKind.c_str());
    // Any mismatch makes the exit status 1.
    return mismatches == 0 ? 0 : 1;
}
