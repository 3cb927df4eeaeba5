#pragma once
// The loading screen. It works through the 78 steps of the resource manifest,
// spending no more than 0.25 s of any frame so the screen stays live, and its
// bar shows the fraction of steps done. The last step builds the rest
// of the game, marks the engine loaded and closes this screen, which then
// stays finished at the bottom of the screen stack until the end of the run.
// The back input does nothing here. Main thread only.

#include <cstdint>

#include "engine/render/Context.h"

class LoadingBar;

class LoadingContext : public Context {
public:
    static constexpr std::int32_t kStepCount = 78;
    // A frame starts no step once this much of it went into loading.
    static constexpr double kFrameBudget = 0.25;

    LoadingContext();
    ~LoadingContext() override;

    // countOnly: the number of steps, nothing done. Otherwise the step after
    // stepsDone; returns the new stepsDone (78 once all are done).
    std::int32_t step(bool countOnly);
    void onUpdate(double time, double dt) override;

    LoadingBar* bar = nullptr;
    std::int32_t totalSteps = 0;
    std::uint8_t yieldFlag = 1;
    std::int32_t stepsDone = 0;

protected:
    // The monotonic clock that bounds a frame's loading.
    virtual double now() const;
    // The work of one manifest step (1 to 78).
    virtual void runStep(std::int32_t number);

private:
    void loadFont(std::int32_t number);
};
