#pragma once
// A player's joypad screen: which joypad moves the player (the names of the
// four joypad slots, taken once when the screen is built; empty for a slot
// without a joypad) and the bindings of fire, missile and the in-game menu.
// When it closes with both players on one joypad, the other player moves on
// to the next joypad; the player whose screen was left keeps the choice.

#include <cstdint>
#include <vector>

#include "engine/core/VString.h"
#include "engine/render/gui/MenuScreenContext.h"

class MenuEnum;

class ContextJoypadBindings : public MenuScreenContext {
public:
    static constexpr std::int32_t kJoypads = 4;

    // player 0 or 1.
    explicit ContextJoypadBindings(std::int32_t player);
    ~ContextJoypadBindings() override;

    // When closing, the joypad clash is settled.
    void onDeactivate(std::uint8_t closing) override;

    std::int32_t player = 0;
    MenuEnum* pJoystickSelector = nullptr;
    std::vector<VString> joystickNames;
};
