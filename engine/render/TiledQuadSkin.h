#pragma once
// One atlas skin of a texture split into pages: a grid of quads, each drawing
// from its own page, laid out edge to edge around (0, 0). The quads belong to
// their pages; this skin only points at them.

#include <cstdint>
#include <vector>

#include "engine/render/Skin.h"

class Quad;

class TiledQuadSkin : public Skin {
public:
    TiledQuadSkin(std::int32_t columns, std::int32_t rows);
    ~TiledQuadSkin() override;

    using Skin::draw;
    // Each cell's four vertices with its own page texture.
    void draw(Renderable* renderable) override;
    // Writes the vertices of every cell (and the skin's size) from the quads.
    void layout();

    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::int32_t count = 0;
    // Row-major cells.
    std::vector<Quad*> quads;
};
