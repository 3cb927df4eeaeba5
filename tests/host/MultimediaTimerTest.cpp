/*
 * Checks that the timer reports its period range, accepts an end only for a period still begun,
 * and has clocks that advance across a real sleep.
 */
#include "host/win32/MultimediaTimer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

TEST(MultimediaTimer, CapsAndBalancedPeriods) {
    host::MultimediaTimer timer;
    host::TIMECAPS caps;
    EXPECT_EQ(timer.timeGetDevCaps(&caps, sizeof caps), host::TIMERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_EQ(caps.wPeriodMax, 1000000u);
    EXPECT_EQ(timer.timeGetDevCaps(nullptr, sizeof caps), host::TIMERR_NOCANDO);
    EXPECT_EQ(timer.timeGetDevCaps(&caps, 4), host::TIMERR_NOCANDO);

    EXPECT_EQ(timer.timeBeginPeriod(0), host::TIMERR_NOCANDO);
    EXPECT_EQ(timer.timeBeginPeriod(5), host::TIMERR_NOERROR);
    EXPECT_EQ(timer.timeBeginPeriod(1), host::TIMERR_NOERROR);
    // Periods are listed in the order they were begun, not sorted: 5 stays ahead of 1.
    EXPECT_THAT(timer.activePeriods(), ::testing::ElementsAre(5u, 1u));
    EXPECT_EQ(timer.timeEndPeriod(2), host::TIMERR_NOCANDO);
    EXPECT_EQ(timer.timeEndPeriod(5), host::TIMERR_NOERROR);
    // The one begin of 5 was used up by the end above, so a second end is refused and 1 stays
    // active.
    EXPECT_EQ(timer.timeEndPeriod(5), host::TIMERR_NOCANDO);
    EXPECT_THAT(timer.activePeriods(), ::testing::ElementsAre(1u));
}

TEST(MultimediaTimer, SystemClocksAdvance) {
    host::MultimediaTimer& timer = host::MultimediaTimer::system();
    host::LARGE_INTEGER frequency{0}, first{0}, second{0};
    EXPECT_TRUE(timer.QueryPerformanceFrequency(&frequency));
    EXPECT_GT(frequency.QuadPart, 0);
    timer.QueryPerformanceCounter(&first);
    const host::DWORD before = timer.timeGetTime();
    timer.Sleep(2);
    timer.QueryPerformanceCounter(&second);
    EXPECT_GE(second.QuadPart - first.QuadPart, frequency.QuadPart / 500); // at least 2 ms
    // Unsigned subtraction survives the millisecond count wrapping: from 0xFFFFFFFF to 1 still
    // gives 2.
    EXPECT_GE(timer.timeGetTime() - before, 2u);
}
