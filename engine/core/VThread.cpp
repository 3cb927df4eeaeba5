/*
 * Runs a virtual run() on an OS thread and carries its failure back to the code that owns the
 * thread. start() launches threadMain(), which stores the text of a caught exception in errorText
 * under mutex and raises anyThreadFailed. The owner later meets that text in checkError(), through
 * update(), join() or stopAll(). Stopping is cooperative: requestStop() sets a flag, and the wait
 * lasts until run() returns.
 */
#include "engine/core/VThread.h"

#include <chrono>
#include <exception>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"

std::atomic<bool> anyThreadFailed{false};

ClassInfo& VThread::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VThread"), U"VThread", &VekBase::staticClassInfo(), sizeof(VThread),
                            &createAs<VThread, BasicLink>);
    return record;
}

ClassInfo* VThread::classInfo() const { return &staticClassInfo(); }

VThread::VThread() = default;

VThread::~VThread() {
    // Read before stopAndWait(), after which the thread has ended and the state no longer tells.
    if (state.load() == kRunning)
        Vek::log(format(U"Thread '^' was still running when it was deleted.", name));
    // The derived part is already gone here, so requestStop() resolves to the version of this
    // class, which sets the flag but wakes nobody.
    stopAndWait();
    std::lock_guard<std::mutex> lock(mutex);
    if (!errorText.empty())
        Vek::log(format(U"[Thread ^] ^", classInfo()->getName(), errorText));
}

namespace {

double monotonicNow() {
    if (TimeKeeper* keeper = vek ? vek->timeKeeper : nullptr)
        return keeper->getMonotonicTime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Null for a child that is not a thread, so owners may mix threads with other objects.
VThread* threadOf(BasicLink* node) { return dynamic_cast<VThread*>(VekBase::asObject(node)); }

// Stop requests to every thread child (last first), then waits for each.
void stopAndWaitAll(VekBase& owner) {
    // All requests go out before the first wait, so the threads wind down side by side and the
    // total is near the slowest one, not the sum.
    for (ChildIterator it(&owner, ChildIterator::kBackwards | ChildIterator::kIncludeDisabled); it.next();) {
        if (VThread* thread = threadOf(it.current))
            thread->requestStop();
    }
    const double start = monotonicNow();
    for (ChildIterator it(&owner, ChildIterator::kBackwards | ChildIterator::kIncludeDisabled); it.next();) {
        VThread* thread = threadOf(it.current);
        // A thread an earlier stop already waited for is not reported a second time.
        if (thread != nullptr && thread->isJoinable()) {
            thread->waitUntilEnded();
            Vek::log(format(U"Thread '^' took ^ seconds to stop.", thread->name, monotonicNow() - start));
        }
    }
}

} // namespace

void VThread::addThread(VekBase& owner, VThread* thread) {
    // threadMain() sets threadLogName first of all, so a non-null value marks a call from a
    // worker.
    if (threadLogName != nullptr) {
        const VString detail =
            format(U"Adding thread '^' from within thread '^' is unsupported.", thread->name, *threadLogName);
        // The check is the thread manager's (its addThread comes here).
        fatalError(format(kAssertionDetailTemplate, U"Assertion failed.", U"???", detail, U"???", U"VThreadManager",
                          30));
    }
    // Added before it starts, so a running thread can already be found by stopAll().
    owner.addChild(thread);
    thread->start();
}

void VThread::stopAll(VekBase& owner) {
    stopAndWaitAll(owner);
    for (ChildIterator it(&owner, ChildIterator::kBackwards | ChildIterator::kIncludeDisabled); it.next();) {
        if (VThread* thread = threadOf(it.current))
            thread->checkError();
    }
}

void VThread::stopAllQuietly(VekBase& owner) noexcept {
    try {
        stopAndWaitAll(owner);
    } catch (...) {
        // Logging failed; the threads that could be waited for have ended.
    }
}

void VThread::start() {
    // Both tests are needed: joinable() covers the time before the new thread has set kRunning,
    // and state covers a thread that has already been waited for.
    if (thread.joinable() || state.load() != kNotStarted)
        return; // a thread runs once
    thread = std::thread(&VThread::threadMain, this);
}

void VThread::threadMain() {
    threadLogName = &name;
    state.exchange(kRunning);
    try {
        run();
    } catch (const VekException& failure) {
        recordError(failure.message);
    } catch (const std::exception& failure) {
        // Lenient, because a throw for bad bytes in what() would leave this handler and end the
        // process.
        recordError(fromUtf8(failure.what(), true));
    }
    // Set after any error is recorded, so whoever sees kFinished finds errorText complete.
    state.exchange(kFinished);
}

void VThread::recordError(const VString& text) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        errorText = text;
    }
    // Raised after the text is stored; idle work queues poll this flag.
    anyThreadFailed.store(true);
}

void VThread::waitUntilEnded() { waitForExit(); }

void VThread::waitForExit() {
    if (thread.joinable())
        thread.join(); // from the thread itself: std::system_error (resource deadlock would occur)
    thread = std::thread();
}

void VThread::stopAndWait() {
    // Makes repeated calls harmless, such as a subclass destructor followed by this one.
    if (!thread.joinable())
        return;
    requestStop();
    waitForExit();
}

void VThread::join() {
    waitForExit();
    checkError();
}

void VThread::checkError() {
    // The worker may be writing errorText while a frame's update() looks at it.
    std::lock_guard<std::mutex> lock(mutex);
    if (!errorText.empty())
        fatalError(format(U"[Thread ^] ^", classInfo()->getName(), errorText));
}

void VThread::update(double, double) { checkError(); }

void VThread::reserved() {}

void VThread::requestStop() { bStopRequested.exchange(true); }

VString VThread::statusText() { return name; }

void VThread::run() { errorFailed(U"Should not be here.", U"???", U"VThread", 84, kErrorTemplate); }
