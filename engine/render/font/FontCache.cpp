/*
 * Renders strings into rows of texture pages and finds them again by their text. A caller tries
 * find() first and on a miss calls add(), which takes over an expired row or opens a page through
 * newPage(), and chains further rows when a text does not fit in one. Pages and rows are kept in
 * parallel lists per level, and levelFor() must pick the same level for storing and for searching.
 * Entry pointers become invalid once the pages are dropped.
 */
#include "engine/render/font/FontCache.h"

#include <algorithm>

#include "engine/core/BasicLink.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontCacheEntry.h"
#include "engine/render/font/FontQuad2.h"

namespace {

std::int32_t fontScale() { return vek != nullptr && vek->hq2x_font > 0 ? vek->hq2x_font : 1; }

std::int32_t currentFrame() { return vek != nullptr ? vek->frameNumber : 0; }

// Written with the default when missing; a value below 1 would let one add
// reclaim the head it has just rendered, so it is clamped to 1.
std::int32_t readTtlSetting() {
    MemoryIniFile* file = vek != nullptr ? vek->settings : nullptr;
    if (file == nullptr)
        return 2;
    const VString section = U"FontCache";
    const VString key = U"cacheTTLframes";
    if (!file->hasKey(section, key))
        file->setInt(section, key, 2);
    return std::max(1, parseInt(file->getString(section, key)));
}

} // namespace

// The height must be above zero, as rowsPerPage() divides by it. A font scale of 2 gives pages of
// 512.
FontCache::FontCache(std::int32_t height, std::uint8_t clearToWhite, const VString& cacheName)
    : pageSize(256 * fontScale()), scale(fontScale()), name(cacheName), entryHeight(height),
      bClearToWhite(clearToWhite), cacheTTLframes(readTtlSetting()) {}

FontCache::~FontCache() {
    // Every entry before any page: entries hold quads on the pages.
    for (VekBase& entries : entryLists)
        while (entries.lastChild != nullptr)
            delete static_cast<FontCacheEntry*>(entries.lastChild);
    destroyAll();
}

ClassInfo& FontCache::staticClassInfo() {
    // No maker function is registered; the constructor needs arguments.
    static ClassInfo record(classNameHash(U"FontCache"), U"FontCache", &VekBase::staticClassInfo(),
                            sizeof(FontCache), nullptr);
    return record;
}

ClassInfo* FontCache::classInfo() const { return &staticClassInfo(); }

// Estimates a character as about as wide as the row is high. A page of 256 with rows of 16 has 16
// rows: up to 4 characters go to level 2 (64 wide), up to 8 to level 1 (128 wide), longer texts to
// level 0.
std::int32_t FontCache::levelFor(std::size_t n) const {
    const std::size_t rows = static_cast<std::size_t>(std::max(0, rowsPerPage()));
    if (n <= rows / 4)
        return 2;
    if (n <= rows / 2)
        return 1;
    return 0;
}

FontCacheEntry* FontCache::find(const VString& text) {
    for (ChildIterator it(&entryLists[levelFor(text.size())], 0); it.next();) {
        auto* e = static_cast<FontCacheEntry*>(it.current);
        if (e->text != text)
            continue;
        VEK_ASSERT(e->bHead != 0);
        return e;
    }
    return nullptr;
}

FontCacheEntry* FontCache::reclaimable(std::int32_t level) {
    const std::int32_t now = currentFrame();
    for (ChildIterator it(&entryLists[level], 0); it.next();) {
        auto* e = static_cast<FontCacheEntry*>(it.current);
        // Only heads are offered, so a chain is not cut in its middle. With a TTL of 2, a row last
        // used in frame 10 can be taken from frame 12 on.
        if (e->bHead != 0 && e->lastUsedFrame + cacheTTLframes <= now)
            return e;
    }
    return nullptr;
}

// Returns null for an empty text. The level is chosen anew for each remainder, so the tail of a
// long text can land on a narrower page.
FontCacheEntry* FontCache::add(FontQuad2& font, const VString& text) {
    FontCacheEntry* head = nullptr;
    FontCacheEntry* previous = nullptr;
    VString rest = text;
    while (!rest.empty()) {
        const std::int32_t level = levelFor(rest.size());
        FontCacheEntry* e = reclaimable(level);
        if (e != nullptr)
            e->release(bClearToWhite);
        else
            e = newPage(level);
        if (previous != nullptr) {
            previous->pNext = e;
            e->bHead = 0;
        }
        if (head == nullptr) {
            head = e;
            // The head keeps the full text, not just its own piece, because find() compares
            // against it.
            e->text = rest;
        }
        // render() reports how many characters it placed; the loop ends only if that is at least 1
        // each time.
        const std::int32_t n = e->render(rest, font);
        rest.erase(0, static_cast<std::size_t>(n));
        previous = e;
    }
    return head;
}

FontCacheEntry* FontCache::newPage(std::int32_t level) {
    VEK_ASSERT(level >= 0 && level < kLevels);
    const std::int32_t rows = rowsPerPage();
    const std::int32_t width = pageSize / (1 << level);
    const std::uint32_t kind =
        pageSize > 256 * scale ? (Texture::kKeepImage | Texture::kLargeLimit) : Texture::kKeepImage;
    auto* page = new Texture(width, pageSize, scale, kind);
    // The count is read before the page is added, so numbering starts at 0.
    page->name = format(U"FontCacheTex^^[^]", name, format(U"{^}", level), pageLists[level].childCount);
    pageLists[level].addChild(page);
    MemoryImageFile* image = page->getImage();
    image->fillRect(nullptr, clearColour(bClearToWhite));
    page->uploadRect(*image);

    FontCacheEntry* first = nullptr;
    // With a page of 256 and a height of 20, 12 rows fit and the last 16 pixels stay unused.
    for (std::int32_t r = 0; r < rows; ++r) {
        auto* e = new FontCacheEntry;
        e->id = FontCacheEntry::nextId();
        e->rect = IntRect(0, r * entryHeight, width, (r + 1) * entryHeight);
        e->scale = scale;
        e->pQuad = new Quad;
        e->pQuad->texture = page;
        e->pQuad->sizeFromTexture();
        e->pQuad->setPixelRect(e->rect);
        entryLists[level].addChild(e);
        if (first == nullptr)
            first = e;
    }
    // A font taller than a page leaves no row to draw into.
    VEK_ASSERT(first != nullptr);
    return first;
}

// Entries go before the pages their quads point to. Both loops rely on a deleted child leaving its
// parent's list.
void FontCache::destroyAll() {
    for (int level = 0; level < kLevels; ++level) {
        while (entryLists[level].lastChild != nullptr)
            delete static_cast<FontCacheEntry*>(entryLists[level].lastChild);
        while (pageLists[level].lastChild != nullptr)
            delete static_cast<Texture*>(pageLists[level].lastChild);
    }
}

// Nothing is rebuilt on the way back up, since add() opens pages on demand.
void FontCache::presentationChanged(std::int32_t from, std::int32_t to) {
    if (from == 2 && to == 1)
        destroyAll();
}

void FontCache::purge() { destroyAll(); }
