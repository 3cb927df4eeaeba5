/*
 * Turns marked-up text into positioned child renderables. build does nothing unless bDirty is set;
 * otherwise it destroys the old children, has TextParagraph2 split the text into lines of measured
 * elements, and walks those lines downwards. layoutLine picks the starting pen, the squeeze and
 * the justification share, layoutElements moves the pen along, and the place functions create
 * children that adopt attaches. The layout is a local of build, so the children are what remains
 * of it. A rewrite of scale and a matrix update finish the build.
 */
#include "engine/render/gui/RenderableParagraph2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ArabicShaping.h"
#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/NineSlicePanelSkin.h"
#include "engine/render/TimedRenderable.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLine.h"
#include "engine/render/font/TextParagraph2.h"
#include "engine/render/gui/FadingTextLabel.h"
#include "engine/text/TextTable.h"

namespace {

constexpr char32_t kBlank = 0x20;
constexpr char32_t kNoBreakSpace = 0xA0;
// Word labels: left (or right) end and baseline at the pen.
constexpr std::uint32_t kWordFlagsLeftToRight = 65;
constexpr std::uint32_t kWordFlagsRightToLeft = 68;
constexpr float kItalicSkew = 0.125f;
constexpr float kScriptShift = 0.25f;

// The second range takes in the Arabic presentation forms, so letters already replaced by their
// joined shapes still count.
bool isRightToLeftCharacter(char32_t c) { return (c >= 0x591 && c <= 0x7FF) || (c >= 0xFB50 && c <= 0xFEFF); }

// Without an engine object or a text table the answer is false, and the text is laid out left to
// right.
bool readsRightToLeft(const VString& text) {
    return vek != nullptr && vek->textTable != nullptr && vek->textTable->isRightToLeftText(text);
}

// Unchecked casts: lineAt is for children of the layout, elementAt for children of a line or
// group.
TextLine* lineAt(BasicLink* node) { return static_cast<TextLine*>(node); }
TextElement* elementAt(BasicLink* node) { return static_cast<TextElement*>(node); }

// Must count by the same width test that layoutElements uses when it hands out the extra pixels,
// or the shares no longer add up to the slack. Spaces inside groups are not counted, and
// placeGroup gives them no share.
std::int32_t positiveSpaces(const TextLine& line) {
    std::int32_t n = 0;
    for (BasicLink* node = line.firstChild; node != nullptr; node = node->next)
        if (elementAt(node)->kind == TextElement::kSpace && elementAt(node)->width > 0.0f)
            ++n;
    return n;
}

} // namespace

// bDirty starts at 0 with an empty text, so nothing is built until setText gets a non-empty text
// or a caller sets bDirty.
RenderableParagraph2::RenderableParagraph2(FontQuad2* font, VColor colour, std::uint32_t placement)
    : pFont(font), flags(placement), textColor(colour) {}

RenderableParagraph2::~RenderableParagraph2() = default;

void RenderableParagraph2::setText(const VString& newText) {
    if (newText == text)
        return;
    text = newText;
    bDirty = 1;
}

// Slots are resolved one step deep: an emphasis or group colour left at kSlotText falls back to
// textColor.
VColor RenderableParagraph2::resolveColor(VColor colour) const {
    if (colour == TextElement::kSlotText)
        return textColor;
    if (colour == TextElement::kSlotEmphasis)
        return emphasisColor == TextElement::kSlotText ? textColor : emphasisColor;
    if (colour == TextElement::kSlotGroup)
        return groupTextColor == TextElement::kSlotText ? textColor : groupTextColor;
    return colour;
}

VString RenderableParagraph2::preparedText(bool rightToLeft) const {
    if (!rightToLeft)
        return text;
    VString shaped = shapeArabic(text);
    // A blank between two characters that are not right to left (a number, a
    // Latin name) keeps that run one word; a missing neighbour counts as not
    // right to left.
    VString out = shaped;
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        if (shaped[i] != kBlank)
            continue;
        const bool before = i > 0 && isRightToLeftCharacter(shaped[i - 1]);
        const bool after = i + 1 < shaped.size() && isRightToLeftCharacter(shaped[i + 1]);
        if (!before && !after)
            out[i] = kNoBreakSpace;
    }
    return out;
}

