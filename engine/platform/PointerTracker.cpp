/*
 * Steps one pointer through new, pressed, held and released, at most one state per update, and
 * then marks it for deletion. The window positions, sample times and mark frames are inputs here;
 * the game position, velocity and state flags are worked out from them. Positions come first,
 * because the velocity and the press state both read the new gamePosition.
 */
#include "engine/platform/PointerTracker.h"

#include "engine/core/Vek.h"

std::int32_t PointerTracker::serialCounter = 0;

namespace {

std::int32_t currentFrame() { return vek != nullptr ? vek->frameNumber : 0; }

// A negative mark means the event has not happened; a mark of 10 counts from frame 10 onwards.
bool reached(std::int32_t markFrame, std::int32_t frame) { return markFrame >= 0 && markFrame <= frame; }

} // namespace

PointerTracker::PointerTracker() : serial(serialCounter++) {}

PointerTracker::~PointerTracker() = default;

void PointerTracker::update(double time, double dt) {
    VekBase::update(time, dt);
    if (releaseClaim != 0) {
        claimedBy = nullptr;
        releaseClaim = 0;
    }
    const PointerViewport viewport = VekInput::viewportSource();
    const Vec3f previousGame = gamePosition;
    gamePosition = viewport.windowToGame(windowPosition, false);
    gameDelta = gamePosition - previousGame;

    const std::int32_t frame = currentFrame();
    updateVelocity(frame, viewport);
    stepStates(frame);
}

void PointerTracker::updateVelocity(std::int32_t frame, const PointerViewport& viewport) {
    const double dt = sampleTime - previousSampleTime;
    // Press and release frames keep the earlier velocity. Otherwise 30 game units in 0.5 seconds
    // give 60 per second, and the dt test prevents a division by zero.
    if (moveFrame == frame && releaseFrame != frame && pressFrame != frame && dt > 0.0) {
        const Vec3f from = viewport.windowToGame(previousWindowPosition, false);
        const Vec3f moved = gamePosition - from;
        const float seconds = static_cast<float>(dt);
        velocity = {moved.x / seconds, moved.y / seconds, moved.z / seconds};
        if (velocity.length() < kMinimumSpeed) {
            velocity = Vec3f();
        }
    }
    if (frame > moveFrame + kVelocityFrames) {
        velocity = Vec3f();
    }
}

void PointerTracker::stepStates(std::int32_t frame) {
    switch (state) {
    case kNew:
        if (reached(pressFrame, frame)) {
            enterState(kPressed);
        }
        break;
    case kPressed:
        // A press and release both marked in frame 10 still show as pressed in that update and as
        // released in the next, skipping kHeld.
        enterState(reached(releaseFrame, frame) ? kReleased : kHeld);
        break;
    case kHeld:
        if (dragged == 0 && (windowPosition - startWindowPosition).length() > kDragDistance) {
            dragged = 1;
            dragStarted = 1;
        } else {
            dragStarted = 0;
        }
        if (reached(releaseFrame, frame)) {
            enterState(kReleased);
        }
        break;
    case kReleased:
        pendingDelete = 1;
        break;
    default:
        break;
    }
}

void PointerTracker::stateChanged() {
    justPressed = 0;
    justReleased = 0;
    down = 0;
    if (state == kPressed) {
        startGamePosition = gamePosition;
        // The delta just computed reaches back to before the press, so it is dropped.
        gameDelta = Vec3f();
        justPressed = 1;
        down = 1;
    } else if (state == kHeld) {
        down = 1;
    } else if (state == kReleased) {
        justReleased = 1;
        if (dragged == 0) {
            clicked = 1;
        }
    }
}

void PointerTracker::enterState(std::int32_t s) {
    if (stateGoto == s) {
        return;
    }
    state = s;
    stateGoto = s;
    timeInState = 0.0;
    stateLeft = 0.0;
    stateChanged();
}
