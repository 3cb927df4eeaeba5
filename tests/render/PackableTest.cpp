#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/VekException.h"
#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/Packable.h"
#include "tests/core/VekFixture.h"

namespace {

// Edges are compared exactly, which works because the tests use values and results that a float
// holds without rounding.
bool sameRect(const PackPiece& p, float l, float t, float r, float b) {
    return p.left == l && p.top == t && p.right == r && p.bottom == b;
}
bool sameRect(const Packable& p, float l, float t, float r, float b) {
    return p.left == l && p.top == t && p.right == r && p.bottom == b;
}

std::string describe(float l, float t, float r, float b) {
    return "{" + std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r) + ", " + std::to_string(b) +
           "}";
}
std::string describe(const PackPiece& p) { return describe(p.left, p.top, p.right, p.bottom); }
std::string describe(const Packable& p) { return describe(p.left, p.top, p.right, p.bottom); }

// The caller becomes the owner; the renderables here mark the skin as owned before they attach it.
Skin* skinOf(float w, float h) {
    auto* s = new Skin();
    s->width = w;
    s->height = h;
    return s;
}

// A renderable that owns a plain skin of the given size.
struct Icon : Renderable {
    Icon(float w, float h) {
        ownsSkin = 1;
        setSkin(skinOf(w, h));
    }
};

struct FakeFont {
    int height = 0;
};

// What packLabel needs of a text label: laying out "measures" textWidth and
// shrinks the skin to maxWidth as the real label does.
struct FakeLabel : Renderable {
    FakeLabel(FakeFont* font, std::uint32_t labelFlags, float measured) : textWidth(measured) {
        pFont = font;
        flags = labelFlags;
        ownsSkin = 1;
        setSkin(skinOf(0.0f, 0.0f));
    }
    // Calls are counted even when nothing is laid out. A layout needs bDirty, so packLabel must
    // set it for the new maxWidth to take effect.
    void rebuild() {
        ++rebuilds;
        if (!bDirty)
            return;
        maxWidthAtRebuild = maxWidth;
        // A maxWidth of zero or less means no limit. With a limit of 48, a text of 30 stays 30 and
        // one of 500 becomes 48.
        pSkin->width = maxWidth > 0 && textWidth > float(maxWidth) ? float(maxWidth) : textWidth;
        pSkin->height = float(pFont->height);
        bDirty = 0;
    }

    std::uint32_t flags = 0;
    FakeFont* pFont = nullptr;
    std::int32_t maxWidth = 0;
    // Starts at 1 so that a test can see packLabel clear it.
    std::uint8_t bKeepAspect = 1;
    std::uint8_t bDirty = 0;
    float textWidth = 0.0f;
    int rebuilds = 0;
    // Stays at -1 until a layout has really run.
    std::int32_t maxWidthAtRebuild = -1;
};

class PackableTest : public VekFixture {};

TEST_F(PackableTest, NewRectangleIsEmpty) {
    Packable p;
    EXPECT_TRUE(sameRect(p, 0, 0, 0, 0));
}