void RenderableParagraph2::build() {
    if (bDirty == 0)
        return;
    // Relies on destroy taking the child off the list; lastChild would otherwise stay the same and
    // the loop would not end.
    while (lastChild != nullptr)
        lastChild->destroy();
    const float width = wrapWidth > 0.0f ? wrapWidth : float(gameViewWidth());
    // Fractions are dropped here, so a width of 300.7 wraps and aligns at 300. With kNoWrap the
    // layout gets -1 instead, but layoutLine still squeezes a longer line into this width.
    const auto wrapPixels = std::int32_t(width);
    const bool rightToLeft = (flags & kNoRtl) == 0 && readsRightToLeft(text);

    // The layout refuses a missing font before anything reads it.
    TextParagraph2 layout(preparedText(rightToLeft), pFont, sizeFactor, tabStops, kTabStops, groupMarginX,
                          (layoutOptions & kNoWrap) != 0 ? -1.0f : float(wrapPixels));
    const float lineStep = lineHeight > 0 ? float(lineHeight) : float(pFont->height);
    bWordSplit = layout.bWordSplit;
    // Reset because layoutLine only ever raises it to the widest line.
    contentWidth = 0.0f;
    contentHeight = float(layout.childCount) * lineStep;
    if ((layoutOptions & kCutWithEllipsis) != 0 && maxHeight > 0.0f && contentHeight > maxHeight)
        cutToMaxHeight(layout, lineStep, wrapPixels);

    // y is the top of the first line, with y up. Three lines of 20 make 60, so kMiddle starts at
    // 30 and the lines lie at 30, 10 and -10. kBaseline adds the ascender, which placeWord
    // subtracts again, leaving the first baseline at the origin.
    float y = 0.0f;
    if ((flags & FontQuad2::kMiddle) != 0)
        y += float(std::int32_t(contentHeight * 0.5f));
    if ((flags & FontQuad2::kBaseline) != 0)
        y += float(pFont->ascender);
    if ((flags & FontQuad2::kBottom) != 0)
        y += float(std::int32_t(contentHeight));
    for (BasicLink* node = layout.firstChild; node != nullptr; node = node->next) {
        layoutLine(*lineAt(node), y, wrapPixels, rightToLeft);
        y -= lineStep;
    }

    // A block taller than the limit is squashed to it.
    float yFactor = 1.0f;
    // Still applies after an ellipsis cut when the one line kept is taller than the limit. A
    // height of 100 with a limit of 50 gives a factor of 0.5.
    if (maxHeight > 0.0f && contentHeight > maxHeight) {
        yFactor = maxHeight / contentHeight;
        contentHeight = maxHeight;
    }
    // Each build overwrites scale, so a lasting scale belongs in baseScale.
    scale = Vec3f{baseScale.x, baseScale.y * yFactor, baseScale.z};
    updateTransform();
    bDirty = 0;
}

void RenderableParagraph2::cutToMaxHeight(TextParagraph2& layout, float lineStep, std::int32_t wrapPixels) {
    // A limit of 50 with steps of 20 keeps two lines. At least one line stays, so the dots have
    // somewhere to go.
    const auto keep = std::max<std::int64_t>(1, std::int64_t(maxHeight / lineStep));
    while (std::int64_t(layout.childCount) > keep)
        layout.lastChild->destroy();
    contentHeight = float(layout.childCount) * lineStep;
    appendEllipsis(layout, wrapPixels);
}

