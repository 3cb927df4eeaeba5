#pragma once
// Shows a quad's image on a grid of columns x rows vertices that its users can
// bend: each column runs on a straight line between a top and a bottom point,
// columns sit at any fraction of the width (plus an offset), and each column's
// top and bottom can be scaled apart; users may also move single vertices.
// The undeformed rectangle of the image's size stays the reference of pointer
// hits: points are mapped between it and the bent grid.
//
// None of the operations marks the vertex buffer dirty (apart from the buffer's
// own setup on a new grid size): after changing the grid the user marks it,
// then updates its renderable's transform when the size, origin or centre
// changed.

#include <cstdint>
#include <vector>

#include "engine/render/Skin.h"

class Quad;
class Texture;

class GridSkin : public Skin {
public:
    // 16-bit indices reach vertex 65535 at most.
    static constexpr std::int64_t kMaxVertices = 65536;

    GridSkin();
    ~GridSkin() override;

    using Skin::draw;
    using Skin::hitTest;

    // A grid of w x h vertices, row 0 on top; fractions, scales and offsets
    // return to even spacing, 1 and 0 in every case.
    void setGrid(std::int32_t w, std::int32_t h);
    // Takes the quad's texture, UVs and size and writes every vertex's texture
    // coordinates (and white); rotate turns the image a quarter turn.
    void setImage(const Quad& q, bool flipU, bool flipV, bool rotate);
    // Every vertex of column i on the segment top..bottom at its row fraction.
    void setColumn(std::int32_t i, const Vec3f& top, const Vec3f& bottom);
    // Places all columns for a grid spanning x 0..w and y h/2..-h/2; a negative
    // side takes the image's size.
    void setSize(float w, float h);
    void translate(float dx, float dy, float dz);

    // Against the undeformed rectangle.
    bool hitTest(const Vec3f& point) override;
    void draw(Renderable* renderable) override;
    // Undeformed rectangle -> bent grid.
    Vec3f mapPoint(const Vec3f& point) override;
    // Bent grid -> undeformed rectangle; a point outside every cell comes back
    // just outside the rectangle, so that it is not hit.
    Vec3f unmapPoint(const Vec3f& point) override;

    // The vertex of row j and column i.
    Vertex& vertexAt(std::int32_t j, std::int32_t i) { return vertices[j * columns + i]; }

    // The vertex buffer's own array: columns x rows, row by row.
    Vertex* vertices = nullptr;
    // Not owned.
    Texture* texture = nullptr;
    float uvRect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;
    // Column x as a fraction of the width from the left edge.
    std::vector<float> columnFractions;
    // Row y as a fraction of the height from the top.
    std::vector<float> rowFractions;
    std::vector<float> columnTopScale;
    std::vector<float> columnBottomScale;
    std::vector<float> columnOffset;
    std::int32_t columns = 0;
    std::int32_t rows = 0;

private:
    Vec3f outsidePoint() const;
};
