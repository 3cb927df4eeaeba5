/*
 * Checks how textures are loaded from image files and how their skins are cut out, split over
 * pages, halved, released and described in preload files. Tests write their own images into loose
 * files, set engine or settings values, and then construct a texture, which reads them. Those that
 * need GPU textures call startDevice() first and read the uploaded pixels back. The last two tests
 * work on the binary description: one writes it in creation mode and reads it from an archive, the
 * other damages it byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine/core/MemoryIniFile.h"
#include "engine/render/Quad.h"
#include "engine/render/TiledQuadSkin.h"
#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

class TextureTest : public RenderFixture {
protected:
    // The device is not started here, so that a test can still change settings before calling
    // startDevice().
    void SetUp() override {
        RenderFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        writeLooseShaders();
    }

    // A BMP whose pixel (x, y) encodes its position.
    static void writePattern(const std::string& name, int w, int h) {
        MemoryImageFile image(w, h);
        // The third channel carries the bits above 255, those of x in its low half and those of y
        // in its high half. Row 299 thus reads as 43 in the second channel and 0x10 in the third.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.row(y)[x] = rgba(x & 0xFF, y & 0xFF, (x >> 8) | ((y >> 8) << 4), 255);
        image.saveBmp(fromUtf8(name, false));
    }

    static std::uint32_t gpuPixel(Texture& texture, int x, int y) {
        // Rows are gpuWidth pixels apart, which can be more than the image's width after rounding
        // up.
        return texture.dx_texture->pixels()[std::size_t(y) * texture.gpuWidth + x];
    }
};

TEST_F(TextureTest, SkinsFromIniOrWholeImage) {
    startDevice();
    writeFile("whole.tga", tga32(8, 4, std::vector<std::uint32_t>(32, rgba(1, 2, 3, 4))));
    Texture& whole = keep(new Texture(U"whole.tga", 2, 0));
    ASSERT_EQ(whole.skins.size(), 1u);
    // Without an ini file the whole image is the single skin, and any position selects it.
    EXPECT_EQ(whole.skinAt(0.7f), whole.skins[0]);
    EXPECT_EQ(whole.bAlphaBlend, 1);
    EXPECT_EQ(static_cast<Quad*>(whole.skins[0])->pixelRect, IntRect(0, 0, 8, 4));

    writeFile("four.tga", tga32(8, 4, std::vector<std::uint32_t>(32, 0)));
    std::string ini;
    for (int k = 0; k < 4; ++k)
        ini += "[Skin " + std::to_string(k) + "]\nleft=" + std::to_string(2 * k) + "\ntop=0\nwidth=2\nheight=4\n";
    // A second section of the same name adds its keys to the first; the frame given above still
    // applies.
    ini += "[Skin 0]\norigin_adjust2_x=1.5\norigin_adjust_x=4\norigin_adjust_y=2\n";
    writeFile("four.tga.ini", ini);
    Texture& four = keep(new Texture(U"four.tga", 2, 0));
    ASSERT_EQ(four.skins.size(), 4u);
    // The position is scaled by the number of skins and clamped: 0.5 * 4 selects skin 2, while 1.0
    // would select 4 and is held at 3, and negative values give skin 0.
    EXPECT_EQ(four.skinAt(1.0f), four.skins[3]);
    EXPECT_EQ(four.skinAt(0.5f), four.skins[2]);
    EXPECT_EQ(four.skinAt(-3.0f), four.skins[0]);
    auto* first = static_cast<Quad*>(four.skins[0]);
    EXPECT_FLOAT_EQ(first->origin.x, -0.75f) << "the decimal key wins: 1.5 pixels at scale 2";
    // The whole-number key for y still counts, as no decimal one is given: 2 pixels at scale 2
    // make 1. Unlike x, y keeps its sign.
    EXPECT_FLOAT_EQ(first->origin.y, 1.0f);
    EXPECT_FLOAT_EQ(first->width, 1.0f);
    EXPECT_FLOAT_EQ(first->uvRect[2], 0.25f);
    EXPECT_EQ(static_cast<Quad*>(four.skins[3])->pixelRect, IntRect(6, 0, 8, 4));

    writeFile("bad.tga", tga32(8, 4, std::vector<std::uint32_t>(32, 0)));
    writeFile("bad.tga.ini", "[Skin 0]\nleft=0\ntop=0\nwidth=9\nheight=4\n");
    EXPECT_NE(fatalText([] { Texture(U"bad.tga", 2, 0); }).find("Assertion failed."), std::string::npos)
        << "a frame outside the image";
    // The first value overflows a double, the second fits a double but not a float, and the third
    // is not a number.
    for (const char* origin : {"1e999", "-1e300", "nan"}) {
        writeFile("bad.tga.ini", std::string("[Skin 0]\nleft=0\ntop=0\nwidth=2\nheight=4\norigin_adjust2_y=") + origin);
        EXPECT_NE(fatalText([] { Texture(U"bad.tga", 2, 0); }).find("Assertion failed."), std::string::npos)
            << "an origin of " << origin;
    }
    // The height is missing, and a frame has no default for it.
    writeFile("bad.tga.ini", "[Skin 0]\nleft=0\ntop=0\nwidth=2\n");
    EXPECT_NE(fatalText([] { Texture(U"bad.tga", 2, 0); }).find("could not be found"), std::string::npos);
}

TEST_F(TextureTest, LooseTgaAtScaleOneIsHalvedWithItsAtlas) {
    startDevice();
    writeFile("big.tga", tga32(256, 128, std::vector<std::uint32_t>(256 * 128, rgba(255, 255, 255, 255))));
    writeFile("big.tga.ini", "[Skin 0]\nleft=10\ntop=20\nwidth=100\nheight=60\n");
    Texture& big = keep(new Texture(U"big.tga", 1, 0));
    EXPECT_EQ(big.bHalveOnLoad, 1);
    EXPECT_EQ(big.contentWidth, 128);
    EXPECT_EQ(big.contentHeight, 64);
    // The atlas was drawn for the full image, so its frame is halved too: 10, 20, 100 x 60 becomes
    // 5, 10, 50 x 30.
    EXPECT_EQ(static_cast<Quad*>(big.skins[0])->pixelRect, IntRect(5, 10, 55, 40));
    EXPECT_EQ(big.gpuWidth, 128);
    // An odd width cannot be halved exactly and is refused.
    writeFile("odd.tga", tga32(255, 2, std::vector<std::uint32_t>(255 * 2, 0)));
    EXPECT_NE(fatalText([] { Texture(U"odd.tga", 1, 0); }).find("Assertion failed."), std::string::npos);
}

TEST_F(TextureTest, HardwareLimitSplitsIntoPagesOrHalves) {
    startDevice();
    // Too high for a 256-pixel texture. Each page gives up one border row at both ends, which
    // leaves 254 image rows, so the second page starts at row 254 and holds the remaining 46.
    writePattern("tall.bmp", 100, 300);
    Texture& split = keep(new Texture(U"tall.bmp", 1, 0));
    EXPECT_EQ(split.gpuWidth, 128);
    EXPECT_EQ(split.gpuHeight, 256);
    ASSERT_EQ(split.pPages->childCount, 2);
    auto* top = static_cast<Texture*>(split.pPages->childAt(0));
    auto* bottom = static_cast<Texture*>(split.pPages->childAt(1));
    EXPECT_EQ(toUtf8(bottom->name), "tall.bmp@(0,254)");
    EXPECT_FALSE(split.dx_texture) << "the owner of pages has no GPU texture of its own";
    ASSERT_TRUE(top->dx_texture && bottom->dx_texture);
    // The page border repeats the image edge above, and holds the
    // neighbouring page's row at the seam.
    EXPECT_EQ(gpuPixel(*top, 5, 0), gpuPixel(*top, 5, 1));
    EXPECT_EQ(gpuPixel(*top, 5, 1), rgba(5, 0, 0, 255));
    // Page row 255 is the lower border and shows image row 254, the first row of the next page.
    // The next page's row 0 shows image row 253 in return, so filtering across the seam finds the
    // right neighbours.
    EXPECT_EQ(gpuPixel(*top, 5, 255), rgba(5, 254, 0, 255));
    EXPECT_EQ(gpuPixel(*bottom, 5, 0), rgba(5, 253, 0, 255));
    EXPECT_EQ(gpuPixel(*bottom, 5, 46), rgba(5, 299 & 0xFF, 1 << 4, 255));
    EXPECT_EQ(gpuPixel(*bottom, 5, 47), gpuPixel(*bottom, 5, 46)) << "bottom edge repeated";
    auto* tiled = dynamic_cast<TiledQuadSkin*>(split.skins[0]);
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tiled->rows, 2);
    EXPECT_FLOAT_EQ(tiled->height, 300);
    EXPECT_FLOAT_EQ(tiled->quads[0]->height + tiled->quads[1]->height, 300);

    Texture& halved = keep(new Texture(U"tall.bmp", 1, Texture::kHalveToFit));
    EXPECT_EQ(halved.downscale, 2);
    // The image shrinks to 50 x 150 in a 128 x 256 texture, and the logical size is that texture
    // times the downscale of 2. The quad still measures 100 x 300, so halving does not change the
    // drawn size.
    EXPECT_EQ(halved.logicalWidth, 256);
    EXPECT_EQ(halved.logicalHeight, 512);
    EXPECT_EQ(halved.pPages->childCount, 0);
    auto* quad = static_cast<Quad*>(halved.skins[0]);
    EXPECT_FLOAT_EQ(quad->width, 100);
    EXPECT_FLOAT_EQ(quad->height, 300);
    // Pixel (49, 149) corresponds to source pixel (98, 298), and 298 is 256 + 42.
    EXPECT_EQ(gpuPixel(halved, 49, 149), rgba(98, 42, 0x10, 255)) << "the image was halved to 50 x 150";
}

TEST_F(TextureTest, SkinAcrossAPageSeamBecomesTwoQuads) {
    startDevice();
    writePattern("wide.bmp", 300, 100);
    // The frame covers columns 200 to 299 and so crosses the page seam at column 254.
    writeFile("wide.bmp.ini", "[Skin 0]\nleft=200\ntop=10\nwidth=100\nheight=20\n");
    Texture& wide = keep(new Texture(U"wide.bmp", 1, 0));
    ASSERT_EQ(wide.pPages->childCount, 2);
    auto* tiled = dynamic_cast<TiledQuadSkin*>(wide.skins[0]);
    ASSERT_NE(tiled, nullptr);
    ASSERT_EQ(tiled->count, 2);
    EXPECT_FLOAT_EQ(tiled->quads[0]->width + tiled->quads[1]->width, 100);
    // 54 columns fall on the first page and 46 on the second, each shifted right by the one-pixel
    // border. The rows are not shifted, because the image is split only across its width.
    EXPECT_EQ(tiled->quads[0]->pixelRect, IntRect(201, 10, 255, 30));
    EXPECT_EQ(tiled->quads[1]->pixelRect, IntRect(1, 10, 47, 30));
    EXPECT_EQ(tiled->quads[1]->texture, wide.pPages->childAt(1));
}

TEST_F(TextureTest, WithoutSimulationTheGpuTextureHasTheImageSize) {
    // Must come before startDevice() to take effect. Sizes are then neither rounded up to powers
    // of two nor limited to 256.
    settings->setBool(U"VekGraphics", U"bSimulate256x256TextureHW", false);
    startDevice();
    writePattern("odd.bmp", 100, 300);
    Texture& texture = keep(new Texture(U"odd.bmp", 1, 0));
    EXPECT_EQ(texture.gpuWidth, 100);
    EXPECT_EQ(texture.gpuHeight, 300);
    // A bitmap without transparency is drawn without blending unless the flag forces it.
    EXPECT_EQ(texture.bAlphaBlend, 0);
    EXPECT_EQ(Texture(U"odd.bmp", 1, Texture::kAlwaysBlend).bAlphaBlend, 1);
}

TEST_F(TextureTest, LazyLoadingPurgeAndDeviceLoss) {
    VekGraphics& g = startDevice();
    writePattern("lazy.bmp", 16, 16);
    // The byte counter is shared by all textures, so only differences from this starting value are
    // checked.
    const std::int32_t base = Texture::gpuBytesHeld;
    // In this mode the constructor sets up the skins but leaves the GPU texture to ensureLoaded().
    engine->loadMode = 2;
    Texture& texture = keep(new Texture(U"lazy.bmp", 1, 0));
    EXPECT_FALSE(texture.dx_texture);
    EXPECT_EQ(Texture::gpuBytesHeld, base);
    texture.ensureLoaded();
    EXPECT_EQ(Texture::gpuBytesHeld, base + 16 * 16 * 4);
    EXPECT_EQ(gpuPixel(texture, 3, 2), rgba(3, 2, 0, 255));
    engine->frameNumber = 10;
    // A texture used in the current or previous frame survives purge(). At frame 10, last use in
    // frame 9 keeps it and frame 8 lets it go.
    texture.lastUsedFrame = 9;
    texture.purge();
    EXPECT_TRUE(texture.dx_texture) << "drawn in the previous frame";
    texture.lastUsedFrame = 8;
    texture.purge();
    EXPECT_FALSE(texture.dx_texture);
    EXPECT_EQ(Texture::gpuBytesHeld, base);
    texture.ensureLoaded();
    // The first call drops the GPU texture, and its bytes leave the counter. After the device's
    // return ensureLoaded() uploads the image again.
    g.presentationChanged(2, 1);
    texture.presentationChanged(2, 1);
    EXPECT_EQ(Texture::gpuBytesHeld, base);
    EXPECT_EQ(texture.skins.size(), 1u) << "skins stay";
    g.presentationChanged(1, 2);
    texture.ensureLoaded();
    EXPECT_EQ(Texture::gpuBytesHeld, base + 16 * 16 * 4);
    // Lazy loading is still on, yet a missing file fails at construction rather than at first use.
    EXPECT_NE(fatalText([] { Texture(U"missing.bmp", 1, 0); }), "");
}

TEST_F(TextureTest, BlankTextureUploadsAndKeptImage) {
    startDevice();
    // Sizes round up to powers of two, 20 x 10 to 32 x 16, and the kept image has the rounded size
    // as well.
    Texture& blank = keep(new Texture(20, 10, 1, Texture::kKeepImage));
    EXPECT_EQ(blank.gpuWidth, 32);
    EXPECT_EQ(blank.gpuHeight, 16);
    ASSERT_NE(blank.getImage(), nullptr);
    EXPECT_EQ(blank.getImage()->width, 32);
    MemoryImageFile glyph(4, 2);
    glyph.fillRect(nullptr, VColor{9, 9, 9, 9});
    // The 4 x 2 glyph ends exactly at the corner: 28 + 4 = 32 and 14 + 2 = 16. Starting at 30
    // would end at 34 and is refused.
    const std::pair<std::int32_t, std::int32_t> at{28, 14};
    blank.uploadRect(glyph, nullptr, &at);
    EXPECT_EQ(gpuPixel(blank, 31, 15), rgba(9, 9, 9, 9));
    EXPECT_EQ(gpuPixel(blank, 27, 15), 0u);
    const std::pair<std::int32_t, std::int32_t> outside{30, 14};
    EXPECT_NE(fatalText([&] { blank.uploadRect(glyph, nullptr, &outside); }).find("Assertion failed."),
              std::string::npos);
    // An empty source rectangle is accepted.
    const IntRect empty(2, 0, 2, 2);
    blank.uploadRect(glyph, &empty);
    // A blank texture above the size limit fails; it is not split into pages as a loaded image is.
    EXPECT_NE(fatalText([] { Texture(300, 10, 1, 0); }).find("Assertion failed."), std::string::npos);
    Texture plain(4, 4, 1, 0);
    EXPECT_NE(fatalText([&] { plain.getImage(); }).find("Assertion failed."), std::string::npos);
}

TEST_F(TextureTest, PreloadDescriptionsInArchivesAndCreationRuns) {
    writeFile("gfx/a.tga", tga32(4, 2, std::vector<std::uint32_t>(8, rgba(1, 2, 3, 4))));
    writeFile("gfx/a.tga.ini", "[Skin 0]\nleft=0\ntop=0\nwidth=2\nheight=2\norigin_adjust2_y=1.25\n");
    // The files are written first, then creation mode is switched on, so that constructing the
    // texture leaves its description and note beside the image.
    newFileManager(FileManager::kModeCreation);
    engine->loadMode = 1;
    {
        Texture created(U"gfx/a.tga", 1, 0);
        EXPECT_EQ(created.bHalveOnLoad, 1);
    }
    const Bytes preload = readFile("gfx/a.tga.preload");
    Texture::Description d;
    // The description holds the halved values: the 4 x 2 image becomes 2 x 1, the frame 1 x 1 and
    // the origin 1.25 / 2 = 0.625.
    d.width = 2;
    d.height = 1;
    d.bHasAlpha = 1;
    Texture::SkinRecord r;
    r.width = 1;
    r.height = 1;
    r.originAdjustY = 0.625f;
    d.skins.push_back(r);
    const ByteBlock expected = Texture::writeDescription(d);
    EXPECT_EQ(preload, Bytes(expected.pData, expected.pData + expected.size));
    MemoryIniFile note(U"gfx/a.tga.wadcreate", 0);
    EXPECT_EQ(note.getString(U"WAD", U"bShouldHalve"), U"Yes");

    // Archive mode reads only the ".preload"; a missing one fails even when
    // the image is there.
    RawEntry image;
    image.hash = hashOf(U"gfx/a.tga");
    image.data = Bytes(20, 0);
    RawEntry description;
    description.hash = hashOf(U"gfx/a.tga.preload");
    description.data = preload;
    writeFile("data.222x", buildWad({image, description}));
    RawEntry lonely = image;
    lonely.hash = hashOf(U"gfx/b.tga");
    writeFile("more.222x", buildWad({lonely}));
    FileManager& files = newFileManager(FileManager::kModeArchive);
    files.loadWad(U"data");
    files.loadWad(U"more");
    // The stored sizes are already halved, so nothing is halved again. Scale 2 applies only to the
    // skin: 0.625 / 2 = 0.3125.
    Texture fromArchive(U"gfx/a.tga", 2, 0);
    EXPECT_EQ(fromArchive.bHalveOnLoad, 0);
    EXPECT_EQ(fromArchive.contentWidth, 2);
    EXPECT_FLOAT_EQ(static_cast<Quad*>(fromArchive.skins[0])->origin.y, 0.3125f);
    EXPECT_NE(fatalText([] { Texture(U"gfx/b.tga", 2, 0); }), "");
}

TEST(TextureDescriptionTest, MalformedPreloadsFail) {
    Vek engine;
    Vek* previous = vek;
    // No fixture is used here, so the test installs an engine of its own for the time it parses.
    vek = &engine;
    Texture::Description d;
    d.width = 8;
    d.height = 8;
    Texture::SkinRecord r;
    r.width = 8;
    r.height = 8;
    d.skins = {r, r};
    const ByteBlock good = Texture::writeDescription(d);
    EXPECT_EQ(Texture::parseDescription(good).skins.size(), 2u);
    // Only an assertion failure counts; a block that parses, or fails with another message,
    // returns false.
    auto failsWith = [](ByteBlock block) {
        try {
            Texture::parseDescription(block);
        } catch (const VekException& e) {
            return toUtf8(e.message).find("Assertion failed.") != std::string::npos;
        }
        return false;
    };
    ByteBlock version = good;
    version.pData[0] = 3;
    EXPECT_TRUE(failsWith(version));
    ByteBlock count = good;
    // Byte 16 starts the number of records. It now claims three, while only two follow.
    count.pData[16] = 3;
    EXPECT_TRUE(failsWith(count)) << "more records than bytes";
    ByteBlock outside = good;
    outside.pData[20] = 1; // left 1 with width 8 in an 8-wide image
    EXPECT_TRUE(failsWith(outside));
    // The sizes cover a huge width, a huge height, and two moderate sides that together make over
    // 134 million pixels.
    for (const auto& [width, height] : {std::pair{0x7FFFFFFF, 8}, std::pair{8, 40000}, std::pair{16384, 8192}}) {
        Texture::Description huge;
        huge.width = width;
        huge.height = height;
        EXPECT_TRUE(failsWith(Texture::writeDescription(huge))) << width << " x " << height << " is no image";
    }
    ByteBlock shortBlock;
    // Twelve bytes end before the record count at byte 16.
    shortBlock.resize(12);
    std::memset(shortBlock.pData, 0, 12);
    EXPECT_TRUE(failsWith(shortBlock));
    // Put back before the local engine goes out of scope, so the global pointer does not dangle
    // for later tests.
    vek = previous;
}

} // namespace
} // namespace rendertest
