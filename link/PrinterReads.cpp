#include "PrinterReads.h"

#include <string>

#include "ClockReply.h"
#include "Protocol.h"

namespace PrinterRead {

namespace {

// Sends one command and parses its reply, whatever the outcome: a caller
// that ignores the failure still gets the same empty value as before.
template <typename Parse>
auto Reported(CommandLayer& fp, int cmd, const AnsiString& data, Parse parse)
{
    Reading<decltype(parse())> r;
    r.sent = fp.Send(cmd, data);
    r.value = parse();
    return r;
}

}  // namespace

AnsiString FirmwareOf(CommandLayer& fp)
{
    AnsiString id = fp.Field(0);
    id += ",";
    id += fp.Field(1);
    return id;
}

AnsiString IbfmOf(CommandLayer& fp)
{
    return fp.Field(4);
}

Identity IdentityOf(CommandLayer& fp)
{
    return {FirmwareOf(fp), IbfmOf(fp)};
}

AnsiString PibOf(CommandLayer& fp)
{
    return AnsiString(fp.Field(0)).substr(0, 9);
}

double ClockOf(const CommandLayer& fp)
{
    return PrinterClockToDateTime(fp.ReplyText());
}

AnsiString TaxMaskOf(CommandLayer& fp)
{
    return fp.Field(1);
}

TaxRates TaxRatesOf(CommandLayer& fp)
{
    TaxRates rates;
    for (int i = 0; i < TaxGroupCount; ++i)
        rates[static_cast<std::size_t>(i)] = fp.Field(i);
    return rates;
}

AnsiString HeaderLineOf(const CommandLayer& fp)
{
    // Whole: a NUL in a line must be seen by the line's check, not cut it.
    return fp.ReplyBytes();
}

AnsiString HeaderReadData(int line)
{
    return "I" + std::to_string(line);
}

Reading<Identity> ReadIdentity(CommandLayer& fp)
{
    return Reported(fp, Cmd::DeviceInfo, "1", [&fp] { return IdentityOf(fp); });
}

Reading<AnsiString> ReadPib(CommandLayer& fp)
{
    return Reported(fp, Cmd::ReadPib, "", [&fp] { return PibOf(fp); });
}

Reading<Clock> ReadClock(CommandLayer& fp)
{
    return Reported(fp, Cmd::ReadDateTime, "", [&fp] { return Clock{ClockOf(fp), fp.Has(Flag::Fiscalized)}; });
}

Reading<AnsiString> ReadTaxMask(CommandLayer& fp)
{
    return Reported(fp, Cmd::TaxGroups, "", [&fp] { return TaxMaskOf(fp); });
}

Reading<TaxRates> ReadTaxRates(CommandLayer& fp)
{
    return Reported(fp, Cmd::TaxRates, "", [&fp] { return TaxRatesOf(fp); });
}

Reading<AnsiString> ReadHeaderLine(CommandLayer& fp, int line)
{
    return Reported(fp, Cmd::HeaderLines, HeaderReadData(line), [&fp] { return HeaderLineOf(fp); });
}

}  // namespace PrinterRead
