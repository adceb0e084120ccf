#include "FMDump.h"

#include <cstdio>
#include <cstring>

#include "JobProgress.h"
#include "CommandLayer.h"
#include "Protocol.h"

namespace {

// A block's bytes as hex digits, no more than the block holds. Anything else
// (a CR LF, an escape byte) would forge lines in the file: not a block.
bool IsBlockHex(const char* reply)
{
    const std::size_t length = std::strlen(reply);
    if (length == 0 || length > 2 * static_cast<std::size_t>(FMDumpBlockSize))
        return false;
    return std::strspn(reply, "0123456789ABCDEFabcdef") == length;
}

bool BlockRead(const CommandLayer& fp, const SendResult& sent)
{
    // A printer out of paper still reads its memory.
    return (sent.error == 0 || IsPaperOut(sent.error)) && IsBlockHex(fp.ReplyText());
}

}  // namespace

FMDumpResult FMDump(CommandLayer& fp, JobProgress& progress)
{
    FMDumpResult result;
    const ExchangeStopScope stopScope(fp.Link(), progress);
    result.lines.reserve(FMDumpBlocks);
    for (int block = 0; block < FMDumpBlocks; ++block) {
        if (!progress.Step(block, FMDumpBlocks, "Blok"))
            return result;
        // Address in upper-case hex, at least five digits: 00000 .. 1FFC0.
        char data[16];
        const int addressLength = std::snprintf(data, sizeof data, "%05X", block * FMDumpBlockSize);
        std::memcpy(data + addressLength, ",64", 4);
        const SendResult sent = fp.Send(Cmd::ReadFiscalMemory, data);
        if (IsStopped(sent.error))
            return result;
        if (IsLinkLost(sent.error)) {
            result.linkLost = true;
            return result;
        }
        const bool read = BlockRead(fp, sent);
        if (!read)
            ++result.failedBlocks;
        // The line is the one allocation per block; a failed block's line
        // ends after the separator.
        const char* reply = read ? fp.ReplyText() : "";
        const std::size_t replyLength = std::strlen(reply);
        AnsiString& line = result.lines.emplace_back();
        line.reserve(static_cast<std::size_t>(addressLength) + 3 + replyLength);
        line.append(data, static_cast<std::size_t>(addressLength));
        line.append(" : ", 3);
        line.append(reply, replyLength);
    }
    result.complete = true;
    return result;
}

AnsiString FMDumpFileName(const AnsiString& prefix)
{
    return prefix + FMDumpSuffix;
}
