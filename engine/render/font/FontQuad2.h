#pragma once
// A font maps code points to glyphs and strings to rows of textured quads.
// Rasterising is left to its glyph providers: a code point seen for the first
// time goes to each provider in the order added until one takes it, and the
// result (a quad on a glyph page plus an advance) is kept in a three-level
// table by code point. So each code point is rasterised once, until the table
// is dropped (device release, purge).
//
// Use: construct, set the option members, add the providers, init(), then
// measure, lay out and draw. All metrics are in output units (one pixel of
// the logical screen); glyph pages hold hq2x_font page pixels per unit.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"
#include "engine/render/font/FontQuad2Glyph.h"

class FontCache;
class FontCacheEntry;
class FontQuad2GlyphCache;
class MemoryFile;
class QuadSoup;
class Renderable;
struct Vec3f;

struct TextSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class FontQuad2 : public VekBase {
public:
    // Text flags: where the origin of a laid-out text lies (several add up).
    static constexpr std::uint32_t kLeft = 1;
    static constexpr std::uint32_t kCentre = 2;
    static constexpr std::uint32_t kRight = 4;
    static constexpr std::uint32_t kTop = 8;
    static constexpr std::uint32_t kMiddle = 16;
    static constexpr std::uint32_t kBottom = 32;
    static constexpr std::uint32_t kBaseline = 64;
    static constexpr std::uint32_t kNoStringCache = 128;

    static constexpr int kPlanes = 16;
    static constexpr int kBlockSize = 256;

    explicit FontQuad2(const VString& name);
    ~FontQuad2() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // The outline radius, outline style and shading are copied into each
    // provider as it is added: set them first.
    void addProviderTruetype(MemoryFile* fileTTF, std::int32_t fontPixelSize, std::int32_t extraAdvance,
                             float scaleX, float scaleY);
    void addProviderGDI(std::int32_t fontPixelSize, std::int32_t extraAdvance);
    // One texture provider per page "<base>1", "<base>2", ... that the
    // resource manager knows, each with its "<page>.charmap".
    void addProviderTexture(const VString& baseName);
    // Appends the null provider, creates the caches and measures the font.
    void init();

    // The code point's entry, rasterised on first use; its skin is never null.
    FontQuad2Glyph& getGlyph(std::uint32_t c);
    // Sum of the advances; with a limit, stops before the first character
    // that would pass it and stores how many characters fit.
    TextSize measure(const VString& text, std::int32_t* limit = nullptr);
    // Fills the soup with the text's quads, origin placed by the flags.
    // Returns the head of the string-cache chain shown, or null for glyphs.
    FontCacheEntry* layoutText(QuadSoup& soup, const VString& text, std::uint32_t flags, TextSize* sizeOut);
    FontCacheEntry* getCachedText(const VString& text);
    // One-off drawing at a renderable's place, in its colour.
    void drawText(Renderable& renderable, std::uint32_t flags, const VString& text);
    void drawTextAt(const Vec3f& position, VColor colour, std::uint32_t flags, const VString& text);

    void presentationChanged(std::int32_t from, std::int32_t to) override;
    void purge() override;

    // Planes and blocks of the glyph table that exist now.
    std::int32_t planesInUse() const;
    std::int32_t blocksInUse() const;

    std::int32_t height = 0;
    std::int32_t ascender = -99999;
    std::int32_t descender = 99999;
    VColor fillColor{255, 255, 255, 255};
    VColor outlineColor{0, 0, 0, 255};
    std::int32_t outlineRadius = 0;
    std::int32_t outlineStyle = 0;
    std::uint8_t bShading = 0;
    std::uint8_t bUseFontCache = 1;
    std::uint8_t bClearToWhite = 0;
    std::uint8_t bTabularDigits = 0;
    FontCache* pFontCache = nullptr;
    VString name;
    FontQuad2Glyph** glyphPlanes[kPlanes] = {};
    std::int32_t maxDigitWidth = 0;
    VekBase providers;
    FontQuad2GlyphCache* pGlyphCache = nullptr;

private:
    FontQuad2Glyph& entryOf(std::uint32_t c);
    void askProviders(std::uint32_t c, FontQuad2Glyph& entry);
    void measureMetrics();
    bool useStringCache(const VString& text, std::uint32_t flags) const;
    void clearGlyphTable();
};
