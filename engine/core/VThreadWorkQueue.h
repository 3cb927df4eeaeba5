#pragma once
// A worker thread that executes work items one after another and hands the
// finished ones back to the main thread. Idle, it wakes every 3 seconds, says
// once a minute in the log that it is alive, and stops on request.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/core/VThread.h"

// One unit of work: an engine object that lives in exactly one of the queue's
// three lists. execute() runs on the worker thread. An owner that keeps its
// item (bDeleteWhenDone clear) takes it out of finishedList under that list's
// mutex before deleting it.
class WorkItem : public VekBase {
public:
    // The work; runs on the queue's thread. An exception ends the queue's thread.
    virtual void execute() = 0;
    // Blocks until the worker has executed the item (its completion semaphore).
    void waitUntilDone();
    // Counts the completion semaphore up and wakes one waiter.
    void signalDone();

    std::mutex doneMutex;
    std::condition_variable doneCondition;
    std::uint32_t doneCount = 0;
    std::uint8_t bDeleteWhenDone = 0;
    std::atomic<bool> bDone{false};
};

class VThreadWorkQueue : public VThread {
public:
    // An engine object whose children are items, with a mutex for its list.
    struct LockedList {
        VekBase items;
        std::mutex mutex;
    };

    VThreadWorkQueue();
    // Stops and waits for the worker if it still runs; items still in the
    // lists are deleted with them.
    ~VThreadWorkQueue() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // Hands an item to the worker: appended to pendingList, counted in
    // outstanding, and the worker woken. Callable from any thread.
    void addItem(WorkItem* item);

    void run() override;
    // Sets bStopRequested and wakes the worker at once.
    void requestStop() override;
    // Main thread, every frame: error check, statistics window, and deletion of
    // finished items flagged bDeleteWhenDone.
    void update(double time, double dt) override;
    // "util=^% done=^ lat=^ms (^+^=^)+^ items|^".
    VString statusText() override;

    // Calendar seconds between two alive reports.
    static constexpr std::int64_t kAliveReportInterval = 60;

    // How long one wait for work lasts before the worker looks whether another
    // thread has failed (tests shorten it).
    std::chrono::milliseconds waitTimeout{3000};

    std::atomic<double> utilisation{0.0};
    std::atomic<std::int32_t> outstanding{0};
    LockedList pendingList;
    VekBase workingList; // the worker's alone
    std::atomic<std::int32_t> workingCount{0}; // its size, for other threads
    LockedList finishedList;
    std::mutex wakeMutex;
    std::condition_variable wakeCondition;
    std::uint32_t wakeCount = 0;
    double statisticsPeriod = 1.0;
    double nextStatistics = 0.0;
    // The current window's statistics, added to by the worker and read and
    // reset by the main thread, both under statisticsMutex.
    double busySeconds = 0.0;
    double idleSeconds = 0.0;
    std::int32_t doneCount = 0;
    std::mutex statisticsMutex;

private:
    void wake();
    void reportAlive();
    void waitForWork();
    void executeWorkingItems();
};
