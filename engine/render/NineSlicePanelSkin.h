#pragma once
// Stretches a quad's image to any size on a 4 x 4 vertex grid: the corners
// keep their size, the edges stretch along one axis, the middle along both.
// Usable after setBorders, which also sizes it to the source image. The
// source quad must outlive it.

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/render/Skin.h"

class Quad;

class NineSlicePanelSkin : public Skin {
public:
    explicit NineSlicePanelSkin(Quad* source);
    ~NineSlicePanelSkin() override;

    using Skin::draw;
    void draw(Renderable* renderable) override;
    // The source image at its own size.
    virtual void sizeFromSource();

    // Border widths in world units; sizes the panel to the source image.
    void setBorders(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right);
    // A side that is not greater than 0 takes the source's size.
    void setSize(float w, float h);

    // Not owned.
    Quad* source = nullptr;
    // Left u, top v, right u, bottom v of the inner rectangle.
    float innerUv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    IntRect borders;
};
