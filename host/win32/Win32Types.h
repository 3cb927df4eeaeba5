#pragma once
// The few plain Windows scalar and handle types that the stand-ins in host/
// share. Texts cross the host layer as UTF-8 std::string; a "W" in a function
// name only says which wide Windows call that function stands for.

#include <cstdint>

namespace host {

using BOOL = int;
using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using LONGLONG = std::int64_t;

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

// Window handles are opaque; the window stand-in decides what they point to.
struct HWND__;
using HWND = HWND__*;

// 100-nanosecond ticks since 1601-01-01 00:00 UTC, split as Windows splits it.
struct FILETIME {
    DWORD dwLowDateTime = 0;
    DWORD dwHighDateTime = 0;
};

union LARGE_INTEGER {
    LONGLONG QuadPart;
};

} // namespace host
