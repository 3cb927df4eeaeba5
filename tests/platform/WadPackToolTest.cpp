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

TEST_F(WadPackToolTest, FailsWithoutLeavingAnArchive) {
    writeFile("loose/a.txt", "a");
    writeFile("names.txt", "a.txt\nmissing.txt\n");
    EXPECT_NE(run("--root loose --list names.txt --base VN1.dat --factors 222 --out out"), 0);
    EXPECT_NE(toolOutput().find("Failed to open file 'missing.txt'"), std::string::npos) << toolOutput();
    EXPECT_FALSE(std::filesystem::exists("out/VN1.dat.222x"));
    EXPECT_NE(run("--root loose --list names.txt --base VN1.dat --factors 2x2 --out out"), 0);
}

} // namespace
