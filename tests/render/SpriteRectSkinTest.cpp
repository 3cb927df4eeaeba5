#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Quad.h"
#include "engine/render/SpriteRectSkin.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class SpriteRectSkinTest : public RenderFixture {
protected:
    // An atlas region as textures make them: pixel rectangle and an origin
    // adjustment.
    std::unique_ptr<Quad> region(Texture& texture, int left, int top, int right, int bottom, Vec3f origin = {}) {
        auto q = std::make_unique<Quad>();
        q->texture = &texture;
        q->setPixelRect(IntRect(left, top, right, bottom));
        q->origin = origin;
        return q;
    }

    // The on-screen x of vertex k (the origin sits at the renderable's place).
    static float screenX(const Quad& q, int k) { return q.vertexBuffer.vertices[k].x - q.origin.x; }
    static float screenY(const Quad& q, int k) { return q.vertexBuffer.vertices[k].y - q.origin.y; }
};

TEST_F(SpriteRectSkinTest, StartsOnTheWholeTextureAndTakesOverTheSourceRegion) {
    Texture& texture = keep(new Texture(64, 32, 1, 0));
    std::unique_ptr<Quad> source = region(texture, 10, 4, 30, 14, Vec3f{3, -1, 0});
    SpriteRectSkin skin(source.get());
    EXPECT_EQ(skin.texture, &texture);
    EXPECT_FLOAT_EQ(skin.width, 64);
    EXPECT_FLOAT_EQ(skin.height, 32);
    EXPECT_EQ(skin.classInfo(), &Quad::staticClassInfo()) << "not registered on its own";

    skin.setInsets(0, 0, 0, 0);
    EXPECT_EQ(skin.pixelRect, source->pixelRect);
    EXPECT_FLOAT_EQ(skin.width, 20);
    EXPECT_FLOAT_EQ(skin.height, 10);
    EXPECT_EQ(skin.origin, source->origin);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(skin.vertexBuffer.vertices[k].u, source->vertexBuffer.vertices[k].u);
        EXPECT_FLOAT_EQ(skin.vertexBuffer.vertices[k].v, source->vertexBuffer.vertices[k].v);
    }
}

// Trimming moves the pivot so that every edge that is not trimmed stays where
// it was on screen, and a trimmed one moves in by its inset.
TEST_F(SpriteRectSkinTest, InsetsKeepTheRemainingContentInPlace) {
    struct Case {
        int scale, left, top, bottom, right;
    } cases[] = {{1, 2, 0, 0, 0}, {1, 0, 3, 1, 0}, {1, 1, 2, 3, 4}, {2, 2, 1, 0, 3}, {2, 0, 0, 0, 5}};
    for (const Case& c : cases) {
        Texture& texture = keep(new Texture(64, 32, c.scale, 0));
        // 20 x 10 world units at (10, 4) world units.
        std::unique_ptr<Quad> source =
            region(texture, 10 * c.scale, 4 * c.scale, 30 * c.scale, 14 * c.scale, Vec3f{1, 2, 0});
        SpriteRectSkin skin(source.get());
        skin.setInsets(c.left, c.top, c.bottom, c.right);
        const IntRect& p = skin.pixelRect;
        EXPECT_EQ(p.left, 10 * c.scale + c.left * c.scale);
        EXPECT_EQ(p.top, 4 * c.scale + c.top * c.scale);
        EXPECT_EQ(p.bottom, 14 * c.scale - c.bottom * c.scale);
        EXPECT_EQ(p.right, 30 * c.scale - c.right * c.scale);
        EXPECT_FLOAT_EQ(skin.width, float(20 - c.left - c.right));
        EXPECT_FLOAT_EQ(skin.height, float(10 - c.top - c.bottom));
        EXPECT_FLOAT_EQ(screenX(skin, 0), screenX(*source, 0) + float(c.left)) << c.left;
        EXPECT_FLOAT_EQ(screenX(skin, 1), screenX(*source, 1) - float(c.right)) << c.right;
        EXPECT_FLOAT_EQ(screenY(skin, 0), screenY(*source, 0) - float(c.top)) << c.top;
        EXPECT_FLOAT_EQ(screenY(skin, 3), screenY(*source, 3) + float(c.bottom)) << c.bottom;
    }
    // The worked case: 2 pixels off the left moves the pivot 1 unit left.
    Texture& texture = keep(new Texture(64, 32, 1, 0));
    std::unique_ptr<Quad> source = region(texture, 10, 4, 30, 14);
    SpriteRectSkin skin(source.get());
    skin.setInsets(2, 0, 0, 0);
    EXPECT_EQ(skin.origin, (Vec3f{-1, 0, 0}));
}

