#pragma once
// Secrets kept out of logs and traces: the GPRS modem's passwords and the
// SIM card's PIN travel in the data of command 126.
#include <string>

// The data of command cmd as a log may show it: for command 126 a parameter
// that carries a password or the PIN ("2,", "5,", "9,") keeps its number and
// has its value replaced by "***"; an empty value stays empty (there is
// nothing to hide, and an empty PIN is worth seeing). Everything else is
// returned as it is.
std::string RedactForLog(int cmd, const std::string& data);
