#pragma once
// The Back button at the top left of every secondary screen: it closes the
// top screen, returning to the screen below.

#include "engine/render/gui/MenuButton.h"

class MenuButtonBack : public MenuButton {
public:
    static constexpr std::int32_t kWidth = 92;
    static constexpr std::int32_t kHeight = 44;

    // Screens place it at (-270, r + 216), r the menu row offset.
    MenuButtonBack(float x, float y, float z);
    ~MenuButtonBack() override;

    // Click sound, then the top screen is finished.
    void activate() override;
};
