#include "PrinterClock.h"

#include "Codepage.h"
#include "DateTime.h"
#include "P00_fpcommand.h"

QString PrinterClockText(const QDateTime& t)
{
    return FormatDateTimePrinter(ToTDateTime(t));
}

int SetPrinterClock(FPCommand00& cmd, const QDateTime& t)
{
    cmd.Execute(Cmd::SetDateTime, ToAnsi(PrinterClockText(t)));
    return cmd.GetError();
}
