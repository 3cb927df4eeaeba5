/*
 * Draws a generated sprite through the headless device and checks pixels, the engine's counters
 * and the state left on the graphics object. SetUp writes the archives first and starts the device
 * last, so that the textures made in the tests find their image and description in the mounted
 * archive. One test follows a scene from the draw calls through capture and present to a stored
 * picture; the others take the device away and back between two draws, and try unusual draw
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>

#include "engine/platform/FrameCounter.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "engine/render/VertexBuffer.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// The whole drawing path headless: a texture read from the data archive, its
// atlas quads on renderables, vertex buffers, the device's state cache and
// blend states, the present; the frame is compared with a stored picture.
class DrawnFrameTest : public RenderFixture {
protected:
    // The order matters: both archives must be on disk before the data one is loaded, and the
    // device starts once a file manager exists to read through.
    void SetUp() override {
        RenderFixture::SetUp();
        writeDataArchive();
        writeShaderArchive("wad/win/data");
        FileManager& files = newFileManager(FileManager::kModeArchive);
        files.loadWad(U"data");
        startDevice();
    }

    // An 8 x 8 sprite in four quadrants (opaque red, half-transparent green,
    // clear, opaque blue) with two skins: the whole and its right half.
    void writeDataArchive() {
        MemoryImageFile sprite(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                sprite.row(y)[x] = y < 4 ? (x < 4 ? rgba(255, 0, 0, 255) : rgba(0, 255, 0, 128))
                                         : (x < 4 ? rgba(0, 0, 0, 0) : rgba(0, 0, 255, 255));
        sprite.bitsPerPixel = 32;
        ByteBlock form;
        sprite.writeArchiveForm(form);
        Texture::Description d;
        d.width = 8;
        d.height = 8;
        d.bHasAlpha = 1;
        Texture::SkinRecord whole;
        whole.width = 8;
        whole.height = 8;
        // A copy of the whole skin, so the height of 8 carries over; left 4 and width 4 then pick
        // columns 4 to 7, green above blue.
        Texture::SkinRecord right = whole;
        right.left = 4;
        right.width = 4;
        d.skins = {whole, right};
        const ByteBlock preload = Texture::writeDescription(d);
        // Image and description are separate entries tied by name: the second is stored under the
        // hash of the image's name with .preload added.
        RawEntry image, description;
        image.hash = hashOf(U"gfx/sprite.tga");
        image.data = Bytes(form.pData, form.pData + form.size);
        description.hash = hashOf(U"gfx/sprite.tga.preload");
        description.data = Bytes(preload.pData, preload.pData + preload.size);
        writeFile("data.222x", buildWad({image, description}));
    }

    // The frame's pixels as B, G, R rows from the bottom up (a BMP's body).
    static Bytes bmpBody(const MemoryImageFile& image) {
        // The low byte of a pixel is red, so the shift by 16 brings out blue first. No padding is
        // written: 64 pixels of 3 bytes make 192, already the multiple of 4 that BMP rows need. A
        // width not divisible by 4 would no longer line up with the file.
        Bytes body;
        for (int y = image.height - 1; y >= 0; --y) {
            for (int x = 0; x < image.width; ++x) {
                const std::uint32_t p = image.row(y)[x];
                body.push_back(std::uint8_t(p >> 16));
                body.push_back(std::uint8_t(p >> 8));
                body.push_back(std::uint8_t(p));
            }
        }
        return body;
    }

    static std::string referencePath() {
        const char* source = std::getenv("VEK_SOURCE_DIR");
        return std::string(source ? source : ".") + "/tests/render/data/textured-scene.bmp";
    }
};

TEST_F(DrawnFrameTest, TexturedAlphaBlendedSceneMatchesTheReference) {
    VekGraphics& g = *graphics;
    Texture& texture = keep(new Texture(U"gfx/sprite.tga", 1, 0));
    ASSERT_EQ(texture.skins.size(), 2u);
    EXPECT_EQ(texture.bAlphaBlend, 1);
    engine->frameNumber = 5;
    beginPixelFrame();
    // Reset after the frame has begun, so that the counts below cover just this scene's draws.
    engine->frameStatistics = FrameStatistics();
    const std::uint32_t* counters = engine->frameStatistics.counters;

    // Grey under the left half, drawn without a texture.
    VertexBuffer background(4);
    // Strip order with y pointing up: top left, top right, bottom left, bottom right. The 64 x 48
    // frame runs from -32 to 32 and from -24 to 24.
    const float corners[4][2] = {{-32, 24}, {0, 24}, {-32, -24}, {0, -24}};
    for (int k = 0; k < 4; ++k) {
        background.vertices[k].x = corners[k][0];
        background.vertices[k].y = corners[k][1];
    }
    background.draw(nullptr, VColor{128, 128, 128, 255}, false, VertexBuffer::kNoPixelShader,
                    VertexBuffer::kTriangleStrip, 0, -1);

    Renderable big, tinted, glow;
    // The sprite becomes 16 x 16 around x = -8, so it covers x from -16 to 0, wholly over the
    // grey, with quadrants 8 pixels square.
    big.scale = Vec3f{2, 2, 1};
    big.position = Vec3f{-8, 0, 0};
    big.setSkin(texture.skins[0]);
    tinted.color = VColor{255, 255, 255, 128};
    tinted.position = Vec3f{16, 0, 0};
    tinted.setSkin(texture.skins[1]);
    // No worked pixel below looks at this additive sprite; the stored picture is what covers it.
    glow.additive = 1;
    glow.position = Vec3f{8, 12, 0};
    glow.setSkin(texture.skins[0]);
    big.draw();
    tinted.draw();
    glow.draw();
    EXPECT_EQ(texture.lastUsedFrame, 5);
    EXPECT_EQ(counters[kTexturesUsed], 1u);
    EXPECT_EQ(counters[kTextureBinds], 1u) << "one texture for three draws";
    EXPECT_EQ(counters[kRenderablesInView], 3u);

    std::unique_ptr<MemoryImageFile> frame = capture();
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 64);
    ASSERT_EQ(frame->height, 48);
    // Worked pixels: opaque red, half green over grey, grey through the clear
    // quadrant, and the tinted blue at half strength over black.
    EXPECT_EQ(at(*frame, -12, 4), rgba(255, 0, 0, 255));
    // Alpha 128 of 255 is about 0.502. Red is 128 x 0.498, about 64, and green is 255 x 0.502 +
    // 128 x 0.498, about 191.7; the tolerance of 1 absorbs the blend's rounding.
    const std::uint32_t green = at(*frame, -4, 4);
    EXPECT_NEAR(int(green & 0xFF), 64, 1);
    EXPECT_NEAR(int((green >> 8) & 0xFF), 191, 1);
    EXPECT_EQ(at(*frame, -12, -4), rgba(128, 128, 128, 255));
    EXPECT_EQ(at(*frame, -4, -4), rgba(0, 0, 255, 255));
    const std::uint32_t halfBlue = at(*frame, 17, -2);
    EXPECT_NEAR(int((halfBlue >> 16) & 0xFF), 128, 1);
    EXPECT_EQ(at(*frame, 30, 20), rgba(0, 0, 0, 255)) << "cleared to opaque black";

    g.present();
    // The frame captured before the present must be what the swap chain shows. Rows are stepped by
    // pitch, counted in pixels, not by the width.
    const host::raster::PixelView shown = g.dx_swapChain->presentedFrame();
    ASSERT_EQ(shown.width, 64);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(shown.pixels[y * shown.pitch + x], frame->row(y)[x]) << x << "," << y;

    const Bytes body = bmpBody(*frame);
    if (std::getenv("VEK_WRITE_REFERENCE") != nullptr)
        frame->saveBmp(fromUtf8(referencePath(), false));
    std::ifstream in(referencePath(), std::ios::binary);
    ASSERT_TRUE(in.good()) << referencePath();
    const Bytes reference((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A BMP's two headers take 14 + 40 = 54 bytes and the body 64 x 48 x 3 = 9216. The size is
    // asserted first because std::equal takes its length from body alone and would read past a
    // shorter file.
    ASSERT_EQ(reference.size(), 54 + body.size());
    EXPECT_TRUE(std::equal(body.begin(), body.end(), reference.begin() + 54)) << "the frame differs from the reference";
}

TEST_F(DrawnFrameTest, DeviceLossRebuildsBuffersAndTextures) {
    VekGraphics& g = *graphics;
    Texture& texture = keep(new Texture(U"gfx/sprite.tga", 1, 0));
    Renderable sprite;
    sprite.setSkin(texture.skins[0]);
    beginPixelFrame();
    sprite.draw();
    g.present();
    const std::int32_t bytes = Texture::gpuBytesHeld;
    // The presentation steps down and up: every object hears of it.
    for (BasicLink* node = engine->objectList.firstChild; node; node = node->next)
        static_cast<ObjectListNode*>(node)->owner->presentationChanged(2, 1);
    // On the way down the graphics object hears last, after the objects have let go of their
    // device resources; on the way up it goes first, so that the device is back when they are
    // told.
    g.presentationChanged(2, 1);
    EXPECT_EQ(Texture::gpuBytesHeld, bytes - 8 * 8 * 4);
    EXPECT_FALSE(texture.skins[0]->vertexBuffer.dx_vertexBuffer);
    g.presentationChanged(1, 2);
    for (BasicLink* node = engine->objectList.firstChild; node; node = node->next)
        static_cast<ObjectListNode*>(node)->owner->presentationChanged(1, 2);
    // The way up just marks the vertices; they reach the device with the next draw, as the upload
    // counter shows.
    EXPECT_TRUE(texture.skins[0]->vertexBuffer.dirty);
    beginPixelFrame();
    engine->frameStatistics = FrameStatistics();
    sprite.draw();
    EXPECT_EQ(engine->frameStatistics.counters[kVertexUploads], 1u) << "the vertices go up again";
    EXPECT_EQ(Texture::gpuBytesHeld, bytes);
    std::unique_ptr<MemoryImageFile> frame = capture();
    EXPECT_EQ(at(*frame, -4, 3), rgba(255, 0, 0, 255));
    g.present();
}

TEST_F(DrawnFrameTest, DrawArgumentsAndClassicAlphaSteps) {
    VekGraphics& g = *graphics;
    beginPixelFrame();
    VertexBuffer empty;
    empty.draw(nullptr, VColor{}, false, VertexBuffer::kNoPixelShader, VertexBuffer::kTriangleStrip, 0, -1);
    EXPECT_FALSE(empty.dx_vertexBuffer) << "no vertices, no buffers";
    VertexBuffer lines(2);
    // No line is fixed for this check: any line of the class's own source.
    const std::string unknown = fatalText([&] { lines.draw(nullptr, VColor{}, false, 10, 5, 0, -1); });
    EXPECT_TRUE(std::regex_match(unknown, std::regex("Error: `Unknown primitive type \\{5\\}` Function: `\\?\\?\\?` "
                                                     "File: `VertexBuffer` Line: `[0-9]+` "
                                                     "Build: `VN1 v2\\.1hv WIN 32-bit REL DX11`")))
        << unknown;
    lines.draw(nullptr, VColor{}, false, 10, VertexBuffer::kLineList, 0, -1);
    EXPECT_EQ(g.currentPixelShader, VekGraphics::kShaderWireframe);
    Texture& texture = keep(new Texture(U"gfx/sprite.tga", 1, 0));
    VertexBuffer strip(4);
    // A texture without a pixel shader is refused, while a null texture with the same shader
    // argument draws, as the background of the first test does.
    EXPECT_NE(fatalText([&] {
                  strip.draw(&texture, VColor{}, false, VertexBuffer::kNoPixelShader, VertexBuffer::kTriangleStrip, 0,
                             -1);
              }).find("Assertion failed."),
              std::string::npos);
    // The expected alphas fit rounding to the nearest multiple of 64, halves up: 31 + 32 = 63
    // drops to 0, 32 + 32 gives 64, 160 + 32 gives 192, and 224 + 32 = 256 is held at 255.
    engine->b2002mode = true;
    for (auto [in, out] : {std::pair{31, 0}, {32, 64}, {160, 192}, {224, 255}}) {
        strip.draw(nullptr, VColor{1, 1, 1, std::uint8_t(in)}, true, 10, VertexBuffer::kTriangleStrip, 0, -1);
        EXPECT_EQ(g.currentColour.a, out) << in;
        EXPECT_EQ(g.currentBlendMode, 1) << "the classic look never blends additively";
    }
    engine->b2002mode = false;
    // The same call with the mode off keeps alpha 31 as given and takes blend mode 2 for the
    // additive flag.
    strip.draw(nullptr, VColor{1, 1, 1, 31}, true, 10, VertexBuffer::kTriangleStrip, 0, -1);
    EXPECT_EQ(g.currentColour.a, 31);
    EXPECT_EQ(g.currentBlendMode, 2);
    g.present();
}

} // namespace
} // namespace rendertest
