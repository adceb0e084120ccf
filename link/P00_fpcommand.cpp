#include "P00_fpcommand.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Exception.h"
#include "LinkContext.h"
#include "LogRedact.h"
#include "SerialPort.h"

namespace {

// Reply field table, one for the process.
struct FieldTable {
    char copy[sizeof(FPCommand00::Reply)];
    int start[20];
    // The split is keyed by the exchange that produced the reply, not only by
    // its sequence byte: the byte repeats every 96 commands, and a stale split
    // would then be returned for a new reply.
    const FPCommand00* owner = nullptr;
    std::uint32_t exchange = 0;
    bool valid = false;
};
FieldTable fieldTable;
// Exchanges are numbered across all command objects: a new object made where
// an old one lived must not inherit the old one's split.
std::uint32_t exchangeCount = 0;

}  // namespace

void FPErrorMessage(int error, int cmd, int len, char* out, int size)
{
    switch (error) {
    case LinkError::None: out[0] = 0; break;
    case LinkError::CommandOutOfRange: std::snprintf(out, size, "Zadata komanda (%d) je van opsega!", cmd); break;
    case LinkError::TooMuchData: std::snprintf(out, size, "Zadato previse podataka!"); break;
    case LinkError::NoAnswer: std::snprintf(out, size, "Stampac se ne javlja - proverite stampac i kabl!"); break;
    case LinkError::Refused:
        std::snprintf(out, size, "Stampac javlja greske u komunikaciji - proverite kabl!");
        break;
    case LinkError::NoLength:
    case LinkError::CutOff:
        std::snprintf(out, size, "Stampac je prestao da se javlja - proverite stampac i kabl!");
        break;
    case LinkError::BadLength: std::snprintf(out, size, "Stampac je vratio duzinu %d - van opsega!", len); break;
    case LinkError::Inconsistent: std::snprintf(out, size, "Stampac vraca nekonzistentne podatke!"); break;
    case LinkError::Stopped:
        std::snprintf(out, size, "Prekinuto na zahtev - stampac mozda ipak izvrsi poslednju komandu!");
        break;
    case StatusError::DisplayNotConnected: std::snprintf(out, size, "Povezite Display za kupca sa Stampacem!"); break;
    case StatusError::NoJournalPaper: std::snprintf(out, size, "Nema JOURNAL papira!"); break;
    case StatusError::NoReceiptPaper: std::snprintf(out, size, "Nema BON papira!"); break;
    case StatusError::General: std::snprintf(out, size, "Greska 100!"); break;
    default: std::snprintf(out, size, "Nepoznata greska (%d)!", error); break;
    }
}

int StrToInt(const AnsiString& text)
{
    const char* s = text.c_str();
    // Leading and trailing blanks are not part of a number.
    char* end = nullptr;
    errno = 0;
    long long v = 0;
    bool ok = !text.empty() && text.find_first_of(" \t\r\n") == AnsiString::npos;
    if (ok) {
        v = std::strtoll(s, &end, 10);
        ok = end != s && *end == 0 && errno == 0 && v >= INT_MIN && v <= INT_MAX;
    }
    if (!ok)
        throw EConvertError("'" + text + "' nije ispravan ceo broj");
    return static_cast<int>(v);
}

void FPCommand00::StatusHex(char out[13]) const
{
    static const char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 6; ++i) {
        out[2 * i] = hex[(Status[i] >> 4) & 0x0F];
        out[2 * i + 1] = hex[Status[i] & 0x0F];
    }
    out[12] = 0;
}

FPCommand00& FPCommand00::Execute(int cmd, const char* data)
{
    Cmd = cmd;
    // Keep one byte past the longest frame's data so FPSend sees data that are too long.
    const char* src = data ? data : "";
    const std::size_t n = strnlen(src, sizeof Data - 1);
    std::memcpy(Data, src, n);
    Data[n] = 0;

    SerialPort* const port = link_->Port();
    if (!port)
        throw EPortError("Port nije otvoren!");
    if (!port->Connected())
        port->Open();

    Exchange = ++exchangeCount;
    FPSend(*link_, *this);

    if (Error == LinkError::None) {
        if (Has(Flag::NoPaper))
            Error = Has(Flag::NoJournalPaper) ? StatusError::NoJournalPaper : StatusError::NoReceiptPaper;
        else if (Has(Flag::GeneralError))
            Error = Has(Flag::DisplayNotConnected) ? StatusError::DisplayNotConnected : StatusError::General;
    }

    char hex[13];
    StatusHex(hex);
    // Secrets (the modem's PIN and passwords) never reach the log: neither
    // their value nor a reply that might echo it.
    const bool secret = CarriesSecret(Cmd, Data);
    char redacted[sizeof Data];
    const char* shownData = secret ? RedactForLog(Cmd, Data, redacted, sizeof redacted) : Data;
    const char* shownReply = secret && Reply[0] ? "***" : Reply;
    std::snprintf(LogLine, sizeof LogLine, "; %s ; S=%d \"%s\"; R=%d \"%s\"; e=%d; s=%d; l=%d", hex, Cmd,
                  shownData, static_cast<unsigned>(ReplyCmd), shownReply, Error, static_cast<unsigned>(Seq),
                  static_cast<unsigned>(Len));
    if (Error != LinkError::None && Cmd != ::Cmd::CloseNonFiscalReceipt)
        CommLog.Write(LogLine);
    return *this;
}

FPCommand00& FPCommand00::ExecuteStr(const AnsiString& cmd, const AnsiString& data)
{
    return Execute(StrToInt(cmd), data.c_str());
}

const char* FPCommand00::GetField(int index)
{
    if (index < 0 || index > 19)
        return "";
    FieldTable& t = fieldTable;
    if (!t.valid || t.owner != this || t.exchange != Exchange) {
        std::memcpy(t.copy, Reply, sizeof t.copy);
        t.copy[sizeof t.copy - 1] = 0;
        const int end = static_cast<int>(std::strlen(t.copy));
        int fields = 1;
        t.start[0] = 0;
        for (int i = 0; i < end && fields < 20; ++i) {
            if (t.copy[i] == ',') {
                t.copy[i] = 0;
                t.start[fields++] = i + 1;
            }
        }
        for (int k = fields; k < 20; ++k)
            t.start[k] = end;
        t.owner = this;
        t.exchange = Exchange;
        t.valid = true;
    }
    return t.copy + t.start[index];
}

const char* FPCommand00::GetErrorText()
{
    ErrText[0] = 0;
    if (Error != 0) {
        char msg[80];
        FPErrorMessage(Error, Cmd, Len, msg, sizeof msg);
        char hex[13];
        StatusHex(hex);
        std::snprintf(ErrText, sizeof ErrText, "%s\n\nStatus: %s", msg, hex);
    }
    return ErrText;
}

void FPCommand00::Clear()
{
    Cmd = 0;
    Data[0] = 0;
}
