/*
 * Breaks one marked-up text into lines of words, spaces, inline skins and group boxes. The layout
 * loop cuts the text at blanks, line feeds and tag marks; tags change the style fields of the
 * paragraph, and each new word copies the style in force at that moment. New elements enter
 * through addElement, which puts them into the open group if there is one and otherwise on the
 * last line, where wrapping follows at once. Whenever an element moves between lines its width
 * moves too, because the wrapping decisions rest on the running sums kept in the lines.
 */
#include "engine/render/font/TextParagraph2.h"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/Skin.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextElement.h"
#include "engine/render/font/TextLine.h"

namespace {

constexpr char32_t kTagMark = 0x1E;
constexpr char32_t kLineFeed = 0x0A;
constexpr char32_t kBlank = 0x20;

bool isScanSpace(char32_t c) { return c == U' ' || (c >= 0x09 && c <= 0x0D); }

// Returns text.size() when only blanks remain, so callers must test the index before they read a
// character.
std::size_t skipSpaces(const VString& text, std::size_t at) {
    while (at < text.size() && isScanSpace(text[at])) {
        ++at;
    }
    return at;
}

// The -1 for anything that is no hex digit is what ends the digit loop in scanHex8.
int hexValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A') + 10;
    return -1;
}

// A decimal integer the way formatted input reads "%d": blanks, a sign,
// at least one digit; the rest of the text is ignored.
std::optional<std::int32_t> scanInt(const VString& text) {
    std::size_t at = skipSpaces(text, 0);
    bool negative = false;
    if (at < text.size() && (text[at] == U'+' || text[at] == U'-')) {
        negative = text[at] == U'-';
        ++at;
    }
    // The digits gather in an unsigned value, so a number that is too long wraps round instead of
    // overflowing a signed type.
    std::uint32_t value = 0;
    bool any = false;
    for (; at < text.size() && text[at] >= U'0' && text[at] <= U'9'; ++at) {
        value = value * 10u + static_cast<std::uint32_t>(text[at] - U'0');
        any = true;
    }
    if (!any) return std::nullopt;
    // The sign is applied in unsigned arithmetic too: "-12" gathers 12, and 0u - 12 converts to
    // -12.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

// At most eight characters of hexadecimal ("%08x"); an optional "0x" counts.
std::optional<std::uint32_t> scanHex8(const VString& text) {
    std::size_t at = skipSpaces(text, 0);
    std::size_t budget = 8;
    // The prefix is skipped only when a hex digit follows it; otherwise the "0" is read as an
    // ordinary digit and the scan stops at the "x". The prefix uses up two of the eight
    // characters, so "0x12345678" yields 0x123456.
    if (at + 1 < text.size() && text[at] == U'0' && (text[at + 1] == U'x' || text[at + 1] == U'X') &&
        at + 2 < text.size() && hexValue(text[at + 2]) >= 0) {
        at += 2;
        budget -= 2;
    }
    std::uint32_t value = 0;
    std::size_t used = 0;
    for (; used < budget && at < text.size() && hexValue(text[at]) >= 0; ++at, ++used) {
        // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 1 * 16 + 15 = 31.
        value = (value << 4) | static_cast<std::uint32_t>(hexValue(text[at]));
    }
    if (used == 0) return std::nullopt;
    return value;
}

// A floating-point number as "%f" reads it.
std::optional<float> scanFloat(const VString& text) {
    std::string narrow;
    // strtof needs narrow characters, so the copy stops at the first one outside ASCII, which
    // could not belong to a number anyway.
    for (std::size_t at = skipSpaces(text, 0); at < text.size() && text[at] < 0x80; ++at) {
        narrow.push_back(static_cast<char>(text[at]));
    }
    char* end = nullptr;
    const float value = std::strtof(narrow.c_str(), &end);
    // strtof leaves end at the start of the string when it converts nothing; this is how "no
    // number" is told apart from a real 0.
    if (end == narrow.c_str()) return std::nullopt;
    return value;
}

// Finds the first of three characters at or after from. found is left untouched when there is
// none, so layout presets it to the end of the text.
bool anyOf(const VString& text, std::size_t from, char32_t a, char32_t b, char32_t c, std::size_t& found) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == a || text[at] == b || text[at] == c) {
            found = at;
            return true;
        }
    }
    return false;
}

} // namespace

