// Rendered paragraphs: the children a build makes from a marked-up text and
// what they draw on the CPU rasterizer (64 x 48 back buffer, one unit a pixel,
// origin in the middle), with the system font.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/VekException.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Quad.h"
#include "engine/render/TimedRenderable.h"
#include "engine/render/font/TextElement.h"
#include "engine/render/gui/FadingTextLabel.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextTable.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

const VString kParagraphTag = U"\x1E{";
VString paragraphTag(const VString& text) { return kParagraphTag + text + U"}"; }

const VColor kParagraphRed{255, 0, 0, 255};
const VColor kParagraphBlue{0, 0, 255, 255};
const VColor kGreen{0, 255, 0, 255};
const VColor kYellow{255, 255, 0, 255};

// Where a band of rows of a capture has ink (any non-black colour).
struct Ink {
    int minX = 1000;
    int maxX = -1000;
    int count = 0;
};

class RenderableParagraphTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        font = &systemFont();
        engine->resourceManager = &resources;
    }

    void TearDown() override {
        paragraphs.clear();
        if (vek->textTable == table.get())
            vek->textTable = nullptr;
        table.reset();
        engine->resourceManager = nullptr;
        FontFixture::TearDown();
    }

    RenderableParagraph2& make(const VString& text, std::uint32_t flags, float wrapWidth, VColor colour = kWhite) {
        auto p = std::make_unique<RenderableParagraph2>(font, colour, flags | FontQuad2::kNoStringCache);
        p->wrapWidth = wrapWidth;
        p->setText(text);
        paragraphs.push_back(std::move(p));
        return *paragraphs.back();
    }

    // The paragraph drawn alone at (x, y) into a fresh frame.
    std::unique_ptr<MemoryImageFile> drawAt(RenderableParagraph2& p, float x, float y) {
        beginPixelFrame();
        p.position = Vec3f{x, y, 0.0f};
        p.build();
        p.updateTransform();
        p.draw();
        return capture();
    }

    // Ink of world rows yBottom <= y < yTop.
    static Ink inkIn(const MemoryImageFile& image, int yTop, int yBottom, std::uint32_t only = 0) {
        Ink ink;
        for (int y = std::max(yBottom, -24); y < std::min(yTop, 24); ++y) {
            for (int x = -32; x < 32; ++x) {
                const std::uint32_t p = at(image, x, y) & 0xFFFFFF;
                if (p == 0 || (only != 0 && p != only))
                    continue;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ++ink.count;
            }
        }
        return ink;
    }

    // The word labels of a paragraph in child order.
    static std::vector<FadingTextLabel*> words(RenderableParagraph2& p) {
        std::vector<FadingTextLabel*> out;
        for (BasicLink* node = p.firstChild; node != nullptr; node = node->next)
            if (auto* label = dynamic_cast<FadingTextLabel*>(node))
                out.push_back(label);
        return out;
    }

    float width(const VString& text) { return float(font->measure(text).width); }

    // A solid square picture of side n registered under name; its first atlas
    // skin is returned.
    Quad* square(const VString& name, int n, VColor colour) {
        Texture& t = keep(new Texture(n, n, 1, 0));
        MemoryImageFile image(n, n);
        image.fillRect(nullptr, colour);
        t.uploadRect(image);
        resources.add(name, t.skins[0]);
        return static_cast<Quad*>(t.skins[0]);
    }

    void rightToLeftSet() {
        table = std::make_unique<TextTable>();
        table->selectTextSet(0);
        table->rightToLeft = 1;
        vek->textTable = table.get();
    }

    FontQuad2* font = nullptr;
    ResourceManager resources;
    std::unique_ptr<TextTable> table;
    std::vector<std::unique_ptr<RenderableParagraph2>> paragraphs;
};

