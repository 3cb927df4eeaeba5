/*
 * Checks DirectDraw surfaces by drawing small pictures and reading single 16-bit pixels back. A
 * fixture makes an 8 x 6 DirectDraw object for each test, and its helpers build surfaces, a
 * colour-keyed source and clippers from it. Surfaces are counted by reference and released by hand
 * in the test bodies. Most tests follow a few chosen pixels through Blt, Flip, Lock or the loss
 * and return of surfaces. The last one works out a whole expected picture separately for each case
 * and compares it with the surface.
 */
#include <gtest/gtest.h>

#include "host/ddraw/DirectDraw.h"
#include "host/ddraw/DirectDrawClipper.h"
#include "host/ddraw/DirectDrawSurface.h"

using namespace host;

namespace {

struct DDrawFixture : ::testing::Test {
    DirectDraw* dd = nullptr;
    void SetUp() override { ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr, 8, 6), DD_OK); }
    // Deleting null does nothing, which lets a test delete the object early and set dd to null.
    void TearDown() override { delete dd; }

    // Returns a surface on which the caller holds one reference and must call Release. A failed
    // creation is reported, but the helper still returns, with a null pointer.
    DirectDrawSurface* plain(int w, int h) {
        DDSURFACEDESC2 d;
        d.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        d.dwWidth = static_cast<DDWORD>(w);
        d.dwHeight = static_cast<DDWORD>(h);
        d.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        DirectDrawSurface* s = nullptr;
        EXPECT_EQ(dd->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }
    // A 2 x 2 source: black (keyed) top-left, three colours elsewhere.
    DirectDrawSurface* keyedSource() {
        DirectDrawSurface* s = plain(2, 2);
        // The colours are 16-bit values with five bits of red, six of green and five of blue:
        // 0xF800 is red, 0x07E0 green and 0x001F blue.
        s->setPixel(0, 0, 0x0000);
        s->setPixel(1, 0, 0xF800);
        s->setPixel(0, 1, 0x07E0);
        s->setPixel(1, 1, 0x001F);
        // The low and high ends of the key are both 0, so black is the single value it matches.
        DDCOLORKEY key{0, 0};
        EXPECT_EQ(s->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        return s;
    }
    // A clipper with one rectangle on the surface (which holds it from then on).
    DirectDrawClipper* clipTo(DirectDrawSurface* s, RECT only) {
        DirectDrawClipper* clip = nullptr;
        EXPECT_EQ(dd->CreateClipper(0, &clip, nullptr), DD_OK);
        RGNDATA region;
        region.rdh.nCount = 1;
        region.rdh.rcBound = only;
        region.rects = &only;
        EXPECT_EQ(clip->SetClipList(&region, 0), DD_OK);
        EXPECT_EQ(s->SetClipper(clip), DD_OK);
        // Gives up the reference from CreateClipper; the one taken by SetClipper keeps the object
        // alive. The returned pointer is therefore borrowed: it must not be released again and is
        // good for as long as the surface holds the clipper.
        clip->Release();
        return clip;
    }
    // Fills through Blt with no rectangle, so a clipper on the surface limits the fill as it would
    // any other blit.
    static void fill(DirectDrawSurface* s, std::uint16_t v) {
        DDBLTFX fx;
        fx.dwFillColor = v;
        ASSERT_EQ(s->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx), DD_OK);
    }
};

} // namespace

