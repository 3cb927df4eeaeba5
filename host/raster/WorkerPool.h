#pragma once
// A fixed set of worker threads that run numbered tasks together with the
// calling thread: run(n, task) calls task(0) .. task(n - 1), each once, spread
// over the workers and the caller, and returns when all of them are done.
// The rasterizer's bands of one frame are its tasks.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host::raster {

// Threads the rasterizer draws a frame with: the cores the process may use
// (UsableCores.h) when it first asks, at most kMaxRasterThreads, unless set
// otherwise. 1 draws every draw at once on the
// calling thread.
inline constexpr int kMaxRasterThreads = 8;
int rasterThreads();
void setRasterThreads(int threads); // 0 or less: back to the default

class WorkerPool {
public:
    // `threads` counts the caller: threads - 1 workers are started.
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int threads() const { return static_cast<int>(workers_.size()) + 1; }
    void run(int tasks, const std::function<void(int)>& task);

private:
    void work();
    // Takes task numbers until none is left; returns how many it ran.
    int drain(const std::function<void(int)>& task, int tasks);

    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int)>* task_ = nullptr;
    int tasks_ = 0;
    int next_ = 0;      // next task number to hand out
    int finished_ = 0;  // tasks finished
    int busy_ = 0;      // workers inside the current job
    std::uint64_t generation_ = 0;
    bool stop_ = false;
};

} // namespace host::raster
