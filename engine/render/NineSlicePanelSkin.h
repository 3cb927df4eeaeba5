#pragma once
// Scales a quad's image to any size without distorting its frame: on a 4 x 4
// vertex grid the corners stay fixed, edge pieces stretch in one direction and
// the centre in both. Call setBorders before use (it also takes the source
// image's size). The source quad must outlive it.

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
