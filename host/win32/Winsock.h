#pragma once
// Stand-in for the socket library's start-up and clean-up. Nothing here opens
// a socket: the engine only starts the library and asks for version 2.2.

#include <cstdint>

namespace host {

using WORD = std::uint16_t;

// Version words: low byte the major version, high byte the minor one.
constexpr WORD winsockVersion(std::uint8_t major, std::uint8_t minor) {
    return static_cast<WORD>(major | (minor << 8));
}

inline constexpr int WSAVERNOTSUPPORTED = 10092;
inline constexpr int WSANOTINITIALISED = 10093;
inline constexpr int WSAEFAULT = 10014;

struct WSADATA {
    WORD wVersion = 0;     // the version granted
    WORD wHighVersion = 0; // the highest version available
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};

// Grants the requested version up to 2.2 (the highest there is); a request
// below 1.1 is refused with WSAVERNOTSUPPORTED. Every successful start-up
// needs its clean-up.
int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData);
// WSANOTINITIALISED without a matching start-up.
int WSACleanup();
// Start-ups not yet cleaned up (for tests).
int winsockStartupCount();

} // namespace host
