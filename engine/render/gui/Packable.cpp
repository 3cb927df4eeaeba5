/*
 * Divides a rectangle into strips and places things in them. cut takes a strip from one side and
 * shrinks what is left, so the order of calls decides the layout. packSquare and fitRenderable
 * centre a renderable in its piece and scale it down to fit, while labelAnchor turns a piece into
 * a text position. y grows upwards, so top is the larger value.
 */
#include "engine/render/gui/Packable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FatalError.h"

namespace {

// The largest scale (at most 1) at which the skin fits the piece.
float fitScale(const PackPiece& piece, const Skin& skin) {
    // A skin 64 wide and 32 high in a 32 by 32 piece gets min(1, 0.5, 1) = 0.5.
    return std::min(std::min((piece.top - piece.bottom) / skin.height, (piece.right - piece.left) / skin.width),
                    1.0f);
}

} // namespace

Packable::~Packable() = default;

void Packable::set(float l, float t, float r, float b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void Packable::cut(PackPiece& piece, float width, float height, std::uint32_t side) {
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    // Cutting 30 off the top of a rectangle from 0 to 100 gives a piece from 70 to 100 and leaves
    // 0 to 70.
    switch (side) {
    case kTop:
        piece.bottom = piece.top - height;
        top -= height;
        break;
    case kBottom:
        piece.top = piece.bottom + height;
        bottom += height;
        break;
    case kLeft:
        piece.right = piece.left + width;
        left += width;
        break;
    case kRight:
        piece.left = piece.right - width;
        right -= width;
        break;
    default:
        break; // the whole rectangle, nothing cut
    }
}

// The piece is size units deep but keeps the rectangle's full length along the cut side. Without a
// skin only the position is set.
PackPiece& Packable::packSquare(PackPiece& piece, Renderable& r, std::uint32_t side, std::int32_t size) {
    const float s = static_cast<float>(size);
    cut(piece, s, s, side);
    r.position = Vec3f{(piece.left + piece.right) * 0.5f, (piece.top + piece.bottom) * 0.5f, 0.0f};
    r.updateTransform();
    if (r.pSkin) {
        const float k = fitScale(piece, *r.pSkin);
        r.scale.x = k;
        r.scale.y = k;
        r.updateTransform();
    }
    return piece;
}

PackPiece& Packable::fitRenderable(PackPiece& piece, Renderable& r) {
    VEK_ASSERT(r.pSkin != nullptr);
    cut(piece, 0.0f, 0.0f, kWhole);
    const float k = fitScale(piece, *r.pSkin);
    r.scale.x = k;
    r.scale.y = k;
    r.updateTransform();
    // Whole units, so that an unscaled icon lands on whole pixels.
    r.position = Vec3f{std::trunc((piece.left + piece.right) * 0.5f), std::trunc((piece.top + piece.bottom) * 0.5f),
                       0.0f};
    r.updateTransform();
    return piece;
}

// An axis with no flag stays at 0, and of several flags on one axis the last one tested wins.
Vec3f Packable::labelAnchor(const PackPiece& piece, std::uint32_t flags) {
    if ((flags & kAlignBaseline) != 0)
        assertFailed(U"Assertion failed.", U"???", U"???", U"Packable", 89, kAssertionTemplate);
    Vec3f p{0.0f, 0.0f, 0.0f};
    if (flags & kAlignLeft)
        p.x = piece.left;
    if (flags & kAlignCentre)
        p.x = (piece.left + piece.right) * 0.5f;
    if (flags & kAlignRight)
        p.x = piece.right;
    if (flags & kAlignTop)
        p.y = piece.top;
    if (flags & kAlignMiddle)
        p.y = (piece.top + piece.bottom) * 0.5f;
    if (flags & kAlignBottom)
        p.y = piece.bottom;
    return p;
}

void Packable::trimBottom() {
    PackPiece scratch;
    // A bottom cut ignores the width, and the piece itself is dropped.
    cut(scratch, 2.0f, 2.0f, kBottom);
}
