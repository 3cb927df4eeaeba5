#pragma once
// Per-font cache of rendered strings, so texts of four or more characters
// cost one quad instead of one per character. Texture pages are split into
// rows a font-height tall, each holding a string or a piece of one. Pages come
// in three widths (full, half, quarter) so short texts waste less room. A row
// whose chain went undrawn for cacheTTLframes frames may be taken over by a
// new string of the same width class. Device release or an engine purge drops
// every page.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class FontCacheEntry;
class FontQuad2;

class FontCache : public VekBase {
public:
    static constexpr int kLevels = 3;

    FontCache(std::int32_t entryHeight, std::uint8_t bClearToWhite, const VString& name);
    ~FontCache() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // The head entry whose text equals text, or null.
    FontCacheEntry* find(const VString& text);
    // Renders text into a new chain (reusing expired rows) and returns its head.
    FontCacheEntry* add(FontQuad2& font, const VString& text);
    // Opens a page of the level and returns its first row.
    FontCacheEntry* newPage(std::int32_t level);
    // The level whose pages suit a text of n characters.
    std::int32_t levelFor(std::size_t n) const;
    std::int32_t rowsPerPage() const { return pageSize / entryHeight; }

    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void purge() override;

    static VColor clearColour(std::uint8_t clearToWhite) {
        return clearToWhite != 0 ? VColor{255, 255, 255, 0} : VColor{0, 0, 0, 0};
    }

    std::int32_t pageSize = 256;
    std::int32_t scale = 1;
    VString name;
    std::int32_t entryHeight = 1;
    std::uint8_t bClearToWhite = 0;
    std::int32_t cacheTTLframes = 2;
    VekBase pageLists[kLevels];
    VekBase entryLists[kLevels];

private:
    FontCacheEntry* reclaimable(std::int32_t level);
    void destroyAll();
};
