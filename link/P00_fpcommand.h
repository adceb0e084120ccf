#pragma once
// The command record through which every command reaches the printer.
#include <cstdint>
#include "AnsiString.h"
#include "P00_log.h"
#include "P00_fpsend.h"
#include "Protocol.h"

class LinkContext;

class FPCommand00 {
public:
    // Every exchange goes through link (its port, sequence, trace).
    explicit FPCommand00(LinkContext& link) : link_(&link) {}

    std::int32_t Cmd = 0;
    // One byte more than a frame may carry, so that data that are too long
    // are still seen as too long by FPSend (code 2) rather than cut short.
    char Data[FPMaxData + 2] = {};
    std::int32_t Error = 0;
    std::uint8_t Seq = 0;
    std::uint8_t ReplyCmd = 0;
    std::uint8_t Len = 0;
    std::int32_t Bcc = 0;
    char Reply[250] = {};
    // The reply's data bytes in Reply: a NUL among them ends the text but
    // not the data.
    int ReplyLen = 0;
    std::uint8_t Status[6] = {};
    std::uint8_t StatusBit[6][6] = {};
    char ErrText[107] = {};
    Log CommLog;
    // The log line of the last exchange (composed for every command; secret
    // data shown as RedactForLog gives them).
    char LogLine[512] = {};
    // Number of the last exchange (process-wide count); lets GetField know
    // when the reply it split is stale.
    std::uint32_t Exchange = 0;

    FPCommand00& Execute(int cmd, const char* data);
    FPCommand00& Execute(int cmd, const AnsiString& data) { return Execute(cmd, data.c_str()); }
    // cmd is the command number in decimal; throws EConvertError when it is not one.
    FPCommand00& ExecuteStr(const AnsiString& cmd, const AnsiString& data);

    int GetError() const { return Error; }
    const char* GetReply() const { return Reply; }
    int GetStatus(int i) const { return (i >= 0 && i < 6) ? Status[i] : 0; }
    int GetStatusBit(int byte, int bit) const
    {
        return (byte >= 0 && byte < 6 && bit >= 0 && bit < 6) ? StatusBit[byte][bit] : 0;
    }
    // Whether a status flag of the last reply is set.
    bool Has(StatusFlag f) const { return GetStatusBit(f.byte, f.bit) != 0; }
    int GetSeq() const { return Seq; }
    // The index-th comma-separated field of Reply (0..19); empty otherwise.
    const char* GetField(int index);
    // Text of the last error with the status line; empty when Error is 0.
    const char* GetErrorText();
    void Clear();

    // Status bytes as twelve upper-case hex digits.
    void StatusHex(char out[13]) const;

private:
    LinkContext* link_;
};

// Message of an error code, before the status line (printf-style fields filled in).
void FPErrorMessage(int error, int cmd, int len, char* out, int size);
// Decimal text to integer as the platform converts it; throws EConvertError.
int StrToInt(const AnsiString& text);
