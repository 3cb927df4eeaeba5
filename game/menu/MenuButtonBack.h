#pragma once
// Back button, shown top left on each secondary screen; it pops the top
// screen.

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
