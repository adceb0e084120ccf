#pragma once
// The frame exchange: one request frame out, one reply frame back.
#include <cstdint>

class FPCommand00;
class LinkContext;

constexpr int FPMaxData = 204;         // longest request data
constexpr int FPFrameSize = 230;       // longest request frame and its NUL; longest reply body
constexpr int FPMaxAttempts = 4;
constexpr int FPMaxMisses = 7;         // consecutive empty one-byte reads that end an attempt
constexpr int FPMaxNaks = 3;           // the next NAK ends the exchange with code 4
// A printer busy with a long job (daily or fiscal memory report,
// fiscalization) keeps the line alive with 0x16 bytes for minutes; only a
// line that sends such bytes for longer than this without a reply is given up.
constexpr std::int64_t FPStrayLimitMs = 5 * 60 * 1000;
// How often a waiting exchange asks the running job whether to stop.
constexpr std::int64_t FPStopCheckMs = 100;

// Performs one exchange for c.Cmd and c.Data on the link's port (which must
// be open), with its sequence, trace and stop source; the outcome is c.Error
// and the reply fields of c.
void FPSend(LinkContext& link, FPCommand00& c);