TEST_F(RenderableParagraphTest, BuildsOnlyWhenTheTextChanged) {
    RenderableParagraph2& p = make(U"ab cd", FontQuad2::kLeft, 200.0f);
    EXPECT_EQ(p.bDirty, 1);
    p.build();
    EXPECT_EQ(p.bDirty, 0);
    ASSERT_EQ(words(p).size(), 2u);
    FadingTextLabel* first = words(p)[0];
    EXPECT_EQ(p.contentWidth, width(U"ab cd"));
    EXPECT_EQ(p.contentHeight, float(font->height));
    p.setText(U"ab cd");
    EXPECT_EQ(p.bDirty, 0) << "an equal text changes nothing";
    p.build();
    EXPECT_EQ(words(p)[0], first) << "no rebuild";
    p.setText(U"ab ce");
    EXPECT_EQ(p.bDirty, 1) << "one code unit differs";
    p.build();
    EXPECT_EQ(words(p)[1]->text, U"ce");

    // An empty text: no children, nothing measured.
    p.setText(U"");
    p.build();
    EXPECT_EQ(p.firstChild, nullptr);
    EXPECT_EQ(p.contentWidth, 0.0f);
    EXPECT_EQ(p.contentHeight, 0.0f);

    // Wrap width 0 means the logical screen width.
    RenderableParagraph2& wide = make(U"x", FontQuad2::kLeft, 0.0f);
    wide.layoutOptions = RenderableParagraph2::kJustify;
    wide.build();
    EXPECT_EQ(wide.contentWidth, float(vek->graphics->gameWidth));
}

TEST_F(RenderableParagraphTest, WordsSitOnTheBaselineInTheirStyle) {
    RenderableParagraph2& p = make(U"a" + paragraphTag(U"i") + U"b" + paragraphTag(U"/i") + paragraphTag(U"super") +
                                       U"c" + paragraphTag(U"/super") + paragraphTag(U"sub") + U"d" +
                                       paragraphTag(U"/sub") + paragraphTag(U"em") + U"e",
                                   FontQuad2::kLeft, 200.0f, kParagraphRed);
    p.emphasisColor = kGreen;
    p.build();
    const std::vector<FadingTextLabel*> w = words(p);
    ASSERT_EQ(w.size(), 5u);
    const float f = float(font->height), a = float(font->ascender);
    EXPECT_EQ(w[0]->flags, 65u);
    EXPECT_EQ(w[0]->position, (Vec3f{0.0f, -a, 0.0f}));
    EXPECT_EQ(w[0]->color, kParagraphRed);
    EXPECT_FLOAT_EQ(w[1]->skew[0], 0.125f) << "italic";
    EXPECT_FLOAT_EQ(w[2]->position.y, -a + f * 0.25f) << "superscript raised";
    EXPECT_FLOAT_EQ(w[2]->scale.x, 0.75f);
    EXPECT_FLOAT_EQ(w[2]->scale.z, 0.75f);
    EXPECT_FLOAT_EQ(w[3]->position.y, -a - f * 0.25f) << "subscript lowered";
    EXPECT_EQ(w[4]->color, kGreen) << "emphasis slot";
    // Emphasis left at slot 1 gives the text colour.
    p.emphasisColor = TextElement::kSlotText;
    EXPECT_EQ(p.resolveColor(TextElement::kSlotEmphasis), kParagraphRed);
    EXPECT_EQ(p.resolveColor(TextElement::kSlotGroup), kParagraphRed);
    EXPECT_EQ(p.resolveColor(kParagraphBlue), kParagraphBlue);
}