// pFont must not be null, since addSpace and wordWidth use it unchecked. The tab stops are kept as
// a pointer and not copied. Because layout runs inside the constructor, its call of the virtual
// handleTag reaches this class's own version.
TextParagraph2::TextParagraph2(const VString& text, FontQuad2* pFont, float sizeFactor, const float* pTabStops,
                               std::int32_t tabStopCount, std::int32_t groupMargin, float maxWidth)
    : groupMargin(groupMargin), sizeFactor(sizeFactor), maxWidth(maxWidth), pTabStops(pTabStops),
      tabStopCount(tabStopCount), pFont(pFont), color(TextElement::kSlotText) {
    if (pFont == nullptr) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"TextParagraph2", 27, kAssertionTemplate);
    }
    layout(text);
}

TextLine* TextParagraph2::lastLine() const { return static_cast<TextLine*>(lastChild); }

// Each round takes the word before the next break, then acts on the break itself. For "ab cd" the
// first break is at 2: "ab" is added, then a space, and the next round starts at 3 and runs to the
// end. Two breaks in a row give an empty word, which addWord ignores.
void TextParagraph2::layout(const VString& text) {
    std::size_t p = 0;
    while (p < text.size()) {
        // A line feed inside a group box belongs to its word.
        const char32_t feed = pOpenGroup == nullptr ? kLineFeed : kBlank;
        std::size_t breakAt = text.size();
        const bool found = anyOf(text, p, kBlank, kTagMark, feed, breakAt);
        addWord(text.substr(p, breakAt - p));
        std::size_t next = text.size();
        if (found) {
            next = breakAt + 1;
            if (text[breakAt] == kTagMark) {
                next = handleTagAt(text, breakAt);
            } else if (text[breakAt] == kLineFeed) {
                newLine();
            } else {
                addSpace();
            }
        }
        // A verbatim tag has just set the count. That many characters become one word, with
        // blanks, feeds and marks in them left uninterpreted; a count of 5 with 3 characters left
        // takes 3. Going back to -1 ends the mode, also after a count of 0.
        if (verbatimCount >= 0) {
            const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(verbatimCount),
                                                            text.size() - std::min(next, text.size()));
            addWord(text.substr(next, count));
            next += count;
            verbatimCount = -1;
        }
        p = next;
    }
    // Until it is closed a group hangs only on pOpenGroup, so one without its end tag has to be
    // put on a line here or its contents would be missing from the result.
    if (pOpenGroup != nullptr) {
        closeGroup();
    }
}

// Returns the position after the tag; a mark without a whole tag is dropped.
std::size_t TextParagraph2::handleTagAt(const VString& text, std::size_t breakAt) {
    if (breakAt + 1 < text.size() && text[breakAt + 1] == U'{') {
        const std::size_t close = text.find(U'}', breakAt + 2);
        if (close != VString::npos) {
            // With the mark at 4, "{" at 5, "g" at 6 and "}" at 7, this takes 7 - 4 - 2 = 1
            // character from 6, and the scan goes on at 8.
            handleTag(text.substr(breakAt + 2, close - breakAt - 2));
            return close + 1;
        }
    }
    return breakAt + 1;
}

// Changes the state used for later elements; words already made keep their style. Tags whose
// number cannot be read leave the state as it was.
void TextParagraph2::handleTag(VString tag) {
    if (tag == U"g") {
        // Groups do not nest: a second start tag inside an open group is ignored, and the first
        // end tag closes the group.
        if (pOpenGroup == nullptr) {
            pOpenGroup = new TextElement(TextElement::kGroup);
            // The width starts with the margin of both sides, so a margin of 4 gives 8 before the
            // first element is added.
            pOpenGroup->width = 2.0f * static_cast<float>(groupMargin);
        }
    } else if (tag == U"/g") {
        if (pOpenGroup != nullptr) closeGroup();
    } else if (tag == U"i" || tag == U"/i") {
        bItalic = tag == U"i";
    } else if (tag == U"super" || tag == U"/super") {
        bSuper = tag == U"super";
    } else if (tag == U"sub" || tag == U"/sub") {
        bSub = tag == U"sub";
    } else if (tag == U"small" || tag == U"/small") {
        bSmall = tag == U"small";
    } else if (tag == U"em") {
        bEmphasis = 1;
        color = TextElement::kSlotEmphasis;
    } else if (tag == U"/em") {
        bEmphasis = 0;
        color = TextElement::kSlotText;
    } else if (startsWith(tag, U"s:")) {
        addSkinNamed(tag.substr(2), false);
    } else if (startsWith(tag, U"sc:")) {
        addSkinNamed(tag.substr(3), true);
    } else if (startsWith(tag, U"verbatim:")) {
        if (auto count = scanInt(tag.substr(9)); count && *count >= 0) verbatimCount = *count;
    } else if (startsWith(tag, U"c:")) {
        if (auto argb = scanHex8(tag.substr(2))) {
            color = VColor::fromArgb(*argb);
            // Six digits leave the alpha at zero, so "c:FF0000" would be invisible; it is made
            // opaque instead.
            if (color.a == 0) color.a = 255;
        }
    } else if (tag == U"/c") {
        // Ending a colour returns to the slot of the surrounding emphasis, not to a colour set
        // earlier.
        color = bEmphasis ? TextElement::kSlotEmphasis : TextElement::kSlotText;
    } else if (tag == U"tab") {
        placeTab();
    } else if (startsWith(tag, U"scale:")) {
        if (auto value = scanFloat(tag.substr(6))) scale = *value;
    }
}

