#pragma once
// Folders and files: the special (known) folders, the program's own path,
// folder creation and file copy, on POSIX calls.

#include "host/win32/Win32Types.h"

#include <string>

namespace host {

// The shared application-data folder. Here it is the user's data home
// ($XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share): a
// folder private to the user is the safe form of one open to all users.
inline constexpr int CSIDL_COMMON_APPDATA = 35;

// Fills path (no trailing '/') and returns TRUE when the folder is known; with
// create set, missing levels are created with mode 0700. FALSE for any other
// csidl, when no home folder is known, or when creation fails.
BOOL SHGetSpecialFolderPathW(HWND owner, std::string& path, int csidl, BOOL create);

// The full path of the running program (the target of /proc/self/exe). The
// module must be null (this process). Returns the length, 0 on failure.
DWORD GetModuleFileNameW(void* module, std::string& path);

// Creates one folder level, private to the user (mode 0700 whatever the
// umask). FALSE when it cannot be created, most often because it exists.
// Security attributes are not modelled: the argument must be null.
BOOL CreateDirectoryW(const std::string& path, const void* securityAttributes);

// Copies a file; with failIfExists FALSE an existing destination is replaced.
BOOL CopyFileW(const std::string& source, const std::string& destination, BOOL failIfExists);

} // namespace host
