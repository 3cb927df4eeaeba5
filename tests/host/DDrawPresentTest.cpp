/*
 * Checks that what DirectDraw draws on its primary surface arrives in a real window. The test
 * makes a window, presents once by flipping in exclusive mode and once by blitting in windowed
 * mode, and reads the result back from SDL's surface for that window. Both parts share the one
 * window, which is destroyed after the surfaces are released.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "host/ddraw/DirectDraw.h"
#include "host/ddraw/DirectDrawClipper.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/win32/Window.h"

using namespace host;

namespace {

HWND makeWindow(int w, int h) {
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = "DDrawPresentTestWindow";
    RegisterClassExW(&wc); // 0 when registered by an earlier test
    return CreateWindowExW(0, wc.lpszClassName, "present", WS_POPUP, 0, 0, w, h, nullptr, nullptr, nullptr, nullptr);
}

Uint32 windowPixel(HWND window, int x, int y) {
    SDL_Surface* s = SDL_GetWindowSurface(sdlWindowOf(window));
    // Starts at zero because the copy below fills just as many bytes as the window's format has
    // per pixel.
    Uint32 p = 0;
    SDL_LockSurface(s);
    // The pitch is the length of a row in bytes and can be more than the width times the pixel
    // size.
    std::memcpy(&p, static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel,
                s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    // Going through the window's own format gives 0xRRGGBB whatever layout the window has.
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return (Uint32(r) << 16) | (Uint32(g) << 8) | b;
}

} // namespace

TEST(DDrawPresent, FlipAndWindowedBlitShowThePrimaryInTheWindow) {
    const HWND window = makeWindow(8, 6);
    // Both checks are needed, since a handle can exist without an SDL window behind it.
    if (window == nullptr || sdlWindowOf(window) == nullptr)
        GTEST_SKIP() << "no video driver";
    DirectDraw dd(8, 6);
    ASSERT_EQ(dd.SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    DDSURFACEDESC2 d;
    d.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    d.dwBackBufferCount = 1;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    DirectDrawSurface* front = nullptr;
    ASSERT_EQ(dd.CreateSurface(&d, &front, nullptr), DD_OK);
    DDSCAPS2 caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    DirectDrawSurface* back = nullptr;
    ASSERT_EQ(front->GetAttachedSurface(&caps, &back), DD_OK);
    DDBLTFX fx;
    fx.dwFillColor = 0xF800;
    ASSERT_EQ(back->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    ASSERT_EQ(front->Flip(nullptr, DDFLIP_WAIT), DD_OK);
    EXPECT_EQ(windowPixel(window, 7, 5), 0xFF0000u);
    back->Release();
    front->Release();

    // Windowed: the clipper bound to the window names where the primary shows.
    DirectDraw windowed(8, 6);
    windowed.SetCooperativeLevel(window, DDSCL_NORMAL);
    // The description is used again without DDSD_BACKBUFFERCOUNT, so the count still stored in it
    // does not apply.
    d.dwFlags = DDSD_CAPS;
    d.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(windowed.CreateSurface(&d, &front, nullptr), DD_OK);
    DirectDrawClipper* clipper = nullptr;
    windowed.CreateClipper(0, &clipper, nullptr);
    clipper->SetHWnd(0, window);
    front->SetClipper(clipper);
    clipper->Release();
    fx.dwFillColor = 0x001F;
    // Blue goes in first, so that the green picture below has something to replace.
    ASSERT_EQ(front->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx), DD_OK);
    DirectDrawSurface* picture = nullptr;
    DDSURFACEDESC2 p;
    p.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    p.dwWidth = 8;
    p.dwHeight = 6;
    p.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    ASSERT_EQ(windowed.CreateSurface(&p, &picture, nullptr), DD_OK);
    fx.dwFillColor = 0x07E0;
    picture->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL, &fx);
    ASSERT_EQ(front->Blt(nullptr, picture, nullptr, DDBLT_WAIT, nullptr), DD_OK);
    const Uint32 shown = windowPixel(window, 0, 0);
    // The mask keeps red and blue; any blue left from the earlier fill would show here.
    EXPECT_EQ(shown & 0xFF00FFu, 0u);
    // Full green is 63, which a plain shift turns into 252 and a full widening into 255. The lower
    // bound accepts both.
    EXPECT_GE((shown >> 8) & 0xFFu, 0xF8u); // six bits of green widened to eight
    picture->Release();
    front->Release();
    DestroyWindow(window);
}
