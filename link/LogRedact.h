#pragma once
// What a log or trace of the printer traffic may show of a command's data.
// The modem configuration (command 126) carries the SIM card's PIN and the
// access and server passwords: their values never leave the process.
#include <cstddef>

#include "AnsiString.h"

// True when the data of this command carry a secret value.
bool CarriesSecret(int cmd, const char* data);
// The data as a log may show them: a secret value becomes "***" and its
// parameter number stays ("9,1234" -> "9,***"); other data are unchanged.
// Written into out (size bytes, cut short to fit); allocates nothing, so the
// exchange path may call it. Returns out.
const char* RedactForLog(int cmd, const char* data, char* out, std::size_t size);
AnsiString RedactForLog(int cmd, const char* data);
