/*
 * Checks text labels from layout to pixels. Most tests build a label with the system font, call
 * rebuild() and read back its size, its skin and the quads of its soup; the drawing tests go
 * through beginPixelFrame(), a draw call and capture(), then read single pixels around the view's
 * centre. Expected sizes are measured with the same font, so the checks do not depend on exact
 * glyph metrics. Tests of right-to-left text first hang a text table on the global engine, which
 * TearDown() takes off again. The last test lets a Packable set a label's maximum width and
 * position.
 */
#include <gtest/gtest.h>

#include "engine/platform/VekGraphics.h"
#include "engine/render/font/TextLabel.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

class TextLabelTest : public FontFixture {
protected:
    void TearDown() override {
        // The engine holds only a raw pointer, so it is cleared before the table is destroyed and
        // the base fixture tears down. A different table installed meanwhile is left alone.
        if (vek->textTable == table.get())
            vek->textTable = nullptr;
        table.reset();
        FontFixture::TearDown();
    }

    // A text table whose selected set reads right to left.
    void rightToLeftSet() {
        table = std::make_unique<TextTable>();
        table->selectTextSet(0);
        table->rightToLeft = 1;
        vek->textTable = table.get();
    }

    // The code points the label's soup shows, in order.
    static VString shown(FontQuad2& font, const TextLabel& label, const VString& alphabet) {
        // Works backwards from the drawn quads: each one is compared by address with the skin the
        // font gives for every character of the alphabet. A quad that matches nothing is dropped
        // silently, so the alphabet must hold every character a test wants to see.
        VString out;
        const QuadSoup& soup = label.soup();
        for (int i = 0; i < soup.count; ++i) {
            for (char32_t c : alphabet) {
                if (font.getGlyph(c).skin == soup.quads[i]) {
                    out.push_back(c);
                    break;
                }
            }
        }
        return out;
    }

    // Stays null unless rightToLeftSet() is called. It has to outlive the labels laid out with it,
    // which are locals of the tests.
    std::unique_ptr<TextTable> table;
};

// Hebrew letters standing for A, B, C.
constexpr char32_t kA = 0x5D0, kB = 0x5D1, kC = 0x5D2;

TEST_F(TextLabelTest, LaysOutOnlyWhenDirty) {
    FontQuad2& font = systemFont();
    TextLabel label(3.0f, 4.0f, 0.0f, &font, VColor{1, 2, 3, 4}, FontQuad2::kNoStringCache, U"abc");
    // Construction only stores the values; the width stays 0 until rebuild() lays the text out.
    EXPECT_EQ(label.bDirty, 1);
    EXPECT_EQ(label.width, 0);
    EXPECT_EQ(label.ownsSkin, 1);
    EXPECT_EQ(label.color.a, 4);
    EXPECT_FLOAT_EQ(label.position.x, 3.0f);
    label.rebuild();
    EXPECT_EQ(label.bDirty, 0);
    EXPECT_EQ(label.width, font.measure(U"abc").width);
    EXPECT_EQ(label.height, font.height);
    label.setText(U"abc");
    EXPECT_EQ(label.bDirty, 0) << "the same text changes nothing";
    label.setText(U"abcd");
    EXPECT_EQ(label.bDirty, 1);
    label.rebuild();
    EXPECT_EQ(label.soup().count, 4);
    // purge() and presentationChanged() both invalidate the layout, so a rebuild() is needed after
    // either before sizes or quads are read again.
    label.purge();
    EXPECT_EQ(label.bDirty, 1);
    label.rebuild();
    label.presentationChanged(2, 1);
    EXPECT_EQ(label.bDirty, 1);
    // An empty text is a valid layout: rebuild() leaves no quads and no cache entry instead of
    // failing.
    label.setText(U"");
    label.rebuild();
    EXPECT_EQ(label.soup().count, 0);
    EXPECT_EQ(label.pCacheHead, nullptr);
}

