#pragma once
// The machine's memory figures, as the start-up log lists them.

#include <cstdint>

#include "host/win32/Win32Types.h"

namespace host {

using DWORDLONG = std::uint64_t;
// The size a caller stores in dwLength; any other value makes the query fail.
inline constexpr DWORD MEMORYSTATUSEX_SIZE = 64;

struct MEMORYSTATUSEX {
    DWORD dwLength = 0;
    DWORD dwMemoryLoad = 0; // percent of physical memory in use
    DWORDLONG ullTotalPhys = 0;
    DWORDLONG ullAvailPhys = 0;
    DWORDLONG ullTotalPageFile = 0; // physical memory plus swap
    DWORDLONG ullAvailPageFile = 0;
    DWORDLONG ullTotalVirtual = 0; // the process's address space
    DWORDLONG ullAvailVirtual = 0;
    DWORDLONG ullAvailExtendedVirtual = 0;
};

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* status);

} // namespace host