// Adds nothing when there is no resource manager, the name is not found or the resource is not a
// Skin. An untinted skin gets opaque white instead of the current text colour.
void TextParagraph2::addSkinNamed(const VString& name, bool tinted) {
    ResourceManager* resources = vek != nullptr ? vek->resourceManager : nullptr;
    if (resources == nullptr) return;
    auto* skin = dynamic_cast<Skin*>(resources->find(name, false));
    if (skin == nullptr) return;
    addInlineSkin(skin, tinted ? color : VColor{255, 255, 255, 255});
}

void TextParagraph2::placeTab() {
    if (pTabStops == nullptr || tabIndex >= tabStopCount) return;
    if (lastLine() == nullptr) newLine();
    auto* space = new TextElement(TextElement::kSpace);
    // The space fills the gap up to the stop: with the stop at 120 and the line at 75 it is 45
    // wide. Being a kSpace element, it is also a place where the line may break later.
    space->width = pTabStops[tabIndex] - lastLine()->width;
    addElement(space);
    ++tabIndex;
}

// The width follows the scale tag only; sizeFactor does not narrow the spaces between small, super
// or sub words.
void TextParagraph2::addSpace() {
    auto* space = new TextElement(TextElement::kSpace);
    space->width = static_cast<float>(pFont->getGlyph(kBlank).advance) * scale;
    addElement(space);
}

void TextParagraph2::closeGroup() {
    TextElement* group = pOpenGroup;
    // This must come before addElement, which would otherwise append the group to itself instead
    // of to the line.
    pOpenGroup = nullptr;
    addElement(group);
}

void TextParagraph2::newLine() {
    appendChild(new TextLine());
    tabIndex = 0;
}

float TextParagraph2::wordWidth(const VString& text, const TextElement& style) {
    float width = static_cast<float>(pFont->measure(text).width);
    // The size factor applies once even if several of the three flags are set: a measured 100 with
    // factor 0.5 and scale 2 gives 100 * 0.5 * 2 = 100.
    if (style.bSuper || style.bSub || style.bSmall) width *= sizeFactor;
    return width * style.scale;
}

TextElement* TextParagraph2::makeWord(const VString& text) {
    auto* word = new TextElement(TextElement::kWord);
    word->text = text;
    word->color = color;
    word->scale = scale;
    word->bItalic = bItalic;
    word->bSuper = bSuper;
    word->bSub = bSub;
    word->bSmall = bSmall;
    word->width = wordWidth(text, *word);
    return word;
}

void TextParagraph2::addWord(const VString& text) {
    if (text.empty()) return;
    TextElement* word = makeWord(text);
    // Only the default text colour is swapped for the group's; a colour from a c or em tag stays.
    if (pOpenGroup != nullptr && word->color == TextElement::kSlotText) word->color = TextElement::kSlotGroup;
    addElement(word);
}

void TextParagraph2::addInlineSkin(Skin* pSkin, VColor colour) {
    auto* element = new TextElement(TextElement::kInlineSkin);
    element->pSkin = pSkin;
    element->color = colour;
    element->width = pSkin->width;
    if (pOpenGroup != nullptr && element->color == TextElement::kSlotText) element->color = TextElement::kSlotGroup;
    addElement(element);
}

