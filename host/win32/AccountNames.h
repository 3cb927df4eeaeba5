#pragma once
// The computer and user name queries. Like their Windows namesakes they fill a
// caller's buffer of a given size in UTF-16 units (the NUL included) and fail
// when the name does not fit; the name itself is handed back in UTF-8.

#include "host/win32/Win32Types.h"

#include <string>

namespace host {

// Error codes the queries report through *errorCode (Windows numbering).
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_BUFFER_OVERFLOW = 111;
inline constexpr DWORD ERROR_NONE_MAPPED = 1332;

// The longest computer name: a Windows computer name is the host name cut to
// 15 units, and so is this one (Linux host names may run to 64 bytes).
inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// The host name (gethostname), cut to MAX_COMPUTERNAME_LENGTH units. *size is
// the buffer's capacity; on success the name's length without the NUL is
// stored there. A name that does not fit fails with ERROR_BUFFER_OVERFLOW and
// *size becomes the capacity needed.
BOOL GetComputerNameW(std::string& name, DWORD* size, DWORD* errorCode);

// The login name of the effective user (the password database). *size is the
// capacity; on success the length with the NUL is stored there. A name that
// does not fit fails with ERROR_INSUFFICIENT_BUFFER; a user without an entry
// fails with ERROR_NONE_MAPPED.
BOOL GetUserNameW(std::string& name, DWORD* size, DWORD* errorCode);

// Tests make a query fail as it would on a system without the information: a
// non-zero code makes every later call of that query fail with it, 0 restores.
void setAccountNameFailures(DWORD computerNameError, DWORD userNameError);

} // namespace host
