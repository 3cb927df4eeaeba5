/*
 * Loads BMP pictures into DirectDraw surfaces, sets up the display's front and back surfaces, and
 * does the fills, colour matching and blits that the rest of the engine draws with. A picture
 * travels from the file manager's stream through a TBitmap into the locked 16-bit pixels of a
 * surface. The front surface has to be created before the back one, which takes its size or its
 * attached flip buffer from it. Failures while loading or creating go through fatal() and do not
 * return, whereas fills and blits hand back an HRESULT.
 */
#include "classic/engine/Surface.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "classic/engine/DisplayContext.h"
#include "classic/engine/VekFileManager.h"
#include "host/ddraw/DirectDraw.h"
#include "host/ddraw/DirectDrawClipper.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/vcl/TBitmap.h"

namespace classic {

using namespace host;

// Linking a surface to itself makes a sprite hold this picture; a null link would mark the sprite
// dead once the delay is over.
Surface::Surface(DisplayContext* display) : VekBase(display), next(this) {}

Surface::Surface(DisplayContext* display, const std::string& path) : VekBase(display), next(this) {
    display->log("Loading file [" + path + "].");
    TBitmap bitmap;
    loadBitmap(bitmap, path, "Surface::Surface()");
    width = bitmap.Width();
    height = bitmap.Height();
    // Needs width and height, so it follows them. Anchor 5 is the centre: a 33x20 picture gets the
    // hot spot (16, 10).
    setHotSpot(5);

    DDSURFACEDESC2 desc;
    desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
    desc.dwWidth = static_cast<DDWORD>(width);
    desc.dwHeight = static_cast<DDWORD>(height);
    desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    const HRESULT result = display->directDraw()->CreateSurface(&desc, &dds, nullptr);
    if (FAILED(result))
        fatal("Surface::Surface()", "Cannot create surface", result);
    copyBitmap(bitmap, 0, 0, "Surface::Surface()");
    // Black is transparent when blitted with DDBLT_KEYSRC; the result is of no consequence.
    DDCOLORKEY key{0, 0};
    dds->SetColorKey(DDCKEY_SRCBLT, &key);
}

Surface::~Surface() {
    if (clipper != nullptr)
        clipper->Release();
    if (dds != nullptr)
        dds->Release();
}

// The display's handler may return, so the throw guarantees that no caller carries on with a
// surface that was not made.
void Surface::fatal(const std::string& where, const std::string& text, int code) {
    display->fatalError(where, text, code);
    throw std::runtime_error(where + ": " + text);
}

// The picture file is decoded by our own BMP reader; a file it cannot read ends
// the program with the reason instead of an unhandled stream error.
void Surface::loadBitmap(TBitmap& bitmap, const std::string& path, const char* where) {
    // Opening stays outside the try block, so an exception from openFile keeps its own text; only
    // decoding errors are turned into the picture message.
    std::unique_ptr<std::istream> stream = display->fileManager().openFile(path);
    try {
        bitmap.LoadFromStream(*stream);
    } catch (const std::exception& e) {
        fatal(where, "Cannot load picture " + path + " (" + e.what() + ")", -1);
    }
}

// Copies the picture onto the surface at (x, y) in the surface's pixel format;
// what falls outside the surface is cut off.
void Surface::copyBitmap(const TBitmap& bitmap, int x, int y, const char* where) {
    DDSURFACEDESC2 desc;
    const HRESULT result = dds->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr);
    if (FAILED(result))
        fatal(where, "Cannot get device context", result);
    const int w = dds->width(), h = dds->height();
    // lPitch counts bytes and a row may be longer than the visible width, so rows are stepped by
    // pitch: 1288 bytes are 644 pixels, even for a width of 640.
    const int pitch = desc.lPitch / 2;
    auto* pixels = static_cast<std::uint16_t*>(desc.lpSurface);
    // The ranges are in bitmap coordinates. A bitmap 20 wide at x = -5 on a surface 10 wide gives
    // bx from 5 to 14, which lands on columns 0 to 9. A picture wholly outside gives an empty
    // range.
    const int x0 = std::max(0, -x), y0 = std::max(0, -y);
    const int x1 = std::min(bitmap.Width(), w - x), y1 = std::min(bitmap.Height(), h - y);
    for (int by = y0; by < y1; ++by)
        for (int bx = x0; bx < x1; ++bx)
            pixels[static_cast<std::size_t>(by + y) * pitch + (bx + x)] = dds->match(bitmap.pixel(bx, by));
    dds->Unlock(nullptr);
}

void Surface::loadBMP(const std::string& path, int x, int y) {
    display->log("Loading BMP onto surface [" + path + "].");
    TBitmap bitmap;
    loadBitmap(bitmap, path, "Surface::loadBMP()");
    // A picture larger than the surface gets a negative start and loses both sides evenly: 800 on
    // 640 starts at -80, and copyBitmap() cuts the rest.
    if (x == centre)
        x = (width - bitmap.Width()) / 2;
    if (y == centre)
        y = (height - bitmap.Height()) / 2;
    if (dds == nullptr)
        fatal("Surface::loadBMP()", "Cannot get device context", -1);
    copyBitmap(bitmap, x, y, "Surface::loadBMP()");
}

