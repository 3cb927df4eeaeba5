/*
 * Checks MemoryImageFile from decoding TGA, BMP and JPEG files through pixel edits to saving and
 * the archive form. Test pictures are built in memory or taken from the source tree, written to
 * disk and opened through the constructor; refusals are read back with fatalText(). Pixels are
 * 32-bit words with red in the lowest byte, top row first, while the TGA and BMP files built here
 * store the bottom row first. MemoryImageFile::pixelBytesHeld is one counter shared by the images
 * alive, so its checks depend on which objects are still in scope.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <stdexcept>

#include "engine/core/ByteBlock.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/MemoryImageFile.h"
#include "tests/platform/PlatformFixture.h"

namespace platformtest {
namespace {

// Red goes in the lowest byte, so rgba(1, 2, 3, 4) is 0x04030201.
std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// An uncompressed TGA; pixels given top row first as RGBA words.
Bytes tgaFile(int w, int h, int depth, const std::vector<std::uint32_t>& pixels, std::uint8_t descriptor = 0,
              const std::string& id = "") {
    // The header is 18 bytes. Fields not set below stay zero, which means no colour map and an
    // origin at the bottom left.
    Bytes out(18, 0);
    out[0] = std::uint8_t(id.size());
    // Type 3 is uncompressed greyscale, type 2 uncompressed true colour; the decoder checks that
    // the type fits the depth.
    out[2] = depth == 8 ? 3 : 2;
    out[12] = std::uint8_t(w);
    out[13] = std::uint8_t(w >> 8);
    out[14] = std::uint8_t(h);
    out[15] = std::uint8_t(h >> 8);
    out[16] = std::uint8_t(depth);
    out[17] = descriptor;
    out.insert(out.end(), id.begin(), id.end());
    // A descriptor of 0 promises the bottom row first, so the rows are written from the last to
    // the first.
    for (int r = h - 1; r >= 0; --r) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[r * w + x];
            // The one grey byte is taken from alpha, because the decoder turns an 8-bit TGA into
            // white pixels with that alpha.
            if (depth == 8) {
                out.push_back(std::uint8_t(p >> 24));
                continue;
            }
            // True colour is stored as blue, green, red, the reverse of the order in the pixel
            // word.
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
            if (depth == 32)
                out.push_back(std::uint8_t(p >> 24));
        }
    }
    return out;
}

// A 24-bit BMP with padded rows; pixels top row first.
Bytes bmpFile(int w, int h, const std::vector<std::uint32_t>& pixels, int bits = 24) {
    // BMP rows are padded to a multiple of four bytes: 3 pixels take 9 bytes and are stored in 12.
    const int rowSize = (w * 3 + 3) / 4 * 4;
    Bytes out(54, 0);
    out[0] = 'B';
    out[1] = 'M';
    // The pixels start right after the two headers, 14 + 40 = 54 bytes.
    out[10] = 54;
    out[14] = 40;
    out[18] = std::uint8_t(w);
    out[19] = std::uint8_t(w >> 8);
    out[22] = std::uint8_t(h);
    out[23] = std::uint8_t(h >> 8);
    out[26] = 1;
    // This changes the header alone; the pixels below remain three bytes each. Another value
    // therefore yields a file fit for a refusal test and nothing else.
    out[28] = std::uint8_t(bits);
    for (int r = h - 1; r >= 0; --r) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[r * w + x];
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
        }
        out.resize(out.size() + (rowSize - w * 3), 0);
    }
    return out;
}

// A file of the source tree (fixtures, fuzz seeds).
Bytes sourceFile(const std::string& relative) {
    // Without the variable the path is taken relative to the current folder.
    const char* source = std::getenv("VEK_SOURCE_DIR");
    return readFile(std::string(source ? source : ".") + "/" + relative);
}

std::vector<std::uint32_t> pixelsOf(const MemoryImageFile& image) {
    // Widening the first factor makes the product 64 bits wide on a 64-bit build, before it is
    // used as a pointer offset.
    return std::vector<std::uint32_t>(image.pPixels, image.pPixels + std::size_t(image.width) * image.height);
}

class ImageTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        newFileManager(FileManager::kModeLoose);
        // With loadMode 0 the constructor decodes at once, even for an image marked kDeferred.
        engine->loadMode = 0;
        // Every alpha is 255, because 24-bit files do not store alpha and decode as opaque;
        // another value would not survive the round trip.
        picture = {rgba(255, 0, 0, 255), rgba(0, 255, 0, 255), rgba(0, 0, 255, 255),
                   rgba(10, 20, 30, 255), rgba(40, 50, 60, 255), rgba(70, 80, 90, 255)};
    }
    std::vector<std::uint32_t> picture; // 3 x 2
};

TEST_F(ImageTest, TgaBmpAndJpegOfOnePicture) {
    writeFile("a.tga", tgaFile(3, 2, 24, picture));
    writeFile("a.bmp", bmpFile(3, 2, picture));
    MemoryImageFile tga(U"a.tga", 0);
    MemoryImageFile bmp(U"a.bmp", 0);
    EXPECT_EQ(pixelsOf(tga), picture);
    EXPECT_EQ(pixelsOf(bmp), picture) << "BMP rows of 9 bytes carry 3 bytes of padding";
    // The flag follows the format and not the content: a 24-bit TGA counts as having alpha, a BMP
    // or JPEG does not.
    EXPECT_EQ(tga.bHasAlpha, 1);
    EXPECT_EQ(bmp.bHasAlpha, 0);
    EXPECT_EQ(tga.bitsPerPixel, 24);
    EXPECT_EQ(bmp.bitsPerPixel, 0);
    EXPECT_FALSE(tga.isLoaded()) << "the file's bytes are released once decoded";

    // One flat colour leaves JPEG little to lose, so a tolerance of 8 per channel is enough below.
    MemoryImageFile flat(16, 16);
    flat.fillRect(nullptr, VColor{90, 160, 30, 255});
    flat.saveJpeg(U"flat.jpg");
    MemoryImageFile jpg(U"flat.jpg", 0);
    EXPECT_EQ(jpg.width, 16);
    EXPECT_EQ(jpg.bHasAlpha, 0);
    const std::uint32_t p = jpg.row(8)[8];
    EXPECT_NEAR(int(p & 0xFF), 90, 8);
    EXPECT_NEAR(int((p >> 8) & 0xFF), 160, 8);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 30, 8);
    EXPECT_EQ(p >> 24, 255u);
}

TEST_F(ImageTest, ProgressiveAndGreyJpegFiles) {
    writeFile("progressive.jpg", sourceFile("tests/fuzz/seeds/jpeg_reader/progressive.jpg"));
    writeFile("grey.jpg", sourceFile("tests/fuzz/seeds/jpeg_reader/grey.jpg"));
    MemoryImageFile progressive(U"progressive.jpg", 0);
    EXPECT_EQ(progressive.width, 16);
    EXPECT_EQ(progressive.height, 8);
    EXPECT_EQ(progressive.row(7)[15] >> 24, 255u);
    // Reading the size needs the header alone, so a greyscale file passes here although decoding
    // its pixels is refused below.
    MemoryImageFile header(U"grey.jpg", MemoryImageFile::kSizeOnly);
    EXPECT_EQ(header.width, 8);
    EXPECT_EQ(header.pPixels, nullptr);
    EXPECT_NE(fatalText([] { MemoryImageFile(U"grey.jpg", 0); }).find("Not implemented."), std::string::npos);
}

// A 16 x 16 progressive JPEG of the given number of scans: the DC scan, then
// single-coefficient AC scans (coefficients never sent are zero).
Bytes progressiveJpeg(int scans) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    // With a null buffer libjpeg allocates the output itself, and the caller has to free it.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = 16;
    info.image_height = 16;
    info.input_components = 3;
    // The colour space must be known before jpeg_set_defaults(), which derives the component setup
    // from it.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // One scan carries the DC coefficients of the three components together; a progressive file
    // may interleave DC scans but not AC scans.
    std::vector<jpeg_scan_info> script{{3, {0, 1, 2, 0}, 0, 0, 0, 0}};
    // The k-th AC scan sends coefficient k / 3 + 1 of component k % 3, so 100 scans end with k =
    // 98, coefficient 33 of component 2. There are 63 AC coefficients, so up to 1 + 63 x 3 = 190
    // scans can be asked for.
    for (int k = 0; static_cast<int>(script.size()) < scans; ++k)
        script.push_back({1, {k % 3, 0, 0, 0}, k / 3 + 1, k / 3 + 1, 0, 0});
    // libjpeg keeps this pointer, so script must stay alive and unchanged until compression has
    // finished.
    info.scan_info = script.data();
    info.num_scans = scans;
    jpeg_start_compress(&info, static_cast<boolean>(1));
    std::vector<JSAMPLE> row(16 * 3, 128);
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer and its size are final after jpeg_finish_compress(); the bytes are copied before
    // the buffer is freed.
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

// What a JPEG would cost is bounded before it is decoded: a few bytes may
// declare a huge picture, or a progressive file may hold endless scans.
TEST_F(ImageTest, CostlyJpegFilesAreRefusedBeforeDecoding) {
    MemoryImageFile flat(16, 16);
    flat.fillRect(nullptr, VColor{90, 160, 30, 255});
    flat.saveJpeg(U"flat.jpg");
    Bytes huge = readFile("flat.jpg");
    // Starts behind the two-byte start marker and steps from segment to segment: two marker bytes
    // plus the stored length, which counts its own two bytes. The walk ends at FF C0, the baseline
    // frame header.
    std::size_t frame = 2;
    while (frame + 9 < huge.size() && !(huge[frame] == 0xFF && huge[frame + 1] == 0xC0))
        frame += 2 + (huge[frame + 2] << 8 | huge[frame + 3]);
    ASSERT_LT(frame + 9, huge.size()) << "the frame header";
    // The height comes first in the frame header, five bytes after the marker begins: two for the
    // marker, two for the length and one for the precision. 2064 x 24070 is 49680480 pixels, far
    // above 8388608.
    const std::uint8_t size[4] = {24070 >> 8, 24070 & 0xFF, 2064 >> 8, 2064 & 0xFF}; // height, width
    std::memcpy(huge.data() + frame + 5, size, 4);
    writeFile("huge.jpg", huge);
    // The limit holds for reading the size as well, so a caller that asks for the header alone
    // does not get the huge numbers.
    for (const std::uint32_t flags : {std::uint32_t(0), MemoryImageFile::kSizeOnly}) {
        EXPECT_NE(fatalText([flags] { MemoryImageFile(U"huge.jpg", flags); })
                      .find("JPEG image of 2064 x 24070 pixels is larger than the 8388608 pixels allowed."),
                  std::string::npos);
    }
    EXPECT_EQ(logCount("The image file huge.jpg could not be decoded."), 2);

    writeFile("scans100.jpg", progressiveJpeg(100));
    writeFile("scans101.jpg", progressiveJpeg(101));
    // Exactly 100 scans still decode; the refusal starts with the 101st.
    MemoryImageFile atTheLimit(U"scans100.jpg", 0);
    EXPECT_EQ(atTheLimit.width, 16);
    EXPECT_NE(fatalText([] { MemoryImageFile(U"scans101.jpg", 0); }).find("JPEG file has more than 100 scans."),
              std::string::npos);
    EXPECT_EQ(logCount("The image file scans101.jpg could not be decoded."), 1);
}

TEST_F(ImageTest, JpegWarningsGoToTheEngineLogNotStderr) {
    MemoryImageFile flat(16, 16);
    flat.fillRect(nullptr, VColor{90, 160, 30, 255});
    flat.saveJpeg(U"flat.jpg");
    // Stray bytes before the end marker: decodable, with a warning.
    Bytes bytes = readFile("flat.jpg");
    ASSERT_GE(bytes.size(), 2u);
    // The last two bytes are the end marker, so the stray ones land just before it, after the
    // picture data.
    bytes.insert(bytes.end() - 2, {0x12, 0x34, 0x56});
    writeFile("stray.jpg", bytes);
    // libjpeg prints its warnings to stderr by default, so an empty capture shows that the default
    // output was replaced.
    testing::internal::CaptureStderr();
    MemoryImageFile stray(U"stray.jpg", 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(stray.width, 16);
    EXPECT_EQ(logCount("libjpeg: Corrupt JPEG data: "), 1);
    // 0xd9 is the end marker that the decoder was looking for when it met the inserted bytes.
    EXPECT_EQ(logCount("extraneous bytes before marker 0xd9"), 1);
}

TEST_F(ImageTest, TgaDepthsIdFieldAndOrientation) {
    writeFile("grey.tga", tgaFile(2, 1, 8, {rgba(0, 0, 0, 7), rgba(0, 0, 0, 200)}));
    MemoryImageFile grey(U"grey.tga", 0);
    // The grey value ends up in alpha and the colour becomes white.
    EXPECT_EQ(pixelsOf(grey), (std::vector<std::uint32_t>{rgba(255, 255, 255, 7), rgba(255, 255, 255, 200)}));
    writeFile("a32.tga", tgaFile(1, 2, 32, {rgba(1, 2, 3, 4), rgba(5, 6, 7, 8)}));
    MemoryImageFile a32(U"a32.tga", 0);
    EXPECT_EQ(pixelsOf(a32), (std::vector<std::uint32_t>{rgba(1, 2, 3, 4), rgba(5, 6, 7, 8)}));
    // The ID field, and a colour map that a true-colour image carries along,
    // are skipped by their lengths.
    writeFile("id.tga", tgaFile(3, 2, 24, picture, 0, "hello"));
    EXPECT_EQ(pixelsOf(MemoryImageFile(U"id.tga", 0)), picture);
    Bytes mapped = tgaFile(3, 2, 24, picture, 0, "id");
    mapped[1] = 1;
    mapped[5] = 2;  // two entries
    mapped[7] = 15; // of two bytes each
    // Position 20 is the 18-byte header plus the two-byte ID, where the colour map belongs. Two
    // entries of 15 bits take two bytes each, so four bytes must be skipped before the pixels.
    mapped.insert(mapped.begin() + 20, {1, 2, 3, 4});
    writeFile("mapped.tga", mapped);
    EXPECT_EQ(pixelsOf(MemoryImageFile(U"mapped.tga", 0)), picture);
    // 0x20 marks the top row as stored first, 0x10 marks columns stored right to left. Both are
    // refused by name instead of being shown flipped.
    writeFile("top.tga", tgaFile(3, 2, 24, picture, 0x20));
    EXPECT_NE(fatalText([] { MemoryImageFile(U"top.tga", 0); }).find("TGA is not upside-down."), std::string::npos);
    writeFile("mirrored.tga", tgaFile(3, 2, 24, picture, 0x10));
    EXPECT_NE(fatalText([] { MemoryImageFile(U"mirrored.tga", 0); }).find("TGA is stored right to left."),
              std::string::npos);
    Bytes sixteen = tgaFile(1, 1, 24, {0});
    sixteen[16] = 16;
    writeFile("sixteen.tga", sixteen);
    EXPECT_NE(fatalText([] { MemoryImageFile(U"sixteen.tga", 0); }).find("Unhandled BPP."), std::string::npos);
    Bytes wrongType = tgaFile(1, 1, 24, {0});
    // Type 3 promises greyscale while the depth says 24 bits; the contradiction is refused.
    wrongType[2] = 3;
    writeFile("type.tga", wrongType);
    EXPECT_NE(fatalText([] { MemoryImageFile(U"type.tga", 0); }).find("Assertion failed."), std::string::npos);
}

TEST_F(ImageTest, ShortAndMalformedFilesFailWithoutReadingPastTheEnd) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* error;
    };
    Bytes shortTga = tgaFile(3, 2, 24, picture);
    shortTga.resize(shortTga.size() - 1);
    Bytes shortIdTga = tgaFile(3, 2, 24, picture, 0, "id");
    shortIdTga[0] = 3; // one byte of pixels short once the ID field is skipped
    Bytes hugeTga = tgaFile(1, 1, 24, {0});
    // Makes the width 0x7F7F, 32639 pixels, so one row needs 97917 bytes where three are stored.
    hugeTga[12] = hugeTga[13] = 0x7F;
    Bytes shortBmp = bmpFile(3, 2, picture);
    // The last row ends with three bytes of padding, so no pixel is lost here; the decoder insists
    // on complete rows all the same.
    shortBmp.resize(shortBmp.size() - 2);
    Bytes farBmp = bmpFile(3, 2, picture);
    farBmp[12] = 0x10; // pixel data offset past the end
    Bytes hugeBmp = bmpFile(3, 2, picture);
    // Sets the top byte of the width, which becomes 1073741827. Three bytes per pixel go past the
    // signed 32-bit range, so a size computed in that width would wrap round.
    hugeBmp[21] = 0x40;
    const Case cases[] = {
        {"header.tga", Bytes(10, 0), "Assertion failed."},
        {"short.tga", shortTga, "Assertion failed."},
        {"shortid.tga", shortIdTga, "Assertion failed."},
        {"huge.tga", hugeTga, "Assertion failed."},
        {"header.bmp", Bytes(20, 0), "Assertion failed."},
        {"short.bmp", shortBmp, "Assertion failed."},
        {"far.bmp", farBmp, "Assertion failed."},
        {"huge.bmp", hugeBmp, "Assertion failed."},
        {"b32.bmp", bmpFile(3, 2, picture, 32), "Only 24-bit BMPs are supported."},
        {"empty.jpg", Bytes(), "Assertion failed."},
        {"text.jpg", bytesOf("not a picture at all"), "Not a JPEG file"},
        {"a.png", bytesOf("x"), "Unknown image format (a.png)."},
        {"a.jpeg", bytesOf("x"), "Unknown image format (a.jpeg)."},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        const std::string text = fatalText([&] { MemoryImageFile(fromUtf8(c.name, false), 0); });
        EXPECT_NE(text.find(c.error), std::string::npos) << c.name << ": " << text;
        // A fixed text does not say which file failed; the log line after it does.
        const bool known = text.find("Unknown image format") == std::string::npos;
        // The unknown format message already contains the file name, so no second line is logged
        // for it.
        EXPECT_EQ(logCount(std::string("The image file ") + c.name + " could not be decoded."), known ? 1 : 0)
            << c.name;
    }
    // A JPEG cut short asks libjpeg's source for more input.
    MemoryImageFile flat(32, 32);
    flat.fillRect(nullptr, VColor{1, 2, 3, 255});
    flat.saveJpeg(U"whole.jpg");
    Bytes jpg = readFile("whole.jpg");
    jpg.resize(jpg.size() / 2);
    writeFile("cut.jpg", jpg);
    EXPECT_NE(fatalText([] { MemoryImageFile(U"cut.jpg", 0); }).find("Should not ever be called."),
              std::string::npos);
    EXPECT_EQ(logCount("The image file cut.jpg could not be decoded."), 1);
    // The refused images gave back whatever they had taken: the 4096 bytes of flat are the ones
    // left. This also needs the counter to be zero when the test begins.
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, 32 * 32 * 4);
}

TEST_F(ImageTest, FilesOfStandardToolsDecodeRightOrAreRefusedByName) {
    writeFile("gfx/id.tga", sourceFile("tests/platform/fixtures/tga-id-field.tga"));
    writeFile("gfx/cmyk.jpg", sourceFile("tests/platform/fixtures/cmyk.jpg"));
    // The tool stored the rows top row first but marked the file bottom-up,
    // so the file's first row is the picture's last.
    MemoryImageFile id(U"gfx/id.tga", 0);
    EXPECT_EQ(pixelsOf(id), (std::vector<std::uint32_t>{rgba(10, 20, 30, 255), rgba(40, 50, 60, 255),
                                                         rgba(70, 80, 90, 255), rgba(255, 0, 0, 255),
                                                         rgba(0, 255, 0, 255), rgba(0, 0, 255, 255)}));
    MemoryImageFile size(U"gfx/cmyk.jpg", MemoryImageFile::kSizeOnly);
    EXPECT_EQ(size.width, 3) << "the header alone is still read";
    // Taken while id holds its pixels, so the later comparison shows that the refused file left no
    // bytes counted.
    const std::int32_t held = MemoryImageFile::pixelBytesHeld;
    const std::string refused = fatalText([] { MemoryImageFile(U"gfx/cmyk.jpg", 0); });
    EXPECT_NE(refused.find("JPEG colour space CMYK stored as YCCK (4 components) is not supported (gfx/cmyk.jpg)."),
              std::string::npos)
        << refused;
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, held);
    EXPECT_EQ(logCount("The image file gfx/cmyk.jpg could not be decoded."), 1);
}

TEST_F(ImageTest, SizeOnlyDeferredAndPurgeKeepTheCounterRight) {
    const std::int32_t base = MemoryImageFile::pixelBytesHeld;
    writeFile("a.tga", tgaFile(3, 2, 24, picture));
    {
        MemoryImageFile sizeOnly(U"a.tga", MemoryImageFile::kSizeOnly);
        EXPECT_EQ(sizeOnly.width, 3);
        EXPECT_EQ(sizeOnly.height, 2);
        EXPECT_EQ(sizeOnly.bHasAlpha, 1);
        // Width, height and the alpha flag are filled in, but no pixels are allocated and the
        // counter stands still.
        EXPECT_EQ(sizeOnly.pPixels, nullptr);
        EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base);
    }
    // Deferring needs both the flag and this mode; the end of the test shows the flag having no
    // effect under mode 0.
    engine->loadMode = 1;
    MemoryImageFile deferred(U"a.tga", MemoryFile::kDeferred);
    EXPECT_EQ(deferred.pPixels, nullptr);
    deferred.load();
    // 3 x 2 pixels of four bytes are 24; the 4 x 4 blank image below adds 64.
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base + 24);
    MemoryImageFile blank(4, 4);
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base + 24 + 64);
    // Pixels that can be read again from their file are dropped and the counter goes down with
    // them. A later load() brings them back.
    deferred.presentationChanged(2, 1);
    blank.presentationChanged(2, 1);
    EXPECT_EQ(deferred.pPixels, nullptr);
    EXPECT_NE(blank.pPixels, nullptr) << "an image without a file keeps its pixels";
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base + 64);
    deferred.load();
    EXPECT_EQ(pixelsOf(deferred), picture);
    engine->loadMode = 0;
    // Under mode 0 the missing file is noticed in the constructor, despite the deferred flag.
    EXPECT_NE(fatalText([] { MemoryImageFile(U"missing.tga", MemoryFile::kDeferred); }), "");
}

TEST_F(ImageTest, HalvingDoublingAndTheirCounts) {
    const std::int32_t base = MemoryImageFile::pixelBytesHeld;
    MemoryImageFile odd(5, 3);
    odd.fillRect(nullptr, VColor{0, 0, 0, 0});
    // Odd sizes round down: 5 x 3 becomes 2 x 1, which is 8 bytes.
    odd.halve(false);
    EXPECT_EQ(odd.width, 2);
    EXPECT_EQ(odd.height, 1);
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base + 8);

    MemoryImageFile block(2, 2);
    // The left column is black and the right one white, with alphas 255, 255, 0 and 1, so colour
    // and alpha give different averages.
    block.row(0)[0] = rgba(0, 0, 0, 255);
    block.row(0)[1] = rgba(255, 255, 255, 255);
    block.row(1)[0] = rgba(0, 0, 0, 0);
    block.row(1)[1] = rgba(255, 255, 255, 1);
    MemoryImageFile copy(2, 2);
    std::memcpy(copy.pPixels, block.pPixels, 16);
    block.halve(true);
    copy.halve(false);
    // With gamma, half the light of white comes out as 186; the plain average is 510 / 4 = 127.
    // Alpha is averaged plainly either way: 511 / 4 = 127, rounded down.
    EXPECT_EQ(block.row(0)[0], rgba(186, 186, 186, 127));
    EXPECT_EQ(copy.row(0)[0], rgba(127, 127, 127, 127));

    MemoryImageFile small(2, 1);
    small.row(0)[0] = 1;
    small.row(0)[1] = 2;
    small.doubleSize();
    EXPECT_EQ(pixelsOf(small), (std::vector<std::uint32_t>{1, 1, 2, 2, 1, 1, 2, 2}));
    // The four images now hold 2 x 1, 1 x 1, 1 x 1 and 4 x 2 pixels, that is 8, 4, 4 and 32 bytes.
    EXPECT_EQ(MemoryImageFile::pixelBytesHeld, base + 8 + 4 + 4 + 32);
}

TEST_F(ImageTest, FillRectAndBlitWithClipping) {
    MemoryImageFile image(4, 3);
    image.fillRect(nullptr, VColor{0, 0, 0, 0});
    for (std::uint32_t p : pixelsOf(image))
        EXPECT_EQ(p, 0u);
    // The right and bottom edges are exclusive: this covers x 1 and 2 in row 1, so x 3 must stay
    // untouched.
    const IntRect part(1, 1, 3, 2);
    image.fillRect(&part, VColor{9, 8, 7, 6});
    EXPECT_EQ(image.row(1)[1], rgba(9, 8, 7, 6));
    EXPECT_EQ(image.row(1)[3], 0u);
    image.fillRect(nullptr, VColor{255, 255, 255, 255});
    EXPECT_EQ(image.row(2)[3], 0xFFFFFFFFu);

    MemoryImageFile source(5, 1);
    for (int x = 0; x < 5; ++x)
        source.row(0)[x] = rgba(10 * x, 0, 0, 255);
    MemoryImageFile dest(4, 2);
    dest.fillRect(nullptr, VColor{0, 0, 0, 0});
    // A negative position cuts off the source's first three columns. The remaining two, 30 and 40,
    // fill x 0 and 1, and x 2 keeps the background.
    const std::pair<std::int32_t, std::int32_t> at{-3, 1};
    dest.blit(source, nullptr, &at, nullptr);
    EXPECT_EQ(dest.row(1)[0], rgba(30, 0, 0, 255)) << "the fourth source column lands at x 0";
    EXPECT_EQ(dest.row(1)[1], rgba(40, 0, 0, 255));
    EXPECT_EQ(dest.row(1)[2], 0u);
    // Half-transparent source over opaque white.
    MemoryImageFile over(1, 1);
    over.row(0)[0] = rgba(255, 0, 0, 128);
    MemoryImageFile white(1, 1);
    white.fillRect(nullptr, VColor{255, 255, 255, 255});
    white.blit(over);
    // The white below keeps (255 - 128) / 255 of its strength, which is 127 in green and blue,
    // while red gets 128 + 127 = 255.
    EXPECT_EQ(white.row(0)[0], rgba(255, 127, 127, 255));
    // Six columns are asked of a source of five. Overhang at the destination is clipped, but a
    // source rectangle has to lie inside its image.
    const IntRect outside(0, 0, 6, 1);
    EXPECT_NE(fatalText([&] { dest.blit(source, &outside); }).find("Assertion failed."), std::string::npos);
}

TEST_F(ImageTest, SavedBmpOfWidthOneAndRoundTrip) {
    MemoryImageFile column(1, 3);
    column.row(0)[0] = rgba(1, 2, 3, 255);
    column.row(1)[0] = rgba(4, 5, 6, 255);
    column.row(2)[0] = rgba(7, 8, 9, 255);
    column.saveBmp(U"column.bmp");
    const Bytes bytes = readFile("column.bmp");
    // A row of one pixel takes 3 bytes and is padded to 4, so three rows and the 54-byte header
    // make 66.
    ASSERT_EQ(bytes.size(), 4u * 3 + 54);
    EXPECT_EQ(bytes[2] | (bytes[3] << 8), 66);
    // The first stored row is the bottom one, pixel (7, 8, 9), written as blue, green, red and one
    // byte of padding.
    EXPECT_EQ(Bytes(bytes.begin() + 54, bytes.begin() + 58), (Bytes{9, 8, 7, 0}));
    EXPECT_EQ(pixelsOf(MemoryImageFile(U"column.bmp", 0)), pixelsOf(column));
    // An output that cannot be opened is silently not written.
    column.saveBmp(U"no/such/folder/x.bmp");
    column.saveJpeg(U"no/such/folder/x.jpg");
    // The missing folders must not be created on the way either.
    EXPECT_FALSE(std::filesystem::exists("no"));
}

TEST_F(ImageTest, JpegWriteFailureRaisesTheLibraryMessage) {
    // A full disk: the file opens, the library's writes fail at the end.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    MemoryImageFile image(64, 64);
    image.fillRect(nullptr, VColor{10, 20, 30, 255});
    const std::string text = fatalText([&] { image.saveJpeg(U"/dev/full"); });
    EXPECT_NE(text.find("Output file write error"), std::string::npos) << text;
}

TEST_F(ImageTest, SmallBmpOnAFullDiskIsNotPassedOffAsWritten) {
    // Small enough to sit in the stream's buffer until the close: only a
    // checked flush and close can tell that nothing arrived.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    MemoryImageFile image(4, 4);
    image.fillRect(nullptr, VColor{10, 20, 30, 255});
    // Remains in place if saveBmp() returns normally, so the comparison below then fails with a
    // readable text.
    std::string message = "(nothing thrown)";
    try {
        image.saveBmp(U"/dev/full");
    } catch (const std::runtime_error& failure) {
        message = failure.what();
    }
    // The message names the failing step, the file and the system's text for a full disk.
    EXPECT_EQ(message, "fflush on VFile '/dev/full' failed (" + toUtf8(VFile::errnoText(ENOSPC)) + ")");
}

TEST_F(ImageTest, ArchiveFormRoundTripsByDepth) {
    for (int depth : {8, 24, 32}) {
        SCOPED_TRACE(depth);
        const std::string name = "d" + std::to_string(depth) + ".tga";
        // At 8 bits only alpha is stored, so the colour must be white to come back equal; at 24
        // bits alpha is lost and must be 255.
        std::vector<std::uint32_t> source = {rgba(255, 255, 255, 17), rgba(255, 255, 255, 200)};
        if (depth != 8)
            source = {rgba(1, 2, 3, depth == 32 ? 4 : 255), rgba(5, 6, 7, depth == 32 ? 8 : 255)};
        writeFile(name, tgaFile(2, 1, depth, source));
        MemoryImageFile image(fromUtf8(name, false), 0);
        ByteBlock block;
        image.writeArchiveForm(block);
        // Twelve bytes of header precede the pixels, which keep the depth of the file: two pixels
        // take 2, 6 or 8 bytes.
        ASSERT_EQ(block.size, 12 + 2 * depth / 8);
        EXPECT_EQ(block.pData[8], depth);
        // Starts as 1 x 1 on purpose: decoding has to take the size from the data and replace the
        // pixels.
        MemoryImageFile back(1, 1);
        back.decodeArchiveForm(block.pData, block.size, false);
        EXPECT_EQ(pixelsOf(back), source);
        // One byte short of the announced pixels is refused, not filled up.
        EXPECT_NE(fatalText([&] { back.decodeArchiveForm(block.pData, block.size - 1, false); })
                      .find("Assertion failed."),
                  std::string::npos);
    }
    MemoryImageFile blank(1, 1);
    ByteBlock block;
    // A blank image was not read from a file and has no depth of 8, 24 or 32 bits to write, so it
    // is refused.
    EXPECT_NE(fatalText([&] { blank.writeArchiveForm(block); }).find("Unhandled BPP."), std::string::npos);
}

TEST_F(ImageTest, ArchiveModeReadsTgaNamesInTheirArchiveForm) {
    writeFile("a.tga", tgaFile(3, 2, 32, picture));
    ByteBlock form;
    MemoryImageFile(U"a.tga", 0).writeArchiveForm(form);
    RawEntry e;
    // The entry keeps the .tga name although its bytes are the archive form. In archive mode the
    // image must therefore be decoded as that form and not as a TGA.
    e.hash = hashOf(U"gfx/a.tga");
    e.data = Bytes(form.pData, form.pData + form.size);
    writeFile("data.222x", buildWad({e}));
    // Replaces the loose file manager, which was still needed above to read a.tga.
    newFileManager(FileManager::kModeArchive).loadWad(U"data");
    MemoryImageFile image(U"gfx/a.tga", 0);
    EXPECT_EQ(pixelsOf(image), picture);
    EXPECT_EQ(image.bHasAlpha, 1);
}

TEST_F(ImageTest, ArchiveWriterHookHalvesWithGamma) {
    writeFile("w.tga", tgaFile(2, 2, 24, {rgba(0, 0, 0, 255), rgba(255, 255, 255, 255), rgba(0, 0, 0, 255),
                                          rgba(255, 255, 255, 255)}));
    // FileManager reaches the image code through a function pointer, which stays null until it is
    // installed.
    MemoryImageFile::installArchiveFormWriter();
    ASSERT_NE(FileManager::imageArchiveFormWriter, nullptr);
    ByteBlock out;
    FileManager::imageArchiveFormWriter(U"w.tga", true, out);
    // 2 x 2 pixels are halved to one, stored as three bytes behind the 12-byte header.
    ASSERT_EQ(out.size, 12 + 3);
    EXPECT_EQ(out.pData[0], 1);
    // 186 is the gamma-corrected middle of black and white; a plain average would give 127.
    EXPECT_EQ(out.pData[12], 186);
}

TEST_F(ImageTest, ClassicFilterByImageName) {
    // Has to be set before the images are constructed, because the filter runs as part of loading.
    engine->b2002mode = true;
    // A half-transparent mid-grey block of 2 x 2.
    const std::vector<std::uint32_t> grey(4, rgba(128, 128, 128, 128));
    writeFile("gfx/normal.tga", tgaFile(2, 2, 32, grey));
    writeFile("gfx/vn1/egg.tga", tgaFile(2, 2, 32, grey));
    writeFile("gfx/vn1/crystal.tga", tgaFile(2, 2, 32, grey));
    // The same picture is loaded under three names, so the differing results below depend on the
    // name alone.
    MemoryImageFile normal(U"gfx/normal.tga", 0);
    MemoryImageFile egg(U"gfx/vn1/egg.tga", 0);
    MemoryImageFile crystal(U"gfx/vn1/crystal.tga", 0);
    EXPECT_EQ(normal.width, 2) << "halved, filtered, doubled back";
    const std::uint32_t n = normal.row(1)[1];
    EXPECT_EQ(n >> 24, 255u) << "made opaque";
    EXPECT_LT(n & 0xFF, 128u) << "and darker";
    EXPECT_EQ(egg.row(0)[0] >> 24, 127u) << "three-level alpha keeps one half";
    EXPECT_EQ(pixelsOf(crystal), grey) << "excluded";
    MemoryImageFile flat(2, 2);
    flat.fillRect(nullptr, VColor{128, 128, 128, 255});
    flat.saveJpeg(U"gfx/photo.jpg");
    MemoryImageFile photo(U"gfx/photo.jpg", 0);
    EXPECT_NEAR(int(photo.row(0)[0] & 0xFF), 128, 6) << "JPEG images are never reduced";
    // Saturated red keeps its hue and goes to the top value level.
    writeFile("gfx/red.tga", tgaFile(2, 2, 24, std::vector<std::uint32_t>(4, rgba(250, 10, 0, 255))));
    // The low byte is red: 250 is raised to 255, the top level, instead of being darkened like the
    // grey above.
    EXPECT_EQ(MemoryImageFile(U"gfx/red.tga", 0).row(0)[0] & 0xFFu, 255u);
}

} // namespace
} // namespace platformtest
