#include "host/d3d11/IDXGISwapChain.h"

#include "host/d3d11/ID3D11Device.h"
#include "host/win32/Window.h"

#include <SDL.h>
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace host {
namespace {

DXGIWindowLookup gWindowLookup = nullptr;

// R, G, B, A bytes to the surface's B, G, R, X order, four pixels a step.
void swapRedBlue(const std::uint32_t* from, std::uint32_t* to, int count)
{
    const __m128i greenAlpha = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i q = _mm_or_si128(_mm_and_si128(p, greenAlpha),
                                       _mm_or_si128(_mm_slli_epi32(_mm_and_si128(p, low), 16),
                                                    _mm_and_si128(_mm_srli_epi32(p, 16), low)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), q);
    }
    for (; i < count; ++i) {
        const std::uint32_t p = from[i];
        to[i] = (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
    }
}

// Whether an SDL renderer draws through an OpenGL that runs on the CPU (Mesa's
// llvmpipe, softpipe or swrast, as on a machine without a GPU): every pixel
// of a frame the CPU already drew would be drawn a second time.
bool drawsThroughSoftwareGl(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    // The renderer's context is the current one right after its creation.
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name)
        return false;
    const std::string_view gl(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(software) != std::string_view::npos)
            return true;
    return false;
}

bool headlessDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

void DXGISetWindowLookup(DXGIWindowLookup lookup) { gWindowLookup = lookup; }

IDXGISwapChain::IDXGISwapChain(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc, SDL_Window* window)
    : device_(device), desc_(desc), window_(window), headless_(!window || headlessDriver())
{
    device_->AddRef();
    // Keep SDL's video subsystem up for as long as the renderer may use it,
    // whoever else starts or stops it.
    if (window_)
        videoHeld_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

IDXGISwapChain::~IDXGISwapChain()
{
    if (fullscreen_ && window_)
        SDL_SetWindowFullscreen(window_, 0);
    if (texture_)
        SDL_DestroyTexture(texture_);
    if (renderer_ && ownsRenderer_)
        SDL_DestroyRenderer(renderer_);
    if (videoHeld_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    back_.Reset();
    device_->Release();
}

HRESULT IDXGISwapChain::create(ID3D11Device* device, const DXGI_SWAP_CHAIN_DESC& desc, IDXGISwapChain** out)
{
    if (!out || !device)
        return E_INVALIDARG;
    *out = nullptr;
    if (desc.BufferCount < 1 || desc.BufferCount > 16 || desc.BufferDesc.Format != DXGI_FORMAT_R8G8B8A8_UNORM ||
        desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0 ||
        !(desc.BufferUsage & DXGI_USAGE_RENDER_TARGET_OUTPUT))
        return E_INVALIDARG;
    SDL_Window* window = nullptr;
    if (desc.OutputWindow)
        window = gWindowLookup ? gWindowLookup(desc.OutputWindow) : sdlWindowOf(desc.OutputWindow);
    UINT width = desc.BufferDesc.Width, height = desc.BufferDesc.Height;
    if ((width == 0 || height == 0) && window) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window, &w, &h);
        width = width ? width : static_cast<UINT>(std::max(w, 1));
        height = height ? height : static_cast<UINT>(std::max(h, 1));
    }
    if (width == 0 || height == 0)
        return E_INVALIDARG;
    auto* chain = new IDXGISwapChain(device, desc, window);
    const HRESULT hr = chain->makeBuffers(width, height);
    if (FAILED(hr)) {
        chain->Release();
        return hr;
    }
    if (!desc.Windowed)
        chain->SetFullscreenState(TRUE, nullptr);
    *out = chain;
    return S_OK;
}

HRESULT IDXGISwapChain::makeBuffers(UINT width, UINT height)
{
    D3D11_TEXTURE2D_DESC td;
    td.Width = width;
    td.Height = height;
    td.Format = desc_.BufferDesc.Format;
    td.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
    ComPtr<ID3D11Texture2D> texture;
    const HRESULT hr = ID3D11Texture2D::create(&td, nullptr, texture.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    back_ = texture;
    desc_.BufferDesc.Width = width;
    desc_.BufferDesc.Height = height;
    return S_OK;
}

HRESULT IDXGISwapChain::Present(UINT syncInterval, UINT flags)
{
    if (syncInterval > 4)
        return DXGI_ERROR_INVALID_CALL;
    if (injectedCount_ > 0) {
        --injectedCount_;
        return injectedResult_;
    }
    if (device_->removed())
        return DXGI_ERROR_DEVICE_REMOVED;
    // Keep the frame, then hand the old front pixels back as the next back buffer.
    std::vector<std::uint32_t>& back = back_->storage();
    if (front_.size() != back.size())
        front_.assign(back.size(), 0u);
    front_.swap(back);
    frontWidth_ = back_->width();
    frontHeight_ = back_->height();
    if (!headless_) {
        const int wantVsync = syncInterval > 0 ? 1 : 0;
        if (renderer_ && vsync_ != wantVsync && SDL_RenderSetVSync(renderer_, wantVsync) == 0)
            vsync_ = wantVsync;
        if (!renderer_)
            vsync_ = wantVsync;
        show();
    }
    return S_OK;
}

// The picture is drawn by the CPU, so the cheapest way to the screen is
// the window's own surface (shared memory with the display server where it
// has it): one pass that turns R, G, B, A bytes into the surface's order. A
// renderer would upload the picture as a texture and draw it again, which
// without a GPU means a software OpenGL drawing every pixel a second time.
// A renderer is only made when vertical sync is asked for (the window
// surface has none) or the window surface cannot be had, and vertical sync
// is given up rather than drawn through an OpenGL that runs on the CPU.
void IDXGISwapChain::show()
{
    if (!renderer_ && (vsync_ <= 0 || softwareGl_) && showOnSurface())
        return;
    showWithRenderer();
}

bool IDXGISwapChain::showOnSurface()
{
    // SDL backs a window surface with an OpenGL texture whenever an OpenGL
    // renderer exists, which without a GPU is a software one again: ask for
    // the display server's own framebuffer (on X11, shared memory). The
    // environment's SDL_FRAMEBUFFER_ACCELERATION still decides where it is set,
    // so a machine whose GPU is the cheaper way can have it.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface)
        return false;
    if (surface->w == frontWidth_ && surface->h == frontHeight_ &&
        (surface->format->format == SDL_PIXELFORMAT_RGB888 || surface->format->format == SDL_PIXELFORMAT_ARGB8888)) {
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0)
            return false;
        for (int y = 0; y < frontHeight_; ++y)
            swapRedBlue(front_.data() + static_cast<std::size_t>(y) * frontWidth_,
                        reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                         static_cast<std::ptrdiff_t>(y) * surface->pitch),
                        frontWidth_);
        if (SDL_MUSTLOCK(surface))
            SDL_UnlockSurface(surface);
    } else {
        // Another size or layout: SDL converts (and stretches, to the nearest pixel).
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(front_.data(), frontWidth_, frontHeight_, 32,
                                                                frontWidth_ * 4, SDL_PIXELFORMAT_ABGR8888);
        if (!frame)
            return false;
        SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
        const bool ok = SDL_BlitScaled(frame, nullptr, surface, nullptr) == 0;
        SDL_FreeSurface(frame);
        if (!ok)
            return false;
    }
    return SDL_UpdateWindowSurface(window_) == 0;
}

