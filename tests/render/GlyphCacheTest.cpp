/*
 * Checks how the glyph cache packs glyphs into texture pages and when it gives those pages up.
 * addGlyph takes a size in page pixels, reserves a rectangle, opens a page when there is no room,
 * and returns a quad measured in output units; the scale f converts between the two. Dropping the
 * pages also restarts the packing position and the page numbering.
 */
#include <gtest/gtest.h>

#include "engine/platform/MemoryImageFile.h"
#include "tests/render/GlyphTestFixture.h"

namespace rendertest {
namespace {

using GlyphCacheTest = GlyphFixture;

TEST_F(GlyphCacheTest, PacksRowsWithSpacingAndOpensPagesWhenFull) {
    for (int f : {1, 2}) {
        FontQuad2GlyphCache& c = makeCache(f);
        EXPECT_EQ(c.pages.childCount, 0) << "no page before the first glyph";
        // Sizes grow with f so that the same layout results at both scales. At f = 2 this glyph is
        // 20 by 40, the second starts at x = 22, and the next row starts at y = 40 + 2 = 42.
        Quad* first = c.addGlyph(10 * f, 20 * f);
        EXPECT_EQ(first->pixelRect, IntRect(0, 0, 10 * f, 20 * f));
        EXPECT_EQ(first->texture->name, U"GlyphCacheTex[test][0]");
        EXPECT_FLOAT_EQ(first->width, 10.0f) << "output units";
        Quad* second = c.addGlyph(5 * f, 4 * f);
        EXPECT_EQ(second->pixelRect.left, 11 * f) << "f page pixels apart";
        // Does not fit the rest of the row: next row below the tallest plus f.
        Quad* third = c.addGlyph(240 * f, 3 * f);
        EXPECT_EQ(third->pixelRect, IntRect(0, 21 * f, 240 * f, 24 * f));
        // Does not fit below: a new page, at its corner.
        Quad* fourth = c.addGlyph(8, 240 * f);
        EXPECT_EQ(fourth->pixelRect, IntRect(0, 0, 8, 240 * f));
        EXPECT_NE(fourth->texture, first->texture);
        EXPECT_EQ(fourth->texture->name, U"GlyphCacheTex[test][1]");
        EXPECT_EQ(c.pages.childCount, 2);
    }
}

TEST_F(GlyphCacheTest, GlyphSizeLimitAndClearColour) {
    FontQuad2GlyphCache& c = makeCache(1, true);
    Quad* widest = c.addGlyph(254, 1);
    EXPECT_EQ(widest->pixelRect.width(), 254);
    EXPECT_EQ(pixel(widest, 0, 0), rgba(255, 255, 255, 0)) << "cleared to transparent white";
    EXPECT_EQ(gpuPixel(widest, 3, 0), rgba(255, 255, 255, 0));
    // At scale 1 a glyph may be 254 pixels in either direction; 255 is refused on each axis
    // separately.
    EXPECT_NE(fatalText([&] { c.addGlyph(255, 1); }).find("Assertion failed."), std::string::npos);
    EXPECT_NE(fatalText([&] { c.addGlyph(1, 255); }).find("Assertion failed."), std::string::npos);
    FontQuad2GlyphCache& black = makeCache(1, false);
    EXPECT_EQ(pixel(black.addGlyph(2, 2), 1, 1), 0u);
}

TEST_F(GlyphCacheTest, DeviceReleaseAndPurgeDropEveryPage) {
    FontQuad2GlyphCache& c = makeCache(2);
    // A wide strip and a tall strip cannot share a page, which forces the second one.
    c.addGlyph(500, 40);
    c.addGlyph(40, 500);
    ASSERT_EQ(c.pages.childCount, 2);
    c.presentationChanged(1, 2);
    EXPECT_EQ(c.pages.childCount, 2) << "only the release drops pages";
    c.presentationChanged(2, 1);
    EXPECT_EQ(c.pages.childCount, 0);
    Quad* again = c.addGlyph(6, 6);
    EXPECT_EQ(again->pixelRect, IntRect(0, 0, 6, 6));
    EXPECT_EQ(again->texture->name, U"GlyphCacheTex[test][0]");
    c.purge();
    EXPECT_EQ(c.pages.childCount, 0);
}

} // namespace
} // namespace rendertest
