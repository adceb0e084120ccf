/*
 * Reads the printer's identity, clock, tax groups, article count, daily report counts and header
 * lines through the command layer, and turns them into tab-separated name and value lines. It also
 * builds the file name from the model letters, IBFM and PIB. Each command runs just before the
 * lines that read its reply fields. A refused command raises, so nothing is returned.
 */
#include "FiscalDataFile.h"

#include <cstdlib>

#include "Codepage.h"
#include "DateTime.h"
#include "CommandLayer.h"
#include "Exception.h"
#include "PrinterReads.h"
#include "TextFiles.h"

namespace {
// Separator of 32 '=' characters, written before and after the header lines.
const AnsiString rule(32, '=');
}  // namespace

QString FiscalDataFileName(const AnsiString& modelLetters, const AnsiString& ibfm, const AnsiString& pib)
{
    // The model letters and the IBFM are joined before SafeFileName, and the PIB is cleaned on its
    // own. For example, "AB" and "123456" with PIB "100" become AB123456_100.txt when SafeFileName
    // leaves them unchanged.
    return FromAnsi(SafeFileName(modelLetters + ibfm) + "_" + SafeFileName(pib) + ".txt");
}

FiscalData ReadFiscalData(CommandLayer& fp, const AnsiString& modelLetters)
{
    // Each command through the command layer: a refusal raises with its
    // title and the printer's text, a lost link also ends the run. The
    // replies are parsed as every other reader parses them.
    auto field = [&fp](int i) { return FileLineValue(fp.Field(i)); };

    fp.ReadDeviceInfo();
    const AnsiString fullIbfm = PrinterRead::IbfmOf(fp);
    // Keeps up to six characters from index 2 of the full IBFM, so "XY123456" gives "123456". An
    // IBFM of two characters or fewer gives an empty value.
    const AnsiString ibfm = FileLineValue(fullIbfm.size() > 2 ? fullIbfm.substr(2, 6) : AnsiString());
    fp.ReadPib();
    const AnsiString pib = FileLineValue(PrinterRead::PibOf(fp));
    FiscalData data;
    std::vector<AnsiString>& lines = data.lines;
    lines.push_back("IBFM\t" + ibfm);
    lines.push_back("PIB\t" + pib);
    lines.push_back("FW\t" + FileLineValue(fp.GetFirmware()));
    fp.ReadDateTime();
    const TDateTime now = PrinterRead::ClockOf(fp);
    // A clock of zero counts as a bad reply and is raised under the title of the date and time
    // command.
    if (now == 0)
        throw Exception(AnsiString(CommandTitle(Cmd::ReadDateTime)) + "\nStampac je vratio neispravan datum i vreme.");
    lines.push_back("Datum\t" + ToAnsi(FromTDateTime(now).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));

    fp.ReadTaxGroups();
    lines.push_back("PG\t" + FileLineValue(PrinterRead::TaxMaskOf(fp)));
    fp.ReadArticleInfo();
    // atoi makes field 2 a plain number. Text that does not start with digits gives 0.
    lines.push_back("Br.Art\t" + std::to_string(std::atoi(fp.Field(2))));
    fp.RunCommand(Cmd::DailyReportCount, "");
    lines.push_back("Br. DI\t" + field(0));
    fp.RunCommand(Cmd::RemainingDailyReports, "");
    lines.push_back("Jos DI\t" + field(0));
    lines.push_back(rule);
    for (int i = 0; i < PrinterRead::HeaderLineCount; ++i) {
        fp.RunCommand(Cmd::HeaderLines, PrinterRead::HeaderReadData(i));
        lines.push_back(FileLineValue(PrinterRead::HeaderLineOf(fp)));
    }
    lines.push_back(rule);
    data.fileName = FiscalDataFileName(modelLetters, ibfm, pib);
    return data;
}
