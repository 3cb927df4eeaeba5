#pragma once

#include <memory>
#include <vector>

#include "host/ddraw/DDrawTypes.h"

namespace host {

class DirectDrawClipper;
class DirectDrawSurface;

// The DirectDraw object: creates surfaces and clippers in the current display
// format (16 bits, 5-6-5; 5-5-5 when a 15-bit mode is set) and remembers the
// display size for primary surfaces.
class DirectDraw {
public:
    DirectDraw(int displayWidth, int displayHeight);
    ~DirectDraw();
    DirectDraw(const DirectDraw&) = delete;
    DirectDraw& operator=(const DirectDraw&) = delete;

    HRESULT SetCooperativeLevel(void* window, DDWORD flags);
    HRESULT SetDisplayMode(DDWORD width, DDWORD height, DDWORD bitsPerPixel, DDWORD refreshRate, DDWORD flags);
    HRESULT CreateSurface(DDSURFACEDESC2* desc, DirectDrawSurface** out, void* outer);
    HRESULT CreateClipper(DDWORD flags, DirectDrawClipper** out, void* outer);
    HRESULT RestoreAllSurfaces();

    // What losing the display mode (another program taking the screen) does:
    // every surface still alive reports DDERR_SURFACELOST until restored.
    void loseSurfaces();

    int displayWidth() const { return width_; }
    int displayHeight() const { return height_; }
    const DDPIXELFORMAT& format() const { return format_; }

private:
    int width_;
    int height_;
    DDWORD cooperative_ = 0;
    HWND window_ = nullptr;
    DDPIXELFORMAT format_;
    // Shared with the surfaces so that one freed after this object still leaves it safely.
    std::shared_ptr<std::vector<DirectDrawSurface*>> surfaces_;
};

// Creates the DirectDraw object for a display of the given size.
HRESULT DirectDrawCreate(void* guid, DirectDraw** out, void* outer, int displayWidth = 640, int displayHeight = 480);

} // namespace host
