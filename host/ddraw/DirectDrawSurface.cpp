/*
 * Holds 16-bit pixels in memory, fills and copies rectangles of them with scaling, mirroring and
 * colour keying, and shows a primary surface in its SDL window. Blt checks state and rectangles,
 * asks clipFor which parts of the destination may be written, and hands each part to fillRect or
 * copyRect. A copy from another surface and a Flip both end in present(). Lock gives out a raw
 * pointer and makes Blt refuse the surface until Unlock. A surface holds references to its clipper
 * and back buffer and releases them when it is destroyed.
 */
#include "host/ddraw/DirectDrawSurface.h"

#include <algorithm>

#include <SDL.h>

#include "host/ddraw/DirectDrawClipper.h"

namespace host {

namespace {

// Empty rectangles count as valid; only inverted ones are refused.
bool validRect(const RECT& r) { return r.left <= r.right && r.top <= r.bottom; }

RECT intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet become empty instead of inverted: columns 0 to 10 against 20 to
    // 30 give left 20 and right 10, and right is raised to 20.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    return r;
}

bool inside(const RECT& r, int w, int h) { return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h; }

// One observer serves all surfaces; it is called through this plain pointer, so it must outlive
// its registration.
DirectDrawSurface::BlitObserver* gBlitObserver = nullptr;

int maskShift(DDWORD mask) {
    int s = 0;
    // The test for zero ends the loop for an empty mask. 0x07E0 gives a shift of 5.
    while (mask != 0 && (mask & 1u) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int maskBits(DDWORD mask) {
    int n = 0;
    for (; mask != 0; mask >>= 1)
        n += static_cast<int>(mask & 1u);
    return n;
}

std::uint32_t pack(std::uint32_t channel, DDWORD mask) {
    const int bits = maskBits(mask);
    // Keeps the channel's highest bits and moves them under the mask: 0x80 with the green mask
    // 0x07E0 has six bits, so it becomes 0x20 and then 0x400. Channels are 8 bits wide and masks
    // hold at most 8 bits.
    return ((channel >> (8 - bits)) << maskShift(mask)) & mask;
}

} // namespace

DirectDrawSurface::DirectDrawSurface(int width, int height, DDWORD caps, const DDPIXELFORMAT& format)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), caps_(caps), format_(format),
      pixels_(static_cast<std::size_t>(width_) * height_, 0) {}

void DirectDrawSurface::joinRegistry(Registry registry) {
    registry_ = std::move(registry);
    registry_->push_back(this);
}

DirectDrawSurface::~DirectDrawSurface() {
    // The registry holds bare pointers, so the entry must go before the surface does. Blt's
    // snapshot never joins one and skips this.
    if (registry_)
        std::erase(*registry_, this);
    if (clipper_ != nullptr)
        clipper_->Release();
    if (back_ != nullptr)
        back_->Release();
}

unsigned long DirectDrawSurface::Release() {
    const unsigned long left = --refs_;
    if (left == 0)
        delete this;
    return left;
}

std::uint16_t DirectDrawSurface::match(std::uint32_t colorref) const {
    // Red is the lowest byte of the colour, blue the third: 0x0000FF gives 0xF800 in 5-6-5 and
    // 0x7C00 in 5-5-5.
    const std::uint32_t r = colorref & 0xFF, g = (colorref >> 8) & 0xFF, b = (colorref >> 16) & 0xFF;
    return static_cast<std::uint16_t>(pack(r, format_.dwRBitMask) | pack(g, format_.dwGBitMask) |
                                      pack(b, format_.dwBBitMask));
}

void DirectDrawSurface::markLost() {
    lost_ = true;
    if (back_ != nullptr)
        back_->lost_ = true;
}

void DirectDrawSurface::attachBackBuffer(DirectDrawSurface* back) {
    if (back_ != nullptr)
        back_->Release();
    // Takes over the caller's reference without adding one, unlike SetClipper.
    back_ = back;
}

HRESULT DirectDrawSurface::Restore() {
    if (lost_) {
        // A lost surface comes back filled with zeros, so its picture has to be drawn again; one
        // that was not lost keeps its pixels.
        std::fill(pixels_.begin(), pixels_.end(), 0);
        lost_ = false;
    }
    if (back_ != nullptr)
        back_->Restore();
    return DD_OK;
}

HRESULT DirectDrawSurface::SetColorKey(DDWORD flags, const DDCOLORKEY* key) {
    if ((flags & DDCKEY_SRCBLT) == 0)
        return DDERR_INVALIDPARAMS;
    // A null key switches keying off; the old range stays in srcKey_ but is no longer used.
    hasSrcKey_ = key != nullptr;
    if (key != nullptr)
        srcKey_ = *key;
    return DD_OK;
}

HRESULT DirectDrawSurface::SetClipper(DirectDrawClipper* clipper) {
    // Adding before releasing matters when the same clipper is set again: if this surface held the
    // last reference, the other order would delete it.
    if (clipper != nullptr)
        clipper->AddRef();
    if (clipper_ != nullptr)
        clipper_->Release();
    clipper_ = clipper;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetPixelFormat(DDPIXELFORMAT* format) const {
    if (format == nullptr)
        return DDERR_INVALIDPARAMS;
    *format = format_;
    return DD_OK;
}

HRESULT DirectDrawSurface::GetSurfaceDesc(DDSURFACEDESC2* desc) const {
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    desc->dwWidth = static_cast<DDWORD>(width_);
    desc->dwHeight = static_cast<DDWORD>(height_);
    // The pitch is in bytes with no padding, two per pixel: 1280 for a width of 640.
    desc->lPitch = width_ * 2;
    desc->ddpfPixelFormat = format_;
    desc->ddsCaps.dwCaps = caps_;
    desc->lpSurface = nullptr;
    return DD_OK;
}

HRESULT DirectDrawSurface::Lock(const RECT* rect, DDSURFACEDESC2* desc, DDWORD, void*) {
    if (desc == nullptr)
        return DDERR_INVALIDPARAMS;
    if (lost_)
        return DDERR_SURFACELOST;
    if (locked_)
        return DDERR_SURFACEBUSY;
    const RECT area = rect != nullptr ? *rect : RECT{0, 0, width_, height_};
    if (!validRect(area) || !inside(area, width_, height_))
        return DDERR_INVALIDRECT;
    GetSurfaceDesc(desc);
    // Points at the first pixel of the area, while the pitch stays that of the whole surface. With
    // a width of 640, top 2 and left 10 give index 1290.
    desc->lpSurface = pixels_.empty() ? nullptr
                                      : &pixels_[static_cast<std::size_t>(area.top) * width_ + area.left];
    locked_ = true;
    return DD_OK;
}

HRESULT DirectDrawSurface::Unlock(const RECT*) {
    if (!locked_)
        return DDERR_NOTLOCKED;
    locked_ = false;
    return DD_OK;
}

HRESULT DirectDrawSurface::Flip(DirectDrawSurface*, DDWORD) {
    if ((caps_ & DDSCAPS_FLIP) == 0 || back_ == nullptr)
        return DDERR_NOTFLIPPABLE;
    if (lost_ || back_->lost_)
        return DDERR_SURFACELOST;
    // Exchanges the pixel storage, not the objects, so pointers to the front and back surfaces
    // keep their roles. The back buffer then holds the previous front picture.
    pixels_.swap(back_->pixels_);
    present();
    return DD_OK;
}

HRESULT DirectDrawSurface::GetAttachedSurface(const DDSCAPS2* caps, DirectDrawSurface** out) {
    if (caps == nullptr || out == nullptr)
        return DDERR_INVALIDPARAMS;
    if ((caps->dwCaps & DDSCAPS_BACKBUFFER) == 0 || back_ == nullptr)
        return DDERR_NOTFOUND;
    // The caller gets its own reference and has to release it.
    back_->AddRef();
    *out = back_;
    return DD_OK;
}

// The rectangles of the destination a blit may write: the clip list cut to the
// surface, or the surface itself. Without a clipper a destination that leaves the
// surface is refused as a whole, as the real interface does.
std::vector<RECT> DirectDrawSurface::clipFor(const RECT& dest) const {
    const RECT whole{0, 0, width_, height_};
    std::vector<RECT> out;
    // Three cases: a clip list gives one piece per rectangle, possibly empty; a clipper without a
    // list, such as one with only a window, cuts to the surface; no clipper takes the destination
    // whole or not at all.
    if (clipper_ != nullptr && clipper_->hasClipList()) {
        for (const RECT& r : clipper_->clipRects())
            out.push_back(intersect(intersect(r, whole), dest));
    } else if (clipper_ != nullptr) {
        out.push_back(intersect(whole, dest));
    } else if (inside(dest, width_, height_)) {
        out.push_back(dest);
    }
    return out;
}

void DirectDrawSurface::fillRect(const RECT& area, std::uint16_t value) {
    for (int y = area.top; y < area.bottom; ++y)
        std::fill_n(&pixels_[static_cast<std::size_t>(y) * width_ + area.left], area.right - area.left, value);
}

void DirectDrawSurface::copyRect(const RECT& dest, const RECT& area, const DirectDrawSurface& src,
                                 const RECT& srcRect, bool keyed, DDWORD effects) {
    // Destination pixel x takes source column (x - dest.left) * sw / dw (the
    // last one counted back when mirrored), and row y likewise. The columns
    // are stepped by whole and remainder rather than divided for every pixel,
    // and a blit at its own size (every frame's copy to the screen, most
    // sprites) copies straight across.
    const long dw = dest.right - dest.left, dh = dest.bottom - dest.top;
    const long sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
    const int count = area.right - area.left;
    if (count <= 0)
        return;
    const bool mirrored = (effects & DDBLTFX_MIRRORLEFTRIGHT) != 0;
    // Only the widths decide this; rows are still scaled in the loop, so a blit stretched only in
    // height also uses the straight path.
    const bool oneToOne = sw == dw && !mirrored;
    const DDWORD low = src.srcKey_.dwColorSpaceLowValue, high = src.srcKey_.dwColorSpaceHighValue;
    // Starts from the clipped edge but measures from the full destination, so clipping cuts the
    // picture without shifting it. For 3 columns onto 5, the source columns are 0, 0, 1, 1, 2;
    // clipping off two pixels starts at column 1 with remainder 1, just where the unclipped walk
    // would be.
    const long firstColumn = (area.left - dest.left) * sw / dw;
    const long firstRemainder = (area.left - dest.left) * sw % dw;
    const long wholeStep = sw / dw, remainderStep = sw % dw;
    for (int y = area.top; y < area.bottom; ++y) {
        long oy = (y - dest.top) * sh / dh;
        if (effects & DDBLTFX_MIRRORUPDOWN)
            oy = sh - 1 - oy;
        const std::uint16_t* from = &src.pixels_[static_cast<std::size_t>(srcRect.top + oy) * src.width_ + srcRect.left];
        std::uint16_t* to = &pixels_[static_cast<std::size_t>(y) * width_ + area.left];
        if (oneToOne) {
            // At equal widths firstColumn is simply the number of pixels clipped off at the left.
            from += firstColumn;
            if (!keyed) {
                std::copy(from, from + count, to);
                continue;
            }
            for (int i = 0; i < count; ++i) {
                const std::uint16_t p = from[i];
                // The key range includes both ends; pixels inside it leave the destination as it
                // was.
                if (p < low || p > high)
                    to[i] = p;
            }
            continue;
        }
        long ox = firstColumn, remainder = firstRemainder;
        for (int i = 0; i < count; ++i) {
            // Mirroring counts from the right end of the source: with four columns, step 0 reads
            // column 3.
            const std::uint16_t p = from[mirrored ? sw - 1 - ox : ox];
            if (!keyed || p < low || p > high)
                to[i] = p;
            ox += wholeStep;
            remainder += remainderStep;
            // Both remainders are below dw, so their sum is below twice dw and one subtraction is
            // enough.
            if (remainder >= dw) {
                remainder -= dw;
                ++ox;
            }
        }
    }
}

void DirectDrawSurface::setBlitObserver(BlitObserver* observer) { gBlitObserver = observer; }

HRESULT DirectDrawSurface::Blt(const RECT* destRect, DirectDrawSurface* source, const RECT* sourceRect,
                               DDWORD flags, const DDBLTFX* fx) {
    // Called before any check, so the observer also sees blits that are then refused.
    if (gBlitObserver != nullptr)
        gBlitObserver->aboutToBlit(*this, destRect, source, sourceRect, flags, fx);
    if (lost_ || (source != nullptr && source->lost_))
        return DDERR_SURFACELOST;
    if (locked_ || (source != nullptr && source->locked_))
        return DDERR_SURFACEBUSY;
    const RECT dest = destRect != nullptr ? *destRect : RECT{0, 0, width_, height_};
    if (!validRect(dest))
        return DDERR_INVALIDRECT;
    if (flags & DDBLT_COLORFILL) {
        if (fx == nullptr)
            return DDERR_INVALIDPARAMS;
        // The fill colour is already in the surface's pixel format, as match() produces it; only
        // its low 16 bits are used.
        for (const RECT& area : clipFor(dest))
            fillRect(area, static_cast<std::uint16_t>(fx->dwFillColor));
        return DD_OK;
    }
    if (source == nullptr || ((flags & DDBLT_DDFX) && fx == nullptr))
        return DDERR_INVALIDPARAMS;
    const RECT src = sourceRect != nullptr ? *sourceRect : RECT{0, 0, source->width_, source->height_};
    if (!validRect(src) || !inside(src, source->width_, source->height_))
        return DDERR_INVALIDRECT;
    // Empty rectangles succeed without drawing. copyRect divides by the destination's width and
    // height, so they must not reach it.
    if (dest.right == dest.left || dest.bottom == dest.top || src.right == src.left || src.bottom == src.top)
        return DD_OK;
    // Only a clipper may cut a destination down to the surface; the source rectangle has to fit in
    // either case.
    if (clipper_ == nullptr && !inside(dest, width_, height_))
        return DDERR_INVALIDRECT;
    // Keying needs both the flag and a key set on the source; with the flag alone the copy is
    // opaque.
    const bool keyed = (flags & DDBLT_KEYSRC) && source->hasSrcKey_;
    const DDWORD effects = (flags & DDBLT_DDFX) ? fx->dwDDFX : 0;
    // Copy through a snapshot when a surface is blitted onto itself.
    if (source == this) {
        // Without the snapshot, overlapping rectangles would read pixels this same blit had
        // already overwritten. The key is copied too, because copyRect takes the range from its
        // source.
        DirectDrawSurface* copy = new DirectDrawSurface(width_, height_, caps_, format_);
        copy->pixels_ = pixels_;
        copy->srcKey_ = srcKey_;
        copy->hasSrcKey_ = hasSrcKey_;
        for (const RECT& area : clipFor(dest))
            copyRect(dest, area, *copy, src, keyed, effects);
        copy->Release();
        return DD_OK;
    }
    // Each piece is passed along with the full destination, so the pieces join into one picture at
    // the same scale.
    for (const RECT& area : clipFor(dest))
        copyRect(dest, area, *source, src, keyed, effects);
    present();
    return DD_OK;
}

// Only primary surfaces are seen; a windowed display names its window through
// the clipper bound to it, a full-screen one through the cooperative level.
void DirectDrawSurface::present() const {
    if ((caps_ & DDSCAPS_PRIMARYSURFACE) == 0 || pixels_.empty())
        return;
    // The window set at creation for full screen comes first; the clipper's is used only when
    // there is none.
    HWND window = window_;
    if (window == nullptr && clipper_ != nullptr)
        window = static_cast<HWND>(clipper_->window());
    SDL_Window* sdl = window != nullptr ? sdlWindowOf(window) : nullptr;
    if (sdl == nullptr)
        return;
    // SDL owns the window surface, so it is not freed here. Failures in this method end it
    // quietly, and Blt and Flip still report success.
    SDL_Surface* target = SDL_GetWindowSurface(sdl);
    if (target == nullptr)
        return;
    const Uint32 format = format_.dwGBitMask == 0x03E0 ? SDL_PIXELFORMAT_RGB555 : SDL_PIXELFORMAT_RGB565;
    // Wraps pixels_ without copying, so freeing the picture leaves the pixels alone. The cast is
    // needed because SDL takes a non-const pointer; the blit only reads through it.
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint16_t*>(pixels_.data()), width_,
                                                              height_, 16, width_ * 2, format);
    if (picture == nullptr)
        return;
    // Null rectangles stretch the whole picture over the whole window, without keeping its
    // proportions.
    SDL_BlitScaled(picture, nullptr, target, nullptr);
    SDL_FreeSurface(picture);
    SDL_UpdateWindowSurface(sdl);
}

} // namespace host
