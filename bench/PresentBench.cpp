/*
 * Measures start-up and present costs on real SDL windows and prints them. reportPresentation
 * opens a window, builds a device and swap chain on it, and times a run of presents;
 * rendererPresentMs then repeats the job with an SDL renderer in a second window while the first
 * is still open. The swap chain finds its window through the global gWindow, which therefore has
 * to be set before the chain is created and stay valid until the chain is released.
 */
#include "bench/PresentBench.h"

#include "bench/BenchScenes.h"
#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/IDXGIAdapter.h"
#include "host/d3d11/IDXGIDevice.h"
#include "host/d3d11/IDXGIFactory.h"
#include "host/d3d11/IDXGISwapChain.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

using namespace host;
using Clock = std::chrono::steady_clock;

SDL_Window* gWindow = nullptr;
// The handle is ignored: one window at a time is registered here, so any HWND resolves to gWindow.
SDL_Window* lookup(HWND) { return gWindow; }

double msSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

// CPU time of the whole process (every thread, a software OpenGL's too), in ms.
double processCpuMs()
{
    // Time from all threads is summed, so a result can exceed the elapsed wall time.
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Takes a copy, so the caller's samples keep their order. The input must not be empty; for an even
// count this is the upper middle value, index 20 of 40.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The same picture through an SDL renderer (the default one SDL picks for the
// window): texture upload, copy and present, as presenting used to go.
double rendererPresentMs(const std::vector<std::uint32_t>& picture, const char** name, double* cpuMs)
{
    SDL_Window* w = SDL_CreateWindow("renderer", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    // An accelerated renderer is tried first, then whatever SDL offers without that demand. If
    // both fail the result is -1, with *name and *cpuMs left untouched.
    SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r)
        r = w ? SDL_CreateRenderer(w, -1, 0) : nullptr;
    if (!r) {
        if (w)
            SDL_DestroyWindow(w);
        return -1;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(r, &info);
    *name = info.name;
    // ABGR8888 names a packed word with alpha in the high byte and red in the low one, the layout
    // of the picture's words.
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    std::vector<double> ms, cpu;
    for (int i = 0; i < 40; ++i) {
        const auto t0 = Clock::now();
        const double c0 = processCpuMs();
        SDL_UpdateTexture(t, nullptr, picture.data(), kWidth * 4);
        SDL_RenderClear(r);
        SDL_RenderCopy(r, t, nullptr, nullptr);
        SDL_RenderPresent(r);
        ms.push_back(msSince(t0));
        cpu.push_back(processCpuMs() - c0);
    }
    *cpuMs = median(cpu);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    return median(ms);
}

} // namespace

void reportPresentation()
{
    // The clock starts before SDL's video set-up, so the first-frame figure includes the window,
    // device and swap chain as well.
    const auto start = Clock::now();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("presentation: no video (%s)\n", SDL_GetError());
        return;
    }
    gWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (!gWindow) {
        std::printf("presentation: no window (%s)\n", SDL_GetError());
        return;
    }
    DXGISetWindowLookup(&lookup);
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> ctx;
    ComPtr<IDXGIFactory> factory;
    ComPtr<IDXGIDevice> dxgiDevice;
    ComPtr<IDXGIAdapter> adapter;
    ComPtr<IDXGISwapChain> chain;
    D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                      device.GetAddressOf(), nullptr, ctx.GetAddressOf());
    // The factory is reached through the device's own adapter, so the swap chain comes from the
    // same factory as the device.
    device.As(&dxgiDevice);
    dxgiDevice->GetAdapter(adapter.GetAddressOf());
    adapter->GetParent(factory.GetAddressOf());
    DXGI_SWAP_CHAIN_DESC d;
    d.BufferDesc.Width = kWidth;
    d.BufferDesc.Height = kHeight;
    d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    d.BufferCount = 2;
    d.OutputWindow = reinterpret_cast<HWND>(gWindow);
    d.Windowed = TRUE;
    d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    if (factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()) != S_OK) {
        std::printf("presentation: no swap chain\n");
        return;
    }
    ComPtr<ID3D11Texture2D> back;
    chain->GetBuffer(0, back.GetAddressOf());
    ComPtr<ID3D11RenderTargetView> rtv;
    device->CreateRenderTargetView(back.Get(), nullptr, rtv.GetAddressOf());
    std::vector<double> ms, cpu;
    double firstFrame = 0;
    // Frame 0 gives only the start-up figure; the other 40 feed the medians, as many as the SDL
    // renderer's loop takes.
    for (int i = 0; i < 41; ++i) {
        // Blue alternates between 0 and 1, so successive frames differ.
        const float colour[4] = {0.25f, 0.5f, static_cast<float>(i % 2), 1};
        ctx->ClearRenderTargetView(rtv.Get(), colour);
        // Flushing before the clock is read keeps the clear's cost out of the present time.
        ctx->Flush();
        const auto t0 = Clock::now();
        const double c0 = processCpuMs();
        // A sync interval of 0 asks for no wait on the vertical blank, which would otherwise swamp
        // the cost being measured.
        chain->Present(0, 0);
        if (i == 0) {
            firstFrame = msSince(start);
        } else {
            ms.push_back(msSince(t0));
            cpu.push_back(processCpuMs() - c0);
        }
    }
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight, 0xFF804020u);
    std::printf("presentation (video driver %s, shows a window: %s):\n", SDL_GetCurrentVideoDriver(),
                chain->showsWindow() ? "yes" : "no");
    std::printf("  start-up to the first presented frame: %.1f ms\n", firstFrame);
    std::printf("  present of a %d x %d frame through the swap chain: %.2f ms, %.2f ms of CPU (medians)\n", kWidth,
                kHeight, median(ms), median(cpu));
    const char* name = "";
    double rendererCpu = 0;
    // A negative result means no renderer could be made, and its line is left out of the report.
    const double viaRenderer = rendererPresentMs(picture, &name, &rendererCpu);
    if (viaRenderer >= 0)
        std::printf("  the same through SDL's default renderer (%s): %.2f ms, %.2f ms of CPU (medians)\n", name,
                    viaRenderer, rendererCpu);
    // The view and back buffer are let go before the chain, and the chain before its lookup and
    // window disappear.
    rtv.Reset();
    back.Reset();
    chain.Reset();
    DXGISetWindowLookup(nullptr);
    SDL_DestroyWindow(gWindow);
    gWindow = nullptr;
}

} // namespace bench
