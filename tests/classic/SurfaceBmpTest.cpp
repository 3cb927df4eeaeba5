#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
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
    std::vector<std::uint32_t> masks;  // bit-field masks after the header (red, green, blue)
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> build() const {
        std::vector<std::uint8_t> extra = palette;
        for (std::uint32_t m : masks)
            for (int i = 0; i < 4; ++i)
                extra.push_back(static_cast<std::uint8_t>(m >> (8 * i)));
        const std::uint32_t offset = 54 + static_cast<std::uint32_t>(extra.size());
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
        std::copy(extra.begin(), extra.end(), d.begin() + 54);
        d.insert(d.end(), pixels.begin(), pixels.end());
        return d;
    }
};

void load(TBitmap& bmp, const std::vector<std::uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    bmp.LoadFromStream(in);
}

std::vector<std::uint8_t> fixture(const std::string& name) {
    const char* source = std::getenv("VEK_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/classic/fixtures/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of the error a load throws ("" when it loads).
std::string loadError(const std::vector<std::uint8_t>& bytes) {
    TBitmap bmp;
    try {
        load(bmp, bytes);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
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

// The peak of the process's resident memory since the last reset, in KiB, or -1 when the system
// does not tell it (or cannot reset it).
long peakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

TEST(SurfaceBmp, ReadsNoMoreThanTheFileHoldsWhateverItsSizeFieldClaims) {
    // A header alone that claims a gigabyte is refused at the cost of the bytes present.
    std::vector<std::uint8_t> header = {'B', 'M', 0, 0, 0, 0x40, 0, 0, 0, 0, 54, 0, 0, 0};
    if (!resetPeakResident() || peakResidentKiB() < 0)
        GTEST_SKIP() << "no resettable peak of resident memory here";
    const long before = peakResidentKiB();
    EXPECT_NE(loadError(header).find("file shorter than its size field"), std::string::npos) << loadError(header);
    EXPECT_LT(peakResidentKiB() - before, 64 * 1024) << "KiB taken for a 14-byte file";

    // A picture larger than one read step still arrives whole, and one cut short in a later step
    // is refused.
    BmpBytes large;
    large.width = 300;
    large.height = 300;
    large.pixels.assign(300 * 900, 0);
    large.pixels[0] = 0x40; // bottom-left blue
    large.pixels.back() = 0x80; // top-right red (rows of 900 bytes need no padding)
    TBitmap bmp;
    load(bmp, large.build());
    EXPECT_EQ(bmp.pixel(0, 299), 0x400000u);
    EXPECT_EQ(bmp.pixel(299, 0), 0x000080u);
    std::vector<std::uint8_t> cut = large.build();
    cut.resize(cut.size() - 1);
    EXPECT_NE(loadError(cut).find("file shorter than its size field"), std::string::npos) << loadError(cut);
}

TEST(SurfaceBmp, HonoursTheColourMasksOfBitFieldPictures) {
    // Made by a common tool: blue, green, red, alpha bytes, declared by four masks.
    TBitmap bmp;
    load(bmp, fixture("bitfields-rgba.bmp"));
    ASSERT_EQ(bmp.Width(), 3);
    ASSERT_EQ(bmp.Height(), 2);
    const std::uint32_t expected[2][3] = {{0x0000FFu, 0x00FF00u, 0xFF0000u}, {0x1E140Au, 0x3C3228u, 0x5A5046u}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(bmp.pixel(x, y), expected[y][x]) << x << "," << y;

    // Red in the low byte: without the masks red and blue would swap.
    BmpBytes rgba;
    rgba.bits = 32;
    rgba.height = 1;
    rgba.compression = 3;
    rgba.masks = {0x000000FFu, 0x0000FF00u, 0x00FF0000u};
    rgba.pixels = {0x11, 0x22, 0x33, 0xFF, 0xFF, 0, 0, 0x80};
    load(bmp, rgba.build());
    EXPECT_EQ(bmp.pixel(0, 0), 0x332211u);
    EXPECT_EQ(bmp.pixel(1, 0), 0x0000FFu);

    // Ten bits a colour (2-10-10-10): the top eight of each.
    BmpBytes wide = rgba;
    wide.width = 1;
    wide.masks = {0x3FF00000u, 0x000FFC00u, 0x000003FFu};
    const std::uint32_t word = (0x3FFu << 20) | (0x200u << 10) | 0x004u;
    wide.pixels = {std::uint8_t(word), std::uint8_t(word >> 8), std::uint8_t(word >> 16), std::uint8_t(word >> 24)};
    load(bmp, wide.build());
    EXPECT_EQ(bmp.pixel(0, 0), 0x0180FFu);
}

TEST(SurfaceBmp, RefusesLayoutsItDoesNotReadByName) {
    BmpBytes broken;
    broken.bits = 32;
    broken.compression = 3;
    broken.masks = {0x00FF00FFu, 0x0000FF00u, 0x000000FFu};
    broken.pixels.assign(16, 0);
    BmpBytes missing = broken;
    missing.masks.clear(); // the pixels start where the masks should be
    BmpBytes plain16;
    plain16.bits = 16;
    plain16.pixels.assign(8, 0);
    BmpBytes rle;
    rle.bits = 8;
    rle.compression = 1;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"5-6-5 of a common tool", fixture("rgb565.bmp"), "16-bit 5-6-5 pictures are not supported"},
        {"16 bits without masks", plain16.build(), "16-bit 5-5-5 pictures are not supported"},
        {"masks that overlap", broken.build(), "masks that are empty, broken or overlapping"},
        {"masks missing", missing.build(), "masks outside the header"},
        {"run-length coded", rle.build(), "RLE8-compressed pictures are not supported"},
    };
    for (const Case& c : cases)
        EXPECT_NE(loadError(c.bytes).find(c.says), std::string::npos) << c.what << ": " << loadError(c.bytes);
}
