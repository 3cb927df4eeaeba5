#include "engine/render/SpriteRectSkin.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FatalError.h"
#include "engine/render/Texture.h"

namespace {

// Snaps a fraction to whole pixels of a side of `pixels` pixels (k is one
// pixel as a fraction, in single precision), then clamps it to [0, 1]. A side
// without pixels has nothing to snap to.
float snapFraction(float fraction, float k) {
    if (std::isfinite(k))
        fraction = std::trunc(fraction / k) * k;
    return std::clamp(fraction, 0.0f, 1.0f);
}

} // namespace

SpriteRectSkin::SpriteRectSkin(Quad* sourceQuad) : source(sourceQuad) {
    VEK_ASSERT(source != nullptr && source->texture != nullptr);
    texture = source->texture;
    sizeFromTexture();
}

SpriteRectSkin::~SpriteRectSkin() = default;

void SpriteRectSkin::setInsets(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right) {
    const std::int32_t s = texture->scale;
    const IntRect& from = source->pixelRect;
    IntRect trimmed;
    trimmed.left = from.left + left * s;
    trimmed.top = from.top + top * s;
    trimmed.bottom = from.bottom - bottom * s;
    trimmed.right = from.right - right * s;
    setPixelRect(trimmed);
    // The vertices stay centred on (0, 0), so the content moved by half the
    // difference of the opposite insets; the pivot follows it.
    origin = source->origin + Vec3f{float(right - left) / 2, float(top - bottom) / 2, 0.0f};
}

void SpriteRectSkin::setVisibleFraction(float left, float top, float right, float bottom) {
    const IntRect& rect = source->pixelRect;
    const float kx = 1.0f / float(rect.right - rect.left);
    const float ky = 1.0f / float(rect.top - rect.bottom);
    const float l = snapFraction(left, kx), r = snapFraction(right, kx);
    const float t = snapFraction(top, ky), b = snapFraction(bottom, ky);
    const Vertex* S = source->vertexBuffer.vertices;
    Vertex* D = vertexBuffer.vertices;
    const float leftX = S[0].x + (S[1].x - S[0].x) * l, leftU = S[0].u + (S[1].u - S[0].u) * l;
    const float rightX = S[1].x + (S[0].x - S[1].x) * r, rightU = S[1].u + (S[0].u - S[1].u) * r;
    const float topY = S[0].y + (S[2].y - S[0].y) * t, topV = S[0].v + (S[2].v - S[0].v) * t;
    const float bottomY = S[2].y + (S[0].y - S[2].y) * b, bottomV = S[2].v + (S[0].v - S[2].v) * b;
    D[0].x = D[2].x = leftX;
    D[0].u = D[2].u = leftU;
    D[1].x = D[3].x = rightX;
    D[1].u = D[3].u = rightU;
    D[0].y = D[1].y = topY;
    D[0].v = D[1].v = topV;
    D[2].y = D[3].y = bottomY;
    D[2].v = D[3].v = bottomV;
    vertexBuffer.dirty = true;
}
