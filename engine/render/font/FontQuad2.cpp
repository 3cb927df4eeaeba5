/*
 * Turns code points into glyph quads and strings into quad soups. getGlyph() looks in the glyph
 * table and, on a miss, lets the providers draw onto the glyph cache's pages; measuring, layout
 * and the string cache all build on it. layoutText() then places either one quad per glyph or one
 * quad per string-cache entry. The table only borrows its quads from the pages, so both have to be
 * dropped together. Providers must be added before init(), which needs them to measure the font.
 */
#include "engine/render/font/FontQuad2.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BasicLink.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Quad.h"
#include "engine/render/QuadSoup.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontCache.h"
#include "engine/render/font/FontCacheEntry.h"
#include "engine/render/font/FontQuad2GlyphCache.h"
#include "engine/render/font/FontQuad2ProviderGDI.h"
#include "engine/render/font/FontQuad2ProviderNull.h"
#include "engine/render/font/FontQuad2ProviderTexture.h"
#include "engine/render/font/FontQuad2ProviderTruetype.h"
#include "engine/render/font/TextLabel.h"

namespace {

// Vek::log puts the message into the toolkit's "^(): ^" line itself.
void logLine(const VString& message) { Vek::log(message); }

std::int32_t scaleFactor() { return vek != nullptr && vek->hq2x_font > 0 ? vek->hq2x_font : 1; }

} // namespace

FontQuad2::FontQuad2(const VString& fontName) : name(fontName) {}

FontQuad2::~FontQuad2() {
    // The table's quads go with the glyph pages here. That is harmless to the rest, since the
    // counts and clearGlyphTable() look only at the table's own arrays and not at the quads.
    delete pGlyphCache;
    pGlyphCache = nullptr;
    delete pFontCache;
    pFontCache = nullptr;
    logLine(format(U"Planes used: ^ high, ^ med.", planesInUse(), blocksInUse()));
    clearGlyphTable();
}

ClassInfo& FontQuad2::staticClassInfo() {
    static ClassInfo record(classNameHash(U"FontQuad2"), U"FontQuad2", &VekBase::staticClassInfo(),
                            sizeof(FontQuad2), nullptr);
    return record;
}

ClassInfo* FontQuad2::classInfo() const { return &staticClassInfo(); }

void FontQuad2::addProviderTruetype(MemoryFile* fileTTF, std::int32_t fontPixelSize, std::int32_t extraAdvance,
                                    float scaleX, float scaleY) {
    providers.appendChild(new FontQuad2ProviderTruetype(outlineRadius, outlineStyle, extraAdvance, bShading, fileTTF,
                                                        fontPixelSize, scaleX, scaleY));
}

void FontQuad2::addProviderGDI(std::int32_t fontPixelSize, std::int32_t extraAdvance) {
    providers.appendChild(
        new FontQuad2ProviderGDI(outlineRadius, outlineStyle, extraAdvance, bShading, fontPixelSize, U"Arial"));
}

void FontQuad2::addProviderTexture(const VString& baseName) {
    ResourceManager& resources = *vek->resourceManager;
    // Pages are numbered from 1 without gaps: if 1, 2 and 4 exist, the search ends at 3 and the
    // last one is not added. A page without its charmap fails the assertion.
    for (std::int32_t i = 1;; ++i) {
        const VString page = format(U"^^", baseName, i);
        if (resources.byName.count(page) == 0)
            return;
        auto* charmap = dynamic_cast<MemoryFile*>(resources.find(page + U".charmap", true));
        auto* texture = dynamic_cast<Texture*>(resources.find(page, true));
        VEK_ASSERT(charmap != nullptr && texture != nullptr);
        providers.appendChild(new FontQuad2ProviderTexture(outlineRadius, outlineStyle, texture, charmap));
    }
}

void FontQuad2::init() {
    VEK_ASSERT(providers.firstChild != nullptr);
    VEK_ASSERT(outlineRadius == 0 || (outlineRadius > 0 && outlineStyle != 0));
    // Has to be the last provider, as it stands in for code points that the others decline.
    providers.appendChild(new FontQuad2ProviderNull);
    const std::int32_t f = scaleFactor();
    pGlyphCache = new FontQuad2GlyphCache(256 * f, name, bClearToWhite);
    // Measuring rasterises glyphs, so the glyph cache must exist by now; the string cache in turn
    // needs the height found here.
    measureMetrics();
    // One row of the string cache holds one line of text plus a pixel.
    pFontCache = new FontCache(f * height + 1, bClearToWhite, format(U"^^px", name, height));
    // The digits are already in the table from measureMetrics(), drawn while maxDigitWidth was 0,
    // so these are their natural advances.
    for (char32_t c = U'0'; c <= U'9'; ++c)
        maxDigitWidth = std::max(maxDigitWidth, getGlyph(c).advance);
    logLine(format(U"Raw metrics for font '^': height=^, ascender=^, descender=^, maxDigitWidth=^", name, height,
                   ascender, descender, maxDigitWidth));
    // Fetched again on first use, now with the tabular digit adjustment.
    clearGlyphTable();
}

