/*
 * Checks the font's arithmetic alone: file names, averages, text widths and the x of each glyph.
 * Glyphs are added with a width and height but no picture, and the fonts have no display, so
 * nothing is loaded or drawn. Tests of the averages call finishLoading() after adding glyphs; the
 * others set spaceWidth by hand and need no such call.
 */
#include "classic/engine/SpriteFont.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A font whose glyphs have the given widths (no pictures: layout only).
void addGlyphs(classic::SpriteFont& font, const std::string& codes, int width, int height = 12) {
    // Reading the codes as unsigned char keeps bytes above 127 from turning into negative codes
    // where char is signed.
    for (unsigned char c : codes) font.addGlyph(c, nullptr, width, height);
}

// Keeps only the x values, so a whole line of text can be compared with one list.
std::vector<int> xs(const std::vector<classic::SpriteFont::Placement>& placements) {
    std::vector<int> out;
    for (const auto& p : placements) out.push_back(p.x);
    return out;
}

}  // namespace

TEST(ClassicSpriteFont, GlyphFileNames) {
    EXPECT_EQ(classic::SpriteFont::glyphFileName("gfx/alphabet", 65), "gfx/alphabet_65.bmp");
    EXPECT_EQ(classic::SpriteFont::glyphFileName("gfx/font3x7", 127), "gfx/font3x7_127.bmp");
}

TEST(ClassicSpriteFont, AveragesAndBlankFromTheLoadedGlyphs) {
    classic::SpriteFont font(nullptr);
    EXPECT_EQ(font.spaceWidth, 10) << "before loading";
    font.addGlyph('a', nullptr, 10, 20);
    font.addGlyph('b', nullptr, 11, 21);
    font.addGlyph('c', nullptr, 12, 23);
    // The averages and the blank are worked out here: 33 / 3 = 11 and 64 / 3 = 21, and 8.25 is cut
    // to 8.
    font.finishLoading();
    EXPECT_EQ(font.avgWidth, 11);
    EXPECT_EQ(font.avgHeight, 21) << "integer average";
    EXPECT_EQ(font.spaceWidth, 8) << "trunc(11 × 0.75)";

    classic::SpriteFont empty(nullptr);
    empty.finishLoading();
    EXPECT_EQ(empty.avgWidth, 0);
    EXPECT_EQ(empty.spaceWidth, 10) << "no glyph: the blank keeps its initial advance";
    // None of the letters has a glyph, so only the blank counts: -1 + 10 = 9.
    EXPECT_EQ(empty.textWidth("abc d"), 9);
}

TEST(ClassicSpriteFont, WidthTable) {
    classic::SpriteFont font(nullptr);
    addGlyphs(font, "abcdefghijklmnopqrstuvwxyz", 8);
    font.addGlyph('!', nullptr, 3, 12);
    font.spaceWidth = 5;
    struct Case {
        std::string text;
        int width;
    } cases[] = {
        {"", -1},                 // −spacing
        {"a", 8},                 // −1 + 8 + 1
        {"ab", 17},               //
        {"a b", 22},               // −1 + 9 + 5 + 9: the blank adds spaceWidth and no spacing
        {"ABC", -1},              // no upper-case glyphs: nothing
        {"a\tb\n", 17},           // control codes add nothing
        {"a\x80\xff!", 8 + 4},    // bytes 128..255 are skipped
        {"   ", 14},
    };
    // A width starts at -1, each glyph adds its width + 1 and each blank adds spaceWidth alone.
    // Three blanks give -1 + 3 * 5 = 14.
    for (const Case& c : cases) EXPECT_EQ(font.textWidth(c.text), c.width) << '"' << c.text << '"';
}

TEST(ClassicSpriteFont, OutOfRangeCodesNeverBecomeGlyphs) {
    classic::SpriteFont font(nullptr);
    font.addGlyph(32, nullptr, 9, 9);
    font.addGlyph(128, nullptr, 9, 9);
    font.addGlyph(200, nullptr, 9, 9);
    font.finishLoading();
    EXPECT_FALSE(font.hasGlyph(128));
    EXPECT_FALSE(font.hasGlyph(32));
    // An average of 0 shows that the refused codes were not counted either.
    EXPECT_EQ(font.avgWidth, 0);
    EXPECT_EQ(font.textWidth("\xc8"), -1);
}

TEST(ClassicSpriteFont, AlignmentAndPlacement) {
    classic::SpriteFont font(nullptr);
    addGlyphs(font, "ab", 8);
    font.spaceWidth = 6;
    // "ab a": width = −1 + 9 + 9 + 6 + 9 = 32.
    EXPECT_EQ(xs(font.layout(100, "ab a", 0)), (std::vector<int>{100, 109, 124}));
    // The text is 32 wide, so centring moves the start to 100 - 16 = 84, and right alignment below
    // moves it to 100 - 32 = 68. The blank gets no placement; it only shifts the last glyph.
    EXPECT_EQ(xs(font.layout(100, "ab a", 6)), (std::vector<int>{84, 93, 108}));
    EXPECT_EQ(xs(font.layout(100, "ab a", 2)), (std::vector<int>{68, 77, 92}));
    EXPECT_EQ(xs(font.layout(100, "ab a", 1)), (std::vector<int>{100, 109, 124})) << "any other value starts at x";

    // Integer division cuts -1 / 2 to 0, so x stays; right alignment subtracts the whole -1 and
    // gives 321.
    EXPECT_EQ(font.alignedX(320, "", 6), 320) << "the empty text (width −1) does not move x when centred";
    EXPECT_EQ(font.alignedX(320, "", 2), 321);
    EXPECT_EQ(font.alignedX(320, "a", 6), 316);
    EXPECT_EQ(font.alignedX(320, "ab", 6), 312) << "17 / 2 truncates to 8";

    // X has no glyph, so it is left out of the list and b follows a at 8 + 1 = 9.
    const auto placed = font.layout(0, "aXb", 0);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[1].code, 'b');
    EXPECT_EQ(placed[1].x, 9) << "a code without a glyph does not advance";
}
