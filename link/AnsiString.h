#pragma once
// Narrow printer text: bytes in code page 1250, value semantics.
#include <string>

using AnsiString = std::string;
