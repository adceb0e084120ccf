#include "LogoUpload.h"

#include <exception>

std::string LogoRowText(int row, const std::uint8_t* dots)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string text = std::to_string(row) + ',';
    text.reserve(text.size() + LogoWidth / 4);
    for (int x = 0; x < LogoWidth; x += 4) {
        const int digit = (dots[x] ? 8 : 0) | (dots[x + 1] ? 4 : 0) | (dots[x + 2] ? 2 : 0) | (dots[x + 3] ? 1 : 0);
        text += hex[digit];
    }
    return text;
}

std::vector<std::string> LogoRowTexts(const LogoDots& dots)
{
    LogoDots area = dots;
    area.resize(LogoDotCount, 0);
    std::vector<std::string> rows;
    rows.reserve(LogoHeight);
    for (int y = 0; y < LogoHeight; ++y)
        rows.push_back(LogoRowText(y, area.data() + static_cast<std::size_t>(y) * LogoWidth));
    return rows;
}

LogoUploadResult UploadLogo(CommandLayer& fp, JobProgress& progress, const std::vector<std::string>& rows,
                            bool printSample)
{
    LogoUploadResult result;
    const ExchangeStopScope stopScope(fp.Link(), progress);
    const int total = static_cast<int>(rows.size());
    SendResult last;
    auto fail = [&] {
        if (result.firstError.empty())
            result.firstError = last.text;
    };
    for (int r = 0; r < total; ++r) {
        if (!progress.Step(r, total, "Red")) {
            result.stopped = true;
            return result;
        }
        last = fp.Send(Cmd::LogoRow, rows[static_cast<std::size_t>(r)]);
        if (IsStopped(last.error)) {
            result.stopped = true;
            return result;
        }
        ++result.rowsSent;
        if (IsLinkLost(last.error)) {
            result.linkLost = true;
            ++result.rowsFailed;
            fail();
            return result;
        }
        if (!last.Ok()) {
            ++result.rowsFailed;
            fail();
        }
    }
    // A stop asked for during the last row still keeps logo printing as it was.
    if (!progress.Step(total, total, "Red")) {
        result.stopped = true;
        return result;
    }
    // Logo printing over a picture with refused rows would print a damaged
    // logo: it is switched on only when every row was taken.
    if (result.rowsFailed > 0)
        return result;
    last = fp.Send(Cmd::HeaderLines, "L1");
    result.switchedOn = last.Ok();
    if (!result.switchedOn)
        fail();
    result.linkLost = IsLinkLost(last.error);
    if (printSample && !result.linkLost) {
        try {
            // Only a sample print; the logo is in place either way, so its
            // refusal is not reported.
            (void)fp.Send(Cmd::CommitSettings, "");
        } catch (const std::exception&) {
            // Send raises only for a port that is gone (could not be
            // opened, or vanished): the logo is in place all the same.
        }
    }
    return result;
}
