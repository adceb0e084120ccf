/*
 * Formats a Qt date-time as the printer's clock text and sends it with the set-date-time command,
 * returning the exchange's result unchanged.
 */
#include "PrinterClock.h"

#include "Codepage.h"
#include "DateTime.h"
#include "CommandLayer.h"

QString PrinterClockText(const QDateTime& t)
{
    return FormatDateTimePrinter(ToTDateTime(t));
}

SendResult SetPrinterClock(CommandLayer& fp, const QDateTime& t)
{
    return fp.Send(Cmd::SetDateTime, ToAnsi(PrinterClockText(t)));
}
