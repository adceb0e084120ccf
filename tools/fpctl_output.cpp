// fpctl's output: a job's values as key=value lines or one JSON object, and
// the list of serial ports.
#include <QByteArray>

#include "Codepage.h"
#include "fpctl_args.h"
#include "fpctl_jobs.h"

void AppendJsonString(std::string& out, const QByteArray& utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    out += '"';
}

namespace {

// Turns a stored value into UTF-8 according to its code: Utf8 bytes pass as they are, Cp1251 goes
// through FromCp1251, and anything else goes through FromAnsi.
QByteArray Utf8(const AnsiString& text, JobOutput::Code code)
{
    switch (code) {
    case JobOutput::Code::Utf8: return QByteArray::fromStdString(text);
    case JobOutput::Code::Cp1251: return FromCp1251(text).toUtf8();
    // Cp1250 breaks out to the FromAnsi return below, which also catches any value outside the
    // enum.
    case JobOutput::Code::Cp1250: break;
    }
    return FromAnsi(text).toUtf8();
}

// One value on its line: the printer's bytes escaped from 0x80, the tool's
// own words as UTF-8.
std::string Escaped(const AnsiString& text, JobOutput::Code code)
{
    // Only values tagged Code::Utf8 go through EscapeOwnText; every other code goes through
    // EscapeValue.
    return code == JobOutput::Code::Utf8 ? EscapeOwnText(text) : EscapeValue(text);
}

}  // namespace

// ---- output ----

void JobOutput::Text(const char* key, const AnsiString& value, Code code)
{
    // Keeps the raw bytes together with their code; conversion waits until Render or Unicode reads
    // the item.
    items_.push_back({key, Kind::Text, {value}, 0, code});
}

void JobOutput::Say(const char* key, const QString& value)
{
    // The QString is stored as UTF-8 and tagged Code::Utf8, so Utf8() passes it through without
    // converting it a second time.
    items_.push_back({key, Kind::Text, {value.toUtf8().toStdString()}, 0, Code::Utf8});
}

void JobOutput::SayList(const char* key, const QStringList& items)
{
    std::vector<AnsiString> texts;
    for (const QString& t : items)
        texts.push_back(t.toUtf8().toStdString());
    items_.push_back({key, Kind::List, texts, 0, Code::Utf8});
}

void JobOutput::Remove(const std::string& key)
{
    // Drops every item with this key, not just the first: the pushers only append, so one key can
    // appear more than once.
    std::erase_if(items_, [&key](const Item& i) { return i.key == key; });
}

void JobOutput::Number(const char* key, long long value)
{
    // Render and Unicode never read the code of a Number, Flag, Null or Blocks item.
    items_.push_back({key, Kind::Number, {}, value, Code::Cp1250});
}

void JobOutput::Flag(const char* key, bool value)
{
    // A flag is kept as 1 or 0. Key=value output and Value() show "1" or "0"; JSON shows true or
    // false.
    items_.push_back({key, Kind::Flag, {}, value ? 1 : 0, Code::Cp1250});
}

void JobOutput::Null(const char* key)
{
    items_.push_back({key, Kind::Null, {}, 0, Code::Cp1250});
}

void JobOutput::List(const char* key, const std::vector<AnsiString>& items)
{
    items_.push_back({key, Kind::List, items, 0, Code::Cp1250});
}

void JobOutput::Blocks(const char* key, std::vector<JobOutput> blocks)
{
    items_.push_back({key, Kind::Blocks, {}, 0, Code::Cp1250, std::move(blocks)});
}

bool JobOutput::Has(const std::string& key) const
{
    for (const Item& i : items_)
        if (i.key == key)
            return true;
    return false;
}

// Answers from the first item with the key, as raw stored bytes. A List gives its first element,
// and Null or Blocks gives an empty string. A missing key also gives an empty string, so callers
// cannot tell absent from empty.
std::string JobOutput::Value(const std::string& key) const
{
    for (const Item& i : items_) {
        if (i.key != key)
            continue;
        switch (i.kind) {
        // texts[0] exists because Text and Say always store exactly one element.
        case Kind::Text: return i.texts[0];
        case Kind::Number:
        case Kind::Flag: return std::to_string(i.number);
        case Kind::Null:
        case Kind::Blocks: return "";
        case Kind::List: return i.texts.empty() ? "" : i.texts[0];
        }
    }
    return "";
}

