/*
 * Runs VekGraphics through device creation, cached state changes, frame presentation, failure
 * handling and screenshots. The tests call start() when they need the object before it has a
 * device, or startWithDevice() when they need both. presentationChanged(1, 2) then creates the
 * device and presentationChanged(2, 1) destroys it. Drawing goes between beginFrame() and
 * present(), because the frame start creates the render target view that the drawing clears.
 * Results are read from the log, the frame counters, captured pixels and the files written.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Vek.h"
#include "engine/platform/FrameCounter.h"
#include "engine/platform/MemoryImageFile.h"
#include "tests/platform/GraphicsFixture.h"

namespace platformtest {
namespace {

class GraphicsDeviceTest : public GraphicsFixture {
protected:
    // Later checks rely on this size: the BMP and TGA byte counts and the pixel read at row 240,
    // column 320 all assume a 640 x 480 back buffer.
    void SetUp() override {
        GraphicsFixture::SetUp();
        // A work area that makes the windowed presentation exactly 640 x 480.
        window.work = IntRect(0, 0, 672, 536);
    }

    // Clears the frame's target to a colour given as bytes.
    void clearTo(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        // Direct3D takes clear colours as floats from 0 to 1, so a byte of 200 becomes about
        // 0.784. Call this only inside a frame, when the target view exists.
        const float colour[4] = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        graphics->dx_context->ClearRenderTargetView(graphics->dx_renderTargetView.Get(), colour);
    }
};

TEST_F(GraphicsDeviceTest, CreatesDeviceAndSwapChainFromLooseShaderFiles) {
    // Has to be set before the device starts, because the swap effect is chosen from it at
    // creation: Win7 gives DISCARD here, Win10 gives FLIP_DISCARD in the next test.
    engine->osName = U"Win7";
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.dx_device);
    ASSERT_TRUE(g.dx_swapChain);
    EXPECT_TRUE(g.dx_vertexShader && g.dx_inputLayout && g.dx_pixelShader_wireframe && g.dx_constantBuffer_world);
    for (int i = 0; i < VekGraphics::kPixelShaderCount; ++i)
        EXPECT_NE(g.pixelShader(i), nullptr) << i;
    host::DXGI_SWAP_CHAIN_DESC desc;
    g.dx_swapChain->GetDesc(&desc);
    EXPECT_EQ(desc.BufferDesc.Width, 640u);
    EXPECT_EQ(desc.BufferDesc.Height, 480u);
    EXPECT_EQ(desc.SwapEffect, host::DXGI_SWAP_EFFECT_DISCARD) << "osName is not Win10";
    EXPECT_EQ(logCount("Device feature level: 11.0 (index 0)"), 1);
    // Starting with a device positions the window once; the minimised-window test counts on from
    // this 1.
    EXPECT_EQ(window.setWindowPosCalls, 1);
}

TEST_F(GraphicsDeviceTest, ReadsShadersFromTheShaderArchive) {
    // This test writes no loose shader files, so a shader that loads here has come from the
    // archive.
    writeShaderArchive("wad/win/data");
    newFileManager(FileManager::kModeArchive);
    engine->osName = U"Win10";
    settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
    VekGraphics& g = start();
    g.presentationChanged(1, 2);
    EXPECT_TRUE(g.dx_pixelShader_textured);
    host::DXGI_SWAP_CHAIN_DESC desc;
    g.dx_swapChain->GetDesc(&desc);
    EXPECT_EQ(desc.SwapEffect, host::DXGI_SWAP_EFFECT_FLIP_DISCARD);
}

TEST_F(GraphicsDeviceTest, MissingShaderFileFailsInTheFileManager) {
    newFileManager(FileManager::kModeLoose);
    writeLooseShaders();
    // The whole set is written first and one file taken away, so that file alone causes the
    // failure. start() stays outside fatalText because shaders are not read until the change from
    // 1 to 2.
    std::filesystem::remove(shaderPath("pixel.grayscale.proper"));
    VekGraphics& g = start();
    EXPECT_NE(fatalText([&] { g.presentationChanged(1, 2); }), "");
}

// The number is the feature level index, where 0 is level 11.0, and the flag picks the vs or ps
// profile. The function is static, so no fixture or device is needed.
TEST(GraphicsShaderNames, ProfileByFeatureLevel) {
    EXPECT_EQ(toUtf8(VekGraphics::shaderFileName(U"pixel.solid", 0, false)),
              "shaders/compiled/pixel.solid.cso.ps_5_0.release");
    EXPECT_EQ(toUtf8(VekGraphics::shaderFileName(U"vertex.my", 3, true)),
              "shaders/compiled/vertex.my.cso.vs_4_0_level_9_3.release");
    EXPECT_EQ(toUtf8(VekGraphics::shaderFileName(U"pixel.solid", 4, false)),
              "shaders/compiled/pixel.solid.cso.ps_4_0_level_9_1.release");
    EXPECT_EQ(toUtf8(VekGraphics::shaderFileName(U"vertex.my", 1, true)),
              "shaders/compiled/vertex.my.cso.vs_4_0.release");
}

TEST_F(GraphicsDeviceTest, StateCacheSkipsRedundantBindsAndDoesForcedOnes) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.beginFrame());
    // Cleared after beginFrame so that binds made by the frame start are not counted. The
    // assignment overwrites the counters in place, so the pointer taken next stays valid.
    engine->frameStatistics = FrameStatistics();
    const std::uint32_t* counters = engine->frameStatistics.counters;
    g.setPixelShader(6, false);
    EXPECT_EQ(counters[kPixelShaderBinds], 0) << "the frame start bound the solid shader";
    g.setPixelShader(0, false);
    g.setPixelShader(0, false);
    EXPECT_EQ(counters[kPixelShaderBinds], 1);
    // Shader 0 is already bound; the true argument forces the bind through the cache, raising the
    // count from 1 to 2.
    g.setPixelShader(0, true);
    EXPECT_EQ(counters[kPixelShaderBinds], 2);
    EXPECT_NE(fatalText([&] { g.setPixelShader(9, false); }).find("Unhandled pixel shader."), std::string::npos);
    EXPECT_NE(fatalText([&] { g.setPixelShader(-1, false); }).find("Unhandled pixel shader."), std::string::npos);

    VColor white{255, 255, 255, 255};
    // White already applies after the frame start, so setting it again uploads nothing. Blend mode
    // 0 below is skipped for the same reason.
    g.setColorization(white, false);
    EXPECT_EQ(counters[kColourUploads], 0);
    g.setColorization(VColor{255, 0, 0, 128}, false);
    EXPECT_EQ(counters[kColourUploads], 1);
    EXPECT_FLOAT_EQ(g.colorization[3], 128 / 255.0f);

    g.setBlendMode(0);
    EXPECT_EQ(counters[kBlendBinds], 0);
    g.setBlendMode(2);
    g.setBlendMode(2);
    EXPECT_EQ(counters[kBlendBinds], 1);

    host::D3D11_TEXTURE2D_DESC td;
    td.Width = td.Height = 4;
    td.Format = host::DXGI_FORMAT_R8G8B8A8_UNORM;
    // Without this flag Direct3D refuses to create a shader resource view on the texture.
    td.BindFlags = host::D3D11_BIND_SHADER_RESOURCE;
    host::ComPtr<host::ID3D11Texture2D> texture;
    ASSERT_EQ(g.dx_device->CreateTexture2D(&td, nullptr, texture.ReleaseAndGetAddressOf()), host::S_OK);
    host::ComPtr<host::ID3D11ShaderResourceView> view;
    ASSERT_EQ(g.dx_device->CreateShaderResourceView(texture.Get(), nullptr, view.ReleaseAndGetAddressOf()),
              host::S_OK);
    g.setTexture(view.Get());
    g.setTexture(view.Get());
    EXPECT_EQ(counters[kTextureBinds], 1);
    EXPECT_EQ(g.currentTexture.Get(), view.Get());
    g.present();
    EXPECT_FALSE(g.currentTexture) << "present unbinds the texture";

    Matrix4 m;
    m.setIdentity();
    m.at(3, 0) = 5;
    g.setViewMatrix(m);
    g.setViewMatrix(m);
    EXPECT_EQ(counters[kViewMatrixUploads], 2) << "matrices always upload";
    EXPECT_FLOAT_EQ(g.viewMatrix.at(3, 0), 5);
}

TEST_F(GraphicsDeviceTest, DestroyWithoutDeviceThenCreateAgain) {
    // Set up by hand because the test needs the moment between start() and device creation, when
    // destroyDevice() has nothing to release and no removal reason to log.
    newFileManager(FileManager::kModeLoose);
    writeLooseShaders();
    settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
    VekGraphics& g = start();
    g.destroyDevice();
    EXPECT_EQ(logCount("Destroying DirectX device: starting"), 1);
    EXPECT_EQ(logCount("Destroying DirectX device: done."), 1);
    EXPECT_EQ(logCount("GetDeviceRemovedReason()"), 0);
    g.presentationChanged(1, 2);
    // The window resources already exist after the change to 2, and creating them a second time
    // trips the assertion.
    EXPECT_NE(fatalText([&] { g.createWindowResources(); }).find("Assertion failed."), std::string::npos);
    g.presentationChanged(2, 1);
    EXPECT_EQ(logCount("GetDeviceRemovedReason()=S_OK"), 1);
    EXPECT_FALSE(g.dx_device);
    EXPECT_FALSE(g.dx_swapChain);
    // A second creation works only if the destruction above cleared everything that assertion
    // checks.
    g.presentationChanged(1, 2);
    EXPECT_TRUE(g.beginFrame());
    g.present();
}

TEST_F(GraphicsDeviceTest, PresentFailuresAndLostDevice) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.beginFrame());
    g.dx_swapChain->failNextPresents(host::E_FAIL, 1);
    g.present();
    EXPECT_EQ(g.bResetRequested, 1) << "a first unexpected failure tries a rebuild";
    // Cleared by hand, since the flag stays set otherwise and the next check of it would prove
    // nothing.
    g.bResetRequested = 0;
    ASSERT_TRUE(g.beginFrame());
    // This successful present forgets the earlier failure. Without that, the first of the two
    // failures below would already count as the second in a row and be fatal outside fatalText.
    g.present();
    EXPECT_EQ(g.bResetRequested, 0);
    // Two unexpected failures in a row end the program.
    g.dx_swapChain->failNextPresents(host::E_FAIL, 2);
    g.present();
    EXPECT_EQ(fatalText([&] { g.present(); }), "Error: `E_FAIL (0x80004005)` Statement: `hr` Function: `???` File: "
                                               "`VekGraphics` Line: `899` Build: `VN1 v2.1hv WIN 32-bit REL DX11`");
    // A removed device shows at the next frame start.
    g.bResetRequested = 0;
    engine->frameNumber = 42;
    g.dx_device->simulateDeviceRemoved();
    EXPECT_FALSE(g.beginFrame());
    EXPECT_EQ(g.bResetRequested, 1);
    EXPECT_EQ(logCount("CreateRenderTargetView failed on frame 42 with DXGI_ERROR_DEVICE_REMOVED. Resetting..."), 1);
}

TEST_F(GraphicsDeviceTest, MinimisedPlacementIsPutBackWhenFocused) {
    VekGraphics& g = startWithDevice();
    engine->hasFocus = true;
    window.minimised = true;
    ASSERT_TRUE(g.beginFrame());
    EXPECT_EQ(logCount("***BUGFIX*** GetWindowPlacement"), 1);
    EXPECT_EQ(window.setWindowPosCalls, 2);
    g.present();
}

TEST_F(GraphicsDeviceTest, FrameViewportFollowsBarsInBackBufferPixels) {
    VekGraphics& g = startWithDevice();
    // The window is twice the size of the back buffer, so bars 160 wide correspond to 80 back
    // buffer pixels, and the pixel checked at column 0 lies in the left one.
    g.presentation_current.windowRect = IntRect(0, 0, 1280, 960);
    g.presentation_current.viewport = IntRect(160, 0, 1120, 960);
    ASSERT_TRUE(g.beginFrame());
    // Draw nothing; the clear is opaque black over the whole buffer.
    std::unique_ptr<MemoryImageFile> image(g.captureBackBuffer());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 640);
    EXPECT_EQ(image->row(0)[0], 0xFF000000u);
    g.present();
}

TEST_F(GraphicsDeviceTest, BmpAndJpegScreenshotsWriteTheFrameAsDrawn) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.beginFrame());
    clearTo(200, 100, 50, 255);
    g.takeScreenshot(U"shot.bmp", nullptr);
    g.takeScreenshot(U"shot.jpg", nullptr);
    // An unsupported extension is ignored: no file appears and no fatal error is raised.
    g.takeScreenshot(U"shot.png", nullptr);
    g.present();
    const Bytes bmp = readFile("shot.bmp");
    // 54 header bytes plus three bytes a pixel. A row of 1920 bytes is already a multiple of four,
    // so no padding is added and the total is 921654.
    ASSERT_EQ(bmp.size(), 54u + 640 * 3 * 480);
    EXPECT_EQ(bmp[54], 50);
    EXPECT_EQ(bmp[55], 100);
    EXPECT_EQ(bmp[56], 200);
    const Bytes jpg = readFile("shot.jpg");
    ASSERT_GT(jpg.size(), 100u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    EXPECT_FALSE(std::filesystem::exists("shot.png"));
    newFileManager(FileManager::kModeLoose);
    MemoryImageFile decoded(U"shot.jpg", 0);
    EXPECT_EQ(decoded.width, 640);
    // Captured and decoded pixels hold red in the lowest byte, then green, blue and alpha. JPEG is
    // lossy, hence the tolerance of 12.
    const std::uint32_t p = decoded.row(240)[320];
    EXPECT_NEAR(int(p & 0xFF), 200, 12);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 100, 12);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 50, 12);
}

// Draws a translucent frame the way drawing over transparent black leaves it.
class TranslucentScene : public VekBase {
public:
    explicit TranslucentScene(VekGraphics& g) : graphics(g) {}
    void draw() override {
        ++draws;
        const float premultiplied[4] = {64 / 255.0f, 32 / 255.0f, 0, 128 / 255.0f};
        // Looks the view up at draw time, so the clear reaches whichever target the screenshot has
        // put in place.
        graphics.dx_context->ClearRenderTargetView(graphics.dx_renderTargetView.Get(), premultiplied);
    }
    VekGraphics& graphics;
    int draws = 0;
};

TEST_F(GraphicsDeviceTest, TransparentTgaScreenshotUndoesPremultiplicationAndRestartsTheFrame) {
    VekGraphics& g = startWithDevice();
    ASSERT_TRUE(g.beginFrame());
    // White makes leftovers visible: neither the saved picture nor the restarted frame may contain
    // it.
    clearTo(255, 255, 255, 255);
    TranslucentScene scene(g);
    g.takeScreenshot(U"shot.tga", &scene);
    EXPECT_EQ(scene.draws, 1);
    EXPECT_EQ(g.bTakingScreenshot, 0);
    // The frame goes on with a fresh, opaque black target.
    std::unique_ptr<MemoryImageFile> after(g.captureBackBuffer());
    EXPECT_EQ(after->row(0)[0], 0xFF000000u);
    g.present();
    const Bytes tga = readFile("shot.tga");
    ASSERT_EQ(tga.size(), 18u + 640 * 480 * 4);
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[12] | (tga[13] << 8), 640);
    EXPECT_EQ(tga[14] | (tga[15] << 8), 480);
    EXPECT_EQ(tga[16], 32);
    // Eight alpha bits with the origin at the bottom left. The picture is one flat colour, so
    // these checks do not cover row order.
    EXPECT_EQ(tga[17], 0x08);
    // B, G, R, A with colour brought back to 255 / alpha times itself.
    EXPECT_EQ(tga[18], 0);
    // Results are truncated, not rounded: green 32 * 255 / 128 = 63.75 gives 63, and red 64 * 255
    // / 128 = 127.5 gives 127.
    EXPECT_EQ(tga[19], 63);
    EXPECT_EQ(tga[20], 127);
    EXPECT_EQ(tga[21], 128);
    // The screenshot reads back through the image reader.
    newFileManager(FileManager::kModeLoose);
    MemoryImageFile image(U"shot.tga", 0);
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.bHasAlpha, 1);
    // The same pixel as alpha 0x80, blue 0x00, green 0x3F (63) and red 0x7F (127).
    EXPECT_EQ(image.row(0)[0], 0x80003F7Fu);
}

TEST_F(GraphicsDeviceTest, ScreenshotWithoutDeviceDoesNothing) {
    // Without presentationChanged(1, 2) there is no device, and the request must return without a
    // file or a fatal error.
    VekGraphics& g = start();
    g.takeScreenshot(U"none.bmp", nullptr);
    EXPECT_FALSE(std::filesystem::exists("none.bmp"));
}

} // namespace
} // namespace platformtest
