// The swap chain: headless presents keep the frame, buffer resizing, the
// full-screen refusal path, present failures and device removal, and a swap
// chain on an SDL window reached through the window lookup.

#include "host/d3d11/ID3D11Device.h"
#include "host/d3d11/ID3D11DeviceContext.h"
#include "host/d3d11/IDXGIFactory.h"
#include "host/d3d11/IDXGISwapChain.h"
#include "host/raster/WorkerPool.h"
#include "host/win32/Window.h"

#include <SDL.h>

#include <gtest/gtest.h>

using namespace host;

namespace {

// Each test starts with a fresh device, its immediate context and the factory that the device's
// adapter belongs to. The ComPtr members let go of them after TearDown, so a swap chain held in a
// test body is gone before the device. A failed assertion in SetUp keeps the test body from
// running.
struct D3DSwapChainTest : ::testing::Test {
    ComPtr<ID3D11Device> device;
    ComPtr<ID3D11DeviceContext> context;
    ComPtr<IDXGIFactory> factory;

    void SetUp() override
    {
        ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0, D3D11_SDK_VERSION,
                                    device.GetAddressOf(), nullptr, context.GetAddressOf()),
                  S_OK);
        // The engine's way to the factory: device -> DXGI device -> adapter -> parent.
        ComPtr<IDXGIDevice> dxgiDevice;
        // The DXGI device and the adapter are needed just for the walk. Both are released when
        // SetUp returns, and the fixture keeps the factory alone.
        ASSERT_EQ(device.As(&dxgiDevice), S_OK);
        ComPtr<IDXGIAdapter> adapter;
        ASSERT_EQ(dxgiDevice->GetAdapter(adapter.GetAddressOf()), S_OK);
        ASSERT_EQ(adapter->GetParent(factory.GetAddressOf()), S_OK);
    }
    // The window lookup is set through a free function and so outlives a test. Clearing it here,
    // which also happens after a failed or skipped test, keeps a later test from being handed a
    // window that has been destroyed, and lets the test on a window handle run with no lookup set.
    void TearDown() override { DXGISetWindowLookup(nullptr); }

    // A null window makes the swap chain headless. A width and height of 0 ask for the size of the
    // window, so that pair is valid only together with a window.
    DXGI_SWAP_CHAIN_DESC desc(UINT w, UINT h, HWND window = nullptr)
    {
        DXGI_SWAP_CHAIN_DESC d;
        d.BufferDesc.Width = w;
        d.BufferDesc.Height = h;
        d.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        d.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        d.BufferCount = 2;
        d.OutputWindow = window;
        d.Windowed = TRUE;
        d.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        d.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
        return d;
    }

    // One engine frame: back buffer -> view -> clear -> release the view.
    void clearFrame(IDXGISwapChain* chain, float r, float g, float b, float a)
    {
        // Both pointers go out of scope on return, so the helper itself leaves no reference to the
        // back buffer that would make a later ResizeBuffers fail. A failed assertion here returns
        // from the helper alone; the calling test goes on.
        ComPtr<ID3D11Texture2D> back;
        ASSERT_EQ(chain->GetBuffer(0, back.GetAddressOf()), S_OK);
        ComPtr<ID3D11RenderTargetView> rtv;
        ASSERT_EQ(device->CreateRenderTargetView(back.Get(), nullptr, rtv.GetAddressOf()), S_OK);
        const float c[4] = {r, g, b, a};
        context->ClearRenderTargetView(rtv.Get(), c);
    }
};

} // namespace

