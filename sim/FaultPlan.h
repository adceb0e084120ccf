#pragma once
// Faults the virtual printer plays on the line, one per request frame it
// receives, in the order they were scripted. A frame with no fault pending
// is answered normally.
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "FrameCodec.h"

namespace fpsim {

struct Fault {
    enum class Kind {
        None,         // answer normally (a spacer in a script)
        Silence,      // the frame is lost: no execution, no answer
        Nak,          // answer NAK instead of executing
        Stray,        // send bytes before the reply
        Busy,         // send 0x16 about every 60 ms for value ms, then the reply
        WrongSeq,     // reply carries another sequence byte
        WrongCmd,     // reply carries another command byte
        BadChecksum,  // reply checksum does not add up
        LengthByte,   // reply's length byte replaced by value
        CutBody,      // only the first value bytes of the reply frame are sent
        Delay,        // reply sent value ms late
        PaperOut,     // receipt roll (value 0) or journal roll (value 1) runs out now, until replaced
        Refuse,       // the printer declines the command: not carried out, answered with the error flags
    };
    Kind kind = Kind::None;
    int value = 0;
    Bytes bytes;

    static Fault None() { return {Kind::None, 0, {}}; }
    static Fault Silence() { return {Kind::Silence, 0, {}}; }
    static Fault Nak() { return {Kind::Nak, 0, {}}; }
    static Fault Stray(Bytes b) { return {Kind::Stray, 0, std::move(b)}; }
    static Fault Busy(int ms) { return {Kind::Busy, ms, {}}; }
    static Fault WrongSeq() { return {Kind::WrongSeq, 0, {}}; }
    static Fault WrongCmd() { return {Kind::WrongCmd, 0, {}}; }
    static Fault BadChecksum() { return {Kind::BadChecksum, 0, {}}; }
    static Fault LengthByte(int len) { return {Kind::LengthByte, len, {}}; }
    static Fault CutBody(int keep) { return {Kind::CutBody, keep, {}}; }
    static Fault Delay(int ms) { return {Kind::Delay, ms, {}}; }
    static Fault PaperOut(bool journal) { return {Kind::PaperOut, journal ? 1 : 0, {}}; }
    static Fault Refuse() { return {Kind::Refuse, 0, {}}; }

    // "nak", "busy=3000", "stray=a5a5", "len=31", "cut=10", "delay=500",
    // "paper", "journal", "refuse", "silence", "seq", "cmd", "bcc", "none".
    static bool Parse(const std::string& text, Fault& out);
};

class FaultPlan {
public:
    // Faults for the next frames, whatever their command.
    void Add(const Fault& f, int times = 1);
    // Faults for the next frames of one command; they come before the
    // general ones when such a frame arrives.
    void AddFor(int cmd, const Fault& f, int times = 1);
    // A script of faults separated by commas, each optionally "*count":
    // "silence*4", "nak*3,bcc". False (and nothing added) on a bad script.
    bool AddScript(const std::string& script);

    // The fault for the frame of cmd that just arrived.
    Fault Next(int cmd);
    bool Empty() const;
    void Clear();

private:
    std::deque<Fault> all_;
    std::map<int, std::deque<Fault>> byCmd_;
};

}  // namespace fpsim
