/*
 * Checks the font as a whole: the metrics init derives from the glyphs, the glyph table, tabular
 * digits, text measuring and layout into a quad soup. Most tests take an initialised font from the
 * fixture's systemFont, which sets the font scale, adds a GDI provider and runs init. getGlyph
 * rasterises a code point on first use and returns the same entry afterwards, so expected widths
 * are built from the advances it reports. The fixture owns the fonts, and clearing its list
 * destroys them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/ClassInfo.h"
#include "engine/render/font/FontQuad2ProviderGDI.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

using FontTest = FontFixture;

TEST_F(FontTest, InitMeasuresTheFontFromItsGlyphs) {
    for (int f : {1, 2}) {
        FontQuad2& font = systemFont(f);
        EXPECT_GT(font.ascender, 5);
        EXPECT_LE(font.descender, 0);
        // The height is the sum of both extents rounded up to an even number: 11 and -2 give 13,
        // then (13 + 1) & ~1 = 14, while a sum of 14 stays 14.
        EXPECT_EQ(font.height, (std::abs(font.ascender) + std::abs(font.descender) + 1) & ~1);
        EXPECT_EQ(font.height % 2, 0);
        int widest = 0;
        for (char32_t c = U'0'; c <= U'9'; ++c)
            widest = std::max(widest, font.getGlyph(c).advance);
        EXPECT_EQ(font.maxDigitWidth, widest);
        // The glyphs measured during init are dropped: the table starts empty
        // again, and glyphs are fetched anew on first use.
        FontQuad2& other = systemFont(f);
        // Asked of a second font, because the digit loop above has already put entries into the
        // first one's table.
        EXPECT_EQ(other.planesInUse(), 0);
        EXPECT_EQ(other.blocksInUse(), 0);
        ASSERT_NE(font.getGlyph(U'A').skin, nullptr);
        EXPECT_GT(font.getGlyph(U'A').advance, 0);
    }
}

TEST_F(FontTest, InitRefusesMissingProvidersAndBadOutlines) {
    // Each row breaks one rule: no provider, a negative radius, a radius without a style. The last
    // two rows do have a provider, so its absence cannot be what fails.
    struct Case {
        int radius, style;
        bool provider;
    } cases[] = {{0, 0, false}, {-1, 1, true}, {2, 0, true}};
    for (const Case& c : cases) {
        FontQuad2 font(U"[bad]");
        if (c.provider)
            font.addProviderGDI(12, 0);
        // Set after adding: init checks the font's own values.
        font.outlineRadius = c.radius;
        font.outlineStyle = c.style;
        EXPECT_NE(fatalText([&] { font.init(); }).find("Assertion failed."), std::string::npos);
    }
    // A font used before init has no provider that answers.
    FontQuad2 early(U"[early]");
    EXPECT_NE(fatalText([&] { early.getGlyph(U'A'); }).find("Assertion failed."), std::string::npos);
}

// The index is the code point masked to 20 bits: 0x100041 & 0xFFFFF is 0x41, the entry of 'A',
// while 0x10041 keeps its plane bit and gets a separate entry.
TEST_F(FontTest, GlyphTableIsIndexedByTheLowTwentyBits) {
    FontQuad2& font = systemFont();
    FontQuad2Glyph& a = font.getGlyph(U'A');
    EXPECT_EQ(&font.getGlyph(0x100041u), &a) << "plane 16 wraps onto plane 0";
    EXPECT_NE(&font.getGlyph(0x10041u), &a) << "plane 1 has entries of its own";
    EXPECT_EQ(&font.getGlyph(U'A'), &a) << "rasterised once";
    // Planes 0 and 1 are in use with one block each; the wrapped code point added neither.
    EXPECT_EQ(font.planesInUse(), 2);
    EXPECT_EQ(font.blocksInUse(), 2);
    font.purge();
    EXPECT_EQ(font.planesInUse(), 0);
    font.getGlyph(U'B');
    // The glyph cache drops its pages on the same (2, 1) call, so entries kept across it would
    // refer to glyphs whose pages are gone.
    font.presentationChanged(1, 2);
    EXPECT_EQ(font.planesInUse(), 1) << "only a release clears the table";
    font.presentationChanged(2, 1);
    EXPECT_EQ(font.planesInUse(), 0);
}

TEST_F(FontTest, TabularDigitsShareTheWidestAdvanceAndAreCentred) {
    FontQuad2& plain = systemFont(1, false);
    // Making a second font leaves the first reference valid: the fixture's vector holds
    // unique_ptrs, so growing it moves the pointers and not the fonts.
    FontQuad2& tabular = systemFont(1, true);
    // maxDigitWidth comes from the natural digit widths, so turning tabular digits on does not
    // change it.
    EXPECT_EQ(plain.maxDigitWidth, tabular.maxDigitWidth);
    const int w = tabular.maxDigitWidth;
    for (char32_t c = U'0'; c <= U'9'; ++c) {
        const FontQuad2Glyph& p = plain.getGlyph(c);
        const FontQuad2Glyph& t = tabular.getGlyph(c);
        EXPECT_EQ(t.advance, w) << char(c);
        // Half the spare width, in integer division, goes to the left of the digit: with w = 7 and
        // an advance of 4 the shift is 3 / 2 = 1. A smaller origin.x moves the quad right, because
        // its left edge lies at -origin.x - width / 2.
        EXPECT_FLOAT_EQ(t.skin->origin.x, p.skin->origin.x - float((w - p.advance) / 2)) << char(c);
    }
    EXPECT_EQ(tabular.getGlyph(U'1').advance, tabular.getGlyph(U'8').advance);
    EXPECT_EQ(tabular.getGlyph(U'A').advance, plain.getGlyph(U'A').advance) << "letters are left alone";
}

TEST_F(FontTest, MeasureSumsAdvancesAndStopsAtTheLimit) {
    FontQuad2& font = systemFont();
    const VString text = U"Hello";
    int sum = 0;
    for (char32_t c : text)
        sum += font.getGlyph(c).advance;
    EXPECT_EQ(font.measure(text).width, sum);
    EXPECT_EQ(font.measure(text).height, font.height);

    // The limit goes in as the widest allowed width and comes back as the number of characters
    // that fit. A text exactly as wide as the limit still fits whole; one unit less drops the 'o',
    // leaving 4 characters and their width.
    struct Case {
        int limit, fitting, width;
    } cases[] = {
        {sum, 5, sum},
        {sum + 100, 5, sum},
        {sum - 1, 4, sum - font.getGlyph(U'o').advance},
        {font.getGlyph(U'H').advance - 1, 0, 0},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        // Copied because measure overwrites the value it is given.
        int limit = c.limit;
        EXPECT_EQ(font.measure(text, &limit).width, c.width) << c.limit;
        EXPECT_EQ(limit, c.fitting) << c.limit;
    }
    // An empty text still writes the count, so the 50 passed in cannot be mistaken for 50 fitting
    // characters.
    int limit = 50;
    EXPECT_EQ(font.measure(U"", &limit).width, 0);
    EXPECT_EQ(limit, 0);
}

TEST_F(FontTest, LayoutPlacesOneGlyphPerCharacterAtThePen) {
    FontQuad2& font = systemFont();
    QuadSoup soup;
    // Starts at values no measurement gives, so a size that was not written would show.
    TextSize size{-1, -1};
    EXPECT_EQ(font.layoutText(soup, U"AVA", 0, &size), nullptr);
    EXPECT_EQ(soup.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(soup.quads[i], font.getGlyph(U"AVA"[i]).skin);
    EXPECT_EQ(size.width, 2 * font.getGlyph(U'A').advance + font.getGlyph(U'V').advance);
    EXPECT_EQ(size.height, font.height);
    // The second glyph starts one advance right of the first.
    const Quad& a = *font.getGlyph(U'A').skin;
    const float aLeft = -a.origin.x - a.width / 2;
    float minX = 1e9f;
    // Each glyph takes four vertices, so 4 to 7 belong to the second one, the V.
    for (int v = 4; v < 8; ++v)
        minX = std::min(minX, soup.vertexBuffer.vertices[v].x);
    const Quad& vq = *font.getGlyph(U'V').skin;
    // The pen stands at the advance of 'A'. From there the quad's left edge is found by taking off
    // its origin and half its width.
    EXPECT_FLOAT_EQ(minX, float(font.getGlyph(U'A').advance) - vq.origin.x - vq.width / 2);
    (void)aLeft;

    // An empty text empties the soup, returns null and leaves the size alone.
    size = TextSize{7, 7};
    EXPECT_EQ(font.layoutText(soup, U"", FontQuad2::kCentre, &size), nullptr);
    EXPECT_EQ(soup.count, 0);
    EXPECT_EQ(size.width, 7);
}

// Each alignment bit adds its own offset, and bits that contradict each other are summed rather
// than rejected. For a width of 25, right gives 25, centre gives 25 / 2 = 12, and both together
// give 37.
TEST_F(FontTest, AlignmentBitsAddTheirOffsetsToTheOrigin) {
    FontQuad2& font = systemFont();
    QuadSoup soup;
    const VString text = U"Wide";
    const int w = font.measure(text).width;
    const float asc = float(font.ascender), desc = float(font.descender);
    // Integer division again: an ascender of 11 and a height of 14 give 11 - 7 = 4.
    const float mid = float(font.ascender - font.height / 2);
    struct Case {
        std::uint32_t flags;
        float x, y;
    } cases[] = {
        {0, 0, 0},
        {FontQuad2::kLeft | FontQuad2::kBaseline, 0, 0},
        {FontQuad2::kCentre | FontQuad2::kMiddle, float(w / 2), mid},
        {FontQuad2::kRight | FontQuad2::kBottom, float(w), desc},
        {FontQuad2::kRight | FontQuad2::kCentre, float(w + w / 2), 0},
        {FontQuad2::kTop | FontQuad2::kBottom, 0, asc + desc},
        {FontQuad2::kNoStringCache | FontQuad2::kTop, 0, asc},
    };
    for (const Case& c : cases) {
        // kNoStringCache is set for every row, so the row with no alignment bits also shows that
        // it adds no offset.
        font.layoutText(soup, text, c.flags | FontQuad2::kNoStringCache, nullptr);
        EXPECT_FLOAT_EQ(soup.origin.x, c.x) << c.flags;
        EXPECT_FLOAT_EQ(soup.origin.y, c.y) << c.flags;
        EXPECT_FLOAT_EQ(soup.origin.z, 0.0f);
    }
}

TEST_F(FontTest, LogsItsMetricsAndTheTableItUsed) {
    {
        FontQuad2& font = systemFont();
        const std::string metrics = "??" "?(): Raw metrics for font '[test]': height=" + std::to_string(font.height) +
                                    ", ascender=" + std::to_string(font.ascender) + ", descender=" +
                                    std::to_string(font.descender) + ", maxDigitWidth=" +
                                    std::to_string(font.maxDigitWidth);
        EXPECT_EQ(logCount(metrics), 1) << metrics;
        // 'a' and 0x3042 lie in different blocks of plane 0 and 0x1F3C1 lies in plane 1, which
        // makes the 2 planes and 3 blocks expected below. Glyphs measured during init no longer
        // count.
        font.getGlyph(U'a');
        font.getGlyph(0x3042u);
        font.getGlyph(0x1F3C1u);
        // Destroying the font writes the usage line. The reference dangles from here on, and the
        // inner scope keeps it from being used later.
        fonts.clear();
    }
    EXPECT_EQ(logCount("??" "?(): Planes used: 2 high, 3 med."), 1);
}

// The class is registered under VekBase, but its null factory means it cannot be created through
// its class info.
TEST_F(FontTest, RegisteredWithoutFactory) {
    FontQuad2 font(U"[x]");
    EXPECT_EQ(font.classInfo(), &FontQuad2::staticClassInfo());
    EXPECT_EQ(FontQuad2::staticClassInfo().parent, &VekBase::staticClassInfo());
    EXPECT_EQ(FontQuad2::staticClassInfo().factory, nullptr);
}

} // namespace
} // namespace rendertest
