#pragma once
// An engine object wrapping one OS thread that executes the virtual run().
// Stopping is a request run() has to notice. An error that kills the thread
// is not lost: the main thread picks it up and raises it as a fatal engine
// error. The thread manager owns the life cycle of every worker.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "engine/core/VekBase.h"
#include "engine/core/VString.h"

// Set when any thread ends with an error; waiting workers give up on seeing it.
extern std::atomic<bool> anyThreadFailed;

class VThread : public VekBase {
public:
    static constexpr std::int32_t kNotStarted = 0;
    static constexpr std::int32_t kRunning = 1;
    static constexpr std::int32_t kFinished = 2;

    VThread();
    // Never fatal: a thread still running is asked to stop and waited for, and
    // an error nobody collected is logged. Classes whose run() uses their own
    // members stop and wait in their own destructor (stopAndWait).
    ~VThread() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Starts the system thread running threadMain. A second call does nothing.
    // Creation failures are the standard library's system errors.
    void start();
    // Waits for the thread to end (nothing when there is none), then checkError.
    void join();
    // Waits for the thread to end without the error check.
    void waitUntilEnded();
    // False once the thread has been waited for (or never ran): nothing is left to stop.
    bool isJoinable() const { return thread.joinable(); }
    // Raises "[Thread <class>] <error>" as a fatal error when run() failed.
    void checkError();
    // The error check of every frame; the arguments are not used.
    void update(double time, double dt) override;

    // A hook without a use in the engine.
    virtual void reserved();
    // Sets bStopRequested; callable from any thread.
    virtual void requestStop();
    // One line about the thread for the log; here its name.
    virtual VString statusText();
    // The thread's work; every real thread overrides it.
    virtual void run();

    // The thread manager's work, kept here so that it does not depend on the
    // manager's base class. Main thread only: adding from a worker is fatal.
    // Appends the thread as the owner's last child and starts it.
    static void addThread(VekBase& owner, VThread* thread);
    // Asks every thread child of owner to stop (last first), then waits for
    // each, logging the time since the requests; errors the threads recorded
    // are raised once all of them have ended, so no thread is left running.
    static void stopAll(VekBase& owner);
    // The same without raising: errors are logged. For destructors.
    static void stopAllQuietly(VekBase& owner) noexcept;

    VString name;
    std::int64_t lastAliveReport = 0;
    std::atomic<bool> bStopRequested{false};
    std::thread thread;
    std::atomic<std::int32_t> state{kNotStarted};
    VString errorText;
    std::mutex mutex;

protected:
    // requestStop, then waits for the thread without raising its error.
    void stopAndWait();
    // Waits for the system thread to end; nothing when none is attached.
    void waitForExit();

private:
    void threadMain();
    void recordError(const VString& text);
};
