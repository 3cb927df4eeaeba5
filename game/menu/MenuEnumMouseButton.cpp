/*
 * Compares the value before and after the row's update; on a change, the other field receives the
 * old value if it held the new one.
 */
#include "game/menu/MenuEnumMouseButton.h"

#include "game/GameBase.h"

void MenuEnumMouseButton::update(double time, double dt) {
    const std::int32_t old = *piValue;
    MenuEnum::update(time, dt);
    if (bChanged == 0)
        return;
    bChanged = 0;
    const std::int32_t now = *piValue;
    PlayerProfile& profile = game->profile;
    // With fire 0 and missile 1, stepping fire to 1 sets missile to 0.
    for (std::int32_t* field : {&profile.mouseFireButton, &profile.mouseMissileButton}) {
        if (field != piValue && *field == now)
            *field = old;
    }
}
