#pragma once
// The process snapshot: the running processes of the current user, each with
// the file name of its executable, read from /proc when the snapshot is taken.
// Other accounts' processes are left out: the engine counts its own instances
// in it, and another user must not be able to stop ours by running a program
// of the same name.

#include <string>

#include "host/win32/Win32Types.h"

namespace host {

using HANDLE = void*;
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
inline constexpr DWORD TH32CS_SNAPPROCESS = 0x2;
// The size a caller stores in dwSize (the wide record's size on Windows).
inline constexpr DWORD PROCESSENTRY32W_SIZE = 556;

struct PROCESSENTRY32W {
    DWORD dwSize = 0;
    DWORD th32ProcessID = 0;
    DWORD cntThreads = 0;
    DWORD th32ParentProcessID = 0;
    std::string szExeFile; // the executable's file name, without its folder
    // Not in the Windows record: the process group and session the process
    // belongs to. A process that a program forked for itself shares both with
    // it and leads neither.
    DWORD processGroupId = 0;
    DWORD sessionId = 0;
};

// The folder the snapshot reads the processes from; a test may point it at a
// fixture laid out the same way (<pid>/stat, <pid>/exe, <pid>/cmdline).
extern std::string toolhelpProcFolder;

// INVALID_HANDLE_VALUE for any flag set but TH32CS_SNAPPROCESS or when /proc
// cannot be read.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// The first and the following entries; FALSE at the end, for an unknown
// snapshot or an entry whose dwSize is not PROCESSENTRY32W_SIZE.
BOOL Process32FirstW(HANDLE snapshot, PROCESSENTRY32W* entry);
BOOL Process32NextW(HANDLE snapshot, PROCESSENTRY32W* entry);
// Closes a snapshot (the only handle kind of this file).
BOOL closeSnapshotHandle(HANDLE snapshot);

// The C runtime's case-insensitive comparison of two names (ASCII letters fold).
int _wcsicmp(const std::string& a, const std::string& b);

} // namespace host