TEST_F(SpriteRectSkinTest, VisibleFractionSnapsToWholeSourcePixels) {
    Texture& texture = keep(new Texture(64, 32, 1, 0));
    // 10 pixels wide, 8 high: x -5..5, y 4..-4, u 0.25..0.40625, v 0.125..0.375.
    std::unique_ptr<Quad> source = region(texture, 16, 4, 26, 12);
    SpriteRectSkin skin(source.get());
    skin.setInsets(0, 0, 0, 0);
    const Vertex* S = source->vertexBuffer.vertices;
    const Vertex* D = skin.vertexBuffer.vertices;
    const float midX = 0, midU = (S[0].u + S[1].u) / 2;
    for (float right : {0.5f, 0.55f}) {
        skin.vertexBuffer.dirty = false;
        skin.setVisibleFraction(0, 0, right, 0);
        EXPECT_TRUE(skin.vertexBuffer.dirty);
        for (int k : {1, 3}) {
            EXPECT_FLOAT_EQ(D[k].x, midX) << right;
            EXPECT_FLOAT_EQ(D[k].u, midU) << right;
        }
        for (int k : {0, 2}) {
            EXPECT_FLOAT_EQ(D[k].x, S[k].x) << "the left half stays";
            EXPECT_FLOAT_EQ(D[k].u, S[k].u);
        }
    }
    // Out-of-range fractions are clamped; the size and UV rectangle stay.
    skin.setVisibleFraction(-0.2f, 1.7f, 0, 0);
    EXPECT_FLOAT_EQ(D[0].x, S[0].x);
    EXPECT_FLOAT_EQ(D[1].x, S[1].x);
    EXPECT_FLOAT_EQ(D[0].y, S[2].y) << "all of the top is cut off";
    EXPECT_FLOAT_EQ(D[1].v, S[2].v);
    EXPECT_FLOAT_EQ(D[2].y, S[2].y);
    EXPECT_FLOAT_EQ(skin.width, 10);
    EXPECT_FLOAT_EQ(skin.height, 8);
    EXPECT_FLOAT_EQ(skin.uvRect[0], S[0].u);

    // A vertical bar at 30 % from the bottom: 0.7 of 8 rows snaps to 5 rows.
    skin.setVisibleFraction(0, 0.7f, 0, 0);
    EXPECT_FLOAT_EQ(D[0].y, 4 - 5);
    EXPECT_FLOAT_EQ(D[1].v, S[0].v + (S[2].v - S[0].v) * 5 / 8);
    EXPECT_FLOAT_EQ(D[2].y, -4);
    skin.setVisibleFraction(0, 0, 0, 0.25f);
    EXPECT_FLOAT_EQ(D[0].y, 4);
    EXPECT_FLOAT_EQ(D[3].y, -2);
    EXPECT_FLOAT_EQ(D[3].v, S[2].v + (S[0].v - S[2].v) * 0.25f);
}

// A source without a pixel rectangle has no pixels to snap to: the fraction
// is used as it is rather than turning the vertices into NaN.
TEST_F(SpriteRectSkinTest, VisibleFractionOfASourceWithoutPixelRect) {
    Texture& texture = keep(new Texture(40, 20, 1, 0));
    Quad source;
    source.texture = &texture;
    source.sizeFromTexture();
    SpriteRectSkin skin(&source);
    skin.setVisibleFraction(0.25f, 0, 0, 0);
    EXPECT_FLOAT_EQ(skin.vertexBuffer.vertices[0].x, -10);
    EXPECT_FLOAT_EQ(skin.vertexBuffer.vertices[2].u, 0.25f);
}

} // namespace
} // namespace rendertest
