/*
 * Runs a work queue on its own thread and checks the way of an item: from the pending list to the
 * working list, through execute() on the worker, into the finished list, and back to the main
 * thread, where update() deletes the items flagged for it. The fixture supplies a logger and a
 * named queue that is not yet started. Some tests set the queue's fields directly before start(),
 * or never start it, to get an exact state without depending on timing.
 */
#include "engine/core/VThreadWorkQueue.h"

#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Logger.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/core/VekFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A work item that runs a function of the test's and counts its own deletion, which shows who
// destroys it and when. The counter must outlive the item.
class FunctionItem : public WorkItem {
public:
    explicit FunctionItem(std::function<void()> work, int* deletions = nullptr)
        : work(std::move(work)), deletions(deletions) {}
    ~FunctionItem() override {
        if (deletions)
            ++*deletions;
    }
    void execute() override {
        // Read inside execute(), so it identifies the thread that really runs the item; it is
        // stored before work() so that an exception cannot skip it.
        ranOnThread = threadLogName;
        work();
    }
    std::function<void()> work;
    int* deletions;
    const VString* ranOnThread = nullptr;
};

class WorkQueueTest : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        // The logger is in place before the queue exists, so a worker started later finds it.
        logger = std::make_unique<Logger>();
        engine->logger = logger.get();
        queue = std::make_unique<VThreadWorkQueue>();
        queue->name = U"compress";
    }
    void TearDown() override {
        // The queue goes first, because its worker may still write to the logger or set the
        // failure flag until it has ended.
        queue.reset();
        anyThreadFailed.store(false);
        engine->logger = nullptr;
        logger.reset();
        VekFixture::TearDown();
    }
    std::vector<std::string> loggedTexts() {
        logger->flush();
        return logtest::engineTexts(home.dataFolder() + "VN1.log");
    }

    logtest::TempDataHome home;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<VThreadWorkQueue> queue;
};

std::string queueFatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VekException& failure) {
        return toUtf8(failure.message);
    }
    return "(no fatal error)";
}

} // namespace