TEST_F(D3DSwapChainTest, HeadlessPresentKeepsTheFrame)
{
    DXGI_SWAP_CHAIN_DESC d = desc(64, 32);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    EXPECT_EQ(factory->MakeWindowAssociation(nullptr, DXGI_MWA_NO_WINDOW_CHANGES | DXGI_MWA_NO_ALT_ENTER), S_OK);
    // Without a window the chain still accepts presents, but before the first one there is no kept
    // frame and the pixel pointer is null.
    EXPECT_FALSE(chain->showsWindow());
    EXPECT_EQ(chain->presentedFrame().pixels, nullptr);

    clearFrame(chain.Get(), 1, 0, 0, 1);
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    raster::PixelView frame = chain->presentedFrame();
    ASSERT_EQ(frame.width, 64);
    ASSERT_EQ(frame.height, 32);
    // Read as a 32-bit number, an R8G8B8A8 pixel has red in the lowest byte and alpha in the
    // highest, so opaque red is 0xFF0000FF. The first and the last pixel (index 64 * 32 - 1 =
    // 2047) together show that the clear reached the whole frame.
    EXPECT_EQ(frame.pixels[0], 0xFF0000FFu);
    EXPECT_EQ(frame.pixels[64 * 32 - 1], 0xFF0000FFu);

    // The next frame draws into the back buffer; the kept frame stays until presented.
    clearFrame(chain.Get(), 0, 0, 1, 0.5f);
    EXPECT_EQ(chain->presentedFrame().pixels[0], 0xFF0000FFu);
    ASSERT_EQ(chain->Present(1, 0), S_OK);
    // Blue 1 gives 0xFF in the third byte, and alpha 0.5 * 255 = 127.5 rounds up to 128, which is
    // 0x80 in the top byte.
    EXPECT_EQ(chain->presentedFrame().pixels[0], 0x80FF0000u);
    // DXGI takes sync intervals from 0 to 4, so 5 is refused.
    EXPECT_EQ(chain->Present(5, 0), DXGI_ERROR_INVALID_CALL);
    DXGI_SWAP_CHAIN_DESC got;
    ASSERT_EQ(chain->GetDesc(&got), S_OK);
    EXPECT_EQ(got.BufferDesc.Width, 64u);
    EXPECT_EQ(got.BufferCount, 2u);
}

TEST_F(D3DSwapChainTest, ResizeNeedsTheBackBufferReleased)
{
    DXGI_SWAP_CHAIN_DESC d = desc(64, 32);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    {
        ComPtr<ID3D11Texture2D> back;
        ASSERT_EQ(chain->GetBuffer(0, back.GetAddressOf()), S_OK);
        // The texture in back still refers to the buffer that would have to be replaced, so the
        // resize is refused.
        EXPECT_EQ(chain->ResizeBuffers(2, 100, 50, DXGI_FORMAT_R8G8B8A8_UNORM, 0), DXGI_ERROR_INVALID_CALL);
        ComPtr<ID3D11Texture2D> other;
        // The description asks for two buffers, yet with the discard swap effect buffer 0 is the
        // one that can be fetched.
        EXPECT_EQ(chain->GetBuffer(1, other.GetAddressOf()), DXGI_ERROR_INVALID_CALL);
    }
    // The same size is accepted now that the scope above has released the texture.
    ASSERT_EQ(chain->ResizeBuffers(2, 100, 50, DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH),
              S_OK);
    ComPtr<ID3D11Texture2D> back;
    ASSERT_EQ(chain->GetBuffer(0, back.GetAddressOf()), S_OK);
    D3D11_TEXTURE2D_DESC td;
    back->GetDesc(&td);
    EXPECT_EQ(td.Width, 100u);
    EXPECT_EQ(td.Height, 50u);
    // This reference has to go before the next resize, which would otherwise be refused like the
    // first one. GetBuffer then fills the same pointer again.
    back.Reset();
    ASSERT_EQ(chain->ResizeBuffers(0, 0, 0, DXGI_FORMAT_UNKNOWN, 0), S_OK); // keeps the size headless
    ASSERT_EQ(chain->GetBuffer(0, back.GetAddressOf()), S_OK);
    back->GetDesc(&td);
    EXPECT_EQ(td.Width, 100u);
}

TEST_F(D3DSwapChainTest, ResizeRightAfterDrawingWithSeveralRasterThreads)
{
    // Recorded draws hold the back buffer until drawn; a resize draws them first.
    raster::setRasterThreads(4);
    DXGI_SWAP_CHAIN_DESC d = desc(64, 32);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    clearFrame(chain.Get(), 0, 1, 0, 1);
    // The result is kept and checked after the thread setting is back at 0. An assertion at this
    // point could leave the test with four raster threads still set for the tests that follow.
    const HRESULT resized = chain->ResizeBuffers(2, 100, 50, DXGI_FORMAT_R8G8B8A8_UNORM, 0);
    raster::setRasterThreads(0);
    EXPECT_EQ(resized, S_OK);
}