TEST_F(TextLabelTest, WideLabelShrinksToMaxWidth) {
    FontQuad2& font = systemFont();
    const VString text = U"A rather long caption";
    const int full = font.measure(text).width;
    for (bool keep : {false, true}) {
        TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, text);
        label.rebuild();
        const float w = label.pSkin->width, h = label.pSkin->height;
        // These fields are written directly, without a setter, so the label must be marked dirty
        // by hand for rebuild() to take them into account.
        label.maxWidth = full / 2;
        label.bKeepAspect = keep ? 1 : 0;
        label.bDirty = 1;
        label.rebuild();
        // Uses the same integer half as maxWidth. With a full width of 101 the limit is 50 and the
        // factor 50/101, not exactly one half.
        const float sx = float(full / 2) / float(full);
        EXPECT_EQ(label.width, full) << "width reads the unshrunk layout";
        EXPECT_NEAR(label.pSkin->width, w * sx, 1e-3);
        EXPECT_NEAR(label.pSkin->height, keep ? h * sx : h, 1e-3);
        // A label at the view's centre lies on a whole device pixel already.
        EXPECT_FLOAT_EQ(label.pSkin->origin.x, 0.0f);
        EXPECT_FLOAT_EQ(label.pSkin->origin.y, 0.0f);
    }
    // Not wider than maxWidth: neither shrunk nor snapped.
    TextLabel plain(0.3f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, text);
    // An unlimited label with the same text and position gives the reference size.
    plain.rebuild();
    TextLabel label(0.3f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, text);
    // The boundary case: a limit equal to the text's width must not trigger shrinking. The x of
    // 0.3 would expose a snap, because at a scale of 1 it would truncate to 0 and leave an origin
    // of 0.3.
    label.maxWidth = full;
    label.rebuild();
    EXPECT_FLOAT_EQ(label.pSkin->origin.x, 0.0f);
    EXPECT_FLOAT_EQ(label.pSkin->width, plain.pSkin->width);
    EXPECT_FLOAT_EQ(label.pSkin->height, plain.pSkin->height);
}

TEST_F(TextLabelTest, ShrunkLabelIsSnappedToDevicePixels) {
    FontQuad2& font = systemFont();
    const VString text = U"Snapping text";
    TextLabel label(10.7f, -3.2f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, text);
    // Half the width forces the shrink, since a label that fits is not snapped.
    label.maxWidth = font.measure(text).width / 2;
    label.rebuild();
    const VekGraphics& g = *vek->graphics;
    const float pw = float(g.presentation_current.viewport.width()), lw = float(g.gameWidth);
    const float ph = float(g.presentation_current.viewport.height()), lh = float(g.gameHeight);
    // The conversion to int truncates towards zero, also for negative positions. With equal device
    // and game sizes 10.7 becomes 10 and -3.2 becomes -3, which gives origins of 0.7 and -0.2.
    const float qx = float(int(pw / lw * 10.7f)), qy = float(int(ph / lh * -3.2f));
    // The skin's origin moved so that position - origin shift lands on qx, qy.
    EXPECT_NEAR(label.pSkin->origin.x, -(qx * (lw / pw) - 10.7f), 1e-4);
    EXPECT_NEAR(label.pSkin->origin.y, -(qy * (lh / ph) + 3.2f), 1e-4);
}

TEST_F(TextLabelTest, RightToLeftTextsAreShownInVisualOrder) {
    FontQuad2& font = systemFont();
    rightToLeftSet();
    const VString abc{kA, kB, kC};
    const VString alphabet = abc + U"0123 xy";
    // By default the letters are reversed while digits and Latin words keep their reading order,
    // so ABC 123 shows as 123 CBA. Reversing the whole text turns the digits round too, and kNoRtl
    // leaves the logical order. In the last case the two letters swap sides around an unchanged
    // xy.
    struct Case {
        VString text;
        std::uint32_t flags;
        VString display;
    } cases[] = {
        {abc + U" 123", 0, VString(U"123 ") + kC + kB + kA},
        {abc + U" 123", TextLabel::kRtlReverseWhole, VString(U"321 ") + kC + kB + kA},
        {abc + U" 123", TextLabel::kNoRtl, abc + U" 123"},
        {VString{kA} + U" xy " + kB, 0, VString{kB} + U" xy " + kA},
    };
    for (const Case& c : cases) {
        TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, c.flags | FontQuad2::kNoStringCache,
                        c.text);
        label.rebuild();
        EXPECT_EQ(shown(font, label, alphabet), c.display) << c.flags;
        EXPECT_EQ(label.text, c.text) << "the text keeps its logical order";
    }
    // The chequered flag keeps a text left to right.
    const VString flagged = abc + U"1" + char32_t(0x1F3C1);
    TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, flagged);
    label.rebuild();
    // The alphabet leaves out the flag, so only the three letters and the digit are compared.
    EXPECT_EQ(shown(font, label, abc + U"1"), abc + U"1");
}

