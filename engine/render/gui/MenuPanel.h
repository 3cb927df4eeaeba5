#pragma once
// Frame and background of every menu widget: a selectable renderable with a
// nine-slice skin cut from a panel image. The border is a fixed width in world
// units at any panel size, so its texels map one to one onto the screen.

#include <cstdint>

#include "engine/render/gui/SelectableRenderable.h"

class MenuPanel : public SelectableRenderable {
public:
    MenuPanel();
    ~MenuPanel() override;

    // Replaces the skin from the five fields below; set them first.
    void rebuildSkin();

    std::int32_t width = 1;
    std::int32_t height = 1;
    // 0 simple, 1 filled, 2 outline, 3 translucent.
    std::int32_t panelType = 0;
    // Picks the atlas skin and its mirroring/rotation.
    std::int32_t borderStyle = 0;
    // b: picks the atlas skin and makes the frame 2b + 3 wide.
    std::int32_t borderSize = 3;
};
