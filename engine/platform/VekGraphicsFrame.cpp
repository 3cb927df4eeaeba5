// The graphics service's frame: set-up of the back buffer and the default
// pipeline state, present with device-loss handling, back-buffer capture and
// screenshot files.

// Its checks report the class's source name.
#define VEK_SOURCE_NAME U"VekGraphics"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/GraphicsWindow.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/VekGraphics.h"

namespace {

using namespace host;

// The comparison is case-sensitive, so a path ending in .TGA does not match .tga. The size test
// has to come first, because the subtraction would wrap round for a text shorter than the ending.
bool nameEndsWith(const VString& text, const char32_t* ending) {
    const VString tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// An uncompressed 32-bit TGA, bottom row first, pixels B, G, R, A.
void writeTga(const VString& path, const MemoryImageFile& image) {
    VFile file(VFile::kModeWrite, path);
    if (file.lastErrno != 0)
        return;
    std::uint8_t header[18] = {};
    // Type 2 is an uncompressed true-colour image. Width and height are stored in 16 bits each,
    // low byte first: a width of 1920 (0x780) gives 0x80, then 0x07.
    header[2] = 2;
    header[12] = std::uint8_t(image.width);
    header[13] = std::uint8_t(image.width >> 8);
    header[14] = std::uint8_t(image.height);
    header[15] = std::uint8_t(image.height >> 8);
    header[16] = 32;
    // The low four bits give the number of alpha bits, here 8. Bit 5 is clear, which puts the
    // origin at the bottom left; the loop below has to write the last row first to agree with it.
    header[17] = 0x08;
    file.write(header, sizeof header);
    std::vector<std::uint8_t> row(std::size_t(image.width) * 4);
    for (std::int32_t y = image.height - 1; y >= 0; --y) {
        const std::uint8_t* in = reinterpret_cast<const std::uint8_t*>(image.row(y));
        for (std::int32_t x = 0; x < image.width; ++x) {
            // The image holds R, G, B, A, so bytes 0 and 2 change places to put B first.
            row[4 * x] = in[4 * x + 2];
            row[4 * x + 1] = in[4 * x + 1];
            row[4 * x + 2] = in[4 * x];
            row[4 * x + 3] = in[4 * x + 3];
        }
        file.write(row.data(), static_cast<std::uint32_t>(row.size()));
    }
    file.close(); // a full disk shows here; the caller hears of it
}

// Drawing over transparent black leaves colour multiplied by coverage; this
// brings semi-transparent pixels back to their own colour.
void unpremultiply(MemoryImageFile& image) {
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.pPixels);
    const std::int64_t count = std::int64_t(image.width) * image.height;
    for (std::int64_t i = 0; i < count; ++i) {
        std::uint8_t* p = bytes + 4 * i;
        const std::uint8_t alpha = p[3];
        // At 0 there is no colour to recover and the division below would be by zero; at 255 the
        // factor would be 1.
        if (alpha == 0 || alpha == 255)
            continue;
        // With alpha 128 and a stored 64, the factor is 255/128, about 1.99, and the result of
        // 127.5 is cut to 127. The limit of 255 catches colour values larger than their alpha,
        // which would not fit a byte.
        const float factor = static_cast<float>(1.0 / (alpha / 255.0));
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<std::uint8_t>(std::min(float(p[c]) * factor, 255.0f));
    }
}

} // namespace

