/*
 * Executes queued work items one after another on a worker thread. addItem() puts an item in
 * pendingList and wakes the worker, which moves everything pending to workingList, executes it,
 * and hands each item to finishedList, where update() marks those to be deleted. The pending and
 * finished lists each have their own mutex; workingList is used by the worker alone and needs
 * none. wakeCount works as a semaphore, raised by addItem() and requestStop() and lowered by
 * waitForWork().
 */
#include "engine/core/VThreadWorkQueue.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"

namespace {

// The engine's monotonic clock; a steady clock while no time keeper exists.
double queueClockNow() {
    if (TimeKeeper* keeper = vek ? vek->timeKeeper : nullptr)
        return keeper->getMonotonicTime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t calendarNow() {
    if (TimeKeeper* keeper = vek ? vek->timeKeeper : nullptr)
        return keeper->calendarSeconds.load();
    return getCurrentTime();
}

// Unchecked cast: the queue's lists must hold nothing but WorkItem objects.
WorkItem* itemOf(BasicLink* node) { return static_cast<WorkItem*>(VekBase::asObject(node)); }

} // namespace

void WorkItem::waitUntilDone() {
    std::unique_lock<std::mutex> lock(doneMutex);
    // The count remembers a signal that came before the wait, and the predicate sends spurious
    // wake-ups back to sleep. Each wait uses up one signal.
    doneCondition.wait(lock, [this] { return doneCount > 0; });
    --doneCount;
}

void WorkItem::signalDone() {
    // Woken under the lock: a waiter that deletes the item right after it
    // wakes cannot do so while the condition variable is still in use.
    std::lock_guard<std::mutex> lock(doneMutex);
    ++doneCount;
    doneCondition.notify_one();
}

ClassInfo& VThreadWorkQueue::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VThreadWorkQueue"), U"VThreadWorkQueue", &VThread::staticClassInfo(),
                            sizeof(VThreadWorkQueue), &createAs<VThreadWorkQueue, BasicLink>);
    return record;
}

ClassInfo* VThreadWorkQueue::classInfo() const { return &staticClassInfo(); }

VThreadWorkQueue::VThreadWorkQueue() = default;

// Stopping here still reaches this class's requestStop(), which wakes the worker. The base
// destructor's call would only set the flag and then wait on a sleeping thread.
VThreadWorkQueue::~VThreadWorkQueue() {
    // run() uses this object's members: it must end before they go.
    stopAndWait();
}

void VThreadWorkQueue::wake() {
    {
        // Raising the count under the mutex closes the gap between the worker's test of wakeCount
        // and its going to sleep, in which a notification would be lost.
        std::lock_guard<std::mutex> lock(wakeMutex);
        ++wakeCount;
    }
    wakeCondition.notify_one();
}

void VThreadWorkQueue::addItem(WorkItem* item) {
    {
        std::lock_guard<std::mutex> lock(pendingList.mutex);
        pendingList.items.appendChild(item);
    }
    outstanding.fetch_add(1);
    // Comes last, so the item is already in the list when the worker looks.
    wake();
}

void VThreadWorkQueue::requestStop() {
    // Set before the wake-up, because waitForWork() does not look at the flag; the woken worker
    // meets it at the end of its pass in run().
    bStopRequested.exchange(true);
    wake();
}

void VThreadWorkQueue::run() {
    // The flag is tested after the work, so items pending at the final wake-up are still executed.
    do {
        reportAlive();
        const double waitStart = queueClockNow();
        waitForWork();
        {
            std::lock_guard<std::mutex> lock(statisticsMutex);
            idleSeconds += queueClockNow() - waitStart;
        }
        {
            std::lock_guard<std::mutex> lock(pendingList.mutex);
            // One pass takes everything, so wake-ups can outnumber passes with work. After three
            // quick addItem() calls the first pass may move three items, and the next two find the
            // list empty and do nothing.
            while (BasicLink* node = pendingList.items.firstChild) {
                pendingList.items.unlinkChild(node);
                workingList.appendChild(node);
                workingCount.fetch_add(1);
            }
        }
        executeWorkingItems();
    } while (!bStopRequested.load());
}

