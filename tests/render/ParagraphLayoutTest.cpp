// Markup paragraphs: tags, colours, line breaks and word wrapping at a width,
// measured against a system font so widths come from the font itself.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/VekException.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Skin.h"
#include "engine/render/font/TextElement.h"
#include "engine/render/font/TextLine.h"
#include "engine/render/font/TextParagraph2.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

const VString kTag = U"\x1E{";

VString tag(const VString& text) { return kTag + text + U"}"; }

class ParagraphLayoutTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        font = &systemFont();
    }
    void TearDown() override {
        paragraph.reset();
        FontFixture::TearDown();
    }

    TextParagraph2& lay(const VString& text, float maxWidth = -1.0f, const float* stops = nullptr, int stopCount = 0) {
        paragraph.reset();
        paragraph = std::make_unique<TextParagraph2>(text, font, 0.75f, stops, stopCount, 4, maxWidth);
        return *paragraph;
    }
    TextLine& line(int i) { return *static_cast<TextLine*>(paragraph->childAt(i)); }
    TextElement& element(int lineIndex, int i) { return *static_cast<TextElement*>(line(lineIndex).childAt(i)); }
    float width(const VString& text) { return float(font->measure(text).width); }
    float space() { return float(font->getGlyph(U' ').advance); }
    // The words of a line joined by "|", spaces as "_".
    std::u32string words(int lineIndex) {
        std::u32string out;
        for (int i = 0; i < line(lineIndex).childCount; ++i) {
            const TextElement& e = element(lineIndex, i);
            if (!out.empty()) out += U"|";
            out += e.kind == TextElement::kWord ? e.text : U"_";
        }
        return out;
    }

    FontQuad2* font = nullptr;
    std::unique_ptr<TextParagraph2> paragraph;
};