TEST_F(TextLabelTest, TheLanguagesOwnNumbersKeepTheirDigitOrder) {
    FontQuad2& font = systemFont();
    rightToLeftSet();
    // Arabic-Indic digits with the Arabic separators, as a translation gives them.
    static const VString digits = U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669";
    static const VString decimal = U"\u066B", thousands = U"\u066C";
    // The table stores pointers, not strings, hence the static strings above. Index 0 is the set
    // selected by rightToLeftSet().
    table->texts[0][TextKey::NUMERICDIGITS] = &digits;
    table->texts[0][TextKey::DECIMALSEPARATOR] = &decimal;
    table->texts[0][TextKey::THOUSANDSEPARATOR] = &thousands;
    const VString number = U"\u0661\u066C\u0662\u066B\u0663"; // 1,2.3
    const VString abc{kA, kB, kC};
    TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache,
                    abc + U" " + number);
    label.rebuild();
    // The five characters of the number move to the left as one run, separators included, while
    // the letters are reversed.
    EXPECT_EQ(shown(font, label, abc + U" " + number), number + U" " + kC + kB + kA);
}

TEST_F(TextLabelTest, ReorderKeepsSpacesOnTheirSideOfARun) {
    rightToLeftSet();
    const VString a{kA}, b{kB};
    // Runs are reversed here; the label's final reversal restores them.
    EXPECT_EQ(TextLabel::reorderRightToLeft(a + U"  12 " + b), a + U"  21 " + b);
    EXPECT_EQ(TextLabel::reorderRightToLeft(U"ab" + a), U"ba" + a);
    EXPECT_EQ(TextLabel::reorderRightToLeft(a + U" "), a + U" ");
    EXPECT_EQ(TextLabel::reorderRightToLeft(U""), U"");
}

TEST_F(TextLabelTest, DrawsItsGlyphsInItsColour) {
    FontQuad2& font = systemFont();
    beginPixelFrame();
    TextLabel label(-20.0f, 0.0f, 0.0f, &font, VColor{255, 0, 0, 255}, FontQuad2::kMiddle | FontQuad2::kNoStringCache,
                    U"HH");
    // There is no rebuild() before this, so draw() has to lay out the dirty label itself.
    label.draw();
    label.hidden = 0;
    auto image = capture();
    int red = 0, other = 0;
    for (int y = -10; y < 10; ++y) {
        for (int x = -20; x < 0; ++x) {
            const std::uint32_t p = at(*image, x, y);
            // Partly covered edge pixels need not equal the full colour and are counted in neither
            // group. Only a lit pixel whose low byte is zero counts as a wrong colour.
            if (p == rgba(255, 0, 0, 255))
                ++red;
            else if ((p & 0xFFFFFF) != 0 && (p & 0xFF) == 0)
                ++other;
        }
    }
    EXPECT_GT(red, 8) << "solid glyph pixels in the label's colour";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(at(*image, 10, 0) & 0xFFFFFF, 0u) << "nothing right of the text";

    // A hidden label draws nothing and keeps its layout dirty.
    beginPixelFrame();
    TextLabel hidden(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, FontQuad2::kNoStringCache, U"H");
    hidden.hidden = 1;
    hidden.draw();
    EXPECT_EQ(hidden.bDirty, 1);
}

