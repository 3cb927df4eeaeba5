/*
 * Keeps one atomic count of start-ups: a granted WSAStartup raises it, WSACleanup lowers it and
 * winsockStartupCount reads it. A refused request leaves the count alone, so it needs no clean-up.
 */
#include "host/win32/Winsock.h"

#include <atomic>
#include <cstring>

namespace host {

namespace {
std::atomic<int> winsockStartups{0};
}

int WSAStartup(WORD wVersionRequested, WSADATA* lpWSAData) {
    if (lpWSAData == nullptr) {
        return WSAEFAULT;
    }
    const int major = wVersionRequested & 0xFF;
    const int minor = wVersionRequested >> 8;
    const WORD highest = winsockVersion(2, 2);
    *lpWSAData = WSADATA{};
    lpWSAData->wHighVersion = highest;
    if (major < 1 || (major == 1 && minor < 1)) {
        lpWSAData->wVersion = highest;
        return WSAVERNOTSUPPORTED;
    }
    const bool aboveHighest = major > 2 || (major == 2 && minor > 2);
    lpWSAData->wVersion = aboveHighest ? highest : wVersionRequested;
    std::strncpy(lpWSAData->szDescription, "host sockets", sizeof(lpWSAData->szDescription) - 1);
    std::strncpy(lpWSAData->szSystemStatus, "Running", sizeof(lpWSAData->szSystemStatus) - 1);
    ++winsockStartups;
    return 0;
}

int WSACleanup() {
    int count = winsockStartups.load();
    // A failed exchange reloads count, so the test against zero runs again on the fresh value and
    // clean-ups racing on several threads can't push the count below zero.
    while (count > 0) {
        if (winsockStartups.compare_exchange_weak(count, count - 1)) {
            return 0;
        }
    }
    return WSANOTINITIALISED;
}

int winsockStartupCount() { return winsockStartups.load(); }

} // namespace host
