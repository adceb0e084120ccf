/*
 * Turns fault names written in scripts into Fault values and queues them in a FaultPlan, which
 * hands out one fault for each arriving frame. Faults queued for a particular command are served
 * before the general queue when a frame of that command arrives; with no applicable fault left, a
 * frame gets Kind::None. AddScript parses the whole script before queuing anything, so a bad item
 * leaves the plan unchanged.
 */
#include "FaultPlan.h"

#include <cstdlib>
#include <vector>

namespace fpsim {

namespace {

// Only plain digits, at most nine, are accepted, so atoi cannot overflow and signs or blanks are
// refused.
bool ToInt(const std::string& s, int& v)
{
    if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos)
        return false;
    v = std::atoi(s.c_str());
    return true;
}

}  // namespace

bool Fault::Parse(const std::string& text, Fault& out)
{
    // Splits at the first '='. Text without one is a bare name; text with one needs a value, so
    // "busy=" fails.
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    const std::string arg = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    const bool hasArg = eq != std::string::npos;
    int v = 0;
    if (!hasArg) {
        if (name == "none") out = None();
        else if (name == "silence") out = Silence();
        else if (name == "nak") out = Nak();
        else if (name == "seq") out = WrongSeq();
        else if (name == "cmd") out = WrongCmd();
        else if (name == "bcc") out = BadChecksum();
        else if (name == "paper") out = PaperOut(false);
        else if (name == "journal") out = PaperOut(true);
        else if (name == "refuse") out = Refuse();
        else return false;
        return true;
    }
    // Hex digits are read in pairs, one byte per pair: "a5a5" gives the bytes 0xA5, 0xA5. An odd
    // count or an empty value is refused.
    if (name == "stray") {
        if (arg.empty() || arg.size() % 2 != 0 || arg.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return false;
        Bytes b;
        for (std::size_t i = 0; i < arg.size(); i += 2)
            b.push_back(static_cast<std::uint8_t>(std::strtol(arg.substr(i, 2).c_str(), nullptr, 16)));
        out = Stray(std::move(b));
        return true;
    }
    // A bare name given a value, such as "nak=1", or any unknown name fails here or below; numeric
    // values cannot be negative.
    if (!ToInt(arg, v))
        return false;
    if (name == "busy") out = Busy(v);
    else if (name == "delay") out = Delay(v);
    else if (name == "cut") out = CutBody(v);
    else if (name == "len" && v <= 0xFF) out = LengthByte(v);
    else return false;
    return true;
}

void FaultPlan::Add(const Fault& f, int times)
{
    for (int i = 0; i < times; ++i)
        all_.push_back(f);
}

void FaultPlan::AddFor(int cmd, const Fault& f, int times)
{
    for (int i = 0; i < times; ++i)
        byCmd_[cmd].push_back(f);
}

bool FaultPlan::AddScript(const std::string& script)
{
    std::vector<std::pair<Fault, int>> items;
    std::size_t start = 0;
    // Loops while start <= size, so a trailing comma or an empty script yields a final empty item,
    // which Parse refuses.
    while (start <= script.size()) {
        std::size_t end = script.find(',', start);
        if (end == std::string::npos)
            end = script.size();
        std::string item = script.substr(start, end - start);
        int times = 1;
        const std::size_t star = item.find('*');
        if (star != std::string::npos) {
            // The text after the first '*' is the count, 1 to 100000, and the fault name is what
            // precedes it: "nak*3" gives three NAK faults.
            if (!ToInt(item.substr(star + 1), times) || times < 1 || times > 100000)
                return false;
            item.resize(star);
        }
        Fault f;
        if (!Fault::Parse(item, f))
            return false;
        items.emplace_back(f, times);
        start = end + 1;
    }
    // Items are queued only after every one of them parsed, so a failure partway through adds
    // nothing.
    for (auto& [f, n] : items)
        Add(f, n);
    return true;
}

Fault FaultPlan::Next(int cmd)
{
    // The command's own queue is drained first. After its last pop, its empty deque stays in the
    // map.
    auto it = byCmd_.find(cmd);
    if (it != byCmd_.end() && !it->second.empty()) {
        Fault f = std::move(it->second.front());
        it->second.pop_front();
        return f;
    }
    if (all_.empty())
        return Fault::None();
    Fault f = std::move(all_.front());
    all_.pop_front();
    return f;
}

bool FaultPlan::Empty() const
{
    if (!all_.empty())
        return false;
    // Queues emptied by Next remain in byCmd_, so each one must be checked; the map's size alone
    // does not tell.
    for (const auto& [cmd, q] : byCmd_)
        if (!q.empty())
            return false;
    return true;
}

void FaultPlan::Clear()
{
    all_.clear();
    byCmd_.clear();
}

}  // namespace fpsim
