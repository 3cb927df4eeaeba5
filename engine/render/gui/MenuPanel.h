#pragma once
// The framed rectangle behind every menu widget: a selectable renderable whose
// skin is a nine-slice grid cut from one of the panel images. The frame keeps
// the same width in world units whatever the panel's size, so the image's
// border texels are shown one to one.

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
    // Which atlas skin of the image, and how it is mirrored or turned.
    std::int32_t borderStyle = 0;
    // b: picks the atlas skin and makes the frame 2b + 3 wide.
    std::int32_t borderSize = 3;
};
