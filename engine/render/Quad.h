#pragma once
// The textured rectangle skin: one image or one atlas region of a texture,
// four vertices drawn as a triangle strip. Textures make one per atlas region
// and own them.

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
