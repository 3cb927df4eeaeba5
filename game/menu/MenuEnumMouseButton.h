#pragma once
// Mouse screen row choosing the button for fire or for missile. Choosing the
// button the other control holds swaps the two, so they can never end up on
// the same button.

#include "game/menu/MenuEnum.h"

class MenuEnumMouseButton : public MenuEnum {
public:
    using MenuEnum::MenuEnum;

    // The row's update; a change swaps with the other control on a clash.
    void update(double time, double dt) override;
};
