#include "PrinterClock.h"

#include "Codepage.h"
#include "P00_fpcommand.h"

QString PrinterClockText(const QDateTime& t)
{
    return t.toString(QStringLiteral("dd-MM-yy HH:mm:ss"));
}

int SetPrinterClock(FPCommand00& cmd, const QDateTime& t)
{
    cmd.ExecuteStr("61", ToAnsi(PrinterClockText(t)));
    return cmd.GetError();
}