// Makes a new view of the back buffer and binds the default state, keeping the cached
// currentTexture, currentPixelShader and currentBlendMode in step with what is bound. False means
// that the device was removed and a reset requested; no target is bound then, so the caller must
// not draw.
bool VekGraphics::beginFrame() {
    if (vek && vek->hasFocus) {
        GraphicsWindow::Placement pl;
        // Windows parks minimised windows near -32000, so a normal position that far left is of no
        // use to a window that has the focus. It is logged and the window is placed again.
        if (GraphicsWindow::current().getWindowPlacement(pl) &&
            (pl.normal.left < -30000 || pl.normal.width() == 199)) {
            Vek::log(format(U"***BUGFIX*** GetWindowPlacement: flags=0x^ showCmd=0x^ ptMinPosition=(^,^) "
                            U"ptMaxPosition=(^,^) rcNormalPosition=(^,^)-(^,^)",
                            HexArg(pl.flags, 1), HexArg(pl.showCmd, 1), pl.minX, pl.minY, pl.maxX, pl.maxY,
                            pl.normal.left, pl.normal.top, pl.normal.right, pl.normal.bottom));
            placeWindow();
        }
    }
    syncFullscreenState();
    const Presentation& c = presentation_current;
    const std::int64_t bw = c.backBufferSize[0], bh = c.backBufferSize[1];
    // At least 1, because a window of zero width or height would make the divisions below divide
    // by zero.
    const std::int64_t W = std::max(1, c.windowRect.width()), H = std::max(1, c.windowRect.height());
    D3D11_VIEWPORT viewport;
    // The viewport is held in window pixels and has to be scaled to the back buffer: with a buffer
    // 1920 wide in a window 960 wide, a left edge of 100 becomes 200. The products are formed in
    // 64 bits to leave room for them, and the integer division drops the fraction.
    viewport.TopLeftX = float(bw * c.viewport.left / W);
    viewport.TopLeftY = float(bh * c.viewport.top / H);
    viewport.Width = float(std::int64_t(c.viewport.width()) * bw / W);
    viewport.Height = float(std::int64_t(c.viewport.height()) * bh / H);
    viewport.MinDepth = 0;
    viewport.MaxDepth = 1;
    dx_context->RSSetViewports(1, &viewport);
    // The previous view holds the back buffer; let it go before asking again.
    dx_renderTargetView = nullptr;
    ComPtr<ID3D11Texture2D> backBuffer;
    VEK_CHECK_RESULT(dx_swapChain->GetBuffer(0, backBuffer.ReleaseAndGetAddressOf()),
                     U"dx_swapChain->GetBuffer( 0, IID_PPV_ARGS(backBuffer.ReleaseAndGetAddressOf()) )");
    const HRESULT hr =
        dx_device->CreateRenderTargetView(backBuffer.Get(), nullptr, dx_renderTargetView.ReleaseAndGetAddressOf());
    if (hr == DXGI_ERROR_DEVICE_REMOVED) {
        Vek::log(format(U"CreateRenderTargetView failed on frame ^ with DXGI_ERROR_DEVICE_REMOVED. Resetting...",
                        vek ? vek->frameNumber : 0));
        bResetRequested = 1;
        return false;
    }
    VEK_CHECK_RESULT(hr, U"hr");
    ID3D11RenderTargetView* target = dx_renderTargetView.Get();
    dx_context->OMSetRenderTargets(1, &target, nullptr);
    const FLOAT transparent[4] = {0, 0, 0, 0};
    const FLOAT black[4] = {0, 0, 0, 1};
    // A screenshot needs the undrawn area to stay transparent, while a normal frame starts from
    // opaque black.
    dx_context->ClearRenderTargetView(target, bTakingScreenshot ? transparent : black);
    dx_context->RSSetState(dx_rasterizerState_noScissor.Get());
    ID3D11ShaderResourceView* none = nullptr;
    dx_context->PSSetShaderResources(0, 1, &none);
    countFrame(kTextureBinds);
    currentTexture = nullptr;
    VColor white;
    white.r = white.g = white.b = white.a = 255;
    setColorization(white, true);
    dx_context->PSSetShader(dx_pixelShader_solid.Get(), nullptr, 0);
    countFrame(kPixelShaderBinds);
    currentPixelShader = kShaderSolid;
    dx_context->OMSetBlendState(dx_blendState_noAlpha.Get(), nullptr, 0xFFFFFFFFu);
    countFrame(kBlendBinds);
    currentBlendMode = 0;
    if (vek && vek->b2002mode) {
        ID3D11SamplerState* point = dx_samplerState_point.Get();
        dx_context->PSSetSamplers(0, 1, &point);
        bCurrentBilinear = 0;
    } else {
        setBilinearFilter(c.bBilinearFilter != 0);
    }
    dx_context->VSSetShader(dx_vertexShader.Get(), nullptr, 0);
    dx_context->IASetInputLayout(dx_inputLayout.Get());
    ID3D11Buffer* vsBuffers[3] = {dx_constantBuffer_view.Get(), dx_constantBuffer_projection.Get(),
                                  dx_constantBuffer_world.Get()};
    dx_context->VSSetConstantBuffers(0, 3, vsBuffers);
    ID3D11Buffer* psBuffer = dx_constantBuffer_colorization.Get();
    dx_context->PSSetConstantBuffers(0, 1, &psBuffer);
    return true;
}

// The context holds its own reference to a bound target, so the target is unbound there before the
// member gives up its reference. Together these two steps let go of the back buffer before it is
// presented or asked for again.
void VekGraphics::unbindTargets() {
    ID3D11ShaderResourceView* none = nullptr;
    dx_context->PSSetShaderResources(0, 1, &none);
    countFrame(kTextureBinds);
    currentTexture = nullptr;
    ID3D11RenderTargetView* noTarget = nullptr;
    dx_context->OMSetRenderTargets(1, &noTarget, nullptr);
    dx_renderTargetView = nullptr;
}

