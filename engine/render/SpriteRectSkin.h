#pragma once
// Shows part of another quad's image, cropped one of two ways: by whole
// pixels per side with the remaining content kept in place on screen (the
// mouse pointer), or by a fraction per side (progress bars). The source quad
// must outlive it.

#include <cstdint>

#include "engine/render/Quad.h"

class SpriteRectSkin : public Quad {
public:
    // Shows the whole of the source's texture until the user takes over the
    // source's region (by its UVs, or by setInsets(0, 0, 0, 0)).
    explicit SpriteRectSkin(Quad* source);
    ~SpriteRectSkin() override;

    // Trims the source's image by world units on each side; the origin moves
    // so that what remains stays in place.
    void setInsets(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right);
    // Cuts fractions of the source's image off each side, snapped to whole
    // source pixels and clamped to [0, 1]. Size, origin and UVs stay.
    void setVisibleFraction(float left, float top, float right, float bottom);

    // Not owned.
    Quad* source = nullptr;
};
