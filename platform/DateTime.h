#pragma once
// Date-time values as days since 30 December 1899 with the time of day as
// the fraction; 0 stands for a failed clock read.
#include <QDateTime>
#include <QString>

using TDateTime = double;

// 0 when the date or the time is not valid.
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int ms = 0);
TDateTime ToTDateTime(const QDateTime& t);
QDateTime FromTDateTime(TDateTime t);
// "dd.mm.yyyy hh:nn:ss"
QString FormatDateTimeMsg(TDateTime t);
// "dd-mm-yy hh:nn:ss", as the printer takes it
QString FormatDateTimePrinter(TDateTime t);
