#pragma once
// The printer's clock reply "dd-mm-yy hh:nn:ss" as a date-time value: days
// since 30 December 1899 with the time of day as the fraction.

// 0 when the text does not hold six numbers in that pattern (blanks may
// follow, nothing else) or they do not make a valid date and time (the year
// is taken within 2000..2099).
double PrinterClockToDateTime(const char* reply);

// Days since 30 December 1899 for a valid civil date; false otherwise.
bool EncodeDays(int year, int month, int day, double& days);
// The date and time of a value (inverse of the above, to the second).
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute, int& second);