TEST_F(DDrawFixture, ColourKeyLeavesBlackSourcePixelsOut) {
    DirectDrawSurface* dst = plain(4, 4);
    DirectDrawSurface* src = keyedSource();
    fill(dst, 0x1234);
    // The right and bottom edges are not included, so {1, 1, 3, 3} covers pixels 1 and 2 both
    // ways, exactly the 2 x 2 size of the source.
    RECT to{1, 1, 3, 3};
    EXPECT_EQ(dst->Blt(&to, src, nullptr, DDBLT_KEYSRC | DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->pixel(1, 1), 0x1234); // keyed
    EXPECT_EQ(dst->pixel(2, 1), 0xF800);
    EXPECT_EQ(dst->pixel(1, 2), 0x07E0);
    EXPECT_EQ(dst->pixel(2, 2), 0x001F);
    EXPECT_EQ(dst->pixel(0, 0), 0x1234);
    // Without the key flag black is copied.
    EXPECT_EQ(dst->Blt(&to, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->pixel(1, 1), 0x0000);
    src->Release();
    dst->Release();
}

TEST_F(DDrawFixture, ClipperCutsBlitsAndOutsideBlitsWithoutOneAreRefused) {
    DirectDrawSurface* dst = plain(4, 4);
    DirectDrawSurface* src = keyedSource();
    // Reaches one pixel past the right and bottom edges of the 4 x 4 surface. With no clipper the
    // whole blit is refused and not cut down.
    RECT off{3, 3, 5, 5};
    EXPECT_EQ(dst->Blt(&off, src, nullptr, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    EXPECT_EQ(dst->pixel(3, 3), 0);

    // The clip rectangle is the full surface. Having a clipper at all is what makes the same
    // rectangle acceptable.
    DirectDrawClipper* clip = clipTo(dst, RECT{0, 0, 4, 4});

    EXPECT_EQ(dst->Blt(&off, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->pixel(3, 3), 0x0000); // top-left of the source
    // Three of the four source pixels fall outside the surface, and source (1, 1) lands on (0, 0).
    // Pixel (1, 0) lies beyond the excluded right edge and keeps its 0.
    RECT neg{-1, -1, 1, 1};
    EXPECT_EQ(dst->Blt(&neg, src, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(dst->pixel(0, 0), 0x001F); // bottom-right of the source
    EXPECT_EQ(dst->pixel(1, 0), 0);

    // A smaller clip rectangle limits colour fills too.
    RECT small{1, 1, 2, 2};
    RGNDATA region;
    region.rdh.nCount = 1;
    region.rdh.rcBound = small;
    region.rects = &small;
    // Replaces the list of the clipper already attached to dst, so the new limit applies without
    // another SetClipper.
    ASSERT_EQ(clip->SetClipList(&region, 0), DD_OK);
    fill(dst, 0xAAAA);
    EXPECT_EQ(dst->pixel(1, 1), 0xAAAA);
    EXPECT_EQ(dst->pixel(2, 2), 0); // outside the clip rectangle, untouched
    src->Release();
    dst->Release();
}

TEST_F(DDrawFixture, StretchAndMirrorPickNearestSourcePixels) {
    DirectDrawSurface* dst = plain(4, 4);
    DirectDrawSurface* src = keyedSource();
    EXPECT_EQ(dst->Blt(nullptr, src, nullptr, DDBLT_WAIT, nullptr), DD_OK); // 2x2 -> 4x4
    // Destination column 3 takes source column 3 * 2 / 4 = 1, so (3, 0) shows source (1, 0). In
    // the same way (2, 3) shows source (1, 1).
    EXPECT_EQ(dst->pixel(3, 0), 0xF800);
    EXPECT_EQ(dst->pixel(2, 3), 0x001F);
    DDBLTFX fx;
    fx.dwDDFX = DDBLTFX_MIRRORLEFTRIGHT;
    RECT to{0, 0, 2, 2};
    EXPECT_EQ(dst->Blt(&to, src, nullptr, DDBLT_WAIT | DDBLT_DDFX, &fx), DD_OK);
    // Mirrored, column 0 takes source column 2 - 1 - 0 = 1 and column 1 takes column 0. That pixel
    // is black and is copied, because the key flag is not given even though the source has a key.
    EXPECT_EQ(dst->pixel(0, 0), 0xF800);
    EXPECT_EQ(dst->pixel(1, 0), 0x0000);
    // Goes one pixel past the 2 x 2 source on the right and at the bottom.
    RECT badSource{1, 1, 3, 3};
    EXPECT_EQ(dst->Blt(&to, src, &badSource, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    src->Release();
    dst->Release();
}

TEST_F(DDrawFixture, FlipSwapsWithBackBufferAndRestoreClearsLostSurfaces) {
    DDSURFACEDESC2 d;
    // No width or height is given, so the primary surface takes the 8 x 6 size of the DirectDraw
    // object.
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    DirectDrawSurface* front = nullptr;
    ASSERT_EQ(dd->CreateSurface(&d, &front, nullptr), DD_OK);
    EXPECT_EQ(front->width(), 8);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    DirectDrawSurface* back = nullptr;
    // The back buffer comes with a reference of its own, which is why it is released separately at
    // the end.
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    fill(back, 0x5555);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    // The surface pointers stay as they are and the pictures change places: front now has the
    // fill, and back has the empty picture front had before.
    EXPECT_EQ(front->pixel(7, 5), 0x5555);
    EXPECT_EQ(back->pixel(7, 5), 0);

    dd->loseSurfaces();
    EXPECT_EQ(front->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DDERR_SURFACELOST);
    DDBLTFX fx;
    EXPECT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DDERR_SURFACELOST);
    // Restoring the front surface restores its attached back buffer as well, as the check on back
    // shows.
    EXPECT_EQ(front->Restore(), DD_OK);
    EXPECT_EQ(front->IsLost(), DD_OK);
    EXPECT_EQ(back->IsLost(), DD_OK);
    EXPECT_EQ(front->pixel(7, 5), 0); // pictures are not kept
    back->Release();
    front->Release();
}

TEST_F(DDrawFixture, RestoreAllSurfacesReachesOffScreenSurfacesStillAlive) {
    DirectDrawSurface* kept = plain(2, 2);
    DirectDrawSurface* freed = plain(2, 2);
    fill(kept, 0x7777);
    freed->Release(); // leaves the object's list; losing the mode must not touch it
    dd->loseSurfaces();
    EXPECT_EQ(kept->IsLost(), DDERR_SURFACELOST);
    // Made after the loss, so this surface is not lost itself. The refusal below comes from the
    // destination.
    DirectDrawSurface* other = plain(1, 1);
    EXPECT_EQ(kept->Blt(nullptr, other, nullptr, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    EXPECT_EQ(dd->RestoreAllSurfaces(), DD_OK);
    EXPECT_EQ(kept->IsLost(), DD_OK);
    EXPECT_EQ(kept->pixel(1, 1), 0);
    delete dd; // a surface may outlive its DirectDraw object
    // Keeps TearDown from deleting the object a second time.
    dd = nullptr;
    // Release returns the number of references left, so 0 means the surface is gone.
    EXPECT_EQ(other->Release(), 0u);
    EXPECT_EQ(kept->Release(), 0u);
}

TEST_F(DDrawFixture, LockGivesTheFirstPixelAndFormatsMatchColours) {
    DirectDrawSurface* s = plain(3, 2);
    EXPECT_EQ(s->match(0xFFFFFF), 0xFFFF);
    // The colour passed to match has red in its low byte, the reverse of the surface format, so
    // 0x0000FF becomes 0xF800.
    EXPECT_EQ(s->match(0x0000FF), 0xF800);
    EXPECT_EQ(s->match(0), 0);
    s->setPixel(0, 0, 0xBEEF);
    DDSURFACEDESC2 d;
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(*static_cast<std::uint16_t*>(d.lpSurface), 0xBEEF);
    EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, 16u);
    // A surface can be locked once at a time. The refused second Lock adds nothing, so one Unlock
    // frees the surface and another is an error.
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);
    s->Release();

    ASSERT_EQ(dd->SetCooperativeLevel(nullptr, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    ASSERT_EQ(dd->SetDisplayMode(640, 480, 15, 0, 0), DD_OK);
    DirectDrawSurface* t = plain(1, 1);
    // A surface made after the change to 15 bits has five bits for each colour, so white is 0x7FFF
    // instead of 0xFFFF.
    EXPECT_EQ(t->match(0xFFFFFF), 0x7FFF);
    t->Release();
}

// Blits at their own size and scaled, keyed or not, mirrored, and cut by a
// clip rectangle on every side, against each destination pixel worked out
// on its own: destination pixel (x, y) of the rectangle takes source pixel
// ((x - left) * sw / dw, (y - top) * sh / dh), counted from the far side
// when mirrored, unless the key leaves it out.
TEST_F(DDrawFixture, BlitsTakeTheNearestSourcePixelAtAnySizeAndClip) {
    struct Case {
        const char* name;
        RECT to, from, clip;
        bool keyed;
        DDWORD mirror;
    };
    const Case cases[] = {
        {"own size", {3, 4, 23, 14}, {1, 2, 21, 12}, {0, 0, 40, 30}, false, 0},
        {"own size, keyed", {3, 4, 23, 14}, {1, 2, 21, 12}, {0, 0, 40, 30}, true, 0},
        {"own size, keyed, cut on every side", {-5, -3, 30, 28}, {0, 0, 35, 31}, {2, 1, 27, 25}, true, 0},
        {"own size, mirrored", {3, 4, 23, 14}, {1, 2, 21, 12}, {0, 0, 40, 30}, true, DDBLTFX_MIRRORLEFTRIGHT},
        {"own size, upside down, cut", {3, 4, 23, 14}, {1, 2, 21, 12}, {5, 6, 20, 13}, false, DDBLTFX_MIRRORUPDOWN},
        {"shrunk to three quarters, keyed, cut", {1, 2, 28, 26}, {0, 0, 36, 32}, {4, 3, 25, 22}, true, 0},
        {"grown, mirrored both ways", {0, 0, 37, 29}, {3, 5, 16, 14}, {0, 0, 40, 30}, false,
         DDBLTFX_MIRRORLEFTRIGHT | DDBLTFX_MIRRORUPDOWN},
        {"one pixel wide", {7, 2, 8, 20}, {4, 4, 5, 9}, {0, 0, 40, 30}, true, 0},
    };
    constexpr int kW = 40, kH = 30, kSrcW = 36, kSrcH = 32;
    // The fixed seed gives the same pictures on each run. The sequence carries on from case to
    // case, and the upper 16 bits are used because the low bits of such a generator repeat after a
    // short period.
    std::uint32_t seed = 99;
    const auto random = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint16_t>(seed >> 16);
    };
    // The key's range and the values just outside it.
    DDCOLORKEY key{0x0008, 0x0020};
    // The key includes both its ends, so 0x0007 and 0x0021 must still be copied. Random values
    // would seldom hit a range of 25 out of 65536, so these are planted in the source.
    const std::uint16_t nearKey[5] = {0x0007, 0x0008, 0x0010, 0x0020, 0x0021};
    for (const Case& c : cases) {
        DirectDrawSurface* dst = plain(kW, kH);
        DirectDrawSurface* src = plain(kSrcW, kSrcH);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                dst->setPixel(x, y, random());
        for (int y = 0; y < kSrcH; ++y)
            for (int x = 0; x < kSrcW; ++x)
                src->setPixel(x, y, y % 3 == 0 && x % 4 < 2 ? nearKey[(x + y) % 5] : random());
        ASSERT_EQ(src->SetColorKey(DDCKEY_SRCBLT, &key), DD_OK);
        clipTo(dst, c.clip);

        // Starts from the destination as it is before the blit, so keyed pixels and those outside
        // the clip are expected to stay unchanged.
        std::vector<std::uint16_t> expected = dst->pixels();
        const long dw = c.to.right - c.to.left, dh = c.to.bottom - c.to.top;
        const long sw = c.from.right - c.from.left, sh = c.from.bottom - c.from.top;
        // Visits the part that the target and clip rectangles share. The clip rectangles in the
        // table lie inside the surface, so a target starting at -5 still gives valid indexes.
        for (int y = std::max<int>(c.to.top, c.clip.top); y < std::min<int>(c.to.bottom, c.clip.bottom); ++y)
            for (int x = std::max<int>(c.to.left, c.clip.left); x < std::min<int>(c.to.right, c.clip.right); ++x) {
                // Counts from the corner of the uncut target, so clipping does not shift the
                // picture. In the shrunk case, 36 x 32 to 27 x 24, pixel (4, 3) takes column (4 -
                // 1) * 36 / 27 = 4 and row (3 - 2) * 32 / 24 = 1.
                long ox = (x - c.to.left) * sw / dw, oy = (y - c.to.top) * sh / dh;
                // Mirroring comes after scaling. In the grown case column 0 scales to 0 and turns
                // into 13 - 1 - 0 = 12, which is source column 3 + 12 = 15.
                if (c.mirror & DDBLTFX_MIRRORLEFTRIGHT)
                    ox = sw - 1 - ox;
                if (c.mirror & DDBLTFX_MIRRORUPDOWN)
                    oy = sh - 1 - oy;
                const std::uint16_t p = src->pixel(static_cast<int>(c.from.left + ox), static_cast<int>(c.from.top + oy));
                if (!c.keyed || p < key.dwColorSpaceLowValue || p > key.dwColorSpaceHighValue)
                    expected[static_cast<std::size_t>(y) * kW + x] = p;
            }
        DDBLTFX fx;
        fx.dwDDFX = c.mirror;
        // The source has its key set in each case, so the cases without DDBLT_KEYSRC also show
        // that the key is then ignored.
        const DDWORD flags = DDBLT_WAIT | (c.keyed ? DDBLT_KEYSRC : 0) | (c.mirror ? DDBLT_DDFX : 0);
        EXPECT_EQ(dst->Blt(&c.to, src, &c.from, flags, &fx), DD_OK) << c.name;
        EXPECT_EQ(dst->pixels(), expected) << c.name;
        src->Release();
        dst->Release();
    }
}
