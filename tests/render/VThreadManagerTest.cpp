/*
 * Runs real worker threads under a thread manager and checks that it owns the queues given to it,
 * stops them, and raises a thread's error in its next tick. Each test creates a queue with new,
 * hands it over with addThread and leaves its deletion to the manager. The fixture connects a
 * logger to the engine first, because stopping a thread writes a line that one test reads back
 * from the log file.
 */
#include "engine/render/VThreadManager.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/ClassInfo.h"
#include "engine/core/Logger.h"
#include "engine/core/VThreadWorkQueue.h"
#include "engine/core/VekException.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/core/VekFixture.h"

namespace {

// A work queue whose run loop fails with a one-letter engine error once asked.
class FailingQueue : public VThreadWorkQueue {
public:
    // The thread must end while this class is still whole: run() reads failNow, which is already
    // destroyed when the base destructor starts.
    ~FailingQueue() override { stopAndWait(); }
    void run() override {
        // Only failNow ends this loop, so a test has to set it before the queue is stopped.
        while (!failNow.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw VekException(U"q");
    }
    std::atomic<bool> failNow{false};
};

std::string managerFatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VekException& failure) {
        return toUtf8(failure.message);
    }
    return "(no fatal error)";
}

class VThreadManagerTest : public VekFixture {
protected:
    void SetUp() override {
        VekFixture::SetUp();
        logger = std::make_unique<Logger>();
        engine->logger = logger.get();
    }
    void TearDown() override {
        // The flag is shared by the whole process; left set, it would carry one test's failure
        // into the next.
        anyThreadFailed.store(false);
        engine->logger = nullptr;
        logger.reset();
        VekFixture::TearDown();
    }
    std::vector<std::string> loggedTexts() {
        // The texts are read from the file, so lines still waiting in the logger must be written
        // first.
        logger->flush();
        return logtest::engineTexts(home.dataFolder() + "VN1.log");
    }

    logtest::TempDataHome home;
    std::unique_ptr<Logger> logger;
};

} // namespace

TEST_F(VThreadManagerTest, IsAContextThatOwnsAndStopsItsThreads) {
    auto manager = std::make_unique<VThreadManager>();
    EXPECT_EQ(manager->classInfo()->getName(), U"Context");
    auto* queue = new VThreadWorkQueue();
    queue->name = U"compress";
    manager->addThread(queue);
    EXPECT_EQ(queue->parentObject(), manager.get());
    EXPECT_EQ(queue->findContext(), manager.get());
    manager->tick(0.0, 0.0); // the frame's error check finds nothing

    manager->stopAllThreads();
    EXPECT_EQ(queue->state.load(), VThread::kFinished);
    EXPECT_THAT(loggedTexts(), ::testing::Contains(::testing::MatchesRegex(
                                   "Thread 'compress' took [0-9]+\\.[0-9]{6} seconds to stop\\.")));
    manager.reset();
    // Zero shows that the queue was deleted along with its manager.
    EXPECT_EQ(liveObjects(), 0);
    // The destructor finds the thread already stopped and does not report it again.
    const auto texts = loggedTexts();
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [](const std::string& text) { return text.starts_with("Thread 'compress' took"); }),
              1);
}

TEST_F(VThreadManagerTest, ThreadErrorSurfacesInTheNextFrame) {
    VThreadManager manager;
    auto* queue = new FailingQueue();
    queue->name = U"compress";
    manager.addThread(queue);
    queue->failNow.store(true);
    // Without this wait, tick could run before the thread has thrown and would find no error.
    queue->waitUntilEnded();
    EXPECT_THAT(managerFatalText([&] { manager.tick(0.0, 0.0); }),
                ::testing::StartsWith("[Thread VThreadWorkQueue] q Build: `"));
    queue->errorText.clear();
}

TEST_F(VThreadManagerTest, DestructorStopsThreadsThatWereNotStopped) {
    auto* manager = new VThreadManager();
    auto* queue = new VThreadWorkQueue();
    queue->name = U"compress";
    manager->addThread(queue);
    delete manager; // stops and joins without raising anything
    EXPECT_EQ(liveObjects(), 0);
}
