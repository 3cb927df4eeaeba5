/*
 * Checks Win32-style clock and version calls against the host's own clock and fixed expected
 * values; the tests share no state.
 */
#include "host/win32/Win32Clocks.h"
#include "host/win32/Win32SystemInfo.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Win32ClocksTest, SystemTimeIsFileTimeOfNow) {
    host::FILETIME fileTime;
    host::GetSystemTimeAsFileTime(&fileTime);
    const std::uint64_t ticks = (std::uint64_t{fileTime.dwHighDateTime} << 32) | fileTime.dwLowDateTime;
    // A FILETIME counts 100 ns ticks from 1601, so the constant moves it to the Unix epoch and 1e7
    // turns ticks into seconds. Subtracting as integers first keeps precision that a double would
    // lose.
    const double unixSeconds = double(ticks - 116444736000000000ULL) / 1e7;
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    EXPECT_NEAR(unixSeconds, now, 1.0);
}

TEST(Win32ClocksTest, CountersOnlyMoveForward) {
    host::LARGE_INTEGER frequency{}, first{}, second{};
    ASSERT_EQ(host::QueryPerformanceFrequency(&frequency), host::TRUE);
    EXPECT_EQ(frequency.QuadPart, 1000000000LL);
    host::QueryPerformanceCounter(&first);
    const host::DWORD before = host::timeGetTime();
    host::Sleep(3);
    host::QueryPerformanceCounter(&second);
    // At 1000000000 counts a second, a 3 ms sleep is at least 3000000 counts; there is no upper
    // bound, since a sleep may overrun.
    EXPECT_GE(second.QuadPart - first.QuadPart, 3000000LL);
    EXPECT_GE(host::timeGetTime() - before, 3u);
}

TEST(Win32SystemInfoTest, VersionQueryNeedsTheStructureSize) {
    host::OSVERSIONINFOW info;
    // The structure's size has not been set yet, so the call must refuse.
    EXPECT_EQ(host::GetVersionExW(&info), host::FALSE);
    EXPECT_EQ(host::GetVersionExW(nullptr), host::FALSE);
    info.dwOSVersionInfoSize = host::OSVERSIONINFOW_SIZE;
    ASSERT_EQ(host::GetVersionExW(&info), host::TRUE);
    EXPECT_EQ(info.dwMajorVersion, 10u);
    EXPECT_EQ(info.dwMinorVersion, 0u);
    EXPECT_EQ(info.dwPlatformId, host::VER_PLATFORM_WIN32_NT);
    EXPECT_FALSE(info.szCSDVersion.empty());
}

} // namespace