TEST_F(TextLabelTest, FontDrawsTheSamePixelsAsALabel) {
    FontQuad2& font = systemFont();
    const std::uint32_t flags = FontQuad2::kRight | FontQuad2::kMiddle | FontQuad2::kNoStringCache;
    beginPixelFrame();
    TextLabel label(12.0f, 3.0f, 0.0f, &font, VColor{0, 200, 255, 255}, flags, U"Ok7");
    label.draw();
    auto expected = capture();

    beginPixelFrame();
    font.drawTextAt(Vec3f{12.0f, 3.0f, 0.0f}, VColor{0, 200, 255, 255}, flags, U"Ok7");
    auto actual = capture();
    int lit = 0;
    for (int y = -24; y < 24; ++y) {
        for (int x = -32; x < 32; ++x) {
            // Stops at the first difference instead of reporting every pixel of the area.
            ASSERT_EQ(at(*actual, x, y), at(*expected, x, y)) << x << "," << y;
            // Counting lit pixels keeps two blank images from passing as equal.
            lit += (at(*actual, x, y) & 0xFFFFFF) != 0 ? 1 : 0;
            if (x >= 12) {
                EXPECT_EQ(at(*actual, x, y) & 0xFFFFFF, 0u) << "right-aligned: nothing past x";
            }
        }
    }
    EXPECT_GT(lit, 10);

    // An empty text draws nothing at all.
    beginPixelFrame();
    font.drawTextAt(Vec3f{0.0f, 0.0f, 0.0f}, VColor{255, 255, 255, 255}, 0, U"");
    auto empty = capture();
    for (int y = -24; y < 24; ++y)
        for (int x = -32; x < 32; ++x)
            ASSERT_EQ(at(*empty, x, y) & 0xFFFFFF, 0u);
}

TEST_F(TextLabelTest, SolidRectCoversItsCorners) {
    beginPixelFrame();
    drawSolidRect(-4.0f, -2.0f, 6.0f, 3.0f, VColor{0, 255, 0, 255});
    auto image = capture();
    // The right and bottom edges are exclusive: x runs from -4 to 5 and y from -2 to 2, so 6 and
    // -5 lie just outside.
    EXPECT_EQ(at(*image, -4, -2), rgba(0, 255, 0, 255));
    EXPECT_EQ(at(*image, 5, 2), rgba(0, 255, 0, 255));
    EXPECT_NE(at(*image, 6, 2), rgba(0, 255, 0, 255));
    EXPECT_NE(at(*image, -5, 0), rgba(0, 255, 0, 255));
}

} // namespace
} // namespace rendertest

#include "engine/render/gui/Packable.h"

namespace rendertest {
namespace {

// The packing operations place real text labels: squeezed to the free width,
// in a strip as high as the font, anchored by the label's flags.
TEST_F(TextLabelTest, PackedIntoTheFreeWidthOfAnItem) {
    FontQuad2& font = systemFont();
    const VString text = U"A caption far too long";
    const int full = font.measure(text).width;
    // The area below is 60 wide, so the text must be wider for the squeeze to be tested at all.
    ASSERT_GT(full, 60);
    TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255},
                    FontQuad2::kLeft | FontQuad2::kMiddle | FontQuad2::kNoStringCache, text);
    // The edges are left, top, right and bottom with y pointing up, so the top is 20 and the
    // bottom -20.
    Packable p(-30, 20, 30, -20);
    PackPiece piece;
    p.packLabel(piece, label, Packable::kLeft);
    EXPECT_EQ(label.maxWidth, 60);
    EXPECT_EQ(label.width, full);
    EXPECT_NEAR(label.pSkin->width, 60.0f, 0.01f);
    EXPECT_NEAR(piece.right, 30.0f, 0.01f);
    EXPECT_NEAR(p.left, 30.0f, 0.01f) << "nothing left beside the label";
    // The anchor follows the label's flags: the left edge at x -30, and halfway between 20 and -20
    // in height.
    EXPECT_EQ(label.position, (Vec3f{-30, 0, 0}));

    TextLabel shortLabel(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255},
                         FontQuad2::kCentre | FontQuad2::kTop | FontQuad2::kNoStringCache, U"Hi");
    Packable q(-30, 20, 30, -20);
    // Packing at the top takes a strip off the area, so the area's new top is the strip's bottom.
    // Centred and top flags put the anchor at x 0, y 20.
    q.packLabel(piece, shortLabel, Packable::kTop);
    EXPECT_FLOAT_EQ(piece.bottom, 20.0f - float(font.height)) << "a strip as high as the font";
    EXPECT_FLOAT_EQ(q.top, piece.bottom);
    EXPECT_EQ(shortLabel.position, (Vec3f{0, 20, 0}));
    EXPECT_EQ(shortLabel.width, font.measure(U"Hi").width) << "a short text is not stretched";
}

} // namespace
} // namespace rendertest
