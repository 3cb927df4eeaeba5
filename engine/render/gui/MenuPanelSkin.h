#pragma once
// The nine-slice grid of a menu panel, keeping the frame widths it was built
// with (left, top, bottom, right).

#include <cstdint>

#include "engine/render/GridSkin.h"

class MenuPanelSkin : public GridSkin {
public:
    MenuPanelSkin(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right);
    ~MenuPanelSkin() override;

    std::int32_t insets[4] = {0, 0, 0, 0};
};
