#pragma once
// Command line of fpctl, kept apart from main so that it can be tested.
#include <string>
#include <vector>

struct FpctlArgs {
    std::string port;
    int baud = 19200;
    int cmd = 0;
    std::string data;  // bytes as sent
};

// Parses argv (without the program name). Returns false with a reason on a usage error.
bool ParseFpctlArgs(const std::vector<std::string>& args, FpctlArgs& out, std::string& error);
// DATA as typed: \xHH is one byte, \\ is a backslash; nothing else may follow a backslash.
bool DecodeFpctlData(const std::string& typed, std::string& out, std::string& error);
// A value on one output line: line feed as \n, carriage return as \r,
// backslash as \\, other control bytes and bytes from 0x80 as \xHH.
std::string EscapeValue(const std::string& text);
extern const char* FpctlUsage;