void FontQuad2::measureMetrics() {
    for (std::uint32_t c = 32; c <= 127; ++c) {
        // Code 127 is a control character, so its turn goes to U+00C5, a capital with a ring
        // above, which makes room for accents over capitals.
        const FontQuad2Glyph& g = getGlyph(c == 127 ? 0xC5u : c);
        const float h = g.skin->height;
        const float oy = g.skin->origin.y;
        // Top and bottom edges relative to the baseline, rounded outwards. A glyph 19 high with
        // origin.y = -4 spans 13.5 to -5.5, giving ascender 14 and descender -6.
        ascender = std::max(ascender, static_cast<std::int32_t>(std::ceil(h * 0.5f - oy)));
        descender = std::min(descender, static_cast<std::int32_t>(std::floor(-oy - h * 0.5f)));
    }
    // Rounds an odd sum up to an even height: 14 and -5 give 20, and so do 14 and -6.
    height = (std::abs(ascender) + std::abs(descender) + 1) & ~1;
}

FontQuad2Glyph& FontQuad2::entryOf(std::uint32_t c) {
    // Bits 16 to 19 choose the plane, bits 8 to 15 the block and the low byte the entry: 0x1F600
    // is plane 1, block 0xF6, entry 0. Planes and blocks are created zeroed on first use and do
    // not move, so a returned reference holds until the table is cleared.
    FontQuad2Glyph**& plane = glyphPlanes[(c >> 16) & 15];
    if (plane == nullptr)
        plane = new FontQuad2Glyph* [kBlockSize] {};
    FontQuad2Glyph*& block = plane[(c >> 8) & 255];
    if (block == nullptr)
        block = new FontQuad2Glyph[kBlockSize]{};
    return block[c & 255];
}

void FontQuad2::askProviders(std::uint32_t c, FontQuad2Glyph& entry) {
    for (ChildIterator it(&providers, 0); it.next();) {
        auto* provider = static_cast<FontQuad2Provider*>(it.current);
        if (!provider->rasteriseGlyph(c, entry, pGlyphCache, fillColor, outlineColor))
            continue;
        // Centres a digit in the widest digit's advance. With maxDigitWidth 10 and advance 7 the
        // shift is 1; lowering origin.x by 1 moves the quad right by 1, and the advance becomes
        // 10. This runs once per rasterised glyph, so the shift cannot add up.
        if (bTabularDigits != 0 && maxDigitWidth >= 1 && c >= U'0' && c <= U'9') {
            const std::int32_t shift = (maxDigitWidth - entry.advance) / 2;
            entry.skin->origin.x -= static_cast<float>(shift);
            entry.advance = maxDigitWidth;
        }
        return;
    }
}

FontQuad2Glyph& FontQuad2::getGlyph(std::uint32_t c) {
    FontQuad2Glyph& entry = entryOf(c);
    // A null skin marks an entry that has not been rasterised yet.
    if (entry.skin != nullptr)
        return entry;
    askProviders(c, entry);
    VEK_ASSERT(entry.skin != nullptr);
    return entry;
}

TextSize FontQuad2::measure(const VString& text, std::int32_t* limit) {
    TextSize size{0, height};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::int32_t next = size.width + getGlyph(text[i]).advance;
        // A text that ends exactly on the limit still fits: advances of 6, 6 and 6 with a limit of
        // 12 give width 12 and store 2. The limit goes in as a width and comes out as a character
        // count.
        if (limit != nullptr && next > *limit) {
            *limit = static_cast<std::int32_t>(i);
            return size;
        }
        size.width = next;
    }
    if (limit != nullptr)
        *limit = static_cast<std::int32_t>(text.size());
    return size;
}

bool FontQuad2::useStringCache(const VString& text, std::uint32_t flags) const {
    // Strings of up to three characters are shown as single glyphs.
    return pFontCache != nullptr && bUseFontCache != 0 && vek->graphics != nullptr &&
           vek->graphics->bEnableFontCache != 0 && (flags & kNoStringCache) == 0 && text.size() > 3;
}

