/*
 * Checks a sprite font from glyph files to pixels. Each test works in its own scratch folder,
 * writes small one-colour bitmaps named by prefix and character code, and loads a font from them.
 * The drawing tests then put text on the back surface of a 64 x 48 display and read single 16-bit
 * pixels back. The one black column in each glyph is what makes transparency visible.
 */
#include "classic/engine/SpriteFont.h"

#include "classic/engine/Surface.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "tests/classic/SurfaceTestDisplay.h"

#include <gtest/gtest.h>

#include <string>

using classic::testing::ScratchDir;
using classic::testing::TestDisplay;
using classic::testing::writeBmp;

namespace {

// Glyphs of one colour with a black (transparent) right column, so spacing and transparency show.
void writeGlyph(const ScratchDir& dir, const std::string& prefix, int code, int w, int h, std::uint32_t colour) {
    // The name has to match what the font looks for: prefix "font" and code 97 give font_97.bmp.
    writeBmp(dir.path / (prefix + "_" + std::to_string(code) + ".bmp"), w, h,
             [&](int x, int) { return x == w - 1 ? 0u : colour; });
}

class ClassicSpriteFontDraw : public ::testing::Test {
protected:
    // Returns the pixel in the surface's own 16-bit format, so expected colours go through
    // colorMatch() first.
    std::uint16_t at(int x, int y) { return display.backSurface()->dds->pixel(x, y); }
    ScratchDir dir;
    TestDisplay display{64, 48};
};

}  // namespace

TEST_F(ClassicSpriteFontDraw, LoadsTheGlyphFilesThatExist) {
    writeGlyph(dir, "font", 'a', 4, 6, 0x0000FF);
    writeGlyph(dir, "font", 'b', 6, 8, 0x00FF00);
    writeGlyph(dir, "font", 127, 8, 7, 0xFF0000);
    writeGlyph(dir, "font", 128, 9, 9, 0xFFFFFF);  // never looked for
    writeGlyph(dir, "font", 32, 9, 9, 0xFFFFFF);   // the blank has no glyph
    classic::SpriteFont font(&display, dir / "font");
    EXPECT_TRUE(font.hasGlyph('a'));
    EXPECT_TRUE(font.hasGlyph(127));
    EXPECT_FALSE(font.hasGlyph('c'));
    // The table begins at code 33, the first one after the blank, so a glyph is found at its code
    // minus 33.
    EXPECT_EQ(font.glyphs['c' - 33], nullptr);
    ASSERT_NE(font.glyphs['b' - 33], nullptr);
    EXPECT_EQ(font.glyphs['b' - 33]->hotX, 0) << "glyphs are anchored at their top-left corner";
    EXPECT_EQ(font.glyphs['b' - 33]->hotY, 0);
    // The averages cover the three glyphs loaded: (4 + 6 + 8) / 3 = 6 and (6 + 8 + 7) / 3 = 7. The
    // blank is three quarters of the average width, 4.5 cut to 4.
    EXPECT_EQ(font.avgWidth, 6);
    EXPECT_EQ(font.avgHeight, 7);
    EXPECT_EQ(font.spaceWidth, 4);
    EXPECT_EQ(font.textWidth("ab"), 4 + 1 + 6);
}

TEST_F(ClassicSpriteFontDraw, DrawsGlyphsAtTheirPlacesWithBlackTransparent) {
    writeGlyph(dir, "f", 'a', 4, 5, 0xFFFFFF);
    writeGlyph(dir, "f", 'b', 3, 5, 0x0000FF);
    classic::SpriteFont font(&display, dir / "f");
    // A fixed blank keeps the positions below independent of the averages.
    font.spaceWidth = 2;
    classic::Surface& back = *display.backSurface();
    const std::uint32_t grey = back.colorMatch(0x808080);
    back.fill(nullptr, grey);
    const std::uint32_t white = back.colorMatch(0xFFFFFF);
    const std::uint32_t red = back.colorMatch(0x0000FF);

    // "a b" is 4 + 1 + 2 + 3 = 10 wide: centred on 20 it starts at 15.
    font.draw(back, 20, 10, "a b", classic::SpriteFont::alignCentre);
    EXPECT_EQ(at(15, 10), white) << "top-left of the first glyph";
    EXPECT_EQ(at(17, 14), white);
    EXPECT_EQ(at(18, 10), grey) << "the glyph's black column is transparent";
    EXPECT_EQ(at(15, 9), grey) << "y is the top of the glyphs";
    EXPECT_EQ(at(22, 10), red) << "b after a's width, the spacing and the blank";
    EXPECT_EQ(at(23, 12), red);
    EXPECT_EQ(at(24, 10), grey);

    back.fill(nullptr, grey);
    // Neither \x80 nor ? has a glyph, so the width is that of b alone, 3, and it starts at 30 - 3
    // = 27. The ? also ends the hex escape, which would otherwise take in the b as a digit.
    font.draw(back, 30, 0, "\x80?b", classic::SpriteFont::alignRight);
    EXPECT_EQ(at(27, 0), red) << "ends at x: b (3 wide) starts at 30 − 2";
    EXPECT_EQ(at(26, 0), grey) << "bytes without a glyph draw nothing and do not advance";
}

TEST_F(ClassicSpriteFontDraw, AFontWithoutGlyphFilesDrawsNothing) {
    classic::SpriteFont font(&display, dir / "nothing");
    EXPECT_EQ(font.avgWidth, 0);
    EXPECT_EQ(font.spaceWidth, 10);
    classic::Surface& back = *display.backSurface();
    // The fill gives every pixel a known 0, so anything drawn would show in the loop below.
    back.fill(nullptr, 0);
    font.draw(back, 0, 0, "abc", 0);
    for (std::uint16_t p : back.dds->pixels()) ASSERT_EQ(p, 0);
}
