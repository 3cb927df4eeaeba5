#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ddraw/DDrawTypes.h"

namespace host {

class DirectDrawClipper;

// An in-memory 16-bit surface (5-6-5 or 5-5-5 after the display format). Blits
// honour the source colour key, stretch by nearest pixel, mirror on request and
// are limited by the destination's clipper. Reference counted like the COM object.
class DirectDrawSurface {
public:
    DirectDrawSurface(int width, int height, DDWORD caps, const DDPIXELFORMAT& format);

    HRESULT Blt(const RECT* destRect, DirectDrawSurface* source, const RECT* sourceRect, DDWORD flags,
                const DDBLTFX* fx);
    HRESULT Lock(const RECT* rect, DDSURFACEDESC2* desc, DDWORD flags, void* event);
    HRESULT Unlock(const RECT* rect);
    // Exchanges the pictures of this primary surface and its back buffer.
    HRESULT Flip(DirectDrawSurface* target, DDWORD flags);
    HRESULT GetAttachedSurface(const DDSCAPS2* caps, DirectDrawSurface** out);
    HRESULT SetColorKey(DDWORD flags, const DDCOLORKEY* key);
    HRESULT SetClipper(DirectDrawClipper* clipper);
    HRESULT GetSurfaceDesc(DDSURFACEDESC2* desc) const;
    HRESULT GetPixelFormat(DDPIXELFORMAT* format) const;
    HRESULT IsLost() const { return lost_ ? DDERR_SURFACELOST : DD_OK; }
    // Gives back the memory after a display mode loss; the picture is not kept.
    HRESULT Restore();

    unsigned long AddRef() { return ++refs_; }
    unsigned long Release();

    // The window a primary surface shows in: every flip, and every blit onto it,
    // copies its picture into that window, scaled to the window's size.
    void setPresentWindow(HWND window) { window_ = window; }

    // The DirectDraw object's list of live surfaces; the surface leaves it when it is freed.
    using Registry = std::shared_ptr<std::vector<DirectDrawSurface*>>;
    void joinRegistry(Registry registry);

    // What the display's loss of its mode does to every surface (and the back buffer).
    void markLost();
    void attachBackBuffer(DirectDrawSurface* back);

    int width() const { return width_; }
    int height() const { return height_; }
    DDWORD caps() const { return caps_; }
    std::uint16_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void setPixel(int x, int y, std::uint16_t value) { pixels_[static_cast<std::size_t>(y) * width_ + x] = value; }
    const std::vector<std::uint16_t>& pixels() const { return pixels_; }
    const DDPIXELFORMAT& format() const { return format_; }
    // The pixel value of an RGB colour (0x00BBGGRR) in this surface's format.
    std::uint16_t match(std::uint32_t colorref) const;
    // The clipper that limits blits onto the surface, and the source colour
    // key of blits from it (null: none).
    const DirectDrawClipper* clipper() const { return clipper_; }
    const DDCOLORKEY* colorKey() const { return hasSrcKey_ ? &srcKey_ : nullptr; }

    // Sees every blit and colour fill just before it is made, with the
    // surfaces as they stand: a bench records the frames of a running
    // program so, to make them again.
    class BlitObserver {
    public:
        virtual ~BlitObserver() = default;
        virtual void aboutToBlit(const DirectDrawSurface& dest, const RECT* destRect, const DirectDrawSurface* source,
                                 const RECT* sourceRect, DDWORD flags, const DDBLTFX* fx) = 0;
    };
    // Null for none (the default).
    static void setBlitObserver(BlitObserver* observer);

private:
    ~DirectDrawSurface();
    std::vector<RECT> clipFor(const RECT& dest) const;
    void present() const;
    void fillRect(const RECT& area, std::uint16_t value);
    void copyRect(const RECT& dest, const RECT& area, const DirectDrawSurface& src, const RECT& srcRect,
                  bool keyed, DDWORD effects);

    int width_;
    int height_;
    DDWORD caps_;
    DDPIXELFORMAT format_;
    std::vector<std::uint16_t> pixels_;
    DirectDrawSurface* back_ = nullptr;
    HWND window_ = nullptr;
    Registry registry_;
    DirectDrawClipper* clipper_ = nullptr;
    DDCOLORKEY srcKey_;
    bool hasSrcKey_ = false;
    bool locked_ = false;
    bool lost_ = false;
    unsigned long refs_ = 1;
};

} // namespace host
