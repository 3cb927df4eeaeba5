#pragma once
// The string cache of one font: texture pages cut into rows of one font
// height, each row holding a rendered string (or a piece of one), so that a
// text of four or more characters is drawn as one quad instead of one per
// character. Short texts go to narrow pages (three levels: full, half and
// quarter page width). Rows whose chains were not drawn for cacheTTLframes
// frames are reused when a new string needs a row of that level. All pages
// go when the device is released or the engine purges.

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
