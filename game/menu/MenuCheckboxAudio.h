#pragma once
// The checkbox of the Sound screen: the one widget that applies what it
// changed, so that the new setting is heard at once.

#include "game/menu/MenuCheckbox.h"

class MenuCheckboxAudio : public MenuCheckbox {
public:
    using MenuCheckbox::MenuCheckbox;

    // The checkbox's toggle, then the game's settings are applied.
    void activate() override;
};