void RenderableParagraph2::appendEllipsis(TextParagraph2& layout, std::int32_t wrapPixels) {
    auto* dots = new TextElement(TextElement::kWord);
    dots->text = U"...";
    dots->width = layout.wordWidth(dots->text, *dots);
    TextLine* line = layout.lastLine();
    // The caller found a height above a positive limit, so there is at least one line; none here
    // is a fatal error.
    if (line == nullptr)
        assertFailed(U"Assertion failed.", U"???", U"???", U"RenderableParagraph2", 167, kAssertionTemplate);
    // Words at the end lose three characters at a time, shorter elements go,
    // until the dots fit (or the line is empty).
    while (line->width + dots->width > float(wrapPixels) && line->lastChild != nullptr) {
        TextElement* last = elementAt(line->lastChild);
        if (last->kind == TextElement::kWord && last->text.size() > 3) {
            last->text.resize(last->text.size() - 3);
            const float cut = layout.wordWidth(last->text, *last);
            // The cut word is measured anew and the line changes by the difference: from 40 to 22,
            // the line loses 18.
            line->width += cut - last->width;
            last->width = cut;
        } else {
            line->width -= last->width;
            last->destroy();
        }
    }
    // If even the emptied line is too narrow for the dots, they are added anyway and layoutLine
    // squeezes them.
    line->addChild(dots);
    line->width += dots->width;
}

void RenderableParagraph2::layoutLine(TextLine& line, float y, std::int32_t wrapPixels, bool rightToLeft) {
    const float wi = float(wrapPixels);
    float shrink = 1.0f;
    float extraPerSpace = 0.0f;
    float w = line.width;
    if (w > wi) {
        // Squeezed horizontally; the glyphs keep their height.
        shrink = wi / w;
        w = wi;
    } else if ((layoutOptions & kJustify) != 0) {
        // The line counts as full width for alignment and contentWidth, even when it has no space
        // to stretch. A line of 280 in 300 with four spaces gives each 5 extra.
        w = wi;
        const std::int32_t spaces = positiveSpaces(line);
        if (spaces > 0)
            extraPerSpace = (wi - line.width) / float(spaces);
    }
    const auto whole = float(std::int32_t(w));
    float x = 0.0f;
    if ((flags & FontQuad2::kLeft) != 0 && rightToLeft)
        x = wrapWidth > 0.0f ? wi : whole;
    if ((flags & FontQuad2::kCentre) != 0) {
        // The pen starts at the left end of the line, or at the right end for right-to-left text,
        // hence the opposite signs. A width of 101 gives -50 or 50.
        const auto half = float(std::int32_t(w * 0.5f));
        x += rightToLeft ? half : -half;
    }
    if ((flags & FontQuad2::kRight) != 0) {
        if (!rightToLeft)
            x -= whole;
        else if (wrapWidth > 0.0f)
            x += whole - wi;
    }
    layoutElements(line, Vec3f{x, y, 0.0f}, line.bWrapped != 0, 0.0f, extraPerSpace, shrink, !rightToLeft);
    contentWidth = std::max(contentWidth, w);
}

void RenderableParagraph2::layoutElements(VekBase& container, Vec3f pen, bool lineWrapped, float accumulator,
                                          float extraPerSpace, float shrink, bool leftToRight) {
    // pen and accumulator are copies, so a nested group does not move its caller's pen.
    const float d = leftToRight ? 1.0f : -1.0f;
    for (BasicLink* node = container.firstChild; node != nullptr; node = node->next) {
        TextElement& e = *elementAt(node);
        switch (e.kind) {
        case TextElement::kGroup:
            placeGroup(e, pen, lineWrapped, shrink, d);
            break;
        case TextElement::kSpace:
            // Justification moves the pen by whole pixels; the fraction is
            // carried to the next space.
            if (lineWrapped && (layoutOptions & kJustify) != 0 && e.width > 0.0f) {
                accumulator += extraPerSpace;
                // With 2.5 extra per space the first space moves the pen by 2 and carries 0.5, and
                // the second moves it by 3.
                const float n = std::trunc(accumulator);
                pen.x += d * n;
                accumulator -= n;
            }
            break;
        case TextElement::kWord:
            placeWord(e, pen, shrink, leftToRight);
            break;
        case TextElement::kInlineSkin:
            placeInlineSkin(e, pen, shrink, d);
            break;
        default:
            break;
        }
        // Applies to each kind of element; a group advances by its whole width here, after its
        // contents were placed with a separate pen.
        pen.x += d * e.width * shrink;
    }
}

