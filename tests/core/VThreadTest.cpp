/*
 * Runs real worker threads to check how they start, stop and end, and how an exception in a worker
 * is kept as text and raised again on the main thread as a VekException. A ScriptedThread takes
 * the body of run() from the test; bodies that must still be running when stopped poll the stop
 * request. Threads given to addThread are started there and deleted with their owner. The failure
 * flag is shared by the whole process, so the fixture clears it after each test.
 */
#include "engine/core/VThread.h"

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Logger.h"
#include "engine/core/VekException.h"
#include "tests/core/LoggerTestSupport.h"
#include "tests/core/VekFixture.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A thread whose run() is a function of the test's.
class ScriptedThread : public VThread {
public:
    explicit ScriptedThread(std::function<void(ScriptedThread&)> body, const char32_t* threadName = U"worker")
        : body(std::move(body)) {
        // The name belongs to the base class, so it cannot be set in the initialiser list.
        name = threadName;
    }
    // The worker must end here, while body and this class's run() still exist. In the base
    // destructor body would be gone and a virtual call would no longer reach this override.
    ~ScriptedThread() override { stopAndWait(); }
    void run() override { body(*this); }

    // Polls the stop request, then lingers a little, as a real loop would.
    static void untilStopped(ScriptedThread& self, std::chrono::milliseconds linger) {
        while (!self.bStopRequested.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(linger);
    }

    std::function<void(ScriptedThread&)> body;
    // Keeps the address the worker saw, not a copy, so a test can check that it is the thread's
    // own name.
    const VString* logNameSeen = nullptr;
};

// Runs the action and returns the fatal message as UTF-8. Other exception types pass through, and
// the text for "no error" begins with a parenthesis so that it cannot match an expected prefix.
std::string fatalText(const std::function<void()>& action) {
    try {
        action();
    } catch (const VekException& failure) {
        return toUtf8(failure.message);
    }
    return "(no fatal error)";
}

class VThreadTest : public VekFixture {
protected:
    void TearDown() override {
        anyThreadFailed.store(false);
        if (logger) {
            // The engine holds a plain pointer, so it is cleared before the logger is destroyed,
            // and both happen before the base class tears down.
            engine->logger = nullptr;
            logger.reset();
        }
        VekFixture::TearDown();
    }

    void startLogger() {
        logger = std::make_unique<Logger>();
        engine->logger = logger.get();
    }
    // Needs startLogger() first. The flush brings queued messages into the file before it is read.
    std::vector<std::string> loggedTexts() {
        logger->flush();
        return logtest::engineTexts(home.dataFolder() + "VN1.log");
    }

    // Declared before the logger, so the folder is created earlier and destroyed later than the
    // log written in it.
    logtest::TempDataHome home;
    std::unique_ptr<Logger> logger;
};

} // namespace

TEST_F(VThreadTest, RunsUnderItsNameAndStopsOnRequest) {
    ScriptedThread thread([](ScriptedThread& self) {
        self.logNameSeen = threadLogName;
        ScriptedThread::untilStopped(self, std::chrono::milliseconds(0));
    });
    EXPECT_EQ(thread.state.load(), VThread::kNotStarted);
    EXPECT_EQ(thread.statusText(), U"worker");
    thread.start();
    thread.start(); // a thread runs once
    // The request may come before the body has begun. The body still ends, because it reads the
    // flag and does not wait for an event.
    thread.requestStop();
    thread.join();
    EXPECT_EQ(thread.state.load(), VThread::kFinished);
    // Reading the field needs no lock, because join() has ended the worker that wrote it.
    EXPECT_EQ(thread.logNameSeen, &thread.name);
    EXPECT_FALSE(thread.thread.joinable());
    thread.join(); // nothing left to wait for: only the error check
    EXPECT_FALSE(anyThreadFailed.load());
}

