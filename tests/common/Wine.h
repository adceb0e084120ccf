#pragma once
// Whether the tests run under Wine, for the few that meet a limit of Wine
// rather than of Windows or of the tool; each says why where it skips.
#ifdef _WIN32
#include <windows.h>
#endif

inline bool UnderWine()
{
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}
