#pragma once
// The owner of the engine's threads: a Context whose children are the VThread
// objects. The engine ticks it every frame, which surfaces any thread's error
// on the main thread, and stops it explicitly at shut-down.

#include "engine/render/Context.h"

class VThread;

class VThreadManager : public Context {
public:
    VThreadManager();
    // Any thread still running is asked to stop and waited for; errors are
    // only logged here (a destructor raises nothing): stopAllThreads first.
    ~VThreadManager() override;

    // Appends the thread as the last child and starts it. Main thread only:
    // adding from within an engine thread is fatal.
    void addThread(VThread* thread);
    // The shut-down step: stop requests to every thread (last first), then a
    // join of each with "Thread '^' took ^ seconds to stop."; an error a thread
    // recorded is raised as a fatal error once all of them have ended.
    void stopAllThreads();
};
