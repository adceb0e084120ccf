#include "FiscalDataFile.h"

#include "Codepage.h"
#include "DateTime.h"
#include "CommandLayer.h"
#include "TextFiles.h"

namespace {
const AnsiString rule(32, '=');
constexpr int headerLines = 10;
}  // namespace

QString FiscalDataFileName(const AnsiString& modelLetters, const AnsiString& ibfm, const AnsiString& pib)
{
    return FromAnsi(SafeFileName(modelLetters + ibfm) + "_" + SafeFileName(pib) + ".txt");
}

FiscalData ReadFiscalData(CommandLayer& fp, const AnsiString& modelLetters)
{
    FiscalData data;
    // A printer that stopped answering has ended the run: no use waiting
    // out the time-outs of every further command.
    auto ending = [&] { return data.abandoned = fp.EndRequested(); };

    const AnsiString fullIbfm = fp.GetIbfm();
    const AnsiString ibfm = fullIbfm.size() > 2 ? fullIbfm.substr(2, 6) : AnsiString();
    if (ending())
        return data;
    const AnsiString pib = fp.GetPib();
    if (ending())
        return data;
    std::vector<AnsiString>& lines = data.lines;
    lines.push_back("IBFM\t" + ibfm);
    lines.push_back("PIB\t" + pib);
    lines.push_back("FW\t" + fp.GetFirmware());
    const TDateTime now = fp.GetPrinterDateTime();
    if (ending())
        return data;
    lines.push_back("Datum\t" + ToAnsi(FromTDateTime(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));

    FPCommand00& cmd = fp.FPCmd;
    cmd.Execute(Cmd::TaxGroups, "");
    lines.push_back(AnsiString("PG\t") + cmd.GetField(1));
    lines.push_back("Br.Art\t" + std::to_string(fp.GetArticleCount()));
    if (ending())
        return data;
    cmd.Execute(Cmd::DailyReportCount, "");
    lines.push_back(AnsiString("Br. DI\t") + cmd.GetField(0));
    cmd.Execute(Cmd::RemainingDailyReports, "");
    lines.push_back(AnsiString("Jos DI\t") + cmd.GetField(0));
    lines.push_back(rule);
    for (int i = 0; i < headerLines; ++i) {
        const AnsiString which = "I" + std::to_string(i);
        cmd.Execute(Cmd::HeaderLines, which.c_str());
        lines.push_back(cmd.GetReply());
    }
    lines.push_back(rule);
    data.fileName = FiscalDataFileName(modelLetters, ibfm, pib);
    return data;
}
