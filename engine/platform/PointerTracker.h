#pragma once
// One press gesture of the mouse (left press to the next release of any
// button) or of one touch contact (down to up). The window procedure's entry
// points of the input service sample it between frames; the poll updates it:
// game position, velocity, drag, and the states new (0), pressed (1), held
// (2) and released (3), after which it is deleted.

#include <cstdint>

#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class PointerTracker : public VekBase {
public:
    static constexpr std::int32_t kNew = 0;
    static constexpr std::int32_t kPressed = 1;
    static constexpr std::int32_t kHeld = 2;
    static constexpr std::int32_t kReleased = 3;
    // Client pixels a held gesture must move from its start to count as a drag.
    static constexpr float kDragDistance = 20.0f;
    // Speeds below this (game units per second) read as still.
    static constexpr float kMinimumSpeed = 10.0f;
    // Frames without movement after which the velocity reads 0.
    static constexpr std::int32_t kVelocityFrames = 10;

    PointerTracker();
    ~PointerTracker() override;

    void update(double time, double dt) override;
    void stateChanged() override;
    void enterState(std::int32_t s);

    // The process-wide count of trackers made so far (the next serial).
    static std::int32_t serialCounter;

    std::int32_t serial = 0;
    Vec3f startWindowPosition;
    Vec3f windowPosition;
    Vec3f previousWindowPosition;
    Vec3f startGamePosition;
    Vec3f gamePosition;
    Vec3f gameDelta;
    Vec3f velocity;
    double sampleTime = 0.0;
    double previousSampleTime = 0.0;
    const void* claimedBy = nullptr;
    std::int32_t touchId = -1;
    std::int32_t pressFrame = -1;
    std::int32_t releaseFrame = -1;
    std::int32_t moveFrame = -1;
    std::uint8_t justPressed = 0;
    std::uint8_t justReleased = 0;
    std::uint8_t down = 0;
    std::uint8_t clicked = 0;
    std::uint8_t dragged = 0;
    std::uint8_t dragStarted = 0;
    std::uint8_t releaseClaim = 0;

private:
    void updateVelocity(std::int32_t frame, const PointerViewport& viewport);
    void stepStates(std::int32_t frame);
};
