#include "engine/core/TimeKeeper.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Logger.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/core/VekFixture.h"

namespace {

// A manual clock: the counter runs at 1 MHz and moves only when told to (or by
// Sleep); the millisecond timer moves one step per reading, so the busy wait of
// the calibration ends.
class ManualTimer : public host::MultimediaTimer {
public:
    host::MMRESULT timeGetDevCaps(host::TIMECAPS* caps, host::UINT size) override {
        if (capsResult != host::TIMERR_NOERROR)
            return capsResult;
        caps->wPeriodMin = periodMin;
        caps->wPeriodMax = periodMax;
        return host::TIMERR_NOERROR;
    }
    host::DWORD timeGetTime() override { return milliseconds += 2; }
    host::BOOL QueryPerformanceCounter(host::LARGE_INTEGER* count) override {
        count->QuadPart = counter;
        return host::TRUE;
    }
    host::BOOL QueryPerformanceFrequency(host::LARGE_INTEGER* value) override {
        value->QuadPart = frequency;
        return host::TRUE;
    }
    void Sleep(host::DWORD ms) override { advance(ms / 1000.0); }

    void advance(double seconds) { counter += static_cast<std::int64_t>(seconds * frequency); }

    host::MMRESULT capsResult = host::TIMERR_NOERROR;
    host::UINT periodMin = 1, periodMax = 1000000;
    host::DWORD milliseconds = 5000;
    std::int64_t counter = 1000;
    std::int64_t frequency = 1000000;
};

std::int64_t gCalendar = 1700000000;
std::int64_t scriptedCalendar() { return gCalendar; }

class TimeKeeperTest : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        logger = std::make_unique<Logger>();
        engine->logger = logger.get();
        gCalendar = 1700000000;
    }
    void TearDown() override {
        engine->logger = nullptr;
        logger.reset();
        VekFixture::TearDown();
    }

    // The texts of the log lines so far (after the "???(): " prefix).
    std::vector<std::string> loggedTexts() {
        logger->flush();
        return logtest::engineTexts(home.dataFolder() + "VN1.log");
    }

    logtest::TempDataHome home;
    std::unique_ptr<Logger> logger;
    ManualTimer timer;
};

} // namespace

TEST_F(TimeKeeperTest, CalibratesHoldsThePeriodAndLogs) {
    timer.periodMin = 0;
    {
        TimeKeeper keeper(timer, &scriptedCalendar);
        EXPECT_EQ(keeper.timerPeriod, 1u);
        EXPECT_THAT(timer.activePeriods(), ::testing::ElementsAre(1u));
        EXPECT_EQ(keeper.calendarSeconds.load(), 1700000000);
        EXPECT_EQ(keeper.counterFrequency, 1000000);
        // The two sleeps of each sleep measurement are 1 ms apart on this clock.
        EXPECT_NEAR(keeper.getMonotonicTime(), 0.008, 1e-9);
    }
    EXPECT_TRUE(timer.activePeriods().empty());
    EXPECT_THAT(loggedTexts(), ::testing::IsSupersetOf({
                                   "Starting...",
                                   "Multimedia timer granularity: wPeriodMin=0",
                                   "Multimedia timer granularity: wPeriodMax=1000000",
                                   "Using a timer granularity of 1 ms.",
                                   "HPC frequency: 1000000 Hz.",
                                   "getMonotonicTime() current value: 5.002000",
                                   "getMonotonicTime() granularity: 2.000000 ms",
                                   "sleep() granularity: 1.000 ms.",
                                   "Started.",
                               }));
}

TEST_F(TimeKeeperTest, PeriodIsClampedToTheCaps) {
    const struct {
        host::UINT min, max, expected;
    } cases[] = {{0, 100, 1}, {5, 100, 5}, {5, 3, 3}};
    for (const auto& c : cases) {
        timer.periodMin = c.min;
        timer.periodMax = c.max;
        TimeKeeper keeper(timer, &scriptedCalendar);
        EXPECT_EQ(keeper.timerPeriod, c.expected);
    }
    // Without the caps the finest period is held, and given back at the end.
    timer.capsResult = host::TIMERR_NOCANDO;
    {
        TimeKeeper keeper(timer, &scriptedCalendar);
        EXPECT_EQ(keeper.timerPeriod, 1u);
        EXPECT_THAT(timer.activePeriods(), ::testing::ElementsAre(1u));
    }
    EXPECT_TRUE(timer.activePeriods().empty());
}