TEST_F(D3DSwapChainTest, FullScreenWithoutAWindowIsNotCurrentlyAvailable)
{
    DXGI_SWAP_CHAIN_DESC d = desc(64, 32);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    EXPECT_EQ(chain->SetFullscreenState(TRUE, nullptr), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    // Starting from TRUE shows that the call really wrote FALSE and did not just leave the
    // variable alone.
    BOOL fullscreen = TRUE;
    chain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(fullscreen, FALSE);
    EXPECT_EQ(chain->SetFullscreenState(FALSE, nullptr), S_OK); // already windowed
}

TEST_F(D3DSwapChainTest, PresentFailuresAndDeviceRemoval)
{
    DXGI_SWAP_CHAIN_DESC d = desc(16, 16);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    // The next two presents return the given error and the count is then used up, so the third
    // succeeds with nothing reset in between.
    chain->failNextPresents(E_FAIL, 2);
    EXPECT_EQ(chain->Present(0, 0), E_FAIL);
    EXPECT_EQ(chain->Present(0, 0), E_FAIL);
    EXPECT_EQ(chain->Present(0, 0), S_OK);

    EXPECT_EQ(device->GetDeviceRemovedReason(), S_OK);
    device->simulateDeviceRemoved();
    EXPECT_EQ(device->GetDeviceRemovedReason(), DXGI_ERROR_DEVICE_REMOVED);
    ComPtr<ID3D11Texture2D> back;
    // Fetching the existing back buffer still works after the removal. Making a new view and
    // presenting are what report it.
    ASSERT_EQ(chain->GetBuffer(0, back.GetAddressOf()), S_OK);
    ComPtr<ID3D11RenderTargetView> rtv;
    EXPECT_EQ(device->CreateRenderTargetView(back.Get(), nullptr, rtv.GetAddressOf()), DXGI_ERROR_DEVICE_REMOVED);
    EXPECT_EQ(chain->Present(0, 0), DXGI_ERROR_DEVICE_REMOVED);
}

TEST_F(D3DSwapChainTest, CreationChecksItsDescription)
{
    ComPtr<IDXGISwapChain> chain;
    DXGI_SWAP_CHAIN_DESC d = desc(0, 0); // no size and no window to take it from
    EXPECT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), E_INVALIDARG);
    d = desc(8, 8);
    // The size is valid here, so the format is the one thing left to refuse.
    d.BufferDesc.Format = DXGI_FORMAT_R16_UINT;
    EXPECT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), E_INVALIDARG);
    // Building the description anew undoes the bad format; otherwise the null device would not be
    // the sole reason for the error.
    d = desc(8, 8);
    EXPECT_EQ(factory->CreateSwapChain(nullptr, &d, chain.GetAddressOf()), E_INVALIDARG);
    EXPECT_EQ(factory->CreateSwapChain(device.Get(), nullptr, chain.GetAddressOf()), E_INVALIDARG);
}

namespace {
// The lookup is a plain function pointer and cannot carry a window with it, so the window is
// passed through this variable. It has to be set before the swap chain is created.
SDL_Window* gTestWindow = nullptr;
// Ignores the handle and answers with the current test window, or null when there is none.
SDL_Window* lookupTestWindow(HWND) { return gTestWindow; }
} // namespace

