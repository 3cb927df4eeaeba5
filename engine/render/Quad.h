#pragma once
// Skin for a textured rectangle, showing a whole texture or one atlas region
// of it as a four-vertex triangle strip. Textures create and own one per atlas
// region.

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/render/Skin.h"

class Texture;

class Quad : public Skin {
public:
    Quad();
    ~Quad() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    using Skin::draw;
    void draw(Renderable* renderable) override;
    // Size from the UV extent times the texture's logical size, then the four
    // vertices. Needs the texture.
    virtual void sizeFromTexture();
    // The region in texture storage pixels; sets the UVs and the size.
    void setPixelRect(const IntRect& rect);

    Texture* texture = nullptr;
    // u0, v0 (top left), u1, v1 (bottom right); v grows downwards.
    float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    IntRect pixelRect;
};
