#pragma once

#include <cstdint>
#include <functional>

namespace classic {

// Paces frames: wait() sleeps out the rest of the period since the last start. A late frame is
// not made up; the next period starts from the late time.
class FrameTimer {
public:
    using Clock = std::function<std::int32_t()>;
    using Sleeper = std::function<void(std::int32_t ms)>;

    // Defaults to the program's clock and a real sleep; tests inject both.
    explicit FrameTimer(Clock clock = {}, Sleeper sleeper = {});

    void start(std::int32_t period);
    void wait();
    std::int32_t elapsed() const;
    std::int32_t now() const { return clock_(); }
    void sleep(std::int32_t ms) const { sleeper_(ms); }

    std::int32_t startMs = 0;
    std::int32_t period = 0;

private:
    Clock clock_;
    Sleeper sleeper_;
};

} // namespace classic