TEST_F(WorkQueueTest, IdleQueueReportsAliveAndStopsAtOnce) {
    EXPECT_EQ(queue->statusText(), U"util=0.0% done=0 lat=0.0ms (0+0=0)+0 items|compress");
    queue->start();
    // Let it reach its wait (the alive report comes first), then stop it there:
    // the stop wakes it long before the 3 s time-out.
    const std::string alive = "----- Thread 'compress' alive: util=0.0% done=0 lat=0.0ms (0+0=0)+0 items|compress";
    // Waits for at most 1000 rounds of about a millisecond. If the line never comes, the check for
    // it further down fails.
    for (int i = 0; i < 1000 && !::testing::Value(loggedTexts(), ::testing::Contains(alive)); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto before = std::chrono::steady_clock::now();
    queue->requestStop();
    queue->join();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    EXPECT_EQ(queue->state.load(), VThread::kFinished);
    queue->update(5.0, 0.0);
    EXPECT_EQ(queue->utilisation.load(), 0.0);
    EXPECT_THAT(loggedTexts(), ::testing::Contains(alive));
    EXPECT_GT(queue->lastAliveReport, 0);
}

TEST_F(WorkQueueTest, AliveReportOncePerMinuteOfCalendarTime) {
    // A time keeper whose calendar the test sets; the worker reads it each cycle.
    struct StillTimer : host::MultimediaTimer {
        // Each call moves the clock on by one millisecond, so code that waits for time to pass
        // does not hang.
        host::DWORD timeGetTime() override { return ms += 1; }
        void Sleep(host::DWORD) override {}
        host::DWORD ms = 0;
    } timer;
    TimeKeeper keeper(timer, [] { return std::int64_t(1000); });
    engine->timeKeeper = &keeper;
    // A short time-out lets the worker go through several idle waits during the 5 ms sleep below,
    // which must not produce a report.
    queue->waitTimeout = std::chrono::milliseconds(1);
    auto aliveReports = [&] {
        int count = 0;
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test, and its truth value is added as 0 or 1.
        for (const std::string& text : loggedTexts())
            count += text.rfind("----- Thread 'compress' alive: ", 0) == 0;
        return count;
    };
    queue->start();
    for (int i = 0; i < 1000 && aliveReports() < 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The report opens a work cycle; idle time-outs only wait again. A cycle
    // 60 s after the last report stays quiet, one 61 s after it reports.
    auto runOneItem = [&] {
        auto* item = new FunctionItem([] {});
        // The update() below deletes the item, so the wait must come before it and the pointer is
        // not used afterwards.
        item->bDeleteWhenDone = 1;
        queue->addItem(item);
        item->waitUntilDone();
        queue->update(0.0, 0.0);
    };
    keeper.calendarSeconds.store(1060);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The worker is already waiting inside a cycle that began earlier. The first item completes
    // that cycle and the second goes through a new one, which sees the changed calendar.
    runOneItem();
    runOneItem(); // the report of the next cycle would come before this item
    EXPECT_EQ(aliveReports(), 1);
    // 1061 - 1000 = 61 seconds since the first report, just over the limit that 1060 did not pass.
    keeper.calendarSeconds.store(1061);
    runOneItem();
    runOneItem();
    EXPECT_EQ(aliveReports(), 2);
    queue->requestStop();
    queue->join();
    // The keeper is a local object, so the engine's pointer is cleared before it goes out of
    // scope, and after the worker that reads it has ended.
    engine->timeKeeper = nullptr;
}

TEST_F(WorkQueueTest, ItemsRunOnTheWorkerAndComeBackToTheMainThread) {
    int deletions = 0;
    // The worker writes this without a lock. The test reads it after both waits, when no item is
    // running.
    std::vector<int> order;
    auto* kept = new FunctionItem([&] { order.push_back(1); }, &deletions);
    auto* dropped = new FunctionItem([&] { order.push_back(2); }, &deletions);
    dropped->bDeleteWhenDone = 1;
    queue->start();
    queue->addItem(kept);
    queue->addItem(dropped);
    kept->waitUntilDone();
    dropped->waitUntilDone();
    EXPECT_THAT(order, ::testing::ElementsAre(1, 2));
    EXPECT_TRUE(kept->bDone.load());
    EXPECT_EQ(kept->ranOnThread, &queue->name);
    // Outstanding counts items not yet executed; finished ones waiting for update() are counted by
    // their own list.
    EXPECT_EQ(queue->outstanding.load(), 0);
    EXPECT_EQ(queue->finishedList.items.childCount, 2);

    queue->update(0.5, 0.0);
    EXPECT_EQ(deletions, 1); // the flagged item goes with the first update
    EXPECT_EQ(queue->finishedList.items.childCount, 1);
    // An item without the flag stays in the finished list, which is the last number in the status
    // text.
    EXPECT_EQ(kept->parent, &queue->finishedList.items);
    EXPECT_THAT(toUtf8(queue->statusText()), ::testing::EndsWith("(0+0=0)+1 items|compress"));

    queue->requestStop();
    queue->join();
    queue.reset();
    EXPECT_EQ(deletions, 2); // the kept one dies with the queue
}

TEST_F(WorkQueueTest, StatisticsWindow) {
    // Set by hand on a queue that never starts. The utilisation is busy / (busy + idle) = 0.0042 /
    // 0.0168 = 0.25, and the status shows 0.0% until update() works it out.
    queue->doneCount = 3;
    queue->busySeconds = 0.0042;
    queue->idleSeconds = 0.0126;
    // 4.2 ms over three items is 1.4, shown truncated.
    EXPECT_EQ(queue->statusText(), U"util=0.0% done=3 lat=1.0ms (0+0=0)+0 items|compress");
    queue->update(0.25, 0.0);
    EXPECT_DOUBLE_EQ(queue->utilisation.load(), 0.25);
    // The next window ends one second after this update: 0.25 + 1 = 1.25. The counters start again
    // from zero, hence done=0 below.
    EXPECT_EQ(queue->nextStatistics, 1.25);
    EXPECT_EQ(queue->statusText(), U"util=25.0% done=0 lat=0.0ms (0+0=0)+0 items|compress");
    queue->busySeconds = 1.0;
    // 1.0 is before 1.25, so the busy time is kept for the window still running.
    queue->update(1.0, 0.0); // the window has not ended: nothing changes
    EXPECT_DOUBLE_EQ(queue->utilisation.load(), 0.25);
    EXPECT_EQ(queue->busySeconds, 1.0);
}

TEST_F(WorkQueueTest, FailingItemEndsTheThreadAndLeavesTheRestInPlace) {
    int deletions = 0;
    auto* failing = new FunctionItem([] { throw std::runtime_error("item broke"); }, &deletions);
    auto* waiting = new FunctionItem([] {}, &deletions);
    {
        // Both are pending before the worker first looks.
        std::lock_guard<std::mutex> lock(queue->pendingList.mutex);
        // Filled by hand instead of through addItem, so the count and the wake-up have to be set
        // as well. One wake is enough for both items, as the worker takes them together.
        queue->pendingList.items.appendChild(failing);
        queue->pendingList.items.appendChild(waiting);
        queue->outstanding.store(2);
        queue->wakeCount = 1;
    }
    queue->start();
    queue->waitUntilEnded();
    EXPECT_THAT(queueFatalText([&] { queue->update(0.0, 0.0); }),
                StartsWith("[Thread VThreadWorkQueue] item broke Build: `"));
    // The failed item is not moved to the finished list, and the one behind it never runs. Both
    // stay in the working list and still count as outstanding.
    EXPECT_EQ(queue->workingList.childCount, 2);
    EXPECT_EQ(queue->outstanding.load(), 2);
    queue->errorText.clear();
    queue.reset();
    // The queue still owns items left in its working list and deletes them with itself.
    EXPECT_EQ(deletions, 2);
}

TEST_F(WorkQueueTest, GivesUpWaitingWhenAnotherThreadFailed) {
    // The flag alone is enough: no thread has failed, and this queue has neither work nor a stop
    // request, yet its worker ends by itself with an error.
    anyThreadFailed.store(true);
    // Keeps the test short, since the default time-out is three seconds.
    queue->waitTimeout = std::chrono::milliseconds(5);
    queue->start();
    queue->waitUntilEnded();
    EXPECT_THAT(queueFatalText([&] { queue->join(); }),
                StartsWith("[Thread VThreadWorkQueue] Aborting semaphore due to some thread having crashed."));
    // The error raised by join() is still stored, so it is emptied before the fixture destroys the
    // queue.
    queue->errorText.clear();
}
