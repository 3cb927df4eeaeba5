#pragma once
// Skin for a line of text. Glyph quads, possibly from several glyph pages, are
// copied into a single vertex buffer at their positions; drawing walks them in
// order, binding each quad's own texture. Fill it with reset(n), exactly n
// addQuad calls, then finish.

#include <cstdint>
#include <vector>

#include "engine/render/Skin.h"

class Quad;

class QuadSoup : public Skin {
public:
    QuadSoup();
    ~QuadSoup() override;

    using Skin::draw;
    using Skin::hitTest;

    // Room for n quads; the slots start empty.
    void reset(std::int32_t n);
    // Fills the next slot with q's corners so that q's origin lands on p.
    void addQuad(Quad* q, const Vec3f& p);
    // Closes the fill: uploads on the next draw, and the size and centre
    // follow the quads.
    void finish();
    // One four-vertex strip per filled slot, with its quad's texture.
    void draw(Renderable* renderable) override;
    // Around the soup's centre (not around (0, 0) as a plain skin).
    bool hitTest(const Vec3f& point) override;

    // The drawing shared by every skin made of quad slots: slot i is vertices
    // 4i to 4i + 3 of the buffer, drawn as a strip with quads[i]'s texture.
    // Empty slots are skipped.
    static void drawQuadSlots(VertexBuffer& buffer, Quad* const* quads, std::int32_t slots, Renderable* renderable);

    std::int32_t capacity = 0;
    std::int32_t count = 0;
    // The source of each slot, for its texture; not owned.
    std::vector<Quad*> quads;
};
