#pragma once
// The frame exchange: one request frame out, one reply frame back.
#include <cstdint>

class FPCommand00;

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

// Sequence counter of the run: one per process, starting at a random place
// in the cycle 0x20..0x7F, so that a new run's first command is not taken
// for a repeat of the last run's.
extern std::int32_t FPSeq;
// Request frame, then receive area for the reply body.
extern unsigned char FPFrame[FPFrameSize];

// Performs one exchange for c.Cmd and c.Data on FPPort (which must be open);
// the outcome is c.Error and the reply fields of c.
void FPSend(FPCommand00& c);
