/*
 * Composes a run of glyphs into one strip of a page image, so that the run can be shown as a
 * single quad. render() blits the font's glyphs side by side, points the entry's quad at the
 * covered part and uploads the strip; the count it returns tells where the text for a following
 * entry starts. release() blanks the strip and takes a new id, so an id remembered from before no
 * longer matches.
 */
#include "engine/render/font/FontCacheEntry.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontCache.h"
#include "engine/render/font/FontQuad2.h"

namespace {

std::uint32_t idCounter = 0;

std::int32_t entryFrameNow() { return vek != nullptr ? vek->frameNumber : 0; }

} // namespace

FontCacheEntry::~FontCacheEntry() {
    delete pQuad;
    pQuad = nullptr;
}

ClassInfo& FontCacheEntry::staticClassInfo() {
    static ClassInfo record(classNameHash(U"FontCacheEntry"), U"FontCacheEntry", &VekBase::staticClassInfo(),
                            sizeof(FontCacheEntry), nullptr);
    return record;
}

ClassInfo* FontCacheEntry::classInfo() const { return &staticClassInfo(); }

std::uint32_t FontCacheEntry::nextId() { return idCounter++; }

void FontCacheEntry::release(std::uint8_t clearToWhite) {
    // Only the image is cleared: the GPU copy is replaced by the next render.
    if (pQuad != nullptr && pQuad->texture != nullptr) {
        if (MemoryImageFile* image = pQuad->texture->getImage())
            image->fillRect(&rect, FontCache::clearColour(clearToWhite));
    }
    text.clear();
    id = nextId();
    bHead = 1;
    lastUsedFrame = -999;
    // The call recurses along the chain, and each link is cut once the entry behind it is
    // released, so the freed entries no longer refer to each other.
    if (pNext != nullptr) {
        pNext->release(clearToWhite);
        pNext = nullptr;
    }
}

std::int32_t FontCacheEntry::render(const VString& s, FontQuad2& font) {
    lastUsedFrame = entryFrameNow();
    const std::int32_t f = scale;
    const std::int32_t inner = rect.left + f;
    const float limit = static_cast<float>(rect.right - f);
    const std::int32_t top = rect.top;
    Texture* page = pQuad->texture;
    MemoryImageFile* target = page->getImage();
    VEK_ASSERT(target != nullptr);
    // Keeps glyph pixels f page pixels away from the row's left and right ends.
    const IntRect clip(inner, top, rect.right - f, rect.bottom);

    float pen = static_cast<float>(inner);
    float lead = 0.0f;
    float lastOverhang = 0.0f;
    std::int32_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const FontQuad2Glyph& g = font.getGlyph(s[i]);
        const Quad& skin = *g.skin;
        const float a = static_cast<float>(g.advance * f);
        const float w = skin.width;
        const float h = skin.height;
        // xo is where the glyph's ink starts relative to the pen, and o is how far it reaches past
        // the advance, both in page pixels.
        const float xo = (-w / 2.0f - skin.origin.x) * static_cast<float>(f);
        const float o = static_cast<float>(f) * w + xo - a;
        // A glyph reaching left of its pen would be cut off at the row's
        // edge: move the first one right so its ink starts inside the row.
        if (i == 0 && xo < 0.0f) {
            lead = xo;
            pen = std::trunc(pen + std::fabs(xo));
        }
        // The advance cancels out here, leaving the right edge of the ink: with f = 1, advance 8,
        // width 10 and xo = -1 it lies 9 after the pen. At least one glyph must fit, otherwise the
        // row would make no progress through the text.
        if ((pen + a) + o >= limit) {
            VEK_ASSERT(count > 0);
            break;
        }
        MemoryImageFile* source = skin.texture != nullptr ? skin.texture->getImage() : nullptr;
        if (source != nullptr) {
            const std::pair<std::int32_t, std::int32_t> at{
                static_cast<std::int32_t>(pen + xo),
                static_cast<std::int32_t>((static_cast<float>(font.ascender) - (h / 2.0f - skin.origin.y)) *
                                          static_cast<float>(f)) +
                    top};
            target->blit(*source, &skin.pixelRect, &at, &clip);
        }
        ++count;
        pen += a;
        lastOverhang = o;
    }

    // The shift given to the first glyph is no part of the text's width: with f = 1, lead = -2 and
    // the pen 32 past inner, the width is 30.
    width = (pen - static_cast<float>(inner) + std::min(lead, 0.0f)) / static_cast<float>(f);
    pQuad->setPixelRect(IntRect(inner, top, static_cast<std::int32_t>(pen + lastOverhang), top + font.height * f));
    // Places the quad's left edge at lead / f and its top edge at the ascender, relative to the
    // pen, just where the single glyphs would have been.
    pQuad->origin = Vec3f{-pQuad->width / 2.0f - lead / static_cast<float>(f),
                          pQuad->height / 2.0f - static_cast<float>(font.ascender), 0.0f};
    page->uploadRect(*target, &rect);
    return count;
}
