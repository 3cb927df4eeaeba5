#pragma once
// The still-free area of a menu item's panel, used to lay out its contents.
// Placing an icon or caption slices a strip off one side (or uses up the
// rest) and moves the piece, scaling it if it has a skin, into that strip.
// Local world units with y up: in a non-empty rectangle top > bottom and
// right > left. No clamping: callers must not cut more than remains.

#include <cstdint>

#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"

// A piece handed out by the packing operations: a plain rectangle with the
// same four edges in the same order as the Packable.
struct PackPiece {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class Packable {
public:
    // Side codes of the cutting operations; any other value (callers use
    // kWhole) takes everything left and cuts nothing.
    static constexpr std::uint32_t kTop = 0;
    static constexpr std::uint32_t kBottom = 1;
    static constexpr std::uint32_t kLeft = 2;
    static constexpr std::uint32_t kRight = 3;
    static constexpr std::uint32_t kWhole = 4;

    // Text flags that packLabel reads (the font's alignment bits).
    static constexpr std::uint32_t kAlignLeft = 1;
    static constexpr std::uint32_t kAlignCentre = 2;
    static constexpr std::uint32_t kAlignRight = 4;
    static constexpr std::uint32_t kAlignTop = 8;
    static constexpr std::uint32_t kAlignMiddle = 16;
    static constexpr std::uint32_t kAlignBottom = 32;
    static constexpr std::uint32_t kAlignBaseline = 64;

    Packable() = default;
    Packable(float left, float top, float right, float bottom) : left(left), top(top), right(right), bottom(bottom) {}
    virtual ~Packable();

    // Makes the whole rectangle free again (an owner's reset).
    void set(float l, float t, float r, float b);

    // piece := the remaining rectangle, then a strip of `height` (sides 0 and
    // 1) or `width` (sides 2 and 3) moves from the rectangle into the piece.
    void cut(PackPiece& piece, float width, float height, std::uint32_t side);
    // Cuts a size x size strip and centres r on it exactly; a skinned r is
    // shrunk to fit (never enlarged). r need not have a skin.
    PackPiece& packSquare(PackPiece& piece, Renderable& r, std::uint32_t side, std::int32_t size);
    // Shrinks r (which must have a skin) to fit everything left, then centres
    // it on whole units; nothing is cut.
    PackPiece& fitRenderable(PackPiece& piece, Renderable& r);
    // Cuts a strip as large as the label's laid-out text (after shrinking it
    // horizontally to the remaining width) and anchors the label in it by its
    // alignment flags. Baseline-aligned labels are refused.
    //
    // Label is TextLabel (or anything with the same members): it needs flags,
    // pFont (with an integer height), maxWidth, bKeepAspect, bDirty,
    // rebuild(), and the Renderable's pSkin, position and updateTransform().
    template <class Label>
    PackPiece& packLabel(PackPiece& piece, Label& label, std::uint32_t side);
    // Raises the bottom edge by 2.
    void trimBottom();

    // The anchor of a label in its piece by its alignment flags; the later
    // flag wins, 0 when none is set. Fatal for baseline alignment.
    static Vec3f labelAnchor(const PackPiece& piece, std::uint32_t flags);

    float width() const { return right - left; }
    float height() const { return top - bottom; }

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

template <class Label>
PackPiece& Packable::packLabel(PackPiece& piece, Label& label, std::uint32_t side) {
    // The whole remaining width, measured before the cut: a longer text is
    // squeezed horizontally rather than overflowing the item.
    label.maxWidth = static_cast<std::int32_t>(right - left);
    label.bKeepAspect = 0;
    label.bDirty = 1;
    label.rebuild();
    cut(piece, label.pSkin->width, static_cast<float>(label.pFont->height), side);
    label.position = labelAnchor(piece, label.flags);
    label.updateTransform();
    return piece;
}
