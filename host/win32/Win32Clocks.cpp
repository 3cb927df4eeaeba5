#include "host/win32/Win32Clocks.h"

#include <chrono>
#include <thread>

namespace host {
namespace {

// Ticks from 1601-01-01 to 1970-01-01, in units of 100 ns.
constexpr std::uint64_t kUnixEpochInFileTimeTicks = 116444736000000000ULL;

// The start of the millisecond count: the first use, which the initialiser
// below forces to happen during static initialisation, i.e. before main.
std::chrono::steady_clock::time_point programStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}
const auto programStartTakenEarly = programStart();

} // namespace

void GetSystemTimeAsFileTime(FILETIME* fileTime) {
    using namespace std::chrono;
    const auto sinceUnixEpoch = system_clock::now().time_since_epoch();
    const auto ticks = static_cast<std::uint64_t>(duration_cast<nanoseconds>(sinceUnixEpoch).count() / 100);
    const std::uint64_t fileTicks = ticks + kUnixEpochInFileTimeTicks;
    fileTime->dwLowDateTime = static_cast<DWORD>(fileTicks);
    fileTime->dwHighDateTime = static_cast<DWORD>(fileTicks >> 32);
}

DWORD timeGetTime() {
    using namespace std::chrono;
    const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - programStart()).count();
    return static_cast<DWORD>(elapsed);
}

void Sleep(DWORD milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    using namespace std::chrono;
    count->QuadPart = duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    frequency->QuadPart = 1000000000LL;
    return TRUE;
}

} // namespace host