// The first element creates the first line. Elements of an open group only widen the group;
// wrapping is looked at once, when the closed group itself arrives here, so a group is never
// broken inside.
void TextParagraph2::addElement(TextElement* element) {
    if (lastLine() == nullptr) newLine();
    if (pOpenGroup != nullptr) {
        pOpenGroup->appendChild(element);
        pOpenGroup->width += element->width;
        return;
    }
    lastLine()->appendChild(element);
    lastLine()->width += element->width;
    wrapLastLine();
}

// Moves everything after space to the last line, in order. The caller must have appended that line
// already: if from were still the last line, each element would be put back behind space and the
// loop would not end.
void TextParagraph2::moveTailAfter(TextLine* from, BasicLink* space) {
    TextLine* to = lastLine();
    while (space->next != nullptr) {
        auto* element = static_cast<TextElement*>(space->next);
        from->unlinkChild(element);
        from->width -= element->width;
        to->appendChild(element);
        to->width += element->width;
    }
}

// Runs after each element added to a line. A negative maxWidth turns wrapping off. The last space
// is tried first as the break; if the last line is still too wide, its last element is split or
// moved whole.
void TextParagraph2::wrapLastLine() {
    if (maxWidth < 0.0f) return;
    TextLine* line = lastLine();
    if (line->width > maxWidth) {
        line->bWrapped = 1;
        for (BasicLink* node = line->lastChild; node != nullptr; node = node->prev) {
            auto* space = static_cast<TextElement*>(node);
            if (space->kind != TextElement::kSpace) continue;
            newLine();
            moveTailAfter(line, space);
            // The space at the break no longer counts. With a maximum of 100, a word of 60, a
            // space of 10 and a word of 50 make 120; the 50 moves down, and the first line ends at
            // 60 with a space of width 0, so its sum still matches its elements.
            line->width -= space->width;
            space->width = 0.0f;
            break;
        }
    }
    // A break above has appended a line, so the check continues with that one. It is empty when
    // the overflowing element was the space itself.
    line = lastLine();
    if (line->width <= maxWidth || line->lastChild == nullptr) return;
    auto* last = static_cast<TextElement*>(line->lastChild);
    if (last->kind == TextElement::kWord && splitWord(line, last)) return;
    // An element alone on its line stays there even if it is too wide, since a new line would give
    // it no more room.
    if (line->childCount > 1) {
        line->unlinkChild(last);
        line->width -= last->width;
        newLine();
        lastLine()->appendChild(last);
        lastLine()->width += last->width;
    }
}

// Keeps on the line as many leading characters of the word as fit and sends
// the rest to a new line; false when not one character fits.
bool TextParagraph2::splitWord(TextLine* line, TextElement* word) {
    // The room is the word's width less the overflow: a word of 70 on a line of 130 with a maximum
    // of 100 has 70 - 30 = 40 left.
    const float room = std::trunc(word->width - (line->width - maxWidth));
    std::size_t count = 0;
    float keptWidth = 0.0f;
    for (std::size_t n = 1; n <= word->text.size(); ++n) {
        // The whole prefix is measured each time instead of adding up single characters, so
        // keptWidth is the measured width of exactly the text that stays.
        const float width = wordWidth(word->text.substr(0, n), *word);
        if (width > room) break;
        count = n;
        keptWidth = width;
    }
    if (count == 0) return false;
    const VString rest = word->text.substr(count);
    // The line loses only the part that was cut off, which keeps its sum right without unlinking
    // the word.
    line->width -= word->width - keptWidth;
    word->text.resize(count);
    word->width = keptWidth;
    bWordSplit = 1;
    newLine();
    // The rest keeps the split word's style, whatever the paragraph's is now.
    TextElement* tail = makeWord(rest);
    tail->color = word->color;
    tail->scale = word->scale;
    tail->bItalic = word->bItalic;
    tail->bSuper = word->bSuper;
    tail->bSub = word->bSub;
    tail->bSmall = word->bSmall;
    // makeWord measured with the paragraph's style, so the width has to be taken again once the
    // copied style is in place.
    tail->width = wordWidth(rest, *tail);
    // addElement wraps again, so a very long word is cut line after line. This ends because each
    // cut keeps at least one character.
    if (!rest.empty()) addElement(tail);
    else delete tail;
    return true;
}