void RenderableParagraph2::placeGroup(TextElement& group, const Vec3f& pen, bool lineWrapped, float shrink,
                                      float d) {
    if (pGroupSkin == nullptr)
        assertFailed(U"Assertion failed.", U"???", U"???", U"RenderableParagraph2", 299, kAssertionTemplate);
    const float f = float(pFont->height);
    auto* skin = new NineSlicePanelSkin(pGroupSkin);
    skin->setBorders(groupBorders[0], groupBorders[1], groupBorders[3], groupBorders[2]);
    // With a font height of 20 and a margin of 3 the box is 26 high, reaching 3 above and 3 below
    // the line.
    skin->setSize(group.width, f + 2.0f * float(groupMarginY));
    auto* box = new TimedRenderable();
    // The skin is made for this box alone, so the box is marked as its owner; placeInlineSkin does
    // not set this for the element's skin.
    box->ownsSkin = 1;
    box->setSkin(skin);
    box->position = Vec3f{pen.x + d * group.width * 0.5f * shrink, pen.y - f * 0.5f, pen.z};
    box->scale = Vec3f{shrink, 1.0f, 1.0f};
    box->color = groupBoxColor;
    // Adopted before the group's contents: children draw in order, so the words land on top of the
    // box.
    adopt(box);
    const Vec3f inner{pen.x + d * float(groupMarginX) * shrink, pen.y, pen.z};
    layoutElements(group, inner, lineWrapped, 0.0f, 0.0f, shrink, d > 0.0f);
}

void RenderableParagraph2::placeWord(const TextElement& word, const Vec3f& pen, float shrink, bool leftToRight) {
    const float f = float(pFont->height);
    const float raise = word.bSuper != 0 ? f * kScriptShift : 0.0f;
    const float lower = word.bSub != 0 ? f * kScriptShift : 0.0f;
    const float size = (word.bSuper != 0 || word.bSub != 0 || word.bSmall != 0) ? sizeFactor : 1.0f;
    // The label is anchored at its baseline, while pen.y is the top of the line, hence the
    // ascender. At a font height of 20 a superscript rises by 5 and a subscript drops by 5.
    auto* label = new FadingTextLabel(pen.x, pen.y - float(pFont->ascender) + raise - lower, pen.z, word.text, pFont,
                                      resolveColor(word.color),
                                      leftToRight ? kWordFlagsLeftToRight : kWordFlagsRightToLeft);
    // shrink narrows x only. With shrink 0.5, word scale 2 and size 0.75, x is 0.75 and y is 1.5.
    label->scale = Vec3f{shrink * word.scale * size, word.scale * size, size};
    if (word.bItalic != 0)
        label->skew[0] = kItalicSkew;
    adopt(label);
}

void RenderableParagraph2::placeInlineSkin(const TextElement& element, const Vec3f& pen, float shrink, float d) {
    const std::int32_t f = pFont->height;
    auto* image = new TimedRenderable();
    image->setSkin(element.pSkin);
    image->position =
        Vec3f{pen.x + d * element.width * 0.5f * shrink, pen.y - float(f / 2), pen.z};
    image->color = resolveColor(element.color);
    image->scale = Vec3f{shrink * element.scale, element.scale, 1.0f};
    adopt(image);
}

// A template because the four timing fields are set through the child's own type. They are copied
// at build time, so later changes need a rebuild.
template <class Timed>
void RenderableParagraph2::adopt(Timed* child) {
    child->delay = delay;
    child->duration = duration;
    child->fadeIn = fadeIn;
    child->fadeOut = fadeOut;
    addChild(child);
}

void RenderableParagraph2::draw() {
    build();
    VekBase::draw();
}

void RenderableParagraph2::update(double time, double dt) {
    VekBase::update(time, dt);
    // Children exist only after a build, so with bDeleteWhenEmpty set, build must run before the
    // first update or the paragraph is flagged at once.
    if (bDeleteWhenEmpty != 0 && firstChild == nullptr)
        pendingDelete = 1;
}

void RenderableParagraph2::updateTransform() {
    Renderable::updateTransform();
    for (BasicLink* node = firstChild; node != nullptr; node = node->next) {
        if (auto* child = dynamic_cast<Renderable*>(node)) {
            // The parent matrix has to be in place before the child computes its own; nodes that
            // are not Renderables are skipped.
            child->parentMatrix = worldMatrix;
            child->updateTransform();
        }
    }
}
