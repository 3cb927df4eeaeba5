#pragma once
// A menu screen whose settings reach the engine when it is left: closing it
// (not merely covering it with another screen) applies the game's settings.
// The Sound, Joypad and Advanced Options screens derive from it.

#include <cstdint>

#include "engine/render/gui/MenuScreenContext.h"

class ContextAppliedOnClose : public MenuScreenContext {
public:
    ContextAppliedOnClose();
    ~ContextAppliedOnClose() override;

    // Saves the pointer position; when closing, applies the settings.
    void onDeactivate(std::uint8_t closing) override;
};
