#pragma once
// One line of text in one font, drawn as a renderable whose skin is a quad
// soup that the font fills. The layout is rebuilt only when something changed
// (text, maximum width, a device release or purge); right-to-left texts are
// put into visual order; a layout wider than maxWidth is squeezed to it.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/render/Renderable.h"

class FontCacheEntry;
class FontQuad2;
class QuadSoup;

class TextLabel : public Renderable {
public:
    // Flags beyond the font's alignment bits.
    static constexpr std::uint32_t kRtlReverseWhole = 256;
    static constexpr std::uint32_t kNoRtl = 512;

    TextLabel(float x, float y, float z, FontQuad2* font, VColor colour, std::uint32_t flags, const VString& text);
    ~TextLabel() override;

    // Marks the label dirty only when the text really differs.
    void setText(const VString& newText);
    // Lays the text out again when dirty.
    void rebuild();
    void draw() override;
    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void purge() override;

    QuadSoup& soup() const;

    // Display order for the right-to-left text s, ahead of its final reversal;
    // embedded left-to-right runs come out still reading forwards.
    static VString reorderRightToLeft(const VString& s);

    std::uint32_t flags = 0;
    FontQuad2* pFont = nullptr;
    VString text;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t maxWidth = 0;
    std::uint8_t bKeepAspect = 0;
    std::uint8_t bDirty = 1;
    FontCacheEntry* pCacheHead = nullptr;
    std::uint32_t cacheHeadId = 0xFFFFFFFFu;

private:
    bool readsRightToLeft() const;
    void shrinkToMaxWidth();
};

// A plain rectangle of one colour (every vertex carries it), drawn at once in
// world space without a renderable or texture.
void drawSolidRect(float x0, float y0, float x1, float y1, VColor colour);
