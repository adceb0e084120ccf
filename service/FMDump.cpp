#include "FMDump.h"

#include <cstdio>
#include <cstring>

#include "JobProgress.h"
#include "CommandLayer.h"
#include "Protocol.h"

namespace {

bool BlockRead(const CommandLayer& fp, const SendResult& sent)
{
    const int error = sent.error;
    const bool paperOut = error == 98 || error == 99;
    return fp.ReplyText()[0] != '\0' && (error == 0 || paperOut);
}

}  // namespace

FMDumpResult FMDump(CommandLayer& fp, JobProgress& progress)
{
    FMDumpResult result;
    const ExchangeStopScope stopScope(progress);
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
        if (!BlockRead(fp, sent))
            ++result.failedBlocks;
        // The line is the one allocation per block.
        const char* reply = fp.ReplyText();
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