// Text and List values are converted by the item's own code, while numbers and flags are already
// ASCII. Value(key) finds this same first item again.
QString JobOutput::Unicode(const std::string& key) const
{
    for (const Item& i : items_)
        if (i.key == key)
            return (i.kind == Kind::Text || i.kind == Kind::List) ? QString::fromUtf8(Utf8(Value(key), i.code))
                                                                  : QString::fromStdString(Value(key));
    return QString();
}

// In text mode there is one key=value line per value, a list repeats its key for each element, and
// each block renders as its own group. In JSON mode the whole output is one object on one line.
std::string JobOutput::Render(bool json) const
{
    std::string s;
    if (!json) {
        for (const Item& i : items_) {
            switch (i.kind) {
            case Kind::Text: s += i.key + "=" + Escaped(i.texts[0], i.code) + "\n"; break;
            case Kind::Number:
            case Kind::Flag: s += i.key + "=" + std::to_string(i.number) + "\n"; break;
            case Kind::Null: s += i.key + "=\n"; break;
            case Kind::List:
                for (const AnsiString& t : i.texts)
                    s += i.key + "=" + Escaped(t, i.code) + "\n";
                break;
            case Kind::Blocks:
                for (const JobOutput& b : i.blocks)
                    s += (s.empty() ? "" : "\n") + b.Render(false);
                break;
            }
        }
        return s;
    }
    s += '{';
    for (const Item& i : items_) {
        // Anything after the opening brace means an item is already written, so every item except
        // the first gets a comma before it.
        if (s.size() > 1)
            s += ',';
        AppendJsonString(s, QByteArray::fromStdString(i.key));
        s += ':';
        switch (i.kind) {
        case Kind::Text: AppendJsonString(s, Utf8(i.texts[0], i.code)); break;
        case Kind::Number: s += std::to_string(i.number); break;
        case Kind::Flag: s += i.number ? "true" : "false"; break;
        case Kind::Null: s += "null"; break;
        case Kind::List:
            s += '[';
            for (std::size_t k = 0; k < i.texts.size(); ++k) {
                if (k)
                    s += ',';
                AppendJsonString(s, Utf8(i.texts[k], i.code));
            }
            s += ']';
            break;
        case Kind::Blocks:
            s += '[';
            for (std::size_t k = 0; k < i.blocks.size(); ++k) {
                std::string object = i.blocks[k].Render(true);
                // A nested Render(true) always ends in "}\n". Dropping the newline keeps the array
                // on one line.
                object.pop_back();  // "\n"
                s += (k ? "," : "") + object;
            }
            s += ']';
            break;
        }
    }
    s += "}\n";
    return s;
}

namespace {

// Each port becomes a block of six Say items in a fixed order. Only JSON output gets error=0, and
// it goes before the ports.
void PutPorts(const std::vector<PortEntry>& ports, bool json, JobOutput& out)
{
    struct Field {
        const char* key;
        // A pointer to member, so one loop can read all six fields of a PortEntry.
        QString PortEntry::*value;
    };
    static const Field fields[] = {
        {"port", &PortEntry::name},
        {"device", &PortEntry::device},
        {"by_id", &PortEntry::byId},
        {"description", &PortEntry::description},
        {"manufacturer", &PortEntry::manufacturer},
        {"serial_number", &PortEntry::serialNumber},
    };
    if (json)
        out.Number("error", 0);
    std::vector<JobOutput> blocks;
    for (const PortEntry& p : ports) {
        JobOutput& block = blocks.emplace_back();
        for (const Field& f : fields)
            block.Say(f.key, p.*f.value);
    }
    // With no ports, text output prints nothing for this item and JSON prints "ports":[].
    out.Blocks("ports", std::move(blocks));
}

}  // namespace

std::string RenderPorts(const std::vector<PortEntry>& ports, bool json)
{
    JobOutput out;
    PutPorts(ports, json, out);
    return out.Render(json);
}

// The CommandLayer is ignored, because listing ports never talks to a printer.
int RunFpctlPorts(const FpctlArgs& a, CommandLayer*, JobOutput& out)
{
    PutPorts(ListPorts(SystemPortCandidates()), a.json, out);
    return FpctlExit::Done;
}
