#pragma once
// The text row of a mouse button on the Mouse screen (fire or missile). The
// two mouse controls never share a button: picking the button that the other
// control has gives the other control this row's former button.

#include "game/menu/MenuEnum.h"

class MenuEnumMouseButton : public MenuEnum {
public:
    using MenuEnum::MenuEnum;

    // The row's update; a change swaps with the other control on a clash.
    void update(double time, double dt) override;
};
