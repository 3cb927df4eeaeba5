/*
 * Holds an image as a grid of vertices that can be bent, and carries points between the flat image
 * rectangle and the bent shape. The calls build on one another: setGrid sizes the buffer and
 * resets the fractions, setImage turns those fractions into texture coordinates and records the
 * image size, and setSize combines fractions, offsets and scales into positions through setColumn.
 * mapPoint and unmapPoint read the positions back from the vertices cell by cell, so they follow
 * whatever deformation is stored at that moment.
 */
#include "engine/render/GridSkin.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/FatalError.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"

namespace {

Vec3f position(const Vertex& v) { return Vec3f{v.x, v.y, v.z}; }

Vec3f scaled(const Vec3f& a, float k) { return Vec3f{a.x * k, a.y * k, a.z * k}; }

float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// i / (n - 1), and 0 for a single line.
float evenFraction(std::int32_t i, std::int32_t n) { return n > 1 ? float(i) / float(n - 1) : 0.0f; }

// The largest cell index c in 0..n-2 whose fraction lies below f (0 if none).
std::int32_t cellOf(const std::vector<float>& fractions, float f) {
    // The loop keeps the last index that passes and does not stop early. With fractions 0, 0.5 and
    // 1, f = 0.5 gives cell 0 because the test is strict, and f = 1.2 gives cell 1, so a point
    // past the end uses the last cell.
    std::int32_t cell = 0;
    for (std::int32_t i = 0; i + 1 < std::int32_t(fractions.size()); ++i)
        if (fractions[static_cast<std::size_t>(i)] < f)
            cell = i;
    return cell;
}

// (f - a) / (b - a), 0 when the two fractions are equal.
float localFraction(float f, float a, float b) { return b != a ? (f - a) / (b - a) : 0.0f; }

// Barycentric weights of p in the triangle (o, o + e1, o + e2), in 3D; false
// when p lies outside it or the triangle is degenerate.
bool insideTriangle(const Vec3f& p, const Vec3f& o, const Vec3f& e1, const Vec3f& e2, float& a, float& b) {
    // Solves q = a * e1 + b * e2 by least squares, so a point off the triangle's plane is judged
    // by its perpendicular projection onto it.
    const Vec3f q = p - o;
    const float d11 = dot(e1, e1), d12 = dot(e1, e2), d22 = dot(e2, e2);
    const float q1 = dot(q, e1), q2 = dot(q, e2);
    const float den = d11 * d22 - d12 * d12;
    // den is the squared area of the parallelogram spanned by the edges: 100 * 400 = 40000 for
    // perpendicular edges of 10 and 20. The negated comparison also turns NaN away before the
    // divisions.
    if (!(std::fabs(den) > 1e-5f))
        return false;
    a = (d22 * q1 - d12 * q2) / den;
    b = (d11 * q2 - d12 * q1) / den;
    // Edges count as inside, so a point on the border shared by two triangles goes to whichever is
    // tested first.
    return a >= 0.0f && b >= 0.0f && a + b <= 1.0f;
}

} // namespace

GridSkin::GridSkin() = default;

GridSkin::~GridSkin() = default;

void GridSkin::setGrid(std::int32_t w, std::int32_t h) {
    // The grid lives in a buffer of 16-bit indices: a larger one cannot be
    // drawn, and a negative side has no meaning.
    VEK_ASSERT(w >= 0 && h >= 0 && std::int64_t(w) * h <= kMaxVertices);
    if (w != columns || h != rows) {
        columns = w;
        rows = h;
        // The buffer keeps its index pattern when only the shape changes (same
        // vertex count), so it is emptied first to take the new pattern.
        vertexBuffer.setup(0, VertexBuffer::kIndexNone, 0, 0);
        vertexBuffer.setup(w * h, VertexBuffer::kIndexGrid, w, h);
        // This pointer aliases the buffer's own array, so it is taken again after setup.
        vertices = vertexBuffer.vertices;
        const std::size_t n = static_cast<std::size_t>(w);
        columnFractions.assign(n, 0.0f);
        rowFractions.assign(static_cast<std::size_t>(h), 0.0f);
        columnTopScale.assign(n, 0.0f);
        columnBottomScale.assign(n, 0.0f);
        columnOffset.assign(n, 0.0f);
    }
    // Runs for an unchanged shape too: the scales and offsets are dropped while the vertices keep
    // their old positions until setSize or setColumn rewrites them. Five columns get the fractions
    // 0, 0.25, 0.5, 0.75 and 1.
    for (std::int32_t i = 0; i < w; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        columnFractions[k] = evenFraction(i, w);
        columnTopScale[k] = 1.0f;
        columnBottomScale[k] = 1.0f;
        columnOffset[k] = 0.0f;
    }
    for (std::int32_t j = 0; j < h; ++j)
        rowFractions[static_cast<std::size_t>(j)] = evenFraction(j, h);
}

