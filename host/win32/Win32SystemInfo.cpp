/*
 * Answers the version query with fixed numbers and takes only the descriptive text from the
 * running kernel, through uname.
 */
#include "host/win32/Win32SystemInfo.h"

#include <sys/utsname.h>

namespace host {

BOOL GetVersionExW(OSVERSIONINFOW* info) {
    if (info == nullptr || info->dwOSVersionInfoSize != OSVERSIONINFOW_SIZE) {
        return FALSE;
    }
    info->dwMajorVersion = 10;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 0;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    info->szCSDVersion.clear();
    utsname names{};
    // If uname fails, the text stays empty and the query still succeeds.
    if (uname(&names) == 0) {
        info->szCSDVersion = std::string(names.sysname) + " " + names.release;
    }
    return TRUE;
}

} // namespace host
