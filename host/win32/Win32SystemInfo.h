#pragma once
// System information: the operating-system version query.

#include "host/win32/Win32Types.h"

#include <string>

namespace host {

inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// The size the caller must store in dwOSVersionInfoSize (the wide structure's
// size on Windows); any other value makes the query fail.
inline constexpr DWORD OSVERSIONINFOW_SIZE = 276;

struct OSVERSIONINFOW {
    DWORD dwOSVersionInfoSize = 0;
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    std::string szCSDVersion;
};

// Reports an NT-family 10.0 system, as a program that declares support up to
// version 10 sees every later version; szCSDVersion names the real system
// (kernel name and release) for logs.
BOOL GetVersionExW(OSVERSIONINFOW* info);

} // namespace host