// Writes texture coordinates from the fractions as they stand now. A fraction changed later moves
// its column in setSize, but the image coordinate stays until setImage runs again. Positions are
// not touched here.
void GridSkin::setImage(const Quad& q, bool flipU, bool flipV, bool rotate) {
    texture = q.texture;
    std::copy(q.uvRect, q.uvRect + 4, uvRect);
    imageWidth = q.width;
    imageHeight = q.height;
    if (rotate)
        std::swap(imageWidth, imageHeight);
    // Flips act on the image's own axes before any turn, so together with rotate a flipU reverses
    // the picture from top to bottom on the grid.
    if (flipU)
        std::swap(uvRect[0], uvRect[2]);
    if (flipV)
        std::swap(uvRect[1], uvRect[3]);
    const float u0 = uvRect[0], v0 = uvRect[1], u1 = uvRect[2], v1 = uvRect[3];
    for (std::int32_t j = 0; j < rows; ++j) {
        const float fr = rowFractions[static_cast<std::size_t>(j)];
        for (std::int32_t i = 0; i < columns; ++i) {
            const float fc = columnFractions[static_cast<std::size_t>(i)];
            Vertex& v = vertexAt(j, i);
            // The turn is counterclockwise: u now follows the rows and v the columns. Without
            // flips the grid's top left vertex gets (u1, v0), the image's top right corner.
            if (rotate) {
                v.u = u1 + (u0 - u1) * fr;
                v.v = v0 + (v1 - v0) * fc;
            } else {
                v.u = u0 + (u1 - u0) * fc;
                v.v = v0 + (v1 - v0) * fr;
            }
            v.color = VColor{255, 255, 255, 255};
        }
    }
}

void GridSkin::setColumn(std::int32_t i, const Vec3f& top, const Vec3f& bottom) {
    VEK_ASSERT(i >= 0 && i < columns);
    const Vec3f along = bottom - top;
    for (std::int32_t j = 0; j < rows; ++j) {
        // The clamp keeps rows on the segment even if a user stored a fraction outside 0..1. With
        // top y = 50 and bottom y = -50, a fraction of 0.25 gives y = 25.
        const float f = std::clamp(rowFractions[static_cast<std::size_t>(j)], 0.0f, 1.0f);
        const Vec3f p = top + scaled(along, f);
        Vertex& v = vertexAt(j, i);
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
    }
}

void GridSkin::setSize(float w, float h) {
    if (w < 0.0f)
        w = imageWidth;
    if (h < 0.0f)
        h = imageHeight;
    for (std::int32_t i = 0; i < columns; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // With w = 200, a fraction of 0.5 and an offset of 0.1 put the column at x = 120. With h =
        // 100, a top scale of 1 and a bottom scale of 0.5, it runs from y = 50 to y = -25.
        const float x = (columnFractions[k] + columnOffset[k]) * w;
        setColumn(i, Vec3f{x, columnTopScale[k] * h / 2, 0.0f}, Vec3f{x, -columnBottomScale[k] * h / 2, 0.0f});
    }
    width = w;
    height = h;
    // Undeformed columns start at x = 0, not at -w / 2, so the middle lies at w / 2. Origin,
    // centre and positions are overwritten here, which discards an earlier translate.
    centre = Vec3f{w / 2, 0.0f, 0.0f};
    origin = Vec3f{w / 2, 0.0f, 0.0f};
}

void GridSkin::translate(float dx, float dy, float dz) {
    const Vec3f d{dx, dy, dz};
    for (std::int32_t k = 0; k < columns * rows; ++k) {
        vertices[k].x += dx;
        vertices[k].y += dy;
        vertices[k].z += dz;
    }
    // Origin and centre move along with the vertices, so their places relative to the grid are
    // kept.
    origin = origin + d;
    centre = centre + d;
}