TEST_F(TimeKeeperTest, FrameStepsAndBackwardCounter) {
    TimeKeeper keeper(timer, &scriptedCalendar);
    timer.advance(1.5);
    keeper.checkClockJump();
    // The first step is everything since construction, calibration included.
    EXPECT_NEAR(keeper.frameDelta.load(), 1.508, 1e-9);
    timer.advance(0.25);
    keeper.checkClockJump();
    EXPECT_NEAR(keeper.frameDelta.load(), 0.25, 1e-9);
    EXPECT_NEAR(keeper.frameTime.load(), 1.758, 1e-9);

    const double before = keeper.getMonotonicTime();
    timer.counter -= 500000; // the counter steps back half a second
    EXPECT_EQ(keeper.getMonotonicTime(), before);
    timer.advance(0.1);
    EXPECT_NEAR(keeper.getMonotonicTime(), before + 0.1, 1e-9);
}

TEST_F(TimeKeeperTest, FrequencyIsReadAgainAtMostOncePerSecond) {
    TimeKeeper keeper(timer, &scriptedCalendar);
    timer.advance(2.0);
    keeper.getMonotonicTime(); // the check after the first second ran: next check after 3.008
    timer.frequency = 2000000;
    timer.counter += 1000000; // 0.5 s at the new rate, 1 s as the keeper still counts
    EXPECT_NEAR(keeper.getMonotonicTime(), 3.008, 1e-9);
    timer.counter += 2000000;
    // Still counted at the old rate within the check (the frequency is read after the step).
    EXPECT_NEAR(keeper.getMonotonicTime(), 5.008, 1e-9);
    timer.counter += 2000000;
    EXPECT_NEAR(keeper.getMonotonicTime(), 6.008, 1e-9);
    EXPECT_THAT(loggedTexts(), ::testing::Contains("HPC frequency changed to: 2000000 Hz."));
}

TEST_F(TimeKeeperTest, CalendarJumpsAreLogged) {
    TimeKeeper keeper(timer, &scriptedCalendar);
    gCalendar -= 5;
    keeper.checkClockJump();
    gCalendar += 3;
    keeper.checkClockJump();
    gCalendar += 4;
    keeper.checkClockJump();
    EXPECT_EQ(keeper.calendarSeconds.load(), 1700000002);
    std::vector<std::string> jumps;
    for (const std::string& text : loggedTexts())
        if (text.find("System clock") == 0)
            jumps.push_back(text);
    EXPECT_THAT(jumps, ::testing::ElementsAre("System clock has jumped backwards -5 seconds.",
                                              "System clock has jumped forwards 4 seconds."));
}

TEST_F(TimeKeeperTest, FreezesWithThePresentationLevel) {
    for (bool tickWhilePaused : {true, false}) {
        TimeKeeper keeper(timer, &scriptedCalendar);
        engine->bTickWhilePaused = tickWhilePaused;
        keeper.checkClockJump();
        keeper.presentationChanged(3, 2);
        const double atLevel2 = keeper.getMonotonicTime();
        timer.advance(10.0); // ten seconds at level 2
        keeper.presentationChanged(2, 3);
        const double back = keeper.getMonotonicTime();
        EXPECT_NEAR(back - atLevel2, tickWhilePaused ? 10.0 : 0.0, 1e-9) << tickWhilePaused;

        // Below level 2 both settings freeze; frozen frames have a zero step.
        keeper.presentationChanged(3, 2);
        keeper.presentationChanged(2, 1);
        const double frozen = keeper.getMonotonicTime();
        timer.advance(4.0);
        keeper.checkClockJump();
        timer.advance(4.0);
        keeper.checkClockJump();
        EXPECT_EQ(keeper.frameDelta.load(), 0.0);
        EXPECT_EQ(keeper.getMonotonicTime(), frozen);
        keeper.presentationChanged(1, 2);
        keeper.presentationChanged(2, 3);
        timer.advance(0.5);
        EXPECT_NEAR(keeper.getMonotonicTime(), frozen + 0.5, 1e-9) << tickWhilePaused;
    }
}