void IDXGISwapChain::showWithRenderer()
{
    if (!renderer_) {
        const Uint32 sync = vsync_ > 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
        if (!softwareGl_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
            if (renderer_ && drawsThroughSoftwareGl(renderer_)) {
                SDL_DestroyRenderer(renderer_);
                renderer_ = nullptr;
                softwareGl_ = true;
                if (showOnSurface())
                    return;
            }
        }
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            // Someone else's renderer on the window: present through it.
            renderer_ = SDL_GetRenderer(window_);
            ownsRenderer_ = false;
        }
        if (!renderer_)
            return; // nothing to show on; the frame is still kept
    }
    if (!texture_ || textureWidth_ != frontWidth_ || textureHeight_ != frontHeight_) {
        if (texture_)
            SDL_DestroyTexture(texture_);
        // ABGR8888 on a little-endian machine is the byte order R, G, B, A.
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, frontWidth_,
                                     frontHeight_);
        if (!texture_)
            return;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        textureWidth_ = frontWidth_;
        textureHeight_ = frontHeight_;
    }
    SDL_UpdateTexture(texture_, nullptr, front_.data(), frontWidth_ * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
}

raster::PixelView IDXGISwapChain::presentedFrame()
{
    if (front_.empty())
        return {};
    return {front_.data(), frontWidth_, frontHeight_, frontWidth_};
}

