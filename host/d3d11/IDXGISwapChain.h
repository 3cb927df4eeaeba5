#pragma once
// The swap chain: a back buffer the frame is drawn into, presented into the
// SDL window that the description's OutputWindow stands for, stretched to the
// window's client area: through the window's surface, or through an SDL
// renderer when the present asks for vertical sync.
//
// Headless: with no window (a null OutputWindow, or a handle of no window) or
// with SDL's "offscreen" or "dummy" video driver nothing is shown, and every
// present only keeps the frame: presentedFrame() returns the last presented
// picture, for frame captures and tests.
//
// Buffers: GetBuffer(0) is always the same texture object; a present exchanges
// its pixels with the kept front picture, as a discard swap effect leaves the
// back buffer's contents to the implementation.

#include "host/d3d11/ComPtr.h"
#include "host/d3d11/ID3D11Texture2D.h"
#include "host/d3d11/IDXGIOutput.h"

#include <cstdint>
#include <vector>

struct SDL_Window;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class ID3D11Device;

// How a window handle reaches its SDL window: by default the window
// stand-in's sdlWindowOf (host/win32/Window.h); tests may put their own
// lookup in its place, and null restores the default. A handle that maps to
// no window gives a headless swap chain.
using DXGIWindowLookup = SDL_Window* (*)(HWND window);
void DXGISetWindowLookup(DXGIWindowLookup lookup);

class IDXGISwapChain : public IUnknown {
public:
    // Checked by the factory; see IDXGIFactory::CreateSwapChain.
    static HRESULT create(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** out);

    // Buffer 0 as a texture (or any interface it has).
    template <class T>
    HRESULT GetBuffer(UINT index, T** out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = nullptr;
        if (index != 0 || !back_)
            return DXGI_ERROR_INVALID_CALL;
        return back_->QueryInterface(out);
    }

    // Shows the back buffer. syncInterval 0 presents at once, 1 to 4 waits for
    // the display (SDL's vertical sync); above 4 is DXGI_ERROR_INVALID_CALL.
    HRESULT Present(UINT syncInterval, UINT flags);

    // Exclusive full screen on the window's display at the closest mode to the
    // buffer size (SDL's display API), the window covering the display from
    // its origin whether or not a window manager places it.
    // DXGI_ERROR_NOT_CURRENTLY_AVAILABLE when there is no window or SDL
    // refuses; the state is then unchanged.
    HRESULT SetFullscreenState(BOOL fullscreen, IDXGIOutput* target);
    HRESULT GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) const;

    // New buffers: 0 for a size takes the window's client size (or keeps the
    // current one without a window), DXGI_FORMAT_UNKNOWN keeps the format, a
    // count of 0 keeps the count. DXGI_ERROR_INVALID_CALL while anything else
    // still holds the back buffer.
    HRESULT ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags);

    HRESULT GetDesc(DXGI_SWAP_CHAIN_DESC* desc) const;

    // The last presented picture (empty before the first present).
    raster::PixelView presentedFrame();
    // Whether presents reach a visible window.
    bool showsWindow() const;
    // Test hook: the next `count` presents fail with `result` instead of showing.
    void failNextPresents(HRESULT result, int count);
    // Test hook: the next `count` full-screen switches that would change the
    // state fail with `result` and leave it as it was.
    void failNextFullscreenSwitches(HRESULT result, int count);

private:
    IDXGISwapChain(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc, SDL_Window* window);
    ~IDXGISwapChain() override;

    HRESULT makeBuffers(UINT width, UINT height);
    void show();
    bool showOnSurface();
    void showWithRenderer();
    // The closest display mode to the buffer size, for the window's display;
    // cover becomes the rectangle the display shows in it. False without a
    // display.
    bool applyDisplayMode(SDL_Rect& cover);

    ID3D11Device* device_; // holds a reference
    DXGI_SWAP_CHAIN_DESC desc_;
    SDL_Window* window_;
    bool headless_;
    bool videoHeld_ = false;
    bool fullscreen_ = false;
    ComPtr<ID3D11Texture2D> back_;
    std::vector<std::uint32_t> front_;
    int frontWidth_ = 0, frontHeight_ = 0;
    HRESULT injectedResult_ = S_OK;
    int injectedCount_ = 0;
    HRESULT injectedSwitchResult_ = S_OK;
    int injectedSwitchCount_ = 0;
    // SDL presentation: created on the first present that shows.
    SDL_Renderer* renderer_ = nullptr;
    bool ownsRenderer_ = true;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    int vsync_ = -1;
    bool softwareGl_ = false; // the accelerated renderer turned out to run on the CPU
};

} // namespace host
