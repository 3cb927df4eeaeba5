// The reference pictures' own reader and writer, and the comparison that the
// golden-frame tables of both programs rest on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/classic/ProgramFolder.h"
#include "tests/golden/GoldenImage.h"

namespace {

// Flat areas, gradients and noise, so that every row filter wins somewhere.
golden::Picture mixedPicture() {
    // An odd width and height, neither a multiple of four, so a reader or writer that pads its
    // rows cannot pass by luck.
    golden::Picture p = golden::blankPicture(67, 41);
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* o = p.at(x, y);
            // Unsigned arithmetic wraps at 32 bits by definition. The seed moves on at every
            // pixel, also where the noise is not used.
            seed = seed * 1103515245u + 12345u;
            if (y < 10) {
                o[0] = o[1] = o[2] = 40;
            } else if (y < 25) {
                // Nothing wraps in the gradients: at x = 66, y = 24 the channels are 198, 120 and
                // 90.
                o[0] = std::uint8_t(x * 3);
                o[1] = std::uint8_t(y * 5);
                o[2] = std::uint8_t(x + y);
            } else {
                o[0] = std::uint8_t(seed >> 24);
                o[1] = std::uint8_t(seed >> 16);
                o[2] = std::uint8_t(seed >> 8);
            }
        }
    }
    return p;
}

// Gives each test an empty folder under the build folder and removes it afterwards.
class GoldenImage : public ::testing::Test {
protected:
    void SetUp() override {
        folder = buildFolder() / "golden-image-test";
        // A run that was killed never reached TearDown; its leftovers would otherwise still be
        // here.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

TEST_F(GoldenImage, APictureWrittenIsReadBackExactly) {
    const golden::Picture written = mixedPicture();
    ASSERT_TRUE(golden::writePicture(written, folder / "mixed.png"));
    golden::Picture read;
    std::string error;
    ASSERT_TRUE(golden::readPicture(folder / "mixed.png", read, error)) << error;
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.rgb, written.rgb);
}

TEST_F(GoldenImage, TheComparisonCountsAndBoundsThePixelsBeyondTheTolerance) {
    const golden::Picture expected = mixedPicture();
    golden::Picture actual = expected;
    // This pixel lies in the flat area, so its green goes from 40 to 41.
    actual.at(3, 4)[1] ^= 0x01; // off by one
    // Flipping the top bit changes a byte by exactly 128 whatever the noise put there, hence the
    // largest difference below.
    actual.at(50, 30)[2] ^= 0x80;
    const golden::Difference exact = golden::compare(expected, actual, 0);
    EXPECT_EQ(exact.pixels, 2);
    EXPECT_EQ(exact.largest, 128);
    // The bounds include both changed pixels: (3, 4) is one corner and (50, 30) the other.
    EXPECT_EQ(exact.left, 3);
    EXPECT_EQ(exact.top, 4);
    EXPECT_EQ(exact.right, 50);
    EXPECT_EQ(exact.bottom, 30);
    // A difference equal to the tolerance is not counted, so only the pixel that is off by 128
    // remains.
    EXPECT_EQ(golden::compare(expected, actual, 1).pixels, 1);
    const golden::Picture diff = golden::differencePicture(expected, actual, 0);
    EXPECT_EQ(diff.at(50, 30)[0], 255);
    EXPECT_EQ(diff.at(50, 30)[1], 0);
    EXPECT_LT(diff.at(0, 0)[0], 255) << "an equal pixel is dimmed, never red";
}

TEST_F(GoldenImage, DamagedOrForeignFilesAreRefusedWithAReason) {
    ASSERT_TRUE(golden::writePicture(mixedPicture(), folder / "good.png"));
    std::ifstream in(folder / "good.png", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string sixteenBit = good;
    // Skips the 8-byte signature, the chunk's length and type (4 + 4) and the width and height (4
    // + 4), which leads to byte 24.
    sixteenBit[8 + 8 + 8] = 16; // the header's bit depth
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"not a png", "GIF89a" + good.substr(6)},
        {"sixteen bits", sixteenBit},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the reader opens it. Opening also truncates, so nothing of the previous case
        // remains.
        std::ofstream(folder / "bad.png", std::ios::binary) << c.bytes;
        golden::Picture read;
        std::string error;
        EXPECT_FALSE(golden::readPicture(folder / "bad.png", read, error));
        EXPECT_FALSE(error.empty());
    }
    golden::Picture none;
    std::string error;
    EXPECT_FALSE(golden::readPicture(folder / "missing.png", none, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

} // namespace