void Surface::createAsFront() {
    width = display->displayWidth();
    height = display->displayHeight();
    DDSURFACEDESC2 desc;
    // Full screen asks for a flip chain with one back buffer, which createAsBack() fetches later.
    // In a window there is only the primary surface, and the clipper made below is tied to the
    // window.
    if (display->fullScreen()) {
        desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
        desc.dwBackBufferCount = 1;
    } else {
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE;
    }
    HRESULT result = display->directDraw()->CreateSurface(&desc, &dds, nullptr);
    if (FAILED(result))
        fatal("Surface::createAsFront()", "Cannot create front surface(s)", result);
    if (!display->fullScreen()) {
        result = display->directDraw()->CreateClipper(0, &clipper, nullptr);
        if (FAILED(result))
            fatal("Surface::createAsFront()", "Cannot create front clipper", result);
        clipper->SetHWnd(0, display->window());
        dds->SetClipper(clipper);
    }
    // Without the colour key flag, black pixels are copied like any others when this surface is
    // blitted as a whole.
    bltFlags = 0;
    fill(nullptr, 0);
}

void Surface::createAsBack() {
    width = display->displayWidth();
    height = display->displayHeight();
    HRESULT result;
    if (display->fullScreen()) {
        DDSCAPS2 caps;
        caps.dwCaps = DDSCAPS_BACKBUFFER;
        Surface* front = display->frontSurface();
        // A missing front surface becomes an error code here, so it ends in the same fatal report
        // as a failed call.
        result = front != nullptr && front->dds != nullptr ? front->dds->GetAttachedSurface(&caps, &dds)
                                                           : DDERR_INVALIDPARAMS;
    } else {
        Surface* front = display->frontSurface();
        DDSURFACEDESC2 desc;
        desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
        desc.dwWidth = static_cast<DDWORD>(front != nullptr ? front->width : width);
        desc.dwHeight = static_cast<DDWORD>(front != nullptr ? front->height : height);
        desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
        result = display->directDraw()->CreateSurface(&desc, &dds, nullptr);
    }
    if (FAILED(result))
        fatal("Surface::createAsBack()", "Cannot create back surface", result);
    attachClipper();
    bltFlags = 0;
    fill(nullptr, 0);
}

// Sprites partly off the screen are blitted with rectangles that reach past the surface.
// DirectDraw rejects those on a surface without a clipper and cuts them on one that has it.
void Surface::attachClipper() {
    const HRESULT result = display->directDraw()->CreateClipper(0, &clipper, nullptr);
    if (FAILED(result))
        fatal("VekDX::VekDX()", "Cannot create back clipper", result);
    // Uses width and height, so these must be set by now. The clip list is filled before the
    // clipper is attached, because blitting through a clipper without a list fails.
    setClipRect(nullptr);
    dds->SetClipper(clipper);
}

HRESULT Surface::setClipRect(const RECT* rect) {
    const RECT area = rect != nullptr ? *rect : RECT{0, 0, width, height};
    RGNDATA region;
    region.rdh.iType = RDH_RECTANGLES;
    region.rdh.nCount = 1;
    region.rdh.nRgnSize = sizeof(RECT);
    region.rdh.rcBound = area;
    region.rects = &area;
    return clipper != nullptr ? clipper->SetClipList(&region, 0) : DDERR_NOCLIPLIST;
}