// A lost device leads straight to a reset request. Other failures get one second chance: the first
// sets bPresentFailed and asks for a reset, and another one with no successful present in between
// goes to checkResultOrDie. Success clears the flag, so failures far apart do not add up.
void VekGraphics::present() {
    unbindTargets();
    const HRESULT hr = dx_swapChain->Present(presentation_current.bUseVSync ? 1 : 0, 0);
    if (hr == DXGI_ERROR_DEVICE_REMOVED || hr == DXGI_ERROR_DEVICE_RESET) {
        bResetRequested = 1;
        return;
    }
    if (SUCCEEDED(hr)) {
        bPresentFailed = false;
        return;
    }
    if (!bPresentFailed) {
        bPresentFailed = true;
        bResetRequested = 1;
        return;
    }
    checkResultOrDie(kAssertionTemplate, hr, U"hr", U"???", U"VekGraphics", 899);
}

// The caller owns the returned image and has to delete it. Null means that there is no swap chain
// or that one of the Direct3D steps failed.
MemoryImageFile* VekGraphics::captureBackBuffer() {
    ComPtr<ID3D11Texture2D> backBuffer;
    if (!dx_swapChain || FAILED(dx_swapChain->GetBuffer(0, backBuffer.ReleaseAndGetAddressOf())))
        return nullptr;
    D3D11_TEXTURE2D_DESC desc;
    backBuffer->GetDesc(&desc);
    // The CPU reads through a staging copy, and staging textures allow no bind flags, so those are
    // cleared. Size and format stay those of the back buffer, as CopyResource requires.
    desc.Usage = D3D11_USAGE_STAGING;
    desc.BindFlags = 0;
    desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    ComPtr<ID3D11Texture2D> staging;
    if (FAILED(dx_device->CreateTexture2D(&desc, nullptr, staging.ReleaseAndGetAddressOf())))
        return nullptr;
    dx_context->CopyResource(staging.Get(), backBuffer.Get());
    D3D11_MAPPED_SUBRESOURCE mapped;
    if (FAILED(dx_context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped)))
        return nullptr;
    auto* image = new MemoryImageFile(std::int32_t(desc.Width), std::int32_t(desc.Height));
    // Rows are copied one at a time because RowPitch may be larger than width * 4, with padding at
    // the end of each row. Pixels of four bytes are assumed.
    for (std::int32_t y = 0; y < image->height; ++y)
        std::memcpy(image->row(y), static_cast<const std::uint8_t*>(mapped.pData) + std::size_t(y) * mapped.RowPitch,
                    std::size_t(image->width) * 4);
    dx_context->Unmap(staging.Get(), 0);
    return image;
}

// For a .tga path the drawable is drawn afresh over a transparent back buffer, so that the picture
// keeps its transparency; for other paths the back buffer is captured as it stands. An ending that
// matches none of the three formats writes no file.
void VekGraphics::takeScreenshot(const VString& path, VekBase* drawable) {
    if (!dx_device)
        return;
    std::unique_ptr<MemoryImageFile> image;
    if (nameEndsWith(path, U".tga")) {
        // Has to be set before the first beginFrame, which picks its clear colour by it, and
        // cleared before the second, so that drawing after the screenshot starts from black again.
        bTakingScreenshot = 1;
        const bool begun = beginFrame();
        VEK_ASSERT(begun);
        const FLOAT transparent[4] = {0, 0, 0, 0};
        dx_context->ClearRenderTargetView(dx_renderTargetView.Get(), transparent);
        if (drawable)
            drawable->draw();
        image.reset(captureBackBuffer());
        if (image)
            unpremultiply(*image);
        bTakingScreenshot = 0;
        unbindTargets();
        const bool again = beginFrame();
        VEK_ASSERT(again);
    } else {
        image.reset(captureBackBuffer());
    }
    if (!image)
        return;
    try {
        if (nameEndsWith(path, U".tga"))
            writeTga(path, *image);
        else if (nameEndsWith(path, U".bmp"))
            image->saveBmp(path);
        else if (nameEndsWith(path, U".jpg"))
            image->saveJpeg(path);
    } catch (const std::runtime_error& failure) {
        // A screenshot that did not fit on the disk is no reason to end the
        // game; a cut-off picture is not left behind as if it were one.
        std::remove(toUtf8(path).c_str());
        Vek::log(format(U"Failed to save screenshot '^': ^", path, fromUtf8(failure.what(), true)));
    }
}
