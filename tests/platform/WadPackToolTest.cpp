// The archive tool, run as the asset generator runs it.

#include "PlatformFixture.h"

#include <cstdlib>

using namespace platformtest;

namespace {

class WadPackToolTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        const char* programDir = std::getenv("VEK_PROGRAM_DIR");
        if (programDir == nullptr)
            GTEST_SKIP() << "VEK_PROGRAM_DIR is not set (run through ctest)";
        tool = std::filesystem::path(programDir).parent_path() / "tools" / "wadpack";
        ASSERT_TRUE(std::filesystem::exists(tool)) << tool;
    }

    int run(const std::string& arguments) {
        return std::system((tool.string() + " " + arguments + " > tool.out 2>&1").c_str());
    }

    static std::string toolOutput() {
        const Bytes output = readFile("tool.out");
        return std::string(output.begin(), output.end());
    }

    std::filesystem::path tool;
};

TEST_F(WadPackToolTest, PacksTheListUnderTheArchiveNameTheProgramOpens) {
    writeFile("loose/gfx/a.jpg", "normal");
    writeFile("loose/override.hq1x/gfx/a.jpg", "small");
    writeFile("loose/sfx/b.ogg", std::string(500, 'b'));
    writeFile("loose/c.txt", std::string(500, 'c'));
    writeFile("names.txt", "gfx/a.jpg\r\nsfx/b.ogg\n\nc.txt\ngfx/a.jpg\n");
    ASSERT_EQ(run("--root loose --list names.txt --base VN1.dat --factors 122 --out out --compress"), 0)
        << toolOutput();
    ASSERT_EQ(run("--root loose --list names.txt --base VN1.dat.shaders --factors 222 --out out"), 0);

    const Bytes packed = readFile("out/VN1.dat.122x");
    ASSERT_GE(packed.size(), 64u);
    EXPECT_EQ(wad::readU32(packed.data() + 12), 3u);
    EXPECT_LT(wad::readU32(packed.data() + 16 + 32 + 12), 100u) << "c.txt is stored compressed";
    EXPECT_EQ(wad::readU32(packed.data() + 16 + 16 + 12), 500u) << "an Ogg file stays raw";

    std::filesystem::copy_file("out/VN1.dat.122x", "VN1.dat.122x");
    std::filesystem::copy_file("out/VN1.dat.shaders.222x", "VN1.dat.shaders.222x");
    vek->hq2x_generic = 1;
    files().loadWad(U"VN1.dat");
    auto read = [&](const VString& name) {
        std::uint32_t size = 0;
        auto file = files().open(name, false, &size);
        std::string text(size, '\0');
        file->read(text.data(), size, true);
        return text;
    };
    EXPECT_EQ(read(U"gfx/a.jpg"), "small");
    EXPECT_EQ(read(U"sfx/b.ogg"), std::string(500, 'b'));
    EXPECT_EQ(read(U"c.txt"), std::string(500, 'c'));
    EXPECT_EQ(readFile("out/VN1.dat.shaders.222x").size(), 16u + 48u + 6u + 2u + 500u + 4u + 500u);
}

// A 2 x 2 uncompressed 24-bit TGA, bottom row first, pixels blue-green-red.
Bytes smallTga() {
    Bytes tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0};
    const Bytes bottomUp = {30, 20, 10, 60, 50, 40, 90, 80, 70, 120, 110, 100};
    tga.insert(tga.end(), bottomUp.begin(), bottomUp.end());
    return tga;
}

TEST_F(WadPackToolTest, ImagesGoInTheirArchiveFormHalvedWhenAsked) {
    writeFile("loose/gfx/a.tga", smallTga());
    writeFile("loose/gfx/b.tga", smallTga());
    writeFile("loose/gfx/b.tga.wadcreate", "[WAD]\r\nbShouldHalve=Yes\r\n");
    writeFile("names.txt", "gfx/a.tga\ngfx/b.tga\n");
    ASSERT_EQ(run("--root loose --list names.txt --base VN1.dat --factors 111 --out out"), 0) << toolOutput();

    std::filesystem::copy_file("out/VN1.dat.111x", "VN1.dat.111x");
    vek->hq2x_generic = vek->hq2x_ui = vek->hq2x_font = 1;
    files().loadWad(U"VN1.dat");
    auto read = [&](const VString& name) {
        std::uint32_t size = 0;
        auto file = files().open(name, false, &size);
        Bytes bytes(size);
        file->read(bytes.data(), size, true);
        return bytes;
    };
    // Width, height, depth, then the pixels top row first as red, green, blue.
    Bytes whole;
    for (std::uint32_t v : {2u, 2u, 24u})
        appendU32(whole, v);
    for (int v : {70, 80, 90, 100, 110, 120, 10, 20, 30, 40, 50, 60})
        whole.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(read(U"gfx/a.tga"), whole);
    const Bytes halved = read(U"gfx/b.tga");
    ASSERT_EQ(halved.size(), 15u);
    EXPECT_EQ(wad::readU32(halved.data()), 1u);
    EXPECT_EQ(wad::readU32(halved.data() + 4), 1u);
}

TEST_F(WadPackToolTest, FailsWithoutLeavingAnArchive) {
    writeFile("loose/a.txt", "a");
    writeFile("names.txt", "a.txt\nmissing.txt\n");
    EXPECT_NE(run("--root loose --list names.txt --base VN1.dat --factors 222 --out out"), 0);
    EXPECT_NE(toolOutput().find("Failed to open file 'missing.txt'"), std::string::npos) << toolOutput();
    EXPECT_FALSE(std::filesystem::exists("out/VN1.dat.222x"));
    EXPECT_NE(run("--root loose --list names.txt --base VN1.dat --factors 2x2 --out out"), 0);
}

} // namespace