// The pixel value of an RGB colour on this surface: the colour is written into
// the first pixel, read back through a lock and the first pixel put back.
std::uint32_t Surface::colorMatch(COLORREF rgb) {
    // All bits set means "no value"; a 16-bit pixel cannot equal it.
    if (dds == nullptr || dds->width() == 0 || dds->height() == 0)
        return 0xFFFFFFFFu;
    const std::uint16_t remembered = dds->pixel(0, 0);
    dds->setPixel(0, 0, dds->match(rgb));
    DDSURFACEDESC2 desc;
    HRESULT result;
    // The lock is requested without the wait flag, so the loop itself retries while a blit is
    // still running.
    while ((result = dds->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    std::uint32_t value = 0xFFFFFFFFu;
    if (SUCCEEDED(result)) {
        value = *static_cast<const std::uint16_t*>(desc.lpSurface);
        const DDWORD bits = desc.ddpfPixelFormat.dwRGBBitCount;
        // For 16 bits the mask is 0xFFFF. A depth of 32 is left out because shifting a 32-bit
        // value by 32 is undefined.
        if (bits < 32)
            value &= (1u << bits) - 1u;
        dds->Unlock(nullptr);
    }
    // Runs after a failed lock too, so the borrowed pixel gets its old value back either way.
    dds->setPixel(0, 0, remembered);
    return value;
}

// Takes a raw pixel value in the surface's own format, not an RGB colour; fillRGB() does the
// conversion. A null rect fills the whole surface.
HRESULT Surface::fill(const RECT* rect, std::uint32_t pixel) {
    DDBLTFX fx;
    fx.dwFillColor = pixel;
    return dds != nullptr ? dds->Blt(rect, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx) : DDERR_INVALIDPARAMS;
}

HRESULT Surface::fillRGB(const RECT* rect, COLORREF rgb) {
    Surface* front = display->frontSurface();
    // Each call locks the matching surface and briefly overwrites its first pixel, so for many
    // fills in one colour it is cheaper to keep the colorMatch() result and call fill().
    return fill(rect, front != nullptr ? front->colorMatch(rgb) : colorMatch(rgb));
}

HRESULT Surface::blitTo(Surface& dest, int x, int y, const RECT* sourceRect, const DDBLTFX* fx, double scale) {
    const RECT src = sourceRect != nullptr ? *sourceRect : RECT{0, 0, width, height};
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    RECT to;
    // The hot spot offset is not scaled, so a scaled picture grows to the right and downwards.
    // With x = 100, hotX = 16 and width 33 it spans 84 to 117 at scale 1 and 84 to 150 at scale 2.
    to.left = x - hotX;
    to.top = y - hotY;
    if (scale == 1.0) {
        to.right = to.left + sw;
        to.bottom = to.top + sh;
    } else {
        to.right = static_cast<int>(std::trunc(sw * scale + to.left));
        to.bottom = static_cast<int>(std::trunc(sh * scale + to.top));
    }
    // Sprites can share a surface and bltFlags outlives the call, so the effects flag is set or
    // cleared every time; otherwise one sprite's effects flag would carry over to the next blit
    // without effects.
    if (fx != nullptr)
        bltFlags |= DDBLT_DDFX;
    else
        bltFlags &= ~DDBLT_DDFX;
    if (dds == nullptr || dest.dds == nullptr)
        return DDERR_INVALIDPARAMS;
    return dest.dds->Blt(&to, dds, &src, bltFlags | DDBLT_WAIT, fx);
}

namespace {

// Pixels set directly do not pass through the clipper, so the bounds are checked here.
void plot(DirectDrawSurface& s, int x, int y, std::uint16_t value) {
    if (x >= 0 && y >= 0 && x < s.width() && y < s.height())
        s.setPixel(x, y, value);
}

} // namespace

// A rectangle with rounded corners (corner ellipse min(rx, ry) across) in white
// on the back buffer, showing the collision ellipse while debugging.
void Surface::drawCollisionOutline(int x, int y) {
    Surface* back = display->backSurface();
    if (back == nullptr || back->dds == nullptr || back->dds->IsLost() != DD_OK)
        return;
    DirectDrawSurface& s = *back->dds;
    // Same centre and half-sizes as collisionShape() in Sprite.cpp, but in screen coordinates.
    // Change both together, or the outline no longer shows what is tested.
    const int cx = x - hotX + width / 2, cy = y - hotY + height / 2;
    const int rx = static_cast<int>(std::trunc(width / 2 * collisionScale));
    const int ry = static_cast<int>(std::trunc(height / 2 * collisionScale));
    // The right and bottom edges are inclusive, hence the -1: cx = 100 and rx = 16 cover 84 to
    // 115.
    const int left = cx - rx, top = cy - ry, right = cx + rx - 1, bottom = cy + ry - 1;
    const int r = std::min(rx, ry) / 2;
    const std::uint16_t white = s.match(0xFFFFFF);
    for (int px = left + r; px <= right - r; ++px) {
        plot(s, px, top, white);
        plot(s, px, bottom, white);
    }
    for (int py = top + r; py <= bottom - r; ++py) {
        plot(s, left, py, white);
        plot(s, right, py, white);
    }
    // One quarter circle, mirrored into all four corners. At 0 degrees the points meet the
    // vertical sides, at 90 the horizontal ones. With r = 0 the sides already meet and no arc is
    // needed.
    for (int a = 0; a <= 90 && r > 0; a += 3) {
        const double t = a * 3.14159265358979 / 180.0;
        const int dx = static_cast<int>(std::lround(r * std::cos(t))), dy = static_cast<int>(std::lround(r * std::sin(t)));
        plot(s, left + r - dx, top + r - dy, white);
        plot(s, right - r + dx, top + r - dy, white);
        plot(s, left + r - dx, bottom - r + dy, white);
        plot(s, right - r + dx, bottom - r + dy, white);
    }
}

// Anchors are laid out like a numeric keypad: 7 is top left, 5 the centre, 3 bottom right; 0 also
// means top left. Other values keep the present hot spot. The result is computed once, so call
// this again after a size change.
void Surface::setHotSpot(int anchor) {
    switch (anchor) {
    case 0: case 7: hotX = 0; hotY = 0; break;
    case 8: hotX = width / 2; hotY = 0; break;
    case 9: hotX = width; hotY = 0; break;
    case 4: hotX = 0; hotY = height / 2; break;
    case 5: hotX = width / 2; hotY = height / 2; break;
    case 6: hotX = width; hotY = height / 2; break;
    case 1: hotX = 0; hotY = height; break;
    case 2: hotX = width / 2; hotY = height; break;
    case 3: hotX = width; hotY = height; break;
    default: break;
    }
}

} // namespace classic
