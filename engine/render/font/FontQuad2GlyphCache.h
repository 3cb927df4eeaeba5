#pragma once
// The glyph pages of one font: square textures whose images keep every glyph
// the providers drew, packed in rows (shelves) with f page pixels between
// neighbours. A full page makes way for a new one; all pages go when the
// device is released or the engine purges, and glyphs are drawn again on
// demand.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class Quad;
class Texture;

class FontQuad2GlyphCache : public VekBase {
public:
    FontQuad2GlyphCache(std::int32_t pageSize, const VString& name, std::uint8_t bClearToWhite);
    ~FontQuad2GlyphCache() override;

    // Reserves width x height page pixels on the current page (a new page when
    // it is full) and returns the page's new quad over them.
    Quad* addGlyph(std::int32_t width, std::int32_t height);
    Texture* newPage();

    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void purge() override;

    std::int32_t pageSize;
    VString name;
    std::uint8_t bClearToWhite;
    VekBase pages;
    std::int32_t penX = 0;
    std::int32_t penY = 0;
    std::int32_t shelfBottom = 0;

private:
    void destroyPages();
    Texture* currentPage() const;
};