// The left and bottom edges belong to the rectangle, the right and top ones do not; z is ignored.
// A point on the bent grid has to pass through unmapPoint first, as Renderable::containsPoint
// arranges.
bool GridSkin::hitTest(const Vec3f& p) {
    return -imageWidth / 2 <= p.x && p.x < imageWidth / 2 && -imageHeight / 2 <= p.y && p.y < imageHeight / 2;
}

void GridSkin::draw(Renderable* renderable) {
    vertexBuffer.draw(texture, renderable->color, renderable->additive != 0, renderable->pixelShader,
                      VertexBuffer::kTriangleList, 0, -1);
}

Vec3f GridSkin::mapPoint(const Vec3f& p) {
    // Fewer than two vertex columns or rows make no cell; the point stays as is.
    if (columns < 2 || rows < 2)
        return p;
    // Turns centred coordinates into fractions from the left and from the top. For a 200 x 100
    // image, the point (50, 25) gives fx = 150 / 200 = 0.75 and fy = 25 / 100 = 0.25. A side of 0
    // gives fraction 0 instead of a division by zero.
    const float fx = imageWidth != 0.0f ? (p.x + imageWidth / 2) / imageWidth : 0.0f;
    const float fy = imageHeight != 0.0f ? (imageHeight / 2 - p.y) / imageHeight : 0.0f;
    const std::int32_t c = cellOf(columnFractions, fx);
    const std::int32_t r = cellOf(rowFractions, fy);
    const std::size_t ci = static_cast<std::size_t>(c), ri = static_cast<std::size_t>(r);
    // s and t are not clamped, so a point outside the rectangle is extrapolated from a border
    // cell.
    const float s = localFraction(fx, columnFractions[ci], columnFractions[ci + 1]);
    const float t = localFraction(fy, rowFractions[ri], rowFractions[ri + 1]);
    const Vec3f A = position(vertexAt(r, c)), B = position(vertexAt(r, c + 1));
    const Vec3f C = position(vertexAt(r + 1, c)), D = position(vertexAt(r + 1, c + 1));
    // The cell is split along the diagonal B to C, one half measured from A and the other from D.
    // Both formulas agree on the diagonal: s = t = 0.5 gives the midpoint of B and C either way,
    // so the mapping has no jump there.
    if (s + t <= 1.0f)
        return A + scaled(B - A, s) + scaled(C - A, t);
    return D + scaled(C - D, 1.0f - s) + scaled(B - D, 1.0f - t);
}

Vec3f GridSkin::outsidePoint() const { return Vec3f{imageWidth / 2 + 1, imageHeight / 2 + 1, 0.0f}; }

// Searches the cells row by row, and the first hit wins where the bent grid overlaps itself. The
// split matches the one in mapPoint, which makes this its inverse inside the grid.
Vec3f GridSkin::unmapPoint(const Vec3f& p) {
    for (std::int32_t r = 0; r + 1 < rows; ++r) {
        const float fr0 = rowFractions[static_cast<std::size_t>(r)];
        const float fr1 = rowFractions[static_cast<std::size_t>(r + 1)];
        for (std::int32_t c = 0; c + 1 < columns; ++c) {
            const float fc0 = columnFractions[static_cast<std::size_t>(c)];
            const float fc1 = columnFractions[static_cast<std::size_t>(c + 1)];
            const Vec3f A = position(vertexAt(r, c)), B = position(vertexAt(r, c + 1));
            const Vec3f C = position(vertexAt(r + 1, c)), D = position(vertexAt(r + 1, c + 1));
            float a = 0, b = 0, fx = 0, fy = 0;
            if (insideTriangle(p, A, B - A, C - A, a, b)) {
                fx = fc0 + (fc1 - fc0) * a;
                fy = fr0 + (fr1 - fr0) * b;
            } else if (insideTriangle(p, D, C - D, B - D, a, b)) {
                // Weights count back from D here. With fc0 = 0.5, fc1 = 1 and a = 0.4, fx is 1 -
                // 0.5 * 0.4 = 0.8.
                fx = fc1 + (fc0 - fc1) * a;
                fy = fr1 + (fr0 - fr1) * b;
            } else {
                continue;
            }
            return Vec3f{fx * imageWidth - imageWidth / 2, imageHeight / 2 - fy * imageHeight, 0.0f};
        }
    }
    return outsidePoint();
}
