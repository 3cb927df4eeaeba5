#pragma once
// A panel that only frames other renderables (a dialog's box, the value field
// of a number selector): its children are placed relative to it and drawn
// over it. The pointer's hit test reaches it; keyboard navigation does not.

#include <cstdint>

#include "engine/render/gui/MenuPanel.h"

class MenuBox : public MenuPanel {
public:
    // A simple panel (image "ui-panel-simple", border style 1).
    MenuBox(std::int32_t borderSize, std::int32_t width, std::int32_t height);

    // Its own panel, then every child in order.
    void draw() override;
    // Its own matrices, then every child gets them as its parent matrix.
    void updateTransform() override;
};
