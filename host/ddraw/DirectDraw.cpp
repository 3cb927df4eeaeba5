/*
 * Keeps the display size, pixel format and cooperative level, and creates surfaces from them. An
 * exclusive full-screen program calls SetCooperativeLevel first: SetDisplayMode needs its
 * exclusive flag, and a primary surface is given the window when it is created. Created surfaces
 * enter a registry shared with them, which loseSurfaces and RestoreAllSurfaces walk.
 */
#include "host/ddraw/DirectDraw.h"

#include <algorithm>

#include "host/ddraw/DirectDrawClipper.h"
#include "host/ddraw/DirectDrawSurface.h"

namespace host {

DirectDraw::DirectDraw(int displayWidth, int displayHeight)
    : width_(displayWidth), height_(displayHeight),
      surfaces_(std::make_shared<std::vector<DirectDrawSurface*>>()) {}

DirectDraw::~DirectDraw() = default;

HRESULT DirectDraw::SetCooperativeLevel(void* window, DDWORD flags) {
    cooperative_ = flags;
    window_ = static_cast<HWND>(window);
    return DD_OK;
}

HRESULT DirectDraw::SetDisplayMode(DDWORD width, DDWORD height, DDWORD bitsPerPixel, DDWORD, DDWORD) {
    if ((cooperative_ & DDSCL_EXCLUSIVE) == 0)
        return DDERR_NOEXCLUSIVEMODE;
    if (width == 0 || height == 0 || width > 4096 || height > 4096 || (bitsPerPixel != 16 && bitsPerPixel != 15))
        return static_cast<HRESULT>(0x88760078u); // DDERR_INVALIDMODE
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    // Starts again from the 5-6-5 defaults, so going from a 15-bit mode back to 16 bits restores
    // the six-bit green mask.
    format_ = DDPIXELFORMAT{};
    if (bitsPerPixel == 15) {
        format_.dwRBitMask = 0x7C00;
        format_.dwGBitMask = 0x03E0;
        format_.dwBBitMask = 0x001F;
    }
    return DD_OK;
}

HRESULT DirectDraw::CreateSurface(DDSURFACEDESC2* desc, DirectDrawSurface** out, void*) {
    if (desc == nullptr || out == nullptr || (desc->dwFlags & DDSD_CAPS) == 0)
        return DDERR_INVALIDPARAMS;
    const DDWORD caps = desc->ddsCaps.dwCaps;
    if (caps & DDSCAPS_PRIMARYSURFACE) {
        // A primary surface takes the display's size; any width and height in the description are
        // ignored.
        auto* front = new DirectDrawSurface(width_, height_, caps | DDSCAPS_FRONTBUFFER, format_);
        if (cooperative_ & DDSCL_FULLSCREEN)
            front->setPresentWindow(window_);
        if ((desc->dwFlags & DDSD_BACKBUFFERCOUNT) && desc->dwBackBufferCount > 0) {
            // Only a single back buffer on a flippable surface is supported. The front surface is
            // in no registry yet, so releasing it here leaves no entry behind.
            if ((caps & DDSCAPS_FLIP) == 0 || desc->dwBackBufferCount != 1) {
                front->Release();
                return DDERR_INVALIDPARAMS;
            }
            auto* back = new DirectDrawSurface(width_, height_, DDSCAPS_BACKBUFFER | DDSCAPS_FLIP, format_);
            back->joinRegistry(surfaces_);
            // The front surface takes over the creator's reference to the back buffer, so nothing
            // is released here.
            front->attachBackBuffer(back);
        }
        front->joinRegistry(surfaces_);
        *out = front;
        return DD_OK;
    }
    // Other surfaces have no default size: both dimension flags must be set and each dimension
    // must be 1 to 16384.
    if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT) || desc->dwWidth == 0 ||
        desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
        return DDERR_INVALIDPARAMS;
    *out = new DirectDrawSurface(static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), caps, format_);
    (*out)->joinRegistry(surfaces_);
    return DD_OK;
}

HRESULT DirectDraw::CreateClipper(DDWORD, DirectDrawClipper** out, void*) {
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = new DirectDrawClipper();
    return DD_OK;
}

HRESULT DirectDraw::RestoreAllSurfaces() {
    // A back buffer is reached twice, through its front surface and through its own entry; the
    // second Restore finds it no longer lost and keeps its pixels.
    for (DirectDrawSurface* s : *surfaces_)
        s->Restore();
    return DD_OK;
}

void DirectDraw::loseSurfaces() {
    for (DirectDrawSurface* s : *surfaces_)
        s->markLost();
}

HRESULT DirectDrawCreate(void*, DirectDraw** out, void*, int displayWidth, int displayHeight) {
    if (out == nullptr)
        return DDERR_INVALIDPARAMS;
    *out = new DirectDraw(displayWidth, displayHeight);
    return DD_OK;
}

} // namespace host
