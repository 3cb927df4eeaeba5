#pragma once
// One press of a mouse button or one wheel notch: pressed (state 1) for one
// poll, held (2) while down, released (3) for one poll, then deleted. The
// input service creates and deletes it; readers claim it through `owner`.

#include <cstdint>

#include "engine/core/VekBase.h"

class ButtonEvent : public VekBase {
public:
    static constexpr std::int32_t kPressed = 1;
    static constexpr std::int32_t kHeld = 2;
    static constexpr std::int32_t kReleased = 3;

    explicit ButtonEvent(std::int32_t button = 0);
    ~ButtonEvent() override;

    // Pressed becomes held; a released record marks itself for deletion.
    void update(double time, double dt) override;
    // Sets the three flags from the state.
    void stateChanged() override;
    // Switches to state s unless it is already the target state.
    void enterState(std::int32_t s);

    std::int32_t button = 0;
    const void* owner = nullptr;
    std::uint8_t justPressed = 0;
    std::uint8_t justReleased = 0;
    std::uint8_t down = 0;
};