bool IDXGISwapChain::showsWindow() const { return !headless_; }

void IDXGISwapChain::failNextPresents(HRESULT result, int count)
{
    injectedResult_ = result;
    injectedCount_ = count;
}

void IDXGISwapChain::failNextFullscreenSwitches(HRESULT result, int count)
{
    injectedSwitchResult_ = result;
    injectedSwitchCount_ = count;
}

bool IDXGISwapChain::applyDisplayMode(SDL_Rect& cover)
{
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetDisplayBounds(display, &cover) != 0)
        return false;
    SDL_DisplayMode want{};
    want.w = static_cast<int>(desc_.BufferDesc.Width);
    want.h = static_cast<int>(desc_.BufferDesc.Height);
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(display, &want, &closest)) {
        SDL_SetWindowDisplayMode(window_, &closest);
        // The display takes that mode's size from its origin.
        cover.w = closest.w;
        cover.h = closest.h;
    }
    return true;
}

HRESULT IDXGISwapChain::SetFullscreenState(BOOL fullscreen, IDXGIOutput* target)
{
    const bool want = fullscreen != FALSE;
    if (want == fullscreen_)
        return S_OK;
    if (injectedSwitchCount_ > 0) {
        --injectedSwitchCount_;
        return injectedSwitchResult_;
    }
    if (!window_)
        return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    SDL_Rect cover{};
    const bool covering = want && applyDisplayMode(cover);
    if (covering) {
        // Where no window manager acts on the request (a bare X display), the
        // window stays where it is: it is put over the display first.
        SDL_SetWindowPosition(window_, cover.x, cover.y);
        SDL_SetWindowSize(window_, cover.w, cover.h);
    }
    if (SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN : 0) != 0)
        return DXGI_ERROR_NOT_CURRENTLY_AVAILABLE;
    if (covering) {
        // SDL keeps its own note of the windowed place, which the move above
        // may not have reached (it hears of no move to where it already
        // thinks the window is), and makes the window anew there when a
        // renderer needs another kind of window. In full screen this call only
        // writes that note.
        SDL_SetWindowPosition(window_, cover.x, cover.y);
    }
    fullscreen_ = want;
    desc_.Windowed = want ? FALSE : TRUE;
    return S_OK;
}

HRESULT IDXGISwapChain::GetFullscreenState(BOOL* fullscreen, IDXGIOutput** target) const
{
    if (fullscreen)
        *fullscreen = fullscreen_ ? TRUE : FALSE;
    if (target)
        *target = nullptr;
    return S_OK;
}

HRESULT IDXGISwapChain::ResizeBuffers(UINT bufferCount, UINT width, UINT height, DXGI_FORMAT format, UINT flags)
{
    if (bufferCount > 16 || (format != DXGI_FORMAT_UNKNOWN && format != DXGI_FORMAT_R8G8B8A8_UNORM))
        return DXGI_ERROR_INVALID_CALL;
    // Draws recorded into the back buffer hold it until they are drawn.
    if (back_ && back_->pendingDraws())
        back_->pendingDraws()->finishPendingDraws();
    if (back_ && back_->refCount() > 1)
        return DXGI_ERROR_INVALID_CALL;
    if ((width == 0 || height == 0) && window_) {
        int w = 0, h = 0;
        SDL_GetWindowSizeInPixels(window_, &w, &h);
        width = width ? width : static_cast<UINT>(std::max(w, 1));
        height = height ? height : static_cast<UINT>(std::max(h, 1));
    }
    width = width ? width : desc_.BufferDesc.Width;
    height = height ? height : desc_.BufferDesc.Height;
    const HRESULT hr = makeBuffers(width, height);
    if (FAILED(hr))
        return hr;
    if (bufferCount)
        desc_.BufferCount = bufferCount;
    desc_.Flags = flags;
    SDL_Rect cover;
    if (fullscreen_ && window_)
        applyDisplayMode(cover);
    return S_OK;
}

HRESULT IDXGISwapChain::GetDesc(DXGI_SWAP_CHAIN_DESC* desc) const
{
    if (!desc)
        return E_INVALIDARG;
    *desc = desc_;
    return S_OK;
}

} // namespace host
