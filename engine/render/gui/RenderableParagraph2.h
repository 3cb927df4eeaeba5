#pragma once
// Marked-up text laid out as a block: wrapping to a width, left/centre/right
// alignment with optional justification, a height cap that ends in "...",
// boxed groups, colour slots, inline images and right-to-left text. It owns no
// drawing code: a build runs TextParagraph2 for the layout and creates child
// renderables, a FadingTextLabel per word and a TimedRenderable per inline
// image or group box.
//
// Settings are plain public members. After changing one, set bDirty; the next
// build applies it (draw builds, and callers that need the measured size
// first can build directly). Main thread only.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/render/Renderable.h"
#include "engine/render/font/TextElement.h"

class FontQuad2;
class Quad;
class TextParagraph2;
class TextLine;

class RenderableParagraph2 : public Renderable {
public:
    // layoutOptions bits.
    static constexpr std::uint32_t kJustify = 1;
    static constexpr std::uint32_t kCutWithEllipsis = 2;
    static constexpr std::uint32_t kNoWrap = 4;
    // flags bit that turns the paragraph's own right-to-left handling off.
    static constexpr std::uint32_t kNoRtl = 512;
    static constexpr int kTabStops = 8;

    RenderableParagraph2(FontQuad2* font, VColor textColor, std::uint32_t flags);
    ~RenderableParagraph2() override;

    // Stores a text that differs from the present one and marks the paragraph
    // dirty; an equal text changes nothing.
    void setText(const VString& newText);
    // Lays the text out anew when dirty.
    void build();
    // build, then the children in order.
    void draw() override;
    // The engine object's update; an empty paragraph with bDeleteWhenEmpty
    // then flags itself for deletion.
    void update(double time, double dt) override;
    // Its own matrices, then every child gets them as its parent matrix.
    void updateTransform() override;

    // Makes the renderables of one line or group. pen is the start of the
    // container's first element (top of the line); d is +1 left to right.
    void layoutElements(VekBase& container, Vec3f pen, bool lineWrapped, float accumulator, float extraPerSpace,
                        float shrink, bool leftToRight);
    // Slot 1 the text colour, slots 2 and 3 the emphasis and group text
    // colours when set to real colours; any other colour as it is.
    VColor resolveColor(VColor colour) const;

    std::uint8_t bWordSplit = 0;
    std::int32_t groupMarginX = 0;
    std::int32_t groupMarginY = 0;
    VColor emphasisColor = TextElement::kSlotText;
    VColor groupBoxColor{255, 255, 255, 255};
    VColor groupTextColor = TextElement::kSlotText;
    float tabStops[kTabStops] = {};
    float sizeFactor = 0.75f;
    Quad* pGroupSkin = nullptr; // not owned
    // Left, top, right, bottom border widths of pGroupSkin in source pixels.
    std::int32_t groupBorders[4] = {};
    std::uint8_t bDeleteWhenEmpty = 0;
    double delay = 0.0;
    double duration = 999999.0;
    double fadeIn = 0.0;
    double fadeOut = 0.0;
    // 0 or less: the logical screen width.
    float wrapWidth = -1.0f;
    // 0 or less: no limit.
    float maxHeight = -1.0f;
    // 0 or less: the font's height.
    std::int32_t lineHeight = -1;
    Vec3f baseScale{1.0f, 1.0f, 1.0f};
    float contentWidth = 0.0f;
    float contentHeight = 0.0f;
    VString text;
    FontQuad2* pFont = nullptr; // not owned
    std::uint32_t flags = 0;
    std::uint32_t layoutOptions = 0;
    VColor textColor;
    std::uint8_t bDirty = 0;

private:
    // The text as it is laid out: shaped, with blanks inside left-to-right
    // runs made unbreakable, when it reads right to left.
    VString preparedText(bool rightToLeft) const;
    void cutToMaxHeight(TextParagraph2& layout, float lineStep, std::int32_t wrapPixels);
    void appendEllipsis(TextParagraph2& layout, std::int32_t wrapPixels);
    void layoutLine(TextLine& line, float y, std::int32_t wrapPixels, bool rightToLeft);
    void placeGroup(TextElement& group, const Vec3f& pen, bool lineWrapped, float shrink, float d);
    void placeWord(const TextElement& word, const Vec3f& pen, float shrink, bool leftToRight);
    void placeInlineSkin(const TextElement& element, const Vec3f& pen, float shrink, float d);
    template <class Timed>
    void adopt(Timed* child);
};
