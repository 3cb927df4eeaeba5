#include "host/raster/WorkerPool.h"

#include "host/raster/UsableCores.h"

#include <algorithm>
#include <atomic>

namespace host::raster {
namespace {

std::atomic<int> gThreads{0};

int defaultThreads()
{
    // Asked once: the count comes from the system (a few microseconds of
    // file reads each time), and every draw asks for the thread count.
    static const int threads = std::clamp(usableCores(), 1, kMaxRasterThreads);
    return threads;
}

} // namespace

int rasterThreads()
{
    const int n = gThreads.load(std::memory_order_relaxed);
    return n > 0 ? n : defaultThreads();
}

void setRasterThreads(int threads) { gThreads.store(std::min(threads, 64)); }

WorkerPool::WorkerPool(int threads)
{
    for (int i = 1; i < threads; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

int WorkerPool::drain(const std::function<void(int)>& task, int tasks)
{
    // Task numbers are handed out under the lock: a task is far longer than
    // the lock is held (a band of a frame), and the job cannot change under a
    // worker that is still taking numbers.
    int ran = 0;
    for (;;) {
        int i;
        {
            std::lock_guard lock(mutex_);
            if (next_ >= tasks)
                break;
            i = next_++;
        }
        task(i);
        ++ran;
    }
    return ran;
}

void WorkerPool::run(int tasks, const std::function<void(int)>& task)
{
    if (tasks <= 0)
        return;
    if (workers_.empty()) {
        for (int i = 0; i < tasks; ++i)
            task(i);
        return;
    }
    {
        std::lock_guard lock(mutex_);
        task_ = &task;
        tasks_ = tasks;
        next_ = 0;
        finished_ = 0;
        ++generation_;
    }
    wake_.notify_all();
    const int ran = drain(task, tasks);
    std::unique_lock lock(mutex_);
    finished_ += ran;
    // Every task done, and no worker still inside the job, before the job
    // (and `task`, which the caller owns) goes away.
    done_.wait(lock, [&] { return finished_ == tasks_ && busy_ == 0; });
    task_ = nullptr;
}

void WorkerPool::work()
{
    std::uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || (generation_ != seen && task_ != nullptr); });
        if (stop_)
            return;
        seen = generation_;
        const std::function<void(int)>& task = *task_;
        const int tasks = tasks_;
        ++busy_;
        lock.unlock();
        const int ran = drain(task, tasks);
        lock.lock();
        finished_ += ran;
        --busy_;
        if (finished_ == tasks_ && busy_ == 0)
            done_.notify_all();
    }
}

} // namespace host::raster
