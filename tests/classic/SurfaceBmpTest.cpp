#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/vcl/TBitmap.h"

using host::TBitmap;

namespace {

// A BMP with the given header values and pixel bytes; callers break fields on purpose.
struct BmpBytes {
    int width = 2, height = 2, bits = 24;
    std::uint32_t compression = 0, paletteColours = 0;
    std::vector<std::uint8_t> palette; // BGRA entries
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> build() const {
        const std::uint32_t offset = 54 + static_cast<std::uint32_t>(palette.size());
        std::vector<std::uint8_t> d(offset, 0);
        auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                d[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
        };
        d[0] = 'B';
        d[1] = 'M';
        put(2, offset + static_cast<std::uint32_t>(pixels.size()), 4);
        put(10, offset, 4);
        put(14, 40, 4);
        put(18, static_cast<std::uint32_t>(width), 4);
        put(22, static_cast<std::uint32_t>(height), 4);
        put(26, 1, 2);
        put(28, static_cast<std::uint32_t>(bits), 2);
        put(30, compression, 4);
        put(46, paletteColours, 4);
        std::copy(palette.begin(), palette.end(), d.begin() + 54);
        d.insert(d.end(), pixels.begin(), pixels.end());
        return d;
    }
};

void load(TBitmap& bmp, const std::vector<std::uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    bmp.LoadFromStream(in);
}

} // namespace

TEST(SurfaceBmp, ReadsBottomUpTopDownAndPalettedPictures) {
    BmpBytes b; // rows padded to 8 bytes; bottom row first
    b.pixels = {0, 0, 255, 0, 255, 0, 0, 0, /* top: */ 255, 0, 0, 1, 2, 3, 0, 0};
    TBitmap bmp;
    load(bmp, b.build());
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Height(), 2);
    EXPECT_EQ(bmp.pixel(0, 0), 0xFF0000u); // blue
    EXPECT_EQ(bmp.pixel(1, 0), 0x010203u);
    EXPECT_EQ(bmp.pixel(0, 1), 0x0000FFu); // red

    b.height = -2; // top-down
    load(bmp, b.build());
    EXPECT_EQ(bmp.pixel(0, 0), 0x0000FFu);

    BmpBytes p;
    p.bits = 8;
    p.height = 1;
    p.paletteColours = 2;
    p.palette = {0, 0, 0, 0, 0, 255, 0, 0};
    p.pixels = {1, 0, 0, 0};
    load(bmp, p.build());
    EXPECT_EQ(bmp.pixel(0, 0), 0x00FF00u);
    EXPECT_EQ(bmp.pixel(1, 0), 0u);
}

TEST(SurfaceBmp, BadFilesThrowAndKeepThePicture) {
    BmpBytes good;
    good.pixels.assign(16, 7);
    TBitmap bmp;
    load(bmp, good.build());

    std::vector<std::vector<std::uint8_t>> bad;
    BmpBytes shortPixels = good;
    shortPixels.pixels.resize(15);
    bad.push_back(shortPixels.build());
    BmpBytes huge = good;
    huge.width = 1 << 20;
    bad.push_back(huge.build());
    BmpBytes zero = good;
    zero.width = 0;
    bad.push_back(zero.build());
    BmpBytes rle = good;
    rle.compression = 1;
    bad.push_back(rle.build());
    BmpBytes bits16 = good;
    bits16.bits = 16;
    bad.push_back(bits16.build());
    BmpBytes index = good; // palette of 1 colour, pixel uses index 5
    index.bits = 8;
    index.paletteColours = 1;
    index.palette = {0, 0, 0, 0};
    index.pixels = {5, 5, 0, 0, 5, 5, 0, 0};
    bad.push_back(index.build());
    std::vector<std::uint8_t> signature = good.build();
    signature[0] = 'X';
    bad.push_back(signature);
    std::vector<std::uint8_t> offset = good.build();
    offset[10] = 0xF0; // pixel data offset past the end
    bad.push_back(offset);
    std::vector<std::uint8_t> truncated = good.build();
    truncated.resize(20);
    bad.push_back(truncated);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_THROW(load(bmp, bad[i]), std::runtime_error) << "case " << i;
        EXPECT_EQ(bmp.Width(), 2) << "case " << i;
        EXPECT_EQ(bmp.pixel(1, 1), 0x070707u) << "case " << i;
    }
}

TEST(SurfaceBmp, StopsAtTheDeclaredSizeInsideAnArchive) {
    BmpBytes b;
    b.pixels.assign(16, 9);
    std::vector<std::uint8_t> bytes = b.build();
    const std::size_t size = bytes.size();
    bytes.insert(bytes.end(), {'N', 'E', 'X', 'T'});
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    TBitmap bmp;
    bmp.LoadFromStream(in);
    EXPECT_EQ(static_cast<std::size_t>(in.tellg()), size);
}
