/*
 * Checks the host's GDI text calls by measuring strings, drawing them into a 32-bit DIB and
 * reading the pixels back. A fresh font and memory DC are made for each test, and the drawing
 * tests size their bitmap from a measured extent. The bitmap has to be selected before TextOutW
 * and put aside through dropBitmap at the end, after which the pixel pointer is dead. The last
 * test covers requests that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/gdi/GdiText.h"

namespace {

using namespace host;

class GdiTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        LOGFONTW lf;
        lf.lfHeight = 24;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        const std::u16string name = u"Arial";
        std::copy(name.begin(), name.end(), lf.lfFaceName);
        font = CreateFontIndirectW(&lf);
        ASSERT_NE(font, nullptr);
        dc = CreateCompatibleDC(nullptr);
        ASSERT_NE(dc, nullptr);
        // SelectObject returns the object it replaced, so getting font back would mean the new DC
        // already held it.
        ASSERT_NE(SelectObject(dc, font), font);
        // With black behind white, each colour channel of a blended pixel equals the glyph's
        // coverage, from 0 to 255. The brightness test relies on this.
        SetBkColor(dc, RGB(0, 0, 0));
        SetTextColor(dc, RGB(255, 255, 255));
    }
    void TearDown() override {
        // The DC goes first, so the font is no longer selected anywhere when it is deleted.
        DeleteDC(dc);
        DeleteObject(font);
    }

    // A w x h DIB selected into dc; top-down unless bottomUp.
    std::uint32_t* bitmap(int w, int h, bool bottomUp = false) {
        BITMAPINFO info;
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = w;
        // A negative height puts the image's top row first in memory, so pixels[y * w + x] counts
        // y from the top.
        info.bmiHeader.biHeight = bottomUp ? h : -h;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_NE(dib, nullptr);
        previous = SelectObject(dc, dib);
        EXPECT_NE(previous, nullptr) << "a memory DC starts with a bitmap of its own";
        return static_cast<std::uint32_t*>(bits);
    }
    // Restores the DC's own bitmap first, because a bitmap should not be deleted while it is
    // selected. There is one dib and one previous, so call this before asking for another bitmap.
    void dropBitmap() {
        SelectObject(dc, previous);
        DeleteObject(dib);
    }

    SIZE extent(const std::u16string& text) {
        SIZE s;
        EXPECT_TRUE(GetTextExtentPoint32W(dc, text.data(), int(text.size()), &s));
        return s;
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
    HBITMAP dib = nullptr;
    HGDIOBJ previous = nullptr;
};

TEST_F(GdiTextTest, MetricsAndExtentsOfTheCell) {
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(dc, &tm));
    EXPECT_GE(tm.tmHeight, 24);
    EXPECT_LE(tm.tmHeight, 25) << "a positive height is the cell height";
    EXPECT_GT(tm.tmAscent, tm.tmDescent);
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    const SIZE i = extent(u"i"), ii = extent(u"ii"), w = extent(u"W");
    // Widths are whole pixels that add up, with no kerning between the two letters.
    EXPECT_EQ(ii.cx, 2 * i.cx);
    EXPECT_GT(w.cx, i.cx);
    EXPECT_EQ(i.cy, tm.tmHeight);
    EXPECT_EQ(extent(u"").cx, 0);
    // One character above U+FFFF is one (missing) glyph, not two.
    const SIZE pair = extent(u"\U0010FFFD"), missing = extent(u"\u0378");
    // U+10FFFD takes two UTF-16 units and U+0378 takes one, so equal widths show that the
    // surrogate pair was joined before measuring.
    EXPECT_EQ(pair.cx, missing.cx);
    EXPECT_GT(missing.cx, 0);
}

TEST_F(GdiTextTest, OpaqueWhiteOnBlackGivesCoverageAsBrightness) {
    const SIZE cell = extent(u"H");
    std::uint32_t* pixels = bitmap(cell.cx + 4, cell.cy);
    // The fill has three different channels (0x12, 0x34, 0x56), so a pixel of the cell that
    // TextOutW left unpainted fails the equal-channel checks below.
    for (int k = 0; k < (cell.cx + 4) * cell.cy; ++k)
        pixels[k] = 0x123456;
    ASSERT_TRUE(TextOutW(dc, 0, 0, u"H", 1));
    int full = 0, partial = 0;
    for (int y = 0; y < cell.cy; ++y) {
        for (int x = 0; x < cell.cx; ++x) {
            const std::uint32_t p = pixels[y * (cell.cx + 4) + x];
            ASSERT_EQ(p & 0xFF, (p >> 8) & 0xFF);
            ASSERT_EQ(p & 0xFF, (p >> 16) & 0xFF);
            full += p == 0xFFFFFF ? 1 : 0;
            partial += (p != 0 && p != 0xFFFFFF) ? 1 : 0;
        }
        // The bitmap is four columns wider than the cell, and this column in the spare strip must
        // keep the fill.
        EXPECT_EQ(pixels[y * (cell.cx + 4) + cell.cx + 1], 0x123456u) << "outside the cell";
    }
    EXPECT_GT(full, 20);
    EXPECT_GT(partial, 0) << "anti-aliased";
    EXPECT_EQ(pixels[0], 0u) << "the cell's corner is background";
    dropBitmap();
}

TEST_F(GdiTextTest, BottomUpBitmapsAndTransparentText) {
    const SIZE cell = extent(u"_");
    std::uint32_t* pixels = bitmap(cell.cx, cell.cy, true);
    SetBkMode(dc, TRANSPARENT);
    // Transparent text leaves the background alone, so a pixel that differs from this fill belongs
    // to the glyph.
    for (int k = 0; k < cell.cx * cell.cy; ++k)
        pixels[k] = 0x000080;
    TextOutW(dc, 0, 0, u"_", 1);
    // The underscore lies at the bottom of the cell: the first rows in memory.
    int lowRows = 0, highRows = 0;
    // Memory row 0 is the bottom row here. For a cell 24 high, rows 0 to 11 in memory are its
    // lower half.
    for (int y = 0; y < cell.cy; ++y)
        for (int x = 0; x < cell.cx; ++x)
            if (pixels[y * cell.cx + x] != 0x000080)
                (y < cell.cy / 2 ? lowRows : highRows) += 1;
    EXPECT_GT(lowRows, 0);
    EXPECT_EQ(highRows, 0);
    dropBitmap();
}

TEST_F(GdiTextTest, RefusedRequests) {
    BITMAPINFO info;
    info.bmiHeader.biWidth = 4;
    info.bmiHeader.biHeight = 4;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // The depth is valid again, so the next refusal is due to the width alone.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biWidth = 40000;
    EXPECT_EQ(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(DeleteObject(nullptr), FALSE);
    EXPECT_EQ(DeleteObject(dc), FALSE) << "a DC goes with DeleteDC";
    EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
    // 'A' is no low surrogate, so 0xD800 cannot pair with it and the width is that of two glyphs.
    const char16_t lone[] = {0xD800, u'A'};
    SIZE s;
    EXPECT_TRUE(GetTextExtentPoint32W(dc, lone, 2, &s));
    EXPECT_GT(s.cx, extent(u"A").cx) << "a lone surrogate is a missing glyph of its own";
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(TextOutW(other, 0, 0, u"A", 1)) << "no font selected";
    DeleteDC(other);
}

} // namespace