FontCacheEntry* FontQuad2::layoutText(QuadSoup& soup, const VString& text, std::uint32_t flags, TextSize* sizeOut) {
    // An empty text gives an empty soup and does not write sizeOut.
    if (text.empty()) {
        soup.reset(0);
        soup.finish();
        return nullptr;
    }
    // The width is summed from the glyph advances on both paths, so alignment does not depend on
    // whether the string cache is used.
    std::int32_t width = 0;
    for (char32_t c : text)
        width += getGlyph(c).advance;
    FontCacheEntry* head = nullptr;
    if (useStringCache(text, flags)) {
        head = getCachedText(text);
        // The soup is told its number of quads before the first one is added, hence the extra walk
        // along the chain.
        std::int32_t entries = 0;
        for (FontCacheEntry* e = head; e != nullptr; e = e->pNext)
            ++entries;
        soup.reset(entries);
        Vec3f pen{0.0f, 0.0f, 0.0f};
        for (FontCacheEntry* e = head; e != nullptr; e = e->pNext) {
            soup.addQuad(e->pQuad, pen);
            pen.x += e->width;
        }
    } else {
        soup.reset(static_cast<std::int32_t>(text.size()));
        Vec3f pen{0.0f, 0.0f, 0.0f};
        for (char32_t c : text) {
            const FontQuad2Glyph& g = getGlyph(c);
            soup.addQuad(g.skin, pen);
            pen.x += static_cast<float>(g.advance);
        }
    }
    soup.finish();
    // kLeft and kBaseline need no code, since the origin starts at the left end of the baseline.
    // With ascender 14, descender -6 and height 20, kTop gives y = 14, kMiddle 4 and kBottom -6.
    Vec3f origin{0.0f, 0.0f, 0.0f};
    if ((flags & kRight) != 0)
        origin.x += static_cast<float>(width);
    if ((flags & kCentre) != 0)
        origin.x += static_cast<float>(width / 2);
    if ((flags & kTop) != 0)
        origin.y += static_cast<float>(ascender);
    if ((flags & kMiddle) != 0)
        origin.y += static_cast<float>(ascender - height / 2);
    if ((flags & kBottom) != 0)
        origin.y += static_cast<float>(descender);
    soup.origin = origin;
    if (sizeOut != nullptr)
        *sizeOut = TextSize{width, height};
    return head;
}

FontCacheEntry* FontQuad2::getCachedText(const VString& text) {
    if (text.empty() || pFontCache == nullptr)
        return nullptr;
    if (FontCacheEntry* head = pFontCache->find(text))
        return head;
    return pFontCache->add(*this, text);
}

void FontQuad2::drawText(Renderable& renderable, std::uint32_t flags, const VString& text) {
    if (text.empty())
        return;
    // The label lives for this call only. It sits at zero under the renderable's world matrix,
    // which must therefore be up to date.
    TextLabel label(0.0f, 0.0f, 0.0f, this, renderable.color, flags, text);
    label.parentMatrix = renderable.worldMatrix;
    label.noBounds = 1;
    label.updateTransform();
    label.draw();
}

void FontQuad2::drawTextAt(const Vec3f& position, VColor colour, std::uint32_t flags, const VString& text) {
    Renderable place;
    place.position = position;
    // drawText() reads the world matrix, so it has to be computed from the position first.
    place.updateTransform();
    place.color = colour;
    drawText(place, flags, text);
}

void FontQuad2::presentationChanged(std::int32_t from, std::int32_t to) {
    // The glyph cache destroys its pages on the same change, which would leave the table's skins
    // dangling.
    if (from == 2 && to == 1)
        clearGlyphTable();
}

void FontQuad2::purge() { clearGlyphTable(); }

std::int32_t FontQuad2::planesInUse() const {
    return static_cast<std::int32_t>(
        std::count_if(std::begin(glyphPlanes), std::end(glyphPlanes), [](auto* p) { return p != nullptr; }));
}

std::int32_t FontQuad2::blocksInUse() const {
    std::int32_t blocks = 0;
    for (FontQuad2Glyph** plane : glyphPlanes) {
        if (plane == nullptr)
            continue;
        for (int b = 0; b < kBlockSize; ++b)
            blocks += plane[b] != nullptr ? 1 : 0;
    }
    return blocks;
}

// Frees the arrays but not the quads, and invalidates references obtained from getGlyph(). The
// next lookup builds the planes and blocks anew.
void FontQuad2::clearGlyphTable() {
    for (FontQuad2Glyph**& plane : glyphPlanes) {
        if (plane == nullptr)
            continue;
        for (int b = 0; b < kBlockSize; ++b)
            delete[] plane[b];
        delete[] plane;
        plane = nullptr;
    }
}
