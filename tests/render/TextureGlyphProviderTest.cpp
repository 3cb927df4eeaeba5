/*
 * Checks that glyphs taken from pictures in an atlas are copied into the glyph cache with the
 * right pixels, origin and advance. Each test calls make() first, which creates the cache at two
 * page pixels per unit, loads the atlas and its charmap, and builds the provider. The tests then
 * rasterise code points and compare the cached quads with the atlas image or with worked-out
 * outline values.
 */
#include <gtest/gtest.h>

#include "engine/render/font/FontQuad2ProviderTexture.h"
#include "tests/render/TextureGlyphTestFixture.h"

namespace rendertest {
namespace {

class TextureGlyphProviderTest : public TextureGlyphFixture {
protected:
    std::unique_ptr<FontQuad2ProviderTexture> make(int radius, int style) {
        makeCache(2);
        Texture& texture = atlas("page.tga", 3);
        source = &texture;
        // The charmap gives the code point of each skin in turn: 3, 5 and 3 again. The duplicate
        // is deliberate: code point 3 must yield the 15 x 6 picture of skin 0, not the 8 x 8 one
        // of skin 2.
        return std::make_unique<FontQuad2ProviderTexture>(radius, style, &texture,
                                                          &charmap("page.tga.charmap", charmapBytes(1, 3, {3, 5, 3})));
    }

    // Valid only after make() has set source. It reads the image that the atlas keeps in memory
    // because it is loaded with kKeepImage.
    std::uint32_t atlasPixel(int x, int y) { return source->getImage()->row(y)[x]; }

    Texture* source = nullptr;
    const VColor white{255, 255, 255, 255};
    const VColor red{255, 0, 0, 255};
};

TEST_F(TextureGlyphProviderTest, CopiesThePictureUnscaledWithItsOwnColoursAndOrigin) {
    auto provider = make(0, 0);
    FontQuad2Glyph entry;
    // The fill colour only switches the pictures on.
    ASSERT_TRUE(provider->rasteriseGlyph(3, entry, cache.get(), VColor{0, 0, 255, 255}, red));
    const Quad* q = entry.skin;
    // With radius 0 there is no margin, so the cached quad has exactly the picture's size.
    ASSERT_EQ(q->pixelRect, IntRect(0, 0, 15, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 15; ++x)
            ASSERT_EQ(pixel(q, x, y), blendArgbOver(0, atlasPixel(x, y))) << x << "," << y;
    EXPECT_EQ(pixel(q, 0, 0), 0u) << "a transparent pixel leaves the page as it was";
    EXPECT_EQ(gpuPixel(q, 5, 3), rgba(200, 100, 50, 255));
    const auto* skin = static_cast<const Quad*>(source->skins[0]);
    EXPECT_FLOAT_EQ(q->origin.x, skin->origin.x);
    EXPECT_FLOAT_EQ(q->origin.y, skin->origin.y);
    EXPECT_NE(skin->origin.x, 0.0f) << "the atlas's origin adjustment is carried over";
    EXPECT_EQ(entry.advance, 8) << "15 pixels at f = 2: 7 + 1";
}

TEST_F(TextureGlyphProviderTest, UnmappedCodePointIsDeclinedUntouched) {
    auto provider = make(1, 1);
    // Recognisable values in the entry show that a declined code point leaves both fields alone.
    Quad marker;
    FontQuad2Glyph entry{&marker, 5};
    EXPECT_FALSE(provider->rasteriseGlyph(4, entry, cache.get(), white, red));
    EXPECT_EQ(entry.skin, &marker);
    EXPECT_EQ(entry.advance, 5);
    // A declined glyph must not open a cache page either.
    EXPECT_EQ(cache->pages.childCount, 0);
    EXPECT_NE(fatalText([&] { provider->rasteriseGlyph(3, entry, nullptr, white, red); }).find("Assertion failed."),
              std::string::npos);
}

TEST_F(TextureGlyphProviderTest, OutlineAroundThePictureAndOutlineOnlyAdvance) {
    auto provider = make(1, 1); // r = 2 page pixels at f = 2
    FontQuad2Glyph filled, hollow, clear;
    ASSERT_TRUE(provider->rasteriseGlyph(3, filled, cache.get(), white, red));
    // A fill with alpha 0 leaves out the picture but keeps the outline it would have cast.
    ASSERT_TRUE(provider->rasteriseGlyph(3, hollow, cache.get(), VColor{255, 255, 255, 0}, red));
    // The radius is added on both sides: 15 + 2 * 2 = 19 wide and 6 + 2 * 2 = 10 high.
    EXPECT_EQ(filled.skin->pixelRect.width(), 19);
    EXPECT_EQ(filled.skin->pixelRect.height(), 10);
    // Integer division: 17 / 2 + 1 = 9 here, against 15 / 2 + 1 = 8 for the hollow glyph.
    EXPECT_EQ(filled.advance, (2 + 15) / 2 + 1);
    EXPECT_EQ(hollow.advance, 15 / 2 + 1) << "no body, no radius in the advance";
    // Body pixel (5, 3) of the picture sits at (7, 5): red outline under it in
    // the hollow glyph, the picture over it in the filled one.
    EXPECT_EQ(pixel(hollow.skin, 7, 5), rgba(255, 0, 0, 255));
    EXPECT_EQ(pixel(filled.skin, 7, 5), rgba(200, 100, 50, 255));
    // The margin: the disc kernel's corner weight 30 of an opaque source.
    EXPECT_EQ(pixel(hollow.skin, 18, 9), rgba(255, 0, 0, 30 * 255 / 255));
    EXPECT_EQ(pixel(hollow.skin, 0, 5), rgba(255, 0, 0, 255)) << "the edge of the disc beside the body";

    // A wholly transparent picture adds no outline and no body.
    ASSERT_TRUE(provider->rasteriseGlyph(5, clear, cache.get(), white, red));
    // Skin 1 is 4 x 4, and the margin is still added though nothing shows in it: 4 + 2 * 2 = 8.
    EXPECT_EQ(clear.skin->pixelRect.width(), 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixel(clear.skin, x, y), 0u);
}

} // namespace
} // namespace rendertest