TEST_F(ParagraphLayoutTest, NullFontIsAnAssertionFailure) {
    try {
        TextParagraph2 broken(U"x", nullptr, 0.75f, nullptr, 0, 4, -1.0f);
        FAIL() << "no exception";
    } catch (const VekException& e) {
        EXPECT_EQ(toUtf8(e.message), "Error: `Assertion failed.` Statement: `???` Function: `???` File: "
                                     "`TextParagraph2` Line: `27` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    }
}

TEST_F(ParagraphLayoutTest, WordsSpacesAndWidths) {
    lay(U"ab cd");
    ASSERT_EQ(paragraph->childCount, 1);
    EXPECT_EQ(words(0), U"ab|_|cd");
    EXPECT_EQ(element(0, 0).width, width(U"ab"));
    EXPECT_EQ(element(0, 1).kind, TextElement::kSpace);
    EXPECT_EQ(element(0, 1).width, space());
    EXPECT_EQ(line(0).width, width(U"ab") + space() + width(U"cd"));
    EXPECT_EQ(element(0, 0).color, TextElement::kSlotText);
    // U+00A0 and tab characters stay inside the word.
    lay(U"a\u00A0b\tc");
    EXPECT_EQ(words(0), U"a\u00A0b\tc");
}

TEST_F(ParagraphLayoutTest, LinesFromLineFeeds) {
    EXPECT_EQ(lay(U"").childCount, 0);
    EXPECT_EQ(lay(tag(U"i") + tag(U"c:ff0000") + tag(U"/i")).childCount, 0);
    EXPECT_EQ(lay(tag(U"tab"), -1.0f).childCount, 0); // no stops: no effect
    EXPECT_EQ(lay(tag(U"g")).childCount, 1);
    // A leading line feed opens the first line; the text fills it.
    lay(U"\nab");
    ASSERT_EQ(paragraph->childCount, 1);
    EXPECT_EQ(words(0), U"ab");
    lay(U"a\n\nb");
    ASSERT_EQ(paragraph->childCount, 3);
    EXPECT_EQ(words(0), U"a");
    EXPECT_EQ(line(1).childCount, 0);
    EXPECT_EQ(words(2), U"b");
}

TEST_F(ParagraphLayoutTest, StyleTagsAndSizeFactor) {
    lay(tag(U"sub") + tag(U"sub") + U"x" + tag(U"/sub") + U"y " + tag(U"small") + tag(U"super") + tag(U"i") + U"z" +
        tag(U"scale:2") + U" w");
    EXPECT_EQ(words(0), U"x|y|_|z|_|w");
    EXPECT_TRUE(element(0, 0).bSub);
    EXPECT_FLOAT_EQ(element(0, 0).width, width(U"x") * 0.75f);
    EXPECT_FALSE(element(0, 1).bSub); // one close ends it: no stack
    EXPECT_EQ(element(0, 1).width, width(U"y"));
    const TextElement& z = element(0, 3);
    EXPECT_TRUE(z.bSmall && z.bSuper && z.bItalic);
    EXPECT_EQ(element(0, 4).width, 2.0f * space()); // space scaled, no size factor
    EXPECT_FLOAT_EQ(element(0, 5).width, width(U"w") * 0.75f * 2.0f);
    EXPECT_EQ(element(0, 5).scale, 2.0f);
}

TEST_F(ParagraphLayoutTest, Colours) {
    lay(tag(U"c:ff0000") + U"r " + tag(U"/c") + U"n " + tag(U"em") + U"e " + tag(U"c:80112233") + U"x " +
        tag(U"/c") + U"f " + tag(U"/em") + U"g " + tag(U"c:zz") + U"h");
    EXPECT_EQ(element(0, 0).color, (VColor{255, 0, 0, 255}));
    EXPECT_EQ(element(0, 2).color, TextElement::kSlotText);
    EXPECT_EQ(element(0, 4).color, TextElement::kSlotEmphasis);
    EXPECT_EQ(element(0, 6).color, (VColor{0x11, 0x22, 0x33, 0x80}));
    EXPECT_EQ(element(0, 8).color, TextElement::kSlotEmphasis);
    EXPECT_EQ(element(0, 10).color, TextElement::kSlotText);
    EXPECT_EQ(element(0, 12).color, TextElement::kSlotText); // unreadable number
}

TEST_F(ParagraphLayoutTest, UnknownAndBrokenTags) {
    // Capitals and a leading blank are not the tag; the words meet without a space.
    lay(U"x" + tag(U"I") + U"y" + tag(U" i") + U"z");
    EXPECT_EQ(words(0), U"x|y|z");
    EXPECT_FALSE(element(0, 1).bItalic);
    EXPECT_FALSE(element(0, 2).bItalic);
    // A mark without "{" or without "}" is dropped, the rest is text.
    lay(U"a\x1E" U"b \x1E{c");
    EXPECT_EQ(words(0), U"a|b|_|{c");
}

TEST_F(ParagraphLayoutTest, Verbatim) {
    lay(tag(U"verbatim:3") + U"a b" + U" c");
    EXPECT_EQ(words(0), U"a b|_|c");
    lay(tag(U"verbatim:9") + U"a" + tag(U"i"));
    EXPECT_EQ(words(0), U"a\x1E{i}");
    lay(tag(U"verbatim:-1") + U"a b");
    EXPECT_EQ(words(0), U"a|_|b");
}

TEST_F(ParagraphLayoutTest, Groups) {
    lay(U"x " + tag(U"g") + U" A\nB " + tag(U"g") + tag(U"em") + U"E" + tag(U"/g") + tag(U"/em") + U" y" + tag(U"/g"));
    ASSERT_EQ(paragraph->childCount, 1);
    EXPECT_EQ(words(0), U"x|_|_|_|y"); // the group shows as one element
    const TextElement& group = element(0, 2);
    ASSERT_EQ(group.kind, TextElement::kGroup);
    ASSERT_EQ(group.childCount, 4); // the inner "g" does nothing
    auto child = [&](int i) -> const TextElement& { return *static_cast<TextElement*>(group.childAt(i)); };
    EXPECT_EQ(child(1).text, U"A\nB"); // a line feed stays in the word
    EXPECT_EQ(child(1).color, TextElement::kSlotGroup);
    EXPECT_EQ(child(3).color, TextElement::kSlotEmphasis);
    EXPECT_EQ(group.width, 8.0f + 2.0f * space() + width(U"A\nB") + width(U"E"));
    // Never closed: placed at the end as one element.
    lay(U"a " + tag(U"g") + U"b");
    ASSERT_EQ(line(0).childCount, 3);
    EXPECT_EQ(element(0, 2).kind, TextElement::kGroup);
    EXPECT_EQ(element(0, 2).childCount, 1);
}

TEST_F(ParagraphLayoutTest, TabStops) {
    const float stops[] = {40.0f, 10.0f};
    lay(U"ab" + tag(U"tab") + U"c" + tag(U"tab") + tag(U"tab") + U"\n" + tag(U"tab"), -1.0f, stops, 2);
    ASSERT_EQ(paragraph->childCount, 2);
    EXPECT_EQ(words(0), U"ab|_|c|_");
    EXPECT_EQ(element(0, 1).width, 40.0f - width(U"ab"));
    EXPECT_EQ(element(0, 3).width, 10.0f - 40.0f - width(U"c")); // moves back
    EXPECT_EQ(element(1, 0).width, 40.0f);                       // a new line starts over
    EXPECT_EQ(lay(tag(U"tab"), -1.0f, stops, 2).childCount, 1);
}

TEST_F(ParagraphLayoutTest, WrapsAtSpaces) {
    const float w = width(U"aaa") + space() + width(U"bbb");
    lay(U"aaa bbb ccc ddd", w);
    ASSERT_EQ(paragraph->childCount, 2);
    EXPECT_EQ(words(0), U"aaa|_|bbb|_");
    EXPECT_EQ(words(1), U"ccc|_|ddd");
    EXPECT_TRUE(line(0).bWrapped);
    EXPECT_EQ(element(0, 3).width, 0.0f);
    EXPECT_EQ(line(0).width, w);
    EXPECT_FALSE(paragraph->bWordSplit);
    // A trailing space that overflows leaves an empty last line.
    lay(U"aaa bbb ", w);
    ASSERT_EQ(paragraph->childCount, 2);
    EXPECT_EQ(line(1).childCount, 0);
    // Without a limit nothing wraps.
    EXPECT_EQ(lay(U"aaa bbb ccc ddd").childCount, 1);
}

TEST_F(ParagraphLayoutTest, SplitsLongWords) {
    const float w = width(U"mmm");
    lay(U"mmmmmmmm", w);
    ASSERT_EQ(paragraph->childCount, 3);
    EXPECT_EQ(words(0), U"mmm");
    EXPECT_EQ(words(1), U"mmm");
    EXPECT_EQ(words(2), U"mm");
    EXPECT_TRUE(paragraph->bWordSplit);
    EXPECT_EQ(line(0).width, w);
    // Two words joined by a tag: the second moves by itself when it fits alone.
    lay(U"mm" + tag(U"i") + U"mm", w);
    ASSERT_EQ(paragraph->childCount, 2);
    EXPECT_EQ(words(0), U"mm|m");
    EXPECT_EQ(words(1), U"m");
}

TEST_F(ParagraphLayoutTest, ElementAloneStaysWide) {
    // Not one character fits: the word stays alone on its line.
    lay(U"mm m", 1.0f);
    EXPECT_FALSE(paragraph->bWordSplit);
    EXPECT_EQ(words(0), U"mm|_");
    EXPECT_EQ(words(1), U"m");
}

TEST_F(ParagraphLayoutTest, InlineSkins) {
    ResourceManager resources;
    ResourceManager* previous = vek->resourceManager;
    vek->resourceManager = &resources;
    Skin icon;
    icon.width = 16.0f;
    VekBase notSkin;
    resources.add(U"ui-icons16x16:3", &icon);
    resources.add(U"other", &notSkin);
    lay(U"a" + tag(U"s:ui-icons16x16:3") + tag(U"em") + tag(U"sc:ui-icons16x16:3") + tag(U"s:missing") +
        tag(U"s:other") + tag(U"g") + tag(U"sc:ui-icons16x16:3"));
    vek->resourceManager = previous;
    ASSERT_EQ(line(0).childCount, 4);
    EXPECT_EQ(element(0, 1).kind, TextElement::kInlineSkin);
    EXPECT_EQ(element(0, 1).pSkin, &icon);
    EXPECT_EQ(element(0, 1).width, 16.0f);
    EXPECT_EQ(element(0, 1).color, (VColor{255, 255, 255, 255}));
    EXPECT_EQ(element(0, 2).color, TextElement::kSlotEmphasis);
    EXPECT_EQ(line(0).width, width(U"a") + 32.0f + 8.0f + 16.0f);
    paragraph.reset();
}

} // namespace
} // namespace rendertest