// One text at a width that breaks it after two words, in the four
// placements: ink shows where every line starts and ends.
TEST_F(RenderableParagraphTest, WrappedLinesAlignedLeftCentredRightAndJustified) {
    const VString text = U"mm mm mm mm mm";
    const float w2 = width(U"mm mm");
    const float wrap = w2 + 8.0f; // two words fit, three do not
    const int h = font->height;
    struct Case {
        const char* name;
        std::uint32_t flags;
        std::uint32_t options;
        float x;
    };
    const Case cases[] = {
        {"left", FontQuad2::kLeft, 0, -30.0f},
        {"centre", FontQuad2::kCentre, 0, 0.0f},
        {"right", FontQuad2::kRight, 0, 30.0f},
        {"justified", FontQuad2::kLeft, RenderableParagraph2::kJustify, -30.0f},
    };
    Ink ink[4][3];
    for (int c = 0; c < 4; ++c) {
        RenderableParagraph2& p = make(text, cases[c].flags, wrap);
        p.layoutOptions = cases[c].options;
        auto image = drawAt(p, cases[c].x, 23.0f);
        for (int line = 0; line < 3; ++line)
            ink[c][line] = inkIn(*image, 23 - line * h + 1, 23 - (line + 1) * h + 1);
        EXPECT_EQ(p.contentHeight, float(3 * h)) << cases[c].name;
        for (int line = 0; line < 3; ++line)
            ASSERT_GT(ink[c][line].count, 0) << cases[c].name << " line " << line;
    }
    const Ink* left = ink[0];
    const Ink* centre = ink[1];
    const Ink* right = ink[2];
    const Ink* justified = ink[3];
    // Left: every line starts at the origin; the last, one word, is shorter.
    EXPECT_EQ(left[0].minX, left[2].minX);
    EXPECT_LT(left[2].maxX, left[0].maxX);
    // Right: every line ends at the origin.
    EXPECT_EQ(right[0].maxX, right[2].maxX);
    EXPECT_LT(right[0].minX, right[2].minX);
    // Centred: the lines share their middle.
    EXPECT_NEAR(centre[0].minX + centre[0].maxX, centre[2].minX + centre[2].maxX, 1);
    // Justified: wrapped lines stretch to the full width (ending where a
    // right-aligned line at origin + width would); the last line keeps its
    // spacing at the start edge.
    EXPECT_EQ(justified[0].minX, left[0].minX);
    EXPECT_EQ(justified[0].maxX - left[0].maxX, int(wrap - w2));
    EXPECT_EQ(justified[1].maxX, justified[0].maxX);
    EXPECT_EQ(justified[2].minX, left[2].minX);
    EXPECT_EQ(justified[2].maxX, left[2].maxX);

    // A line ended by a line feed is not stretched either.
    RenderableParagraph2& fed = make(U"mm mm\nmm", FontQuad2::kLeft, wrap);
    fed.layoutOptions = RenderableParagraph2::kJustify;
    fed.build();
    ASSERT_EQ(words(fed).size(), 3u);
    EXPECT_FLOAT_EQ(words(fed)[1]->position.x, width(U"mm "));
}

