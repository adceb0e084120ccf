#include "fpctl_args.h"

#include <cctype>
#include <cstdlib>

const char* FpctlUsage =
    "usage: fpctl --port PORT [--baud RATE] raw CMD [DATA]\n"
    "  sends command CMD (34..126 is what printers take) with DATA and prints\n"
    "  error=, reply=, status= and, on an error, message=.\n"
    "  In DATA, \\xHH stands for one byte and \\\\ for a backslash.\n"
    "  reply= and message= are escaped: \\n, \\r, \\\\ and \\xHH for other control\n"
    "  bytes and bytes from 0x80.\n"
    "  Exit status: 0 good, 1 printer error or line lost, 2 usage, 3 port cannot\n"
    "  be opened, 4 output cannot be written.\n";

namespace {

bool ParseNumber(const std::string& s, int lo, int hi, int& out)
{
    if (s.empty() || s.size() > 9)
        return false;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch)))
            return false;
    const long v = std::strtol(s.c_str(), nullptr, 10);
    if (v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

}  // namespace

bool DecodeFpctlData(const std::string& typed, std::string& out, std::string& error)
{
    out.clear();
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char ch = typed[i];
        if (ch != '\\') {
            out += ch;
            continue;
        }
        if (i + 1 < typed.size() && typed[i + 1] == '\\') {
            out += '\\';
            ++i;
            continue;
        }
        if (i + 3 < typed.size() && typed[i + 1] == 'x' && HexDigit(typed[i + 2]) >= 0 &&
            HexDigit(typed[i + 3]) >= 0) {
            const int v = HexDigit(typed[i + 2]) * 16 + HexDigit(typed[i + 3]);
            if (v == 0) {
                // A frame carries its data as text; a NUL would cut it short.
                error = "\\x00 cannot be sent";
                return false;
            }
            out += static_cast<char>(v);
            i += 3;
            continue;
        }
        error = "bad escape in DATA at position " + std::to_string(i + 1);
        return false;
    }
    return true;
}

bool ParseFpctlArgs(const std::vector<std::string>& args, FpctlArgs& out, std::string& error)
{
    std::size_t i = 0;
    bool havePort = false;
    while (i < args.size() && args[i].rfind("--", 0) == 0) {
        const std::string& opt = args[i];
        if (i + 1 >= args.size()) {
            error = opt + " needs a value";
            return false;
        }
        if (opt == "--port") {
            out.port = args[i + 1];
            havePort = !out.port.empty();
        } else if (opt == "--baud") {
            if (!ParseNumber(args[i + 1], 50, 4000000, out.baud)) {
                error = "bad baud rate: " + args[i + 1];
                return false;
            }
        } else {
            error = "unknown option " + opt;
            return false;
        }
        i += 2;
    }
    if (!havePort) {
        error = "--port is missing";
        return false;
    }
    if (i >= args.size() || args[i] != "raw") {
        error = "the action (raw) is missing";
        return false;
    }
    ++i;
    if (i >= args.size() || !ParseNumber(args[i], 0, 255, out.cmd)) {
        error = i >= args.size() ? "CMD is missing" : "CMD must be a number from 0 to 255: " + args[i];
        return false;
    }
    ++i;
    out.data.clear();
    if (i < args.size()) {
        if (!DecodeFpctlData(args[i], out.data, error))
            return false;
        ++i;
    }
    if (i < args.size()) {
        error = "unexpected argument " + args[i];
        return false;
    }
    return true;
}

std::string EscapeValue(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        } else {
            out += ch;
        }
    }
    return out;
}
