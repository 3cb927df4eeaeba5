#pragma once
// Lays out one text with inline markup for one font and one maximum width:
// its children are TextLines, theirs TextElements. It draws nothing; the
// owner builds one, reads the lines and destroys it again. The whole layout
// runs in the constructor.
//
// Markup: U+001E "{" tag "}". Tags: g, /g (group box), i, /i, super, /super,
// sub, /sub, small, /small, em, /em, s:name, sc:name (inline skins),
// verbatim:N, c:AARRGGBB, /c, tab, scale:F. Unknown tags do nothing.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class FontQuad2;
class Skin;
class TextElement;
class TextLine;

class TextParagraph2 : public VekBase {
public:
    TextParagraph2(const VString& text, FontQuad2* pFont, float sizeFactor, const float* pTabStops,
                   std::int32_t tabStopCount, std::int32_t groupMargin, float maxWidth);

    virtual void handleTag(VString tag);
    void newLine();
    void addWord(const VString& text);
    void addInlineSkin(Skin* pSkin, VColor colour);
    void addElement(TextElement* element);
    void wrapLastLine();

    TextLine* lastLine() const;
    // The width of a word's text in the word's style (size factor for super,
    // sub and small text, then its scale); renderers measure cut words with it.
    float wordWidth(const VString& text, const TextElement& style);

    std::uint8_t bWordSplit = 0;
    std::int32_t groupMargin = 0;
    float sizeFactor = 1.0f;
    float maxWidth = -1.0f;
    const float* pTabStops = nullptr;
    std::int32_t tabStopCount = 0;
    FontQuad2* pFont = nullptr;
    VColor color;
    float scale = 1.0f;
    std::uint8_t bEmphasis = 0;
    std::uint8_t bItalic = 0;
    std::uint8_t bSuper = 0;
    std::uint8_t bSub = 0;
    std::uint8_t bSmall = 0;
    std::int32_t verbatimCount = -1;
    std::int32_t tabIndex = 0;
    TextElement* pOpenGroup = nullptr;

private:
    void layout(const VString& text);
    std::size_t handleTagAt(const VString& text, std::size_t breakAt);
    void addSpace();
    void closeGroup();
    void placeTab();
    void addSkinNamed(const VString& name, bool tinted);
    TextElement* makeWord(const VString& text);
    void moveTailAfter(TextLine* from, BasicLink* space);
    bool splitWord(TextLine* line, TextElement* word);
};
