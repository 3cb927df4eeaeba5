/*
 * Checks the cache that keeps rendered texts as rows on texture pages, and the labels and layout
 * that draw from it. A text picks one of three page widths by its length, takes a free row there,
 * or reuses the row that already holds it; a text too wide for one row continues in a chain of
 * rows. Rows are reclaimed by frame number, so the tests set the engine's frame counter by hand. A
 * label that holds a row keeps it alive by drawing, and uses the row's id to notice that it was
 * given away.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/BasicLink.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/font/FontCache.h"
#include "engine/render/font/FontCacheEntry.h"
#include "engine/render/font/FontQuad2GlyphCache.h"
#include "engine/render/font/TextLabel.h"
#include "tests/render/FontTestFixture.h"

namespace rendertest {
namespace {

class FontCacheTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        // A fixed start for the expiry sums. It also lies far past -999, the last use noted on a
        // free row, so fresh rows count as expired.
        vek->frameNumber = 100;
    }

    // The index runs through the rows of all pages of a level, in the order in which they were
    // cut.
    static FontCacheEntry* entryAt(FontCache& cache, int level, int index) {
        return static_cast<FontCacheEntry*>(cache.entryLists[level].childAt(index));
    }

    static int chainLength(const FontCacheEntry* head) {
        int n = 0;
        for (; head != nullptr; head = head->pNext)
            ++n;
        return n;
    }

    // A text of n characters that lands on the given level of the cache.
    static VString textOfLevel(const FontCache& cache, int level, char32_t c = U'a') {
        // The longest text of levels 2 and 1, and the shortest of level 0. With 12 rows per page
        // that is 12 / 4 = 3, 12 / 2 = 6 and 6 + 1 = 7 characters. The limits depend on the row
        // count, so they are derived from the cache, not written down.
        const int rows = cache.pageSize / cache.entryHeight;
        const int n = level == 2 ? rows / 4 : level == 1 ? rows / 2 : rows / 2 + 1;
        return VString(static_cast<std::size_t>(n), c);
    }
};

TEST_F(FontCacheTest, FontCreatesItsCacheWithRowsOfOneLine) {
    // At twice the scale the page side and the font's part of the row height double, but the extra
    // pixel line per row stays at one and the name keeps the unscaled height.
    for (int f : {1, 2}) {
        FontQuad2& font = systemFont(f);
        ASSERT_NE(font.pFontCache, nullptr);
        FontCache& cache = *font.pFontCache;
        EXPECT_EQ(cache.pageSize, 256 * f);
        EXPECT_EQ(cache.scale, f);
        EXPECT_EQ(cache.entryHeight, f * font.height + 1);
        EXPECT_EQ(cache.name, format(U"[test]^px", font.height));
        EXPECT_EQ(cache.cacheTTLframes, 2);
        for (int level = 0; level < FontCache::kLevels; ++level)
            EXPECT_EQ(cache.pageLists[level].childCount, 0) << "pages come on demand";
    }
    for (ClassInfo* record : {&FontCache::staticClassInfo(), &FontCacheEntry::staticClassInfo()}) {
        EXPECT_EQ(record->parent, &VekBase::staticClassInfo());
        EXPECT_EQ(record->factory, nullptr);
        EXPECT_EQ(record->nameHash, classNameHash(record->name.c_str()));
    }
    EXPECT_EQ(FontCache::staticClassInfo().name, U"FontCache");
    EXPECT_EQ(FontCacheEntry::staticClassInfo().name, U"FontCacheEntry");
    FontCacheEntry entry;
    EXPECT_EQ(entry.classInfo(), &FontCacheEntry::staticClassInfo());
}

TEST_F(FontCacheTest, TimeToLiveSettingIsWrittenWhenMissingAndClampedToOne) {
    // The fixture's settings lack the key: the cache writes the default.
    systemFont();
    EXPECT_EQ(settings->getString(U"FontCache", U"cacheTTLframes"), U"2");
    struct Case {
        const char32_t* value;
        int expected;
    } cases[] = {{U"7", 7}, {U"1", 1}, {U"0", 1}, {U"-5", 1}, {U"junk", 1}};
    // The setting is read when a cache is made, so a new one is built per case. Zero, negative and
    // unreadable values all end at 1.
    for (const Case& c : cases) {
        settings->setString(U"FontCache", U"cacheTTLframes", c.value);
        FontCache cache(13, 0, U"x");
        EXPECT_EQ(cache.cacheTTLframes, c.expected);
    }
}

TEST_F(FontCacheTest, LevelFollowsTheLengthAndPagesAreNamedAndCut) {
    FontQuad2& font = systemFont();
    FontCache& cache = *font.pFontCache;
    // The example numbers: 21-pixel rows give 12 rows per page.
    FontCache example(21, 0, U"e");
    // 256 / 21 gives 12 rows. Up to 12 / 4 = 3 characters go to the narrowest pages, up to 12 / 2
    // = 6 to the middle ones, and longer texts to the full width.
    EXPECT_EQ(example.levelFor(3), 2);
    EXPECT_EQ(example.levelFor(4), 1);
    EXPECT_EQ(example.levelFor(6), 1);
    EXPECT_EQ(example.levelFor(7), 0);

    const int rows = cache.pageSize / cache.entryHeight;
    for (int level : {2, 1, 0}) {
        FontCacheEntry* head = font.getCachedText(textOfLevel(cache, level));
        ASSERT_EQ(cache.pageLists[level].childCount, 1) << level;
        auto* page = static_cast<Texture*>(cache.pageLists[level].firstChild);
        EXPECT_EQ(page->name, format(U"FontCacheTex^{^}[0]", cache.name, level));
        // A page is cut into all its rows at once, though just the first has been given out.
        EXPECT_EQ(cache.entryLists[level].childCount, rows);
        EXPECT_EQ(head, entryAt(cache, level, 0));
        // Widths of 256, 128 and 64 pixels for levels 0, 1 and 2.
        const int width = 256 >> level;
        for (int r = 0; r < rows; ++r) {
            FontCacheEntry* e = entryAt(cache, level, r);
            EXPECT_EQ(e->rect, IntRect(0, r * cache.entryHeight, width, (r + 1) * cache.entryHeight));
            EXPECT_EQ(e->pQuad->texture, page);
            EXPECT_EQ(e->scale, 1);
        }
        // An unused row counts as the head of an empty chain that was last used long ago, so the
        // search for a free row needs no special case.
        EXPECT_EQ(entryAt(cache, level, 1)->lastUsedFrame, -999);
        EXPECT_EQ(entryAt(cache, level, 1)->bHead, 1);
    }
    // A second page of a level counts on from the first.
    for (int r = 0; r < rows; ++r)
        font.getCachedText(textOfLevel(cache, 1, U'A' + r));
    // The first text of this level and a page's worth of further ones are all alive in the same
    // frame, which is one row more than a page holds.
    ASSERT_EQ(cache.pageLists[1].childCount, 2);
    EXPECT_EQ(static_cast<Texture*>(cache.pageLists[1].lastChild)->name,
              format(U"FontCacheTex^{1}[1]", cache.name));
}

TEST_F(FontCacheTest, FoundTextsAreReusedAndNewTextsGetTheNextFreeRow) {
    FontQuad2& font = systemFont();
    FontCache& cache = *font.pFontCache;
    EXPECT_EQ(font.getCachedText(U""), nullptr);
    FontCacheEntry* hello = font.getCachedText(U"Hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text, U"Hello");
    EXPECT_EQ(hello->bHead, 1);
    EXPECT_EQ(hello->lastUsedFrame, 100);
    EXPECT_EQ(hello->pNext, nullptr);
    EXPECT_NEAR(hello->width, font.measure(U"Hello").width, 1.0f);
    // The id changes when a row is rendered anew. It therefore tells apart two uses of the same
    // entry, which the pointer cannot.
    const std::uint32_t id = hello->id;
    EXPECT_EQ(cache.find(U"Hello"), hello);
    EXPECT_EQ(cache.find(U"Hell"), nullptr);
    // Same length as the stored text, with a difference in the last character alone.
    EXPECT_EQ(cache.find(U"Hellp"), nullptr);

    vek->frameNumber = 101;
    EXPECT_EQ(font.getCachedText(U"Hello"), hello);
    EXPECT_EQ(hello->id, id) << "a found text is not rendered again";
    FontCacheEntry* world = font.getCachedText(U"World");
    EXPECT_NE(world, hello);
    // The first row is still in use, so the new text of equal length gets the second row of that
    // level.
    EXPECT_EQ(world, entryAt(cache, cache.levelFor(5), 1));
    EXPECT_NE(world->id, id);
}

TEST_F(FontCacheTest, ChainsExpireAfterTheirTimeToLive) {
    FontQuad2& font = systemFont();
    FontCache& cache = *font.pFontCache;
    // The three texts of four characters share this level and so compete for the same rows.
    const int level = cache.levelFor(4);
    FontCacheEntry* first = font.getCachedText(U"aaaa");
    const std::uint32_t id = first->id;
    // Frame 101: still alive, the next text takes the next row.
    vek->frameNumber = 101;
    EXPECT_EQ(font.getCachedText(U"bbbb"), entryAt(cache, level, 1));
    EXPECT_EQ(first->text, U"aaaa");
    // Frame 102: 100 + 2 is past, the first row goes to the new text.
    vek->frameNumber = 102;
    EXPECT_EQ(font.getCachedText(U"cccc"), first);
    EXPECT_EQ(first->text, U"cccc");
    EXPECT_NE(first->id, id);
    EXPECT_EQ(cache.find(U"aaaa"), nullptr);

    // Kept alive by a use every frame: never reclaimed.
    for (int frame = 103; frame < 110; ++frame) {
        vek->frameNumber = frame;
        // Stands in for a label, whose draw stamps the row in the same way. It comes before the
        // request, while the stamp still protects the row.
        first->lastUsedFrame = frame;
        font.getCachedText(format(U"x^yz", frame));
        EXPECT_EQ(first->text, U"cccc");
    }
}

TEST_F(FontCacheTest, LongTextsBecomeChainsAndReleaseTakesTheWholeChain) {
    FontQuad2& font = systemFont();
    FontCache& cache = *font.pFontCache;
    const VString text(80, U'W');
    FontCacheEntry* head = font.getCachedText(text);
    ASSERT_GE(chainLength(head), 3);
    EXPECT_EQ(head->text, text);
    EXPECT_EQ(head->bHead, 1);
    EXPECT_EQ(head, entryAt(cache, 0, 0));
    float width = 0.0f;
    for (FontCacheEntry* e = head; e != nullptr; e = e->pNext) {
        // Continuation rows carry no text and no head mark, so a search finds the chain through
        // its head alone and a release starts there.
        if (e != head) {
            EXPECT_EQ(e->bHead, 0);
            EXPECT_TRUE(e->text.empty());
        }
        EXPECT_GT(e->width, 0.0f);
        EXPECT_LE(e->pQuad->pixelRect.right, e->rect.right);
        width += e->width;
    }
    // The pieces add up to the whole advance.
    EXPECT_NEAR(width, font.measure(text).width, 1.0f);
    // The last piece is short: it sits on a narrower page than the head.
    FontCacheEntry* last = head;
    while (last->pNext != nullptr)
        last = last->pNext;
    // The rest of the text is placed by its own length, so one chain can run over pages of
    // different widths.
    EXPECT_LT(last->rect.right, 256);
    EXPECT_EQ(cache.find(text), head);
    EXPECT_EQ(cache.find(VString(40, U'W')), nullptr) << "continuations carry no text";

    // Collected beforehand, because the release cuts the links that the walk would need.
    std::vector<FontCacheEntry*> chain;
    for (FontCacheEntry* e = head; e != nullptr; e = e->pNext)
        chain.push_back(e);
    head->release(0);
    for (FontCacheEntry* e : chain) {
        EXPECT_EQ(e->bHead, 1);
        EXPECT_EQ(e->pNext, nullptr);
        EXPECT_EQ(e->lastUsedFrame, -999);
        EXPECT_TRUE(e->text.empty());
    }
}

TEST_F(FontCacheTest, RenderedRowHoldsInkInsideItsMarginsAndReleaseClearsIt) {
    for (std::uint8_t white : {std::uint8_t(0), std::uint8_t(1)}) {
        FontQuad2& font = systemFont();
        // The font and its cache each have this flag; both are set so that the rendered row and
        // the cleared page use the same colour.
        font.bClearToWhite = white;
        font.pFontCache->bClearToWhite = white;
        FontCacheEntry* e = font.getCachedText(U"Ink!");
        MemoryImageFile& image = *e->pQuad->texture->getImage();
        // Clear means alpha 0 in both cases; the flag just decides whether the colour under it is
        // white or black.
        const std::uint32_t clear = white != 0 ? 0x00FFFFFFu : 0u;
        int ink = 0;
        for (int y = e->rect.top; y < e->rect.bottom; ++y) {
            for (int x = e->rect.left; x < e->rect.right; ++x) {
                const std::uint32_t p = image.row(y)[x];
                // One pixel column is left free at either end of the row.
                if (x < e->rect.left + 1 || x >= e->rect.right - 1) {
                    EXPECT_EQ(p, clear) << "the margin stays clear";
                }
                ink += (p >> 24) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(ink, 10);
        // The next row is untouched.
        EXPECT_EQ(image.row(e->rect.bottom)[5], clear);
        // The argument selects the clear colour, so it must match the flag set above for the
        // pixels to compare equal.
        e->release(white);
        for (int y = e->rect.top; y < e->rect.bottom; ++y)
            for (int x = e->rect.left; x < e->rect.right; ++x)
                ASSERT_EQ(image.row(y)[x], clear);
    }
}

TEST_F(FontCacheTest, DeviceReleaseAndPurgeDropEveryPage) {
    FontQuad2& font = systemFont();
    FontCache& cache = *font.pFontCache;
    font.getCachedText(U"Some text");
    font.getCachedText(VString(80, U'W'));
    // The entries go together with their pages. Entry pointers taken before this call must not be
    // used after it, which is why the text is requested again below.
    cache.presentationChanged(2, 1);
    for (int level = 0; level < FontCache::kLevels; ++level) {
        EXPECT_EQ(cache.entryLists[level].childCount, 0);
        EXPECT_EQ(cache.pageLists[level].childCount, 0);
    }
    EXPECT_EQ(cache.find(U"Some text"), nullptr);
    FontCacheEntry* again = font.getCachedText(U"Some text");
    const int level = cache.levelFor(9);
    // The page number in the name starts again at 0, since it counts the pages the level has at
    // that time.
    EXPECT_EQ(static_cast<Texture*>(cache.pageLists[level].firstChild)->name,
              format(U"FontCacheTex^{^}[0]", cache.name, level));
    EXPECT_EQ(again->text, U"Some text");
    cache.purge();
    EXPECT_EQ(cache.pageLists[level].childCount, 0);

    // The device goes away and comes back: the label lays itself out again
    // on a fresh page.
    TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, 0, U"Survivor");
    beginPixelFrame();
    label.draw();
    ASSERT_NE(label.pCacheHead, nullptr);
    // The label, the font and both caches let go of their textures before the graphics object is
    // told.
    for (VekBase* object : std::initializer_list<VekBase*>{&label, &font, font.pGlyphCache, &cache})
        object->presentationChanged(2, 1);
    vek->graphics->presentationChanged(2, 1);
    EXPECT_EQ(label.bDirty, 1);
    EXPECT_EQ(cache.entryLists[cache.levelFor(8)].childCount, 0);
    // Only the graphics object hears of the return. The label is still marked dirty from the way
    // down, so its next draw is enough to lay it out on a new page.
    vek->graphics->presentationChanged(1, 2);
    beginPixelFrame();
    label.draw();
    ASSERT_NE(label.pCacheHead, nullptr);
    EXPECT_EQ(label.pCacheHead->text, U"Survivor");
    EXPECT_EQ(label.soup().quads[0], label.pCacheHead->pQuad);
}

TEST_F(FontCacheTest, RowsThatCannotHoldTheTextAreFatal) {
    FontQuad2& font = systemFont();
    // Taller than a page: no row at all.
    FontCache tall(257, 0, U"tall");
    // 256 / 257 gives no row at all, so the page would have nothing to hand out.
    EXPECT_NE(fatalText([&] { tall.newPage(0); }).find("Assertion failed."), std::string::npos);
    // A quarter page narrower than one glyph: the row cannot take even one.
    FontCache narrow(font.height + 1, 0, U"narrow");
    FontCacheEntry* e = narrow.newPage(2);
    // With a margin of one pixel on either side, 4 pixels leave 2 for ink, too few for a W.
    // Without this failure the text could not advance from row to row.
    e->rect.right = 4;
    EXPECT_NE(fatalText([&] { e->render(U"W", font); }).find("Assertion failed."), std::string::npos);
}

TEST_F(FontCacheTest, LayoutUsesTheCacheForFourCharactersOrMore) {
    FontQuad2& font = systemFont();
    // The layouts below would skip the cache for another reason if this switch were off.
    ASSERT_NE(vek->graphics->bEnableFontCache, 0);
    QuadSoup soup;
    // Three characters are laid out as one quad per glyph. The soup is filled afresh by each call,
    // so its count goes from 3 to 4 and then to 1, not up by the sum.
    EXPECT_EQ(font.layoutText(soup, U"abc", 0, nullptr), nullptr);
    EXPECT_EQ(soup.count, 3);
    EXPECT_EQ(font.layoutText(soup, U"abcd", FontQuad2::kNoStringCache, nullptr), nullptr);
    EXPECT_EQ(soup.count, 4);
    FontCacheEntry* head = font.layoutText(soup, U"abcd", 0, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(soup.count, 1);
    EXPECT_EQ(soup.quads[0], head->pQuad);

    const VString text(80, U'W');
    TextSize size;
    head = font.layoutText(soup, text, 0, &size);
    EXPECT_EQ(soup.count, chainLength(head));
    // The reported size is exactly the measured one, while the widths of the single rows may add
    // up to slightly less or more.
    EXPECT_EQ(size.width, font.measure(text).width);
    // The font and the graphics object each have a switch, and either one turned off is enough to
    // fall back to glyphs.
    font.bUseFontCache = 0;
    EXPECT_EQ(font.layoutText(soup, U"abcd", 0, nullptr), nullptr);
    font.bUseFontCache = 1;
    vek->graphics->bEnableFontCache = 0;
    EXPECT_EQ(font.layoutText(soup, U"abcd", 0, nullptr), nullptr);
    vek->graphics->bEnableFontCache = 1;
}

TEST_F(FontCacheTest, LabelKeepsItsRowAliveAndRebuildsWhenTheRowIsGivenAway) {
    FontQuad2& font = systemFont();
    TextLabel label(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, 0, U"Label");
    EXPECT_EQ(label.cacheHeadId, 0xFFFFFFFFu);
    beginPixelFrame();
    label.draw();
    FontCacheEntry* head = label.pCacheHead;
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(label.cacheHeadId, head->id);
    EXPECT_EQ(label.soup().quads[0], head->pQuad);
    // Drawn every frame: other texts never take its row.
    for (int frame = 101; frame < 106; ++frame) {
        vek->frameNumber = frame;
        label.draw();
        // Drawing stamps the row, and this is what keeps it from expiring after two frames.
        EXPECT_EQ(head->lastUsedFrame, frame);
        font.getCachedText(format(U"other^", frame));
        EXPECT_EQ(head->text, U"Label");
    }
    // Not drawn for a while: its row goes to another text, and the next draw
    // notices the new id and lays the label out again.
    vek->frameNumber = 200;
    // The row was last used in frame 105, so it has long expired by frame 200. This text is as
    // long as the label's, so it searches the same level and takes the first free row.
    FontCacheEntry* taken = font.getCachedText(U"Thief");
    ASSERT_EQ(taken, head);
    // The label's pointer still leads to a live entry, now with another text. Comparing ids is
    // what reveals the change; with the pointer alone the label would draw the wrong words.
    label.draw();
    EXPECT_EQ(label.bDirty, 0);
    ASSERT_NE(label.pCacheHead, nullptr);
    EXPECT_EQ(label.pCacheHead->text, U"Label");
    EXPECT_EQ(label.cacheHeadId, label.pCacheHead->id);
    EXPECT_EQ(label.soup().quads[0], label.pCacheHead->pQuad);
    // A label of single glyphs keeps the id unset.
    TextLabel shortLabel(0.0f, 0.0f, 0.0f, &font, VColor{255, 255, 255, 255}, 0, U"abc");
    shortLabel.draw();
    EXPECT_EQ(shortLabel.pCacheHead, nullptr);
    EXPECT_EQ(shortLabel.cacheHeadId, 0xFFFFFFFFu);
}

TEST_F(FontCacheTest, CachedLabelDrawsLikeTheGlyphByGlyphLayout) {
    FontQuad2& font = systemFont();
    const VColor colour{255, 255, 255, 255};
    beginPixelFrame();
    TextLabel glyphs(-20.0f, 0.0f, 0.0f, &font, colour, FontQuad2::kNoStringCache, U"Text");
    glyphs.draw();
    // Captured before the next frame begins and clears the picture.
    auto expected = capture();
    beginPixelFrame();
    TextLabel cached(-20.0f, 0.0f, 0.0f, &font, colour, 0, U"Text");
    cached.draw();
    ASSERT_NE(cached.pCacheHead, nullptr);
    auto actual = capture();
    int lit = 0;
    for (int y = -24; y < 24; ++y) {
        for (int x = -32; x < 32; ++x) {
            // Edge pixels were composited onto the clear row, which darkens
            // them: compare where the ink lies, and solid ink exactly.
            const std::uint32_t got = at(*actual, x, y) & 0xFF, want = at(*expected, x, y) & 0xFF;
            // Empty and solid pixels must match exactly. In between, from 0x40 up, some ink must
            // be there, and fainter edges are not compared because the compositing may darken them
            // to nothing.
            if (want == 0 || want == 0xFF) {
                ASSERT_EQ(got, want) << x << "," << y;
            } else if (want >= 0x40) {
                ASSERT_NE(got, 0u) << x << "," << y;
            }
            lit += got != 0 ? 1 : 0;
        }
    }
    // Two blank frames would match as well, so some lit pixels are required.
    EXPECT_GT(lit, 10);
}

} // namespace
} // namespace rendertest