TEST_F(VThreadTest, ErrorsReachTheMainThread) {
    // The three sources of an error: a VekException, a standard exception whose text is taken as
    // UTF-8, and the base run(), which must be overridden. The expected texts are prefixes that
    // end where the build description begins.
    const struct {
        std::function<void(ScriptedThread&)> body;
        const char* expected;
    } cases[] = {
        {[](ScriptedThread&) { throw VekException(U"x"); }, "[Thread VThread] x Build: `"},
        {[](ScriptedThread&) { throw std::runtime_error("disk \xC3\xA9"); }, "[Thread VThread] disk \xC3\xA9 Build: `"},
        {[](ScriptedThread& self) { self.VThread::run(); },
         "[Thread VThread] Error: `Should not be here.` Function: `???` File: `VThread` Line: `84` Build: `"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the flag found set below comes from this thread and not
        // from the one before.
        anyThreadFailed.store(false);
        ScriptedThread thread(c.body);
        thread.start();
        thread.waitUntilEnded();
        EXPECT_EQ(thread.state.load(), VThread::kFinished);
        EXPECT_TRUE(anyThreadFailed.load());
        EXPECT_THAT(fatalText([&] { thread.update(0.0, 0.0); }), StartsWith(c.expected));
        // Raising does not use the error up: update() and then join() report the same text.
        EXPECT_THAT(fatalText([&] { thread.join(); }), StartsWith(c.expected));
        // The error is still pending, so it is emptied before the destructor runs at the end of
        // this round.
        thread.errorText.clear();
    }
}

TEST_F(VThreadTest, AddingFromAWorkerIsFatal) {
    VekBase owner;
    auto* inner = new ScriptedThread([](ScriptedThread&) {}, U"late");
    auto* outer = new ScriptedThread([&](ScriptedThread&) { VThread::addThread(owner, inner); }, U"compress");
    VThread::addThread(owner, outer);
    outer->waitUntilEnded();
    // The stored text has no "[Thread ...]" prefix; that appears when the error is raised on the
    // main thread.
    EXPECT_EQ(toUtf8(outer->errorText),
              "Error: `Assertion failed.` Statement: `??? (Adding thread 'late' from within thread "
              "'compress' is unsupported.)` Function: `???` File: `VThreadManager` Line: `30` Build: `VN1 v2.1hv WIN "
              "32-bit REL DX11`");
    // The refused thread was never attached, so the test still owns it and deletes it, while outer
    // is left to its owner.
    EXPECT_EQ(inner->parent, nullptr);
    delete inner;
    outer->errorText.clear();
}

TEST_F(VThreadTest, StopAllWaitsForEveryThreadLastFirstThenRaises) {
    startLogger();
    VekBase owner;
    auto* first = new ScriptedThread(
        [](ScriptedThread& self) {
            ScriptedThread::untilStopped(self, std::chrono::milliseconds(30));
            throw std::runtime_error("late failure");
        },
        U"first");
    auto* last = new ScriptedThread(
        [](ScriptedThread& self) { ScriptedThread::untilStopped(self, std::chrono::milliseconds(20)); }, U"last");
    VThread::addThread(owner, first);
    VThread::addThread(owner, last);

    // The failure comes out after the waiting is over: both threads are already finished when the
    // call returns to the test.
    EXPECT_THAT(fatalText([&] { VThread::stopAll(owner); }), StartsWith("[Thread VThread] late failure"));
    EXPECT_EQ(first->state.load(), VThread::kFinished);
    EXPECT_EQ(last->state.load(), VThread::kFinished);
    first->errorText.clear();

    std::vector<double> seconds;
    std::vector<std::string> names;
    for (const std::string& text : loggedTexts()) {
        char name[16];
        double value;
        // A result of 2 means that both fields were read, so other log lines are skipped. The
        // width 15 leaves room for the terminator in name.
        if (std::sscanf(text.c_str(), "Thread '%15[^']' took %lf seconds to stop.", name, &value) == 2) {
            names.push_back(name);
            seconds.push_back(value);
        }
    }
    // The thread added last is waited for first. This is an assertion that ends the test, because
    // the indexing below needs two entries.
    ASSERT_THAT(names, ::testing::ElementsAre("last", "first"));
    // Counted from the stop requests, so the times add up.
    EXPECT_GE(seconds[0], 0.015);
    // The first thread lingers 30 ms. If its time began after the 20 ms wait for the other, it
    // would show about 10 ms and fail this bound.
    EXPECT_GE(seconds[1], 0.025);
    EXPECT_GE(seconds[1], seconds[0]);
}

TEST_F(VThreadTest, DeletingARunningThreadStopsItWithoutAFatalError) {
    startLogger();
    {
        VekBase owner;
        VThread::addThread(owner, new ScriptedThread([](ScriptedThread& self) {
                               ScriptedThread::untilStopped(self, std::chrono::milliseconds(0));
                           }));
        auto* failed = new ScriptedThread([](ScriptedThread&) { throw std::runtime_error("unseen"); }, U"failed");
        VThread::addThread(owner, failed);
        // Makes sure that the error exists before the owner is deleted, which must then not raise
        // it.
        failed->waitUntilEnded();
    } // deleted while the first still runs
    EXPECT_THAT(loggedTexts(), ::testing::Contains("[Thread VThread] unseen"));

    VekBase owner;
    // Throws after the stop request, so the error arises while stopAllQuietly is waiting.
    auto* failing = new ScriptedThread([](ScriptedThread& self) {
        ScriptedThread::untilStopped(self, std::chrono::milliseconds(0));
        throw std::runtime_error("at shut-down");
    });
    VThread::addThread(owner, failing);
    VThread::stopAllQuietly(owner); // for destructors: waits, raises nothing
    EXPECT_EQ(failing->state.load(), VThread::kFinished);
    failing->errorText.clear();
}
