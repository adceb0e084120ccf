#pragma once
// Setting the printer's clock: command 61 with "dd-mm-yy hh:nn:ss". The
// printer takes it only in its service mode.
#include <QDateTime>
#include <QString>

class CommandLayer;
struct SendResult;

// The text command 61 carries for t: two-digit day, month, year, 24-hour
// hour, minute and second ("05-03-15 14:07:09").
QString PrinterClockText(const QDateTime& t);

// Sends command 61 for t directly (no exception, no message) and returns
// the outcome of the exchange.
SendResult SetPrinterClock(CommandLayer& fp, const QDateTime& t);