// Each side moves one edge of the rectangle into the piece; the other
// dimension is ignored; unknown sides take everything and cut nothing.
TEST_F(PackableTest, CutBySide) {
    struct Case {
        std::uint32_t side;
        PackPiece piece;
        PackPiece rest;
    };
    // From a 100 x 40 rectangle, sides 0 and 1 take 10 off the top or bottom, and sides 2 and 3
    // take 30 off the left or right. For the left, -50 + 30 = -20 becomes the piece's right edge
    // and the left edge of the rest.
    const std::vector<Case> cases = {
        {0, {-50, 20, 50, 10}, {-50, 10, 50, -20}},  {1, {-50, -10, 50, -20}, {-50, 20, 50, -10}},
        {2, {-50, 20, -20, -20}, {-20, 20, 50, -20}}, {3, {20, 20, 50, -20}, {-50, 20, 20, -20}},
        {4, {-50, 20, 50, -20}, {-50, 20, 50, -20}},  {77, {-50, 20, 50, -20}, {-50, 20, 50, -20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Packable p(-50, 20, 50, -20);
        // Filled with other values first, so an edge that cut fails to write would show.
        PackPiece piece{1, 2, 3, 4};
        p.cut(piece, 30.0f, 10.0f, c.side);
        EXPECT_TRUE(sameRect(piece, c.piece.left, c.piece.top, c.piece.right, c.piece.bottom)) << describe(piece);
        EXPECT_TRUE(sameRect(p, c.rest.left, c.rest.top, c.rest.right, c.rest.bottom)) << describe(p);
    }
}

TEST_F(PackableTest, CutsAreNotClamped) {
    Packable p(-10, 5, 10, -5);
    PackPiece piece;
    p.cut(piece, 0.0f, 30.0f, Packable::kTop);
    // The cut of 30 is larger than the height of 10: 5 - 30 = -25 lies below the bottom edge at
    // -5.
    EXPECT_TRUE(sameRect(piece, -10, 5, 10, -25));
    EXPECT_TRUE(sameRect(p, -10, -25, 10, -5)) << "the rectangle turns inside out";
}

TEST_F(PackableTest, PackSquareCentresExactlyAndShrinksToFit) {
    Packable p(-40, 8, 40, -8);
    Icon icon(32, 32);
    icon.scale.z = 3.0f;
    PackPiece piece;
    // The piece is 16 x 16, so the 32-pixel icon is scaled by 16 / 32 = 0.5 and centred at x =
    // (-40 - 24) / 2 = -32.
    PackPiece& out = p.packSquare(piece, icon, Packable::kLeft, 16);
    EXPECT_EQ(&out, &piece);
    EXPECT_TRUE(sameRect(piece, -40, 8, -24, -8)) << describe(piece);
    EXPECT_TRUE(sameRect(p, -24, 8, 40, -8)) << describe(p);
    EXPECT_EQ(icon.position, (Vec3f{-32, 0, 0}));
    EXPECT_EQ(icon.scale, (Vec3f{0.5f, 0.5f, 3.0f})) << "scale z untouched";
    EXPECT_EQ(icon.worldMatrix.at(3, 0), -32.0f) << "the transform was updated";
    EXPECT_EQ(icon.worldMatrix.at(0, 0), 0.5f);
}

// The button layout: a 40-unit square on the left of {-44, 20, 44, -20}; a
// 32 x 32 icon is never enlarged; the centre is not rounded.
TEST_F(PackableTest, PackSquareNeverEnlargesAndAcceptsNoSkin) {
    Packable p(-44, 20, 44, -20);
    Icon icon(32, 32);
    PackPiece piece;
    p.packSquare(piece, icon, Packable::kLeft, 40);
    EXPECT_TRUE(sameRect(piece, -44, 20, -4, -20));
    EXPECT_EQ(icon.position, (Vec3f{-24, 0, 0}));
    // 40 / 32 would give 1.25, but the scale is capped at 1.
    EXPECT_EQ(icon.scale.x, 1.0f);
    EXPECT_TRUE(sameRect(p, -4, 20, 44, -20));

    Renderable bare;
    bare.scale = Vec3f{2, 2, 2};
    // The centre of -3 and 4 is 0.5 and is kept as it is. The size of 99 has no effect, because
    // the whole rectangle is taken.
    Packable q(-3, 4, 4, -3);
    q.packSquare(piece, bare, Packable::kWhole, 99);
    EXPECT_EQ(bare.position, (Vec3f{0.5f, 0.5f, 0}));
    EXPECT_EQ(bare.scale, (Vec3f{2, 2, 2})) << "no skin: not scaled";
    EXPECT_TRUE(sameRect(q, -3, 4, 4, -3));
}

TEST_F(PackableTest, FitRenderableTruncatesTheCentreAndCutsNothing) {
    // The sides are 89 and 41, and the smaller one sets the scale. Both centre coordinates come to
    // -0.5 before truncation.
    Packable p(-45, 20, 44, -21);
    Icon icon(82, 82);
    icon.position = Vec3f{7, 7, 7};
    PackPiece piece;
    PackPiece& out = p.fitRenderable(piece, icon);
    EXPECT_EQ(&out, &piece);
    EXPECT_EQ(icon.position, (Vec3f{0, 0, 0})) << "-0.5 truncates toward zero";
    EXPECT_FLOAT_EQ(icon.scale.x, 0.5f) << "41 / 82";
    EXPECT_FLOAT_EQ(icon.scale.y, 0.5f);
    EXPECT_TRUE(sameRect(piece, -45, 20, 44, -21));
    EXPECT_TRUE(sameRect(p, -45, 20, 44, -21));

    Icon small(10, 10);
    Packable q(-20, 20, 20, -20);
    q.fitRenderable(piece, small);
    EXPECT_EQ(small.scale.x, 1.0f);

    Renderable bare;
    EXPECT_THROW(q.fitRenderable(piece, bare), VekException) << "a skin is required";
}

// The label is shrunk to the whole remaining width, measured before the cut,
// and the strip is as wide as the shrunk text and as high as the font.
TEST_F(PackableTest, PackLabelMeasuresBeforeCutting) {
    FakeFont font{14};
    // Flags 18 centre the label on both axes, so its position is the middle of the piece it gets.
    FakeLabel label(&font, 18, 30.0f);
    Packable p(-4, 20, 44.9f, -20);
    PackPiece piece;
    PackPiece& out = p.packLabel(piece, label, Packable::kLeft);
    EXPECT_EQ(&out, &piece);
    // The limit is the full width before the cut, 44.9 + 4 = 48.9. The text needs just 30, so the
    // piece runs from -4 to 26 with its centre at 11.
    EXPECT_EQ(label.maxWidthAtRebuild, 48) << "trunc(48.9)";
    EXPECT_EQ(label.bKeepAspect, 0);
    EXPECT_EQ(label.rebuilds, 1);
    EXPECT_TRUE(sameRect(piece, -4, 20, 26, -20)) << describe(piece);
    EXPECT_EQ(label.position, (Vec3f{11, 0, 0}));
    EXPECT_EQ(label.worldMatrix.at(3, 0), 11.0f);

    FakeLabel wide(&font, 18, 500.0f);
    Packable q(-4, 20, 44, -20);
    // For a bottom strip the font height of 14 counts: -20 + 14 = -6 is its top edge, and its
    // centre is at y = -13.
    q.packLabel(piece, wide, Packable::kBottom);
    EXPECT_EQ(wide.pSkin->width, 48.0f) << "shrunk to the space";
    EXPECT_TRUE(sameRect(piece, -4, -6, 44, -20)) << "a strip as high as the font: " << describe(piece);
    EXPECT_TRUE(sameRect(q, -4, 20, 44, -6));
    EXPECT_EQ(wide.position, (Vec3f{20, -13, 0}));
}

TEST_F(PackableTest, PackLabelAnchorsByItsFlags) {
    struct Case {
        std::uint32_t flags;
        Vec3f at;
    };
    // Piece {-10, 6, 30, -4}: the whole rectangle (side 4).
    const std::vector<Case> cases = {
        {17, {-10, 1, 0}}, {6, {30, 0, 0}},   {18, {10, 1, 0}},  {0, {0, 0, 0}},
        {9, {-10, 6, 0}},  {36, {30, -4, 0}}, {56, {0, -4, 0}}, {3, {10, 0, 0}},
    };
    FakeFont font{10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FakeLabel label(&font, c.flags, 8.0f);
        // Preset to 5 so that the zeros in the table prove a write, z included.
        label.position = Vec3f{5, 5, 5};
        Packable p(-10, 6, 30, -4);
        PackPiece piece;
        p.packLabel(piece, label, Packable::kWhole);
        EXPECT_EQ(label.position, c.at);
    }
}

TEST_F(PackableTest, PackLabelRefusesBaselineAlignment) {
    FakeFont font{10};
    // Bit 2 alone is accepted in the table above, so the refusal comes from bit 64.
    FakeLabel label(&font, 64 + 2, 8.0f);
    Packable p(-10, 6, 30, -4);
    PackPiece piece;
    // Caught by hand because the text of the message is checked as well as the type; FAIL is
    // reached if nothing is thrown.
    try {
        p.packLabel(piece, label, Packable::kWhole);
        FAIL() << "baseline alignment accepted";
    } catch (const VekException& e) {
        EXPECT_EQ(toUtf8(e.message), "Error: `Assertion failed.` Statement: `???` Function: `???` File: `Packable` "
                                     "Line: `89` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST_F(PackableTest, TrimBottomRaisesTheBottomByTwo) {
    Packable p(-20, 20, 20, -20);
    for (int i = 0; i < 3; ++i)
        p.trimBottom();
    // Three trims of 2 raise the bottom from -20 to -14 and leave the other edges alone.
    EXPECT_TRUE(sameRect(p, -20, 20, 20, -14));
    p.set(1, 2, 3, 4);
    EXPECT_TRUE(sameRect(p, 1, 2, 3, 4));
}

} // namespace