void VThreadWorkQueue::reportAlive() {
    // Tested once per pass of run(), so a worker asleep in waitForWork() reports only after it is
    // woken.
    if (calendarNow() > lastAliveReport + kAliveReportInterval) {
        Vek::log(format(U"----- Thread '^' alive: ^", name, statusText()));
        lastAliveReport = calendarNow();
    }
}

void VThreadWorkQueue::waitForWork() {
    std::unique_lock<std::mutex> lock(wakeMutex);
    while (wakeCount == 0) {
        // The timed wait lets an idle worker notice that another thread has failed, perhaps the
        // one that was to wake it. The exception leaves run() and is recorded by threadMain().
        // With a wake-up already counted the flag is not consulted.
        if (wakeCondition.wait_for(lock, waitTimeout) == std::cv_status::timeout && anyThreadFailed.load())
            throw std::runtime_error("Aborting semaphore due to some thread having crashed.");
    }
    --wakeCount;
}

void VThreadWorkQueue::executeWorkingItems() {
    // Items are executed outside every lock, so producers never wait for them.
    while (BasicLink* node = workingList.firstChild) {
        WorkItem* item = itemOf(node);
        const double start = queueClockNow();
        item->execute();
        const double end = queueClockNow();
        {
            // Held only for the sums, as update() resets them from another thread.
            std::lock_guard<std::mutex> lock(statisticsMutex);
            ++doneCount;
            busySeconds += end - start;
        }
        workingList.unlinkChild(node);
        workingCount.fetch_sub(1);
        outstanding.fetch_sub(1);
        // Once the item is in finishedList the main thread may delete it, so
        // it is marked and signalled while that list's lock is still held.
        std::lock_guard<std::mutex> lock(finishedList.mutex);
        finishedList.items.appendChild(node);
        item->bDone.exchange(true);
        item->signalDone();
    }
}

void VThreadWorkQueue::update(double time, double dt) {
    // First, so that a failed worker is reported before its figures are used.
    checkError();
    if (time > nextStatistics) {
        std::lock_guard<std::mutex> lock(statisticsMutex);
        const double total = busySeconds + idleSeconds;
        // Share of the period spent executing: 0.5 s busy and 1.5 s idle give 0.25. The test
        // avoids dividing by zero when nothing was measured.
        utilisation.store(total > 0.0 ? busySeconds / total : 0.0);
        nextStatistics = time + statisticsPeriod;
        // Cleared together under the lock, so the next figure and the counts in statusText() cover
        // the new period only.
        busySeconds = 0.0;
        idleSeconds = 0.0;
        doneCount = 0;
    }
    // Held for the whole walk, so the worker cannot be between appending an item and signalling it
    // while that item is marked.
    std::lock_guard<std::mutex> lock(finishedList.mutex);
    for (ChildIterator it(&finishedList.items, ChildIterator::kDestroyPending); it.next();) {
        if (itemOf(it.current)->bDeleteWhenDone != 0)
            it.current->pendingDelete = 1;
    }
}

// Takes the locks one after another and never two at once, so it cannot deadlock with the worker
// or a producer. As an example of the latency, 0.25 s busy over 4 items is 62.5 ms and prints as
// 62.
VString VThreadWorkQueue::statusText() {
    std::int32_t done;
    double busy;
    {
        std::lock_guard<std::mutex> lock(statisticsMutex);
        done = doneCount;
        busy = busySeconds;
    }
    // The latency is truncated to whole milliseconds before it is printed.
    const std::int64_t latency = done > 0 ? static_cast<std::int64_t>(busy * 1000.0 / done) : 0;
    std::int32_t pending, finished;
    {
        std::lock_guard<std::mutex> lock(pendingList.mutex);
        pending = pendingList.items.childCount;
    }
    {
        std::lock_guard<std::mutex> lock(finishedList.mutex);
        finished = finishedList.items.childCount;
    }
    // The brackets read pending + working = outstanding. The three are sampled at different
    // moments, so the sum may be briefly off while items move.
    return format(U"util=^% done=^ lat=^ms (^+^=^)+^ items|^", DoubleArg(1, utilisation.load() * 100.0), done,
                  DoubleArg(1, static_cast<double>(latency)), pending, workingCount.load(), outstanding.load(),
                  finished, name);
}
