/*
 * Checks the system text provider on its own: the cell it draws, the position and advance it
 * reports, the code points it accepts and the arguments it refuses. Each test calls make, which
 * sets up a cache and then a provider, and has rasteriseGlyph fill an entry whose skin lies on
 * that cache. Pixels are then read back through the skin.
 */
#include <gtest/gtest.h>

#include "engine/render/font/FontQuad2ProviderGDI.h"
#include "tests/render/GlyphTestFixture.h"

namespace rendertest {
namespace {

class GlyphProviderGdiTest : public GlyphFixture {
protected:
    std::unique_ptr<FontQuad2ProviderGDI> make(int f, int size, int radius = 0, int style = 0, std::uint8_t shading = 0,
                                               const VString& face = U"Arial") {
        // Must come before the provider is built: f is not passed to the constructor, yet
        // fontAscent grows with it, so the scale has to be in place by then.
        makeCache(f);
        return std::make_unique<FontQuad2ProviderGDI>(radius, style, 0, shading, size, face);
    }
    const VColor white{255, 255, 255, 255};
    const VColor black{0, 0, 0, 255};
};

TEST_F(GlyphProviderGdiTest, CellDrawnInTheFillColourWithItsTopAtTheAscent) {
    for (int f : {1, 2}) {
        auto p = make(f, 12);
        EXPECT_GT(p->fontAscent, 8 * f);
        FontQuad2Glyph entry;
        ASSERT_TRUE(p->rasteriseGlyph(U'H', entry, cache.get(), VColor{255, 128, 0, 255}, black));
        const Quad* q = entry.skin;
        const int w = q->pixelRect.width(), h = q->pixelRect.height();
        EXPECT_GE(h, 12 * f);
        int covered = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t px = pixel(q, x, y);
                // Only fully opaque pixels must match the fill exactly; partly covered ones are
                // just counted.
                if (alphaOf(px) == 255) {
                    ASSERT_EQ(px, rgba(255, 128, 0, 255));
                }
                covered += alphaOf(px) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(covered, 10);
        EXPECT_FLOAT_EQ(-q->origin.x - q->width / 2, 0.0f) << "the cell's left edge on the pen";
        // fontAscent is in page pixels, so it is divided by f to compare with the quad's output
        // units.
        EXPECT_FLOAT_EQ(-q->origin.y + q->height / 2, float(p->fontAscent) / float(f)) << "top at the ascent";
        // At f = 2 the width is rounded up to even before halving: 13 page pixels become 14 and
        // give an advance of 7. At f = 1 the advance is the width itself.
        EXPECT_EQ(entry.advance, (f == 2 ? (w + 1) / 2 * 2 : w) / f);
    }
}

TEST_F(GlyphProviderGdiTest, NeverDeclines) {
    auto p = make(1, 12);
    for (std::uint32_t c : {0x3042u, 0x10FFFDu, 0x0378u, 0x20u}) {
        FontQuad2Glyph entry;
        EXPECT_TRUE(p->rasteriseGlyph(c, entry, cache.get(), white, black)) << c;
        EXPECT_NE(entry.skin, nullptr);
    }
    // 0x10FFFD takes a surrogate pair in UTF-16 and 0x0378 a single unit. Equal widths show that
    // the pair is drawn as one character.
    FontQuad2Glyph a, b;
    p->rasteriseGlyph(0x10FFFD, a, cache.get(), white, black);
    p->rasteriseGlyph(0x0378, b, cache.get(), white, black);
    EXPECT_EQ(a.skin->pixelRect.width(), b.skin->pixelRect.width()) << "one missing glyph, not two halves";
    EXPECT_NE(fatalText([&] { p->rasteriseGlyph(U'A', a, nullptr, white, black); }).find("Assertion failed."),
              std::string::npos);
}

TEST_F(GlyphProviderGdiTest, OutlineOnlyGlyphAndItsAdvance) {
    auto p = make(1, 16, 1, 1);
    FontQuad2Glyph filled, hollow;
    ASSERT_TRUE(p->rasteriseGlyph(U'I', filled, cache.get(), white, VColor{0, 0, 255, 255}));
    // A fill with zero alpha asks for the outline alone.
    ASSERT_TRUE(p->rasteriseGlyph(U'I', hollow, cache.get(), VColor{0, 0, 0, 0}, VColor{0, 0, 255, 255}));
    // Takes off the one-pixel outline on both sides. For a cell 12 wide, w is 10; the filled glyph
    // then advances by 11 and the hollow one by 10.
    const int w = filled.skin->pixelRect.width() - 2;
    EXPECT_EQ(filled.advance, w + 1);
    EXPECT_EQ(hollow.advance, w);
    bool sawOutline = false;
    for (int y = 0; y < hollow.skin->pixelRect.height(); ++y)
        for (int x = 0; x < hollow.skin->pixelRect.width(); ++x) {
            const std::uint32_t px = pixel(hollow.skin, x, y);
            if (alphaOf(px) != 0) {
                // Alpha is left out of the comparison because edge pixels may be only partly
                // covered.
                ASSERT_EQ(rgbOf(px), rgbOf(rgba(0, 0, 255, 0)));
                sawOutline = true;
            }
        }
    EXPECT_TRUE(sawOutline);
    // Shading together with an outline is refused when a glyph is drawn, not when the provider is
    // made, so only the draw is wrapped in fatalText.
    auto shaded = make(1, 16, 1, 1, 1);
    EXPECT_NE(fatalText([&] { shaded->rasteriseGlyph(U'I', filled, cache.get(), white, black); })
                  .find("Assertion failed."),
              std::string::npos);
}

TEST_F(GlyphProviderGdiTest, FaceNameLength) {
    // An empty string from fatalText means no fatal error: 30 units are accepted and 31 are not.
    EXPECT_EQ(fatalText([&] { make(1, 12, 0, 0, 0, VString(30, U'a')); }), "");
    EXPECT_NE(fatalText([&] { make(1, 12, 0, 0, 0, VString(31, U'a')); }).find("Assertion failed."),
              std::string::npos);
    // Only 20 code points, but each needs two UTF-16 units, so this fails only if the limit counts
    // units.
    EXPECT_NE(fatalText([&] { make(1, 12, 0, 0, 0, VString(20, U'\U0001F600')); }).find("Assertion failed."),
              std::string::npos)
        << "40 UTF-16 units do not fit";
}

} // namespace
} // namespace rendertest
