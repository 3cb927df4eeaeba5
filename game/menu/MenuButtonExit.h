#pragma once
// The main menu's close cross, top right. It pops the top screen like Back;
// popping the main menu empties the stack, and that ends the program.

#include "engine/render/gui/MenuButton.h"

class MenuButtonExit : public MenuButton {
public:
    static constexpr std::int32_t kSize = 44;

    MenuButtonExit(float x, float y, float z);

    // Click sound, then the top screen is finished.
    void activate() override;
};

// Sets the finished flag of the game's top screen (the context manager's last
// child); the manager removes it on its next update.
void closeTopScreen();