TEST_F(RenderableParagraphTest, GroupBoxAndInlineImage) {
    Quad* box = square(U"box", 8, kWhite);
    square(U"dot", 6, kGreen);
    const VString text = paragraphTag(U"g") + U"K" + paragraphTag(U"/g") + U" " + paragraphTag(U"s:dot");
    RenderableParagraph2& p = make(text, FontQuad2::kLeft, 60.0f, kParagraphRed);
    p.pGroupSkin = box;
    p.groupBorders[0] = p.groupBorders[1] = p.groupBorders[2] = p.groupBorders[3] = 2;
    p.groupMarginX = 3;
    p.groupMarginY = 1;
    p.groupBoxColor = kParagraphBlue;
    p.groupTextColor = kYellow;
    auto image = drawAt(p, -30.0f, 10.0f);

    // Children: the box before its word, then the image.
    ASSERT_EQ(p.childCount, 3);
    auto* boxRenderable = dynamic_cast<TimedRenderable*>(p.firstChild);
    ASSERT_NE(boxRenderable, nullptr);
    EXPECT_EQ(boxRenderable->ownsSkin, 1);
    const float f = float(font->height);
    const float groupWidth = 6.0f + width(U"K");
    EXPECT_FLOAT_EQ(boxRenderable->pSkin->width, groupWidth);
    EXPECT_FLOAT_EQ(boxRenderable->pSkin->height, f + 2.0f);
    EXPECT_EQ(boxRenderable->position, (Vec3f{groupWidth * 0.5f, -f * 0.5f, 0.0f}));
    EXPECT_EQ(words(p)[0]->position.x, 3.0f) << "the word starts one margin into the box";

    // The box is blue around yellow text; the image shows green right of it.
    const int top = 10, bottom = 10 - int(f) - 1;
    const Ink blue = inkIn(*image, top + 1, bottom, 0xFF0000);
    // The word's glyphs are blended into the box: yellow over blue.
    Ink yellow;
    for (int y = bottom; y <= top; ++y)
        for (int x = -32; x < 32; ++x) {
            const std::uint32_t c = at(*image, x, y);
            if ((c & 0xFF) > 100 && ((c >> 8) & 0xFF) > 100) {
                yellow.minX = std::min(yellow.minX, x);
                yellow.maxX = std::max(yellow.maxX, x);
                ++yellow.count;
            }
        }
    const Ink green = inkIn(*image, top + 1, bottom, 0x00FF00);
    ASSERT_GT(blue.count, 20);
    ASSERT_GT(yellow.count, 3);
    ASSERT_GT(green.count, 20);
    EXPECT_EQ(blue.minX, -30);
    EXPECT_EQ(blue.maxX, -30 + int(groupWidth) - 1);
    EXPECT_GT(yellow.minX, blue.minX);
    EXPECT_LT(yellow.maxX, blue.maxX);
    const int imageLeft = -30 + int(groupWidth + float(font->getGlyph(U' ').advance));
    EXPECT_EQ(green.minX, imageLeft);
    EXPECT_EQ(green.maxX, imageLeft + 5);
    EXPECT_EQ(inkIn(*image, top + 1, bottom, 0x0000FF).count, 0) << "no red: the word took the group text colour";

    // A group without a group skin is an assertion failure.
    RenderableParagraph2& broken = make(paragraphTag(U"g") + U"x", FontQuad2::kLeft, 60.0f);
    try {
        broken.build();
        FAIL() << "no exception";
    } catch (const VekException& e) {
        EXPECT_EQ(toUtf8(e.message), "Error: `Assertion failed.` Statement: `???` Function: `???` File: "
                                     "`RenderableParagraph2` Line: `299` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST_F(RenderableParagraphTest, HeightLimitCutsWithDotsOrSquashes) {
    const VString text = U"aaaaaa bbbbbb cccccc dddddd";
    const float wrap = width(U"aaaaaa") + 2.0f; // one word a line
    const float h = float(font->height);
    RenderableParagraph2& cut = make(text, FontQuad2::kLeft, wrap);
    cut.layoutOptions = RenderableParagraph2::kCutWithEllipsis;
    cut.maxHeight = 2.0f * h + 3.0f;
    auto image = drawAt(cut, -30.0f, 23.0f);
    EXPECT_EQ(cut.contentHeight, 2.0f * h);
    std::vector<VString> texts;
    for (FadingTextLabel* w : words(cut))
        texts.push_back(w->text);
    // "bbbbbb" loses three characters at a time until the dots fit.
    const std::vector<VString> expected = width(U"bbbbbb...") <= float(int(wrap))
                                              ? std::vector<VString>{U"aaaaaa", U"bbbbbb", U"..."}
                                              : std::vector<VString>{U"aaaaaa", U"bbb", U"..."};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(words(cut)[2]->position.x, width(expected[1]));
    // Drawn: the dots end the second line, nothing below it.
    const int top = 23;
    const Ink second = inkIn(*image, top - int(h) + 1, top - 2 * int(h) + 1);
    EXPECT_GE(second.maxX, -30 + int(width(expected[1])) + 1);
    EXPECT_EQ(inkIn(*image, top - 2 * int(h) + 1, -24).count, 0);
    EXPECT_FLOAT_EQ(cut.scale.y, 1.0f);

    // Dots wider than the whole width: the line empties and gets the dots.
    RenderableParagraph2& narrow = make(text, FontQuad2::kLeft, 4.0f);
    narrow.layoutOptions = RenderableParagraph2::kCutWithEllipsis;
    narrow.maxHeight = h;
    narrow.build();
    ASSERT_EQ(words(narrow).size(), 1u);
    EXPECT_EQ(words(narrow)[0]->text, U"...");

    // Without the cut option the block is squashed to the limit.
    RenderableParagraph2& squashed = make(text, FontQuad2::kLeft, wrap);
    squashed.maxHeight = 2.0f * h;
    squashed.build();
    EXPECT_EQ(words(squashed).size(), 4u);
    EXPECT_FLOAT_EQ(squashed.contentHeight, 2.0f * h);
    EXPECT_FLOAT_EQ(squashed.scale.y, 0.5f);
    EXPECT_EQ(squashed.worldMatrix.at(1, 1), 0.5f);
}

TEST_F(RenderableParagraphTest, NoWrapSqueezesAWideLine) {
    RenderableParagraph2& p = make(U"mmmm mmmm mmmm", FontQuad2::kLeft, 30.0f);
    p.layoutOptions = RenderableParagraph2::kNoWrap;
    p.build();
    const float w = width(U"mmmm mmmm mmmm");
    ASSERT_EQ(words(p).size(), 3u);
    EXPECT_FLOAT_EQ(p.contentWidth, 30.0f);
    EXPECT_FLOAT_EQ(words(p)[0]->scale.x, 30.0f / w);
    EXPECT_FLOAT_EQ(words(p)[0]->scale.y, 1.0f) << "glyphs keep their height";
    EXPECT_FLOAT_EQ(words(p)[2]->position.x, (width(U"mmmm mmmm ")) * 30.0f / w);
}

TEST_F(RenderableParagraphTest, RightToLeftLinesRunFromTheRightEdge) {
    rightToLeftSet();
    const char32_t alef = 0x5D0, bet = 0x5D1;
    // Latin words next to each other stay one word; a blank beside a Hebrew
    // letter is a break.
    const VString text = VString{alef, alef} + U" ab cd " + VString{bet, bet};
    RenderableParagraph2& p = make(text, FontQuad2::kLeft, 60.0f);
    auto image = drawAt(p, -30.0f, 10.0f);
    const std::vector<FadingTextLabel*> w = words(p);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1]->text, U"ab\u00A0cd");
    EXPECT_EQ(w[0]->flags, 68u) << "right end at the pen";
    EXPECT_FLOAT_EQ(w[0]->position.x, 60.0f) << "against the right edge of the box";
    EXPECT_FLOAT_EQ(w[1]->position.x, 60.0f - w[0]->width - float(font->getGlyph(U' ').advance));
    EXPECT_LT(w[2]->position.x, w[1]->position.x);
    const Ink ink = inkIn(*image, 11, 10 - font->height);
    ASSERT_GT(ink.count, 0);
    EXPECT_LE(ink.maxX, 29);
    EXPECT_GE(ink.maxX, 26) << "the first word ends at the right edge";
    EXPECT_GT(ink.minX, -30) << "the short line leaves the left of the box free";

    // The other placements of a right-to-left line of width w in a box of
    // width 60: centred about the origin, or against the box's left edge.
    const float lineWidth = p.contentWidth;
    const struct {
        std::uint32_t flags;
        float wrap;
        float rightEnd;
    } placements[] = {
        {FontQuad2::kCentre, 60.0f, float(int(lineWidth * 0.5f))},
        {FontQuad2::kRight, 60.0f, float(int(lineWidth)) - 60.0f},
        {FontQuad2::kRight, 0.0f, 0.0f},
        {FontQuad2::kLeft, 0.0f, float(int(lineWidth))},
    };
    for (const auto& c : placements) {
        RenderableParagraph2& q = make(text, c.flags, c.wrap);
        q.build();
        EXPECT_FLOAT_EQ(words(q)[0]->position.x, c.rightEnd) << c.flags << " " << c.wrap;
    }

    // Flag 512 turns the paragraph's own handling off: left to right.
    RenderableParagraph2& plain = make(text, FontQuad2::kLeft | RenderableParagraph2::kNoRtl, 60.0f);
    plain.build();
    EXPECT_EQ(words(plain)[0]->flags, 65u);
    EXPECT_FLOAT_EQ(words(plain)[0]->position.x, 0.0f);
    EXPECT_EQ(words(plain).size(), 4u);
}

TEST_F(RenderableParagraphTest, TimedChildrenEmptyTheParagraphWhenDone) {
    RenderableParagraph2& p = make(U"ab cd", FontQuad2::kLeft, 200.0f);
    p.duration = 1.0;
    p.bDeleteWhenEmpty = 1;
    p.build();
    ASSERT_EQ(words(p).size(), 2u);
    EXPECT_EQ(words(p)[0]->duration, 1.0);
    p.update(0.0, 0.6);
    p.update(0.0, 0.6); // the words are done
    EXPECT_EQ(words(p).size(), 2u);
    EXPECT_EQ(p.pendingDelete, 0);
    p.update(0.0, 0.1); // they flag themselves and go; the paragraph is empty
    EXPECT_EQ(p.firstChild, nullptr);
    EXPECT_EQ(p.pendingDelete, 1);
}

} // namespace
} // namespace rendertest