TEST_F(D3DSwapChainTest, SwapChainOnAnSdlWindow)
{
    if (!factory->videoAvailable())
        GTEST_SKIP() << "no video driver";
    gTestWindow = SDL_CreateWindow("swap chain", 0, 0, 120, 90, SDL_WINDOW_HIDDEN);
    ASSERT_NE(gTestWindow, nullptr) << SDL_GetError();
    DXGISetWindowLookup(&lookupTestWindow);
    // The handle is just the SDL pointer in another type; lookupTestWindow does not look at it.
    DXGI_SWAP_CHAIN_DESC d = desc(0, 0, reinterpret_cast<HWND>(gTestWindow)); // size from the window
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    DXGI_SWAP_CHAIN_DESC got;
    chain->GetDesc(&got);
    EXPECT_EQ(got.BufferDesc.Width, 120u);
    EXPECT_EQ(got.BufferDesc.Height, 90u);
    clearFrame(chain.Get(), 0, 1, 0, 1);
    ASSERT_EQ(chain->Present(1, 0), S_OK);
    EXPECT_EQ(chain->presentedFrame().pixels[5], 0xFF00FF00u);
    // Asks SDL itself, independently of what the chain reports. SDL's desktop full-screen flag
    // contains the SDL_WINDOW_FULLSCREEN bit, so both kinds of full screen are seen.
    const auto windowFullScreen = [] { return (SDL_GetWindowFlags(gTestWindow) & SDL_WINDOW_FULLSCREEN) != 0; };
    // A refused switch changes nothing, neither the state nor the window.
    chain->failNextFullscreenSwitches(DXGI_ERROR_NOT_CURRENTLY_AVAILABLE, 1);
    EXPECT_EQ(chain->SetFullscreenState(TRUE, nullptr), DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    BOOL fullscreen = TRUE;
    chain->GetFullscreenState(&fullscreen, nullptr);
    EXPECT_EQ(fullscreen, FALSE);
    EXPECT_FALSE(windowFullScreen());
    // Then full screen either works or is refused by the display as not
    // currently available; the state and the window follow what happened.
    const HRESULT hr = chain->SetFullscreenState(TRUE, nullptr);
    EXPECT_TRUE(hr == S_OK || hr == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE);
    chain->GetFullscreenState(&fullscreen, nullptr);
    // Whichever result came back, the chain's state and the window must both agree with it: full
    // screen after S_OK, windowed after a refusal.
    EXPECT_EQ(fullscreen != FALSE, hr == S_OK);
    EXPECT_EQ(windowFullScreen(), hr == S_OK);
    // Going back to windowed must succeed in both cases, including the one where the window never
    // left that state.
    EXPECT_EQ(chain->SetFullscreenState(FALSE, nullptr), S_OK);
    EXPECT_FALSE(windowFullScreen());
    // The chain was built on this window, so it is released before the window is destroyed.
    chain.Reset();
    SDL_DestroyWindow(gTestWindow);
    gTestWindow = nullptr;
}

TEST_F(D3DSwapChainTest, FullScreenCoversTheDisplayFromItsOrigin)
{
    // Wherever the window was, and whatever its size: no window manager need
    // move it for the picture to fill the display.
    if (!factory->videoAvailable())
        GTEST_SKIP() << "no video driver";
    SDL_Rect display;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    // The window starts 70 and 50 pixels away from the display's origin and at a size of its own,
    // so the checks below cannot pass unless the switch moved and resized it. The origin itself
    // need not be (0, 0) when there are several displays.
    gTestWindow = SDL_CreateWindow("swap chain", display.x + 70, display.y + 50, 120, 90, SDL_WINDOW_HIDDEN);
    ASSERT_NE(gTestWindow, nullptr) << SDL_GetError();
    DXGISetWindowLookup(&lookupTestWindow);
    DXGI_SWAP_CHAIN_DESC d = desc(display.w, display.h, reinterpret_cast<HWND>(gTestWindow));
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    const HRESULT hr = chain->SetFullscreenState(TRUE, nullptr);
    if (hr == DXGI_ERROR_NOT_CURRENTLY_AVAILABLE)
        GTEST_SKIP() << "the display refuses full screen";
    ASSERT_EQ(hr, S_OK);
    // A width and height of 0 match no display, so values that were not filled in would fail the
    // comparison.
    int x = -1, y = -1, w = 0, h = 0;
    SDL_GetWindowPosition(gTestWindow, &x, &y);
    SDL_GetWindowSize(gTestWindow, &w, &h);
    EXPECT_EQ(x, display.x);
    EXPECT_EQ(y, display.y);
    EXPECT_EQ(w, display.w);
    EXPECT_EQ(h, display.h);
    chain.Reset();
    SDL_DestroyWindow(gTestWindow);
    gTestWindow = nullptr;
}

TEST_F(D3DSwapChainTest, SwapChainOnTheProgramsWindowHandle)
{
    // The engine passes its window handle; the window stand-in's SDL window is
    // found without any lookup being set.
    if (!factory->videoAvailable())
        GTEST_SKIP() << "no video driver";
    WNDCLASSEXW wc;
    wc.lpfnWndProc = &DefWindowProcW;
    wc.lpszClassName = "D3DSwapChainTestWindow";
    RegisterClassExW(&wc); // 0 when an earlier run of this test registered it
    // A WS_POPUP window has no frame, so its 96 x 64 is also the size of the area the swap chain
    // draws on.
    const HWND window = CreateWindowExW(0, wc.lpszClassName, "swap chain", WS_POPUP, 0, 0, 96, 64, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(sdlWindowOf(window), nullptr);
    DXGI_SWAP_CHAIN_DESC d = desc(0, 0, window);
    ComPtr<IDXGISwapChain> chain;
    ASSERT_EQ(factory->CreateSwapChain(device.Get(), &d, chain.GetAddressOf()), S_OK);
    DXGI_SWAP_CHAIN_DESC got;
    chain->GetDesc(&got);
    EXPECT_EQ(got.BufferDesc.Width, 96u);
    EXPECT_EQ(got.BufferDesc.Height, 64u);
    clearFrame(chain.Get(), 1, 1, 0, 1);
    ASSERT_EQ(chain->Present(0, 0), S_OK);
    // Red and green together are yellow: the two low bytes and alpha are 0xFF, and blue is 0.
    EXPECT_EQ(chain->presentedFrame().pixels[0], 0xFF00FFFFu);
    chain.Reset();
    DestroyWindow(window);
}
