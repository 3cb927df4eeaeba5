/*
 * Decodes TGA, BMP and JPEG files, and the archive form of a TGA, into 32-bit pixels stored top
 * row first, with red in the lowest byte and alpha in the highest. load() fetches the bytes,
 * decode() picks a decoder by the name's ending, and setPixels() takes over the finished buffer,
 * after which the file's bytes are dropped. The other methods work on those pixels: halving,
 * doubling, filling, blending, filtering and saving. libjpeg failures jump back into runJpegDecode
 * or runJpegEncode, and their callers turn them into engine errors.
 */
#include "engine/platform/MemoryImageFile.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// libjpeg's TRUE and FALSE macros would break the host's constants of the same names in any
// file compiled after this one in the same unit.
#undef TRUE
#undef FALSE

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/VFile.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"

std::int32_t MemoryImageFile::pixelBytesHeld = 0;

namespace {

// Built byte by byte, low byte first, so neither the alignment of p nor the host's byte order
// matters: the bytes 2C 01 give 300.
std::uint32_t readU16(const std::uint8_t* p) { return p[0] | (std::uint32_t(p[1]) << 8); }
std::uint32_t readU32(const std::uint8_t* p) {
    return p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
void putU16(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}
void putU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

// Nothing is masked, so each argument must lie in 0 to 255. For example, rgba(1, 2, 3, 255) is
// 0xFF030201.
std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
std::uint8_t channel(std::uint32_t pixel, int index) { return std::uint8_t(pixel >> (8 * index)); }

// The comparison is exact, case included: a name ending in ".TGA" does not match ".tga".
bool endsWithText(const VString& text, const char32_t* ending) {
    const VString tail(ending);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The images the 2002-mode colour filter leaves alone, and those whose alpha
// it reduces to three levels instead of folding it into the colour.
const char32_t* const kClassicExcluded[] = {U"gfx/starfield-vn1.jpg", U"gfx/system/circleblur.tga",
                                             U"gfx/vn1/crystal.tga"};
const char32_t* const kClassicThreeLevelAlpha[] = {
    U"gfx/vn1/chicken-boss.tga", U"gfx/vn1/missile.tga", U"gfx/vn1/egg.tga",     U"gfx/vn1/sparc.tga",
    U"gfx/vn1/smoke.tga",        U"gfx/vn1/exhaust.tga", U"gfx/vn1/shield.tga",  U"gfx/vn1/feather.tga",
    U"gfx/vn1/giftbox.tga",      U"gfx/flareSmall.tga",  U"gfx/gui/panel-glow.tga"};

// Compares the whole path, case included, so the same file reached under another spelling is not
// found.
template <std::size_t N>
bool listed(const VString& path, const char32_t* const (&names)[N]) {
    for (const char32_t* name : names) {
        if (path == name)
            return true;
    }
    return false;
}

// ---- JPEG through libjpeg. Its errors leave the library by longjmp only; the
// engine error is raised after the library's objects were destroyed. ----

struct JpegErrorManager {
    // Must stay the first member: the callbacks cast libjpeg's err pointer, which points here,
    // back to the whole structure.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// The text is formatted before the jump because the code at the jump target destroys the library
// object it is made from. The message itself survives, as the manager belongs to the caller.
void jpegErrorExit(j_common_ptr info) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    manager->message[0] = '\0';
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// libjpeg's warnings (corrupt but decodable data) belong in the engine's log,
// not on stderr. Without a logger (tools, fuzzing) they are dropped.
void jpegOutputMessage(j_common_ptr info) {
    if (vek == nullptr || vek->logger == nullptr)
        return;
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    Vek::log(format(U"libjpeg: ^", fromUtf8(text, true)));
}

// libjpeg asks for more input only when the data ended early.
boolean jpegFillInputBuffer(j_decompress_ptr info) {
    // The whole file is in the buffer from the start, so there is nothing more to supply.
    // libjpeg's stock sources would insert an end marker and go on with a warning; here a
    // truncated file fails instead.
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "%s", "Should not ever be called.");
    std::longjmp(manager->jump, 1);
}

// Called as the decoder reads a file whose scans are all read before the
// first row comes out (progressive ones): too many scans end the decoding.
void jpegCheckScanCount(j_common_ptr common) {
    // Each scan can touch the whole picture, so a small file with a great many scans could keep
    // the decoder busy for a very long time.
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number <= MemoryImageFile::kMaxJpegScans)
        return;
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    std::snprintf(manager->message, sizeof manager->message, "JPEG file has more than %d scans.",
                  static_cast<int>(MemoryImageFile::kMaxJpegScans));
    std::longjmp(manager->jump, 1);
}

// Nothing to set up or tear down: runJpegDecode fills in the buffer pointer and length itself, and
// the bytes stay the caller's.
void jpegInitSource(j_decompress_ptr) {}
void jpegTermSource(j_decompress_ptr) {}

void jpegSkipInputData(j_decompress_ptr info, long count) {
    jpeg_source_mgr* source = info->src;
    if (count <= 0)
        return;
    if (static_cast<std::size_t>(count) > source->bytes_in_buffer) {
        // Skipping past the end is the same as running out of data.
        jpegFillInputBuffer(info);
        // Not reached, since the call above leaves by longjmp.
        return;
    }
    source->next_input_byte += count;
    source->bytes_in_buffer -= static_cast<std::size_t>(count);
}

// What the decoder hands back; plain data, so that a longjmp skips no
// destructor.
struct JpegResult {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Comes from malloc, so whoever receives it must release it with free. It stays null after a
    // failure, a refusal or a size-only run.
    std::uint32_t* pixels = nullptr;
    bool greyscale = false;
    bool tooLarge = false;
    // Set when the output is neither one nor three components (CMYK, YCCK, an
    // unknown space of two or four): the file's colour space and its count.
    bool unsupportedSpace = false;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    std::int32_t components = 0;
};

// The colour space of a JPEG file as a user would name it.
VString jpegColourSpaceName(J_COLOR_SPACE space) {
    switch (space) {
    case JCS_GRAYSCALE:
        return U"greyscale";
    case JCS_RGB:
        return U"RGB";
    case JCS_YCbCr:
        return U"YCbCr";
    case JCS_CMYK:
        return U"CMYK";
    case JCS_YCCK:
        // How most CMYK files are coded.
        return U"CMYK stored as YCCK";
    case JCS_UNKNOWN:
        return U"unknown";
    default:
        return format(U"number ^", static_cast<std::int32_t>(space));
    }
}

// Returns false with the message in manager when libjpeg failed.
bool runJpegDecode(const std::uint8_t* data, std::int32_t size, bool sizeOnly, JpegErrorManager& manager,
                   JpegResult& result) {
    jpeg_decompress_struct info;
    jpeg_source_mgr source;
    jpeg_progress_mgr progress;
    // Cleared before the jump point is set, so that destroying the object there finds no memory
    // manager to release if creation fails early.
    std::memset(&info, 0, sizeof info);
    std::memset(&progress, 0, sizeof progress);
    progress.progress_monitor = jpegCheckScanCount;
    // The error handlers must be in place before the object is created, because creation already
    // reports its errors through them.
    info.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jpegErrorExit;
    manager.pub.output_message = jpegOutputMessage;
    JSAMPARRAY rowBuffer = nullptr;
    // libjpeg failures from here on land in this branch. The pixel pointer is kept in the caller's
    // result and not in a local, so its value is still reliable after the jump; freeing it while
    // null does nothing.
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_decompress(&info);
        std::free(result.pixels);
        result.pixels = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    source.next_input_byte = data;
    source.bytes_in_buffer = static_cast<std::size_t>(size);
    source.init_source = jpegInitSource;
    source.fill_input_buffer = jpegFillInputBuffer;
    source.skip_input_data = jpegSkipInputData;
    source.resync_to_restart = jpeg_resync_to_restart;
    source.term_source = jpegTermSource;
    // Set only after creation, because jpeg_create_decompress clears the structure except for its
    // err and client_data members.
    info.src = &source;
    info.progress = &progress;
    // The true argument demands an image: a file holding only tables is an error.
    jpeg_read_header(&info, true);
    result.width = static_cast<std::int32_t>(info.image_width);
    result.height = static_cast<std::int32_t>(info.image_height);
    // Tested before decompression starts, as that is when libjpeg allocates its large working
    // buffers. The refusal is flagged in result and returned as true, because false promises a
    // libjpeg message in manager.
    if (std::int64_t(info.image_width) * info.image_height > MemoryImageFile::kMaxJpegPixels) {
        result.tooLarge = true;
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (sizeOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    jpeg_start_decompress(&info);
    // The number of output components is settled only by jpeg_start_decompress. A size-only run
    // has returned by now, so it reports the size of greyscale and CMYK files too, without
    // refusing them.
    if (info.output_components == 1) {
        result.greyscale = true;
        jpeg_destroy_decompress(&info);
        return true;
    }
    if (info.output_components != 3) {
        // There is no conversion for these; a picture of the wrong colours
        // must not pass for the right one.
        result.unsupportedSpace = true;
        result.colorSpace = info.jpeg_color_space;
        result.components = info.output_components;
        jpeg_destroy_decompress(&info);
        return true;
    }
    const std::size_t pixelCount = std::size_t(info.output_width) * info.output_height;
    result.width = static_cast<std::int32_t>(info.output_width);
    result.height = static_cast<std::int32_t>(info.output_height);
    result.pixels = static_cast<std::uint32_t*>(std::malloc(pixelCount * 4 + 4));
    const std::size_t stride = std::size_t(info.output_width) * info.output_components;
    // Taken from libjpeg's own image pool, so destroying the decompressor frees it on the normal
    // and the error path alike.
    rowBuffer = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                          static_cast<JDIMENSION>(stride), 1);
    while (info.output_scanline < info.output_height) {
        // Must be read before the call below, which advances output_scanline.
        const JDIMENSION y = info.output_scanline;
        jpeg_read_scanlines(&info, rowBuffer, 1);
        std::uint32_t* out = result.pixels + std::size_t(y) * info.output_width;
        const JSAMPLE* in = rowBuffer[0];
        for (JDIMENSION x = 0; x < info.output_width; ++x, in += 3)
            out[x] = rgba(in[0], in[1], in[2], 255);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Returns false with the message in manager when libjpeg failed.
bool runJpegEncode(std::FILE* file, const MemoryImageFile& image, JpegErrorManager& manager) {
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&manager.pub);
    manager.pub.error_exit = jpegErrorExit;
    manager.pub.output_message = jpegOutputMessage;
    // Allocated before setjmp: a local changed after it is indeterminate once
    // the library's error exit jumps back.
    JSAMPLE* const rowBytes = static_cast<JSAMPLE*>(std::malloc(std::size_t(image.width) * 3 + 3));
    if (setjmp(manager.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(rowBytes);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    // jpeg_set_defaults derives its settings from the input colour space, so this has to be set
    // first.
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 20 of 100 gives small files with visible loss. The true argument keeps the
    // quantisation values within the 8 bits of baseline JPEG.
    jpeg_set_quality(&info, 20, true);
    jpeg_start_compress(&info, true);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::uint32_t* in = image.row(y);
        for (std::int32_t x = 0; x < image.width; ++x) {
            // Alpha is dropped here, as the output has three components.
            rowBytes[3 * x] = channel(in[x], 0);
            rowBytes[3 * x + 1] = channel(in[x], 1);
            rowBytes[3 * x + 2] = channel(in[x], 2);
        }
        JSAMPROW rowPointer = rowBytes;
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::free(rowBytes);
    return true;
}

// What lies between a TGA's 18-byte header and its pixels: the image-ID field
// (tools put a comment there) and, when the colour-map type says one is
// present, a colour map that a true-colour image does not use.
std::int64_t tgaPrefixBytes(const std::uint8_t* header) {
    std::int64_t bytes = header[0];
    // A colour-map entry is rounded up to whole bytes. With a 10-byte ID and 256 entries of 24
    // bits the prefix is 10 + 256 * 3 = 778 bytes; 15-bit entries take (15 + 7) / 8 = 2 bytes
    // each.
    if (header[1] == 1)
        bytes += std::int64_t(readU16(header + 5)) * ((header[7] + 7) / 8);
    return bytes;
}

// In creation mode load() decodes the name as a plain TGA and leaves out the classic filter, so
// the archive receives unfiltered pixels. The filter can then be applied when the image is read
// back.
void archiveFormWriter(const VString& name, bool halve, ByteBlock& out) {
    MemoryImageFile image(name, MemoryFile::kOverride);
    if (halve)
        image.halve(true);
    image.writeArchiveForm(out);
}

// Several refusals have fixed texts that cannot say which file they came
// from ("Assertion failed.", "Not implemented."); this line, after the error's
// own, tells the user which file is at fault. A log that cannot be written
// must not replace the error on its way up.
void logDecodeFailure(const VString& path) {
    try {
        Vek::log(format(U"The image file ^ could not be decoded.", path));
        if (vek->logger)
            vek->logger->flush();
    } catch (const std::exception&) {
    }
}

} // namespace

// The base constructor has read the bytes or, when loading is deferred, only verified that the
// file opens. It cannot reach this class's load(), so decoding has to be started here.
MemoryImageFile::MemoryImageFile(const VString& path, std::uint32_t fileFlags) : MemoryFile(path, fileFlags) {
    if (vek->loadMode != 0 && (flags & kDeferred) != 0)
        return;
    load();
}

// Makes an image without a name, which load() and purge() therefore leave alone. Its pixels are
// not initialised, so fill them before reading any.
MemoryImageFile::MemoryImageFile(std::int32_t w, std::int32_t h) : MemoryFile(VString(), 0) {
    bHasAlpha = 1;
    setPixels(allocatePixels(w, h), w, h);
}

MemoryImageFile::~MemoryImageFile() { freePixels(); }

void MemoryImageFile::installArchiveFormWriter() { FileManager::imageArchiveFormWriter = archiveFormWriter; }

// The buffer is uninitialised and belongs to the caller until it is handed to setPixels(). The
// product is tested in 64 bits, so large sides cannot wrap past the limit.
std::uint32_t* MemoryImageFile::allocatePixels(std::int32_t w, std::int32_t h) {
    VEK_ASSERT(w >= 0 && h >= 0 && std::int64_t(w) * h <= kMaxPixels);
    // One spare pixel so that an empty image still has a buffer of its own.
    return new std::uint32_t[static_cast<std::size_t>(w) * h + 1];
}

// Takes ownership of pixels, which must come from allocatePixels() and must not be the current
// buffer, since that is freed first. Null records a size without pixels.
void MemoryImageFile::setPixels(std::uint32_t* pixels, std::int32_t newWidth, std::int32_t newHeight) {
    // Must come before the new size is stored, because freePixels() works out the bytes to
    // subtract from the old width and height.
    freePixels();
    pPixels = pixels;
    width = newWidth;
    height = newHeight;
    if (pPixels)
        pixelBytesHeld += width * height * 4;
}

void MemoryImageFile::freePixels() {
    if (!pPixels)
        return;
    // Width and height are kept, so the size of a purged image can still be asked for.
    pixelBytesHeld -= width * height * 4;
    delete[] pPixels;
    pPixels = nullptr;
}

void MemoryImageFile::load() {
    if (pPixels || name.empty())
        return;
    MemoryFile::load();
    // A size-only TGA or JPEG leaves pPixels null, so calling load() again reads and parses the
    // file once more.
    const bool sizeOnly = (flags & kSizeOnly) != 0;
    // Endings are checked here because decode() treats whatever is neither .tga nor .bmp as a
    // JPEG.
    if (!endsWithText(name, U".tga") && !endsWithText(name, U".bmp") && !endsWithText(name, U".jpg")) {
        unload();
        VEK_ERROR(format(U"Unknown image format (^).", name));
    }
    try {
        decode(sizeOnly);
    } catch (const VekException&) {
        // The bytes go before the error travels on, so a later load() starts again from the file.
        unload();
        logDecodeFailure(name);
        throw;
    }
    // Creation mode is left out so that archives hold the original colours; filtering there and
    // again on reading would quantise the picture twice.
    if (!sizeOnly && pPixels && vek->b2002mode && vek->fileManager->mode != FileManager::kModeCreation &&
        !listed(name, kClassicExcluded) && !endsWithText(name, U".jpg"))
        applyClassicFilter();
    unload();
}

void MemoryImageFile::decode(bool sizeOnly) {
    const std::uint8_t* data = block.pData;
    const std::int32_t size = block.size;
    if (endsWithText(name, U".tga")) {
        // The same .tga name stands for two layouts: archives hold the 12-byte header form made by
        // writeArchiveForm(), while loose files are real TGAs.
        if (vek->fileManager->readsArchives())
            decodeArchiveForm(data, size, sizeOnly);
        else
            decodeTga(data, size, sizeOnly);
    } else if (endsWithText(name, U".bmp")) {
        // BMPs have no size-only path and are decoded in full even when only the size is wanted.
        decodeBmp(data, size);
    } else {
        decodeJpeg(data, size, sizeOnly);
    }
}

void MemoryImageFile::decodeTga(const std::uint8_t* data, std::int32_t size, bool sizeOnly) {
    VEK_ASSERT(data != nullptr && size >= 18);
    const std::int32_t depth = data[16];
    const std::int32_t type = data[2];
    // Type 3 is uncompressed greyscale and type 2 uncompressed true colour. Colour-mapped and
    // run-length coded files fail here.
    VEK_ASSERT(depth == 8 ? type == 3 : type == 2);
    // This bit marks files stored top row first. Only the bottom-up order is handled, as the loop
    // below flips the rows.
    if ((data[17] & 0x20) != 0)
        VEK_ERROR(U"TGA is not upside-down.");
    // Rows stored right to left would come out mirrored.
    if ((data[17] & 0x10) != 0)
        VEK_ERROR(U"TGA is stored right to left.");
    // The sides are read as signed 16-bit numbers, so the largest is 32767. A stored 40000 becomes
    // -25536 and fails the assertion below.
    const std::int32_t w = static_cast<std::int16_t>(readU16(data + 12));
    const std::int32_t h = static_cast<std::int16_t>(readU16(data + 14));
    VEK_ASSERT(w >= 0 && h >= 0);
    bitsPerPixel = depth;
    bHasAlpha = 1;
    if (sizeOnly) {
        setPixels(nullptr, w, h);
        return;
    }
    if (depth != 8 && depth != 24 && depth != 32)
        VEK_ERROR(U"Unhandled BPP.");
    const std::int64_t bytesPerPixel = depth / 8;
    const std::int64_t pixelStart = 18 + tgaPrefixBytes(data);
    // Checked before allocating, so a short file that claims a huge size costs no memory. The sum
    // needs 64 bits: 32767 * 32767 * 4 is already 4294705156.
    VEK_ASSERT(pixelStart + std::int64_t(w) * h * bytesPerPixel <= size);
    std::uint32_t* pixels = allocatePixels(w, h);
    const std::uint8_t* in = data + pixelStart;
    for (std::int32_t r = 0; r < h; ++r) {
        // Turns the picture over: with h = 3 the file's first row goes to row 2 and its last to
        // row 0.
        std::uint32_t* out = pixels + std::int64_t(h - 1 - r) * w;
        for (std::int32_t x = 0; x < w; ++x, in += bytesPerPixel) {
            // An 8-bit image is a pure alpha mask, so its colour becomes white. The deeper formats
            // store blue first, hence the swapped indices.
            if (depth == 8)
                out[x] = rgba(255, 255, 255, in[0]);
            else if (depth == 24)
                out[x] = rgba(in[2], in[1], in[0], 255);
            else
                out[x] = rgba(in[2], in[1], in[0], in[3]);
        }
    }
    setPixels(pixels, w, h);
}

void MemoryImageFile::decodeArchiveForm(const std::uint8_t* data, std::int32_t size, bool sizeOnly) {
    VEK_ASSERT(data != nullptr && size >= 12);
    const std::uint32_t w = readU32(data);
    const std::uint32_t h = readU32(data + 4);
    const std::uint32_t depth = readU32(data + 8);
    // Both sides are limited before they are multiplied, so the 64-bit size check further down
    // cannot overflow.
    VEK_ASSERT(w <= kMaxSide && h <= kMaxSide);
    bHasAlpha = 1;
    if (sizeOnly) {
        setPixels(nullptr, std::int32_t(w), std::int32_t(h));
        return;
    }
    if (depth != 8 && depth != 24 && depth != 32)
        VEK_ERROR(U"Unhandled BPP.");
    const std::int64_t bytesPerPixel = depth / 8;
    VEK_ASSERT(12 + std::int64_t(w) * h * bytesPerPixel <= size);
    std::uint32_t* pixels = allocatePixels(std::int32_t(w), std::int32_t(h));
    // Rows here already run top first and channels red first, so one straight pass suffices,
    // without the flip and swap of decodeTga().
    const std::uint8_t* in = data + 12;
    const std::int64_t count = std::int64_t(w) * h;
    for (std::int64_t i = 0; i < count; ++i, in += bytesPerPixel) {
        if (depth == 8)
            pixels[i] = rgba(255, 255, 255, in[0]);
        else if (depth == 24)
            pixels[i] = rgba(in[0], in[1], in[2], 255);
        else
            pixels[i] = rgba(in[0], in[1], in[2], in[3]);
    }
    setPixels(pixels, std::int32_t(w), std::int32_t(h));
}

void MemoryImageFile::decodeBmp(const std::uint8_t* data, std::int32_t size) {
    // 30 bytes cover the header up to the last field read, the 16-bit depth at offset 28.
    VEK_ASSERT(data != nullptr && size >= 30);
    const std::uint32_t offset = readU32(data + 10);
    const std::uint32_t w = readU32(data + 18);
    // Read as unsigned: the negative height of a top-down BMP turns into a huge number and is
    // refused by the size check below.
    const std::uint32_t h = readU32(data + 22);
    if (readU16(data + 28) != 24)
        VEK_ERROR(U"Only 24-bit BMPs are supported.");
    // Sizes past the largest TGA are damage, whatever the bytes that follow.
    VEK_ASSERT(w <= kMaxSide && h <= kMaxSide && std::int64_t(w) * h <= kMaxPixels);
    // BMP rows are padded to a multiple of four bytes. A width of 5 gives 15 bytes and 1 of
    // padding; a width of 4 gives 12 and none. The outer remainder turns a padding of 4 into 0.
    const std::int64_t padding = (4 - (std::int64_t(w) * 3) % 4) % 4;
    const std::int64_t rowSize = std::int64_t(w) * 3 + padding;
    // The offset comes from the file and may be any 32-bit value, so the end of the last row is
    // worked out in 64 bits.
    VEK_ASSERT(std::int64_t(offset) + rowSize * h <= size);
    std::uint32_t* pixels = allocatePixels(std::int32_t(w), std::int32_t(h));
    for (std::int64_t r = 0; r < h; ++r) {
        const std::uint8_t* in = data + offset + r * rowSize;
        std::uint32_t* out = pixels + (std::int64_t(h) - 1 - r) * w;
        for (std::uint32_t x = 0; x < w; ++x, in += 3)
            out[x] = rgba(in[2], in[1], in[0], 255);
    }
    setPixels(pixels, std::int32_t(w), std::int32_t(h));
}

void MemoryImageFile::decodeJpeg(const std::uint8_t* data, std::int32_t size, bool sizeOnly) {
    VEK_ASSERT(data != nullptr && size > 0);
    // Lives outside runJpegDecode so that the message can still be read after that function has
    // returned.
    auto manager = std::make_unique<JpegErrorManager>();
    JpegResult result;
    if (!runJpegDecode(data, size, sizeOnly, *manager, result))
        VEK_ERROR(fromUtf8(manager->message, true));
    // In this and the next two refusals result.pixels is still null, so there is nothing to free
    // before the error is raised.
    if (result.tooLarge)
        VEK_ERROR(format(U"JPEG image of ^ x ^ pixels is larger than the ^ pixels allowed.", result.width,
                         result.height, static_cast<std::int32_t>(kMaxJpegPixels)));
    if (result.greyscale)
        VEK_ERROR(U"Not implemented.");
    if (result.unsupportedSpace) {
        const VString space = format(U"^ (^ components)", jpegColourSpaceName(result.colorSpace), result.components);
        if (name.empty())
            VEK_ERROR(format(U"JPEG colour space ^ is not supported.", space));
        VEK_ERROR(format(U"JPEG colour space ^ is not supported (^).", space, name));
    }
    if (sizeOnly) {
        setPixels(nullptr, result.width, result.height);
        return;
    }
    // Into a counted buffer of our own allocator.
    std::uint32_t* pixels = allocatePixels(result.width, result.height);
    // The malloc buffer cannot be kept as it is, because freePixels() releases with delete[].
    std::memcpy(pixels, result.pixels, std::size_t(result.width) * result.height * 4);
    std::free(result.pixels);
    setPixels(pixels, result.width, result.height);
}

void MemoryImageFile::halve(bool gammaCorrect) {
    // An odd last column or row is dropped: 5 x 3 becomes 2 x 1, and a side of 1 becomes 0.
    const std::int32_t w = width / 2;
    const std::int32_t h = height / 2;
    std::uint32_t* pixels = allocatePixels(w, h);
    for (std::int32_t y = 0; y < h; ++y) {
        const std::uint32_t* top = row(2 * y);
        const std::uint32_t* bottom = row(2 * y + 1);
        for (std::int32_t x = 0; x < w; ++x) {
            const std::uint32_t block[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            std::uint32_t out = 0;
            for (int c = 0; c < 4; ++c) {
                std::uint32_t value;
                // Colours are averaged as linear light and alpha as a plain number. One white and
                // three black pixels give 0.25 in linear light, which encodes to 135, where the
                // plain average below gives 63.
                if (gammaCorrect && c < 3) {
                    double sum = 0;
                    for (std::uint32_t p : block)
                        sum += std::pow(channel(p, c) / 255.0, 2.2);
                    value = static_cast<std::uint32_t>(std::pow(sum * 0.25, 0.45454545454545453) * 255.0);
                } else {
                    value = (std::uint32_t(channel(block[0], c)) + channel(block[1], c) + channel(block[2], c) +
                             channel(block[3], c)) >>
                            2;
                }
                out |= (value & 0xFF) << (8 * c);
            }
            pixels[std::int64_t(y) * w + x] = out;
        }
    }
    // The old buffer is freed here, so this must wait until the last source row has been read.
    setPixels(pixels, w, h);
}

// Repeats each pixel as a block of 2 x 2 without any smoothing, so the set of colours stays the
// same.
void MemoryImageFile::doubleSize() {
    const std::int32_t w = width * 2;
    const std::int32_t h = height * 2;
    std::uint32_t* pixels = allocatePixels(w, h);
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint32_t* in = row(y);
        std::uint32_t* out0 = pixels + std::int64_t(2 * y) * w;
        std::uint32_t* out1 = out0 + w;
        for (std::int32_t x = 0; x < width; ++x) {
            out0[2 * x] = out0[2 * x + 1] = out1[2 * x] = out1[2 * x + 1] = in[x];
        }
    }
    setPixels(pixels, w, h);
}

void MemoryImageFile::fillRect(const IntRect* rect, VColor colour) {
    // Null means the whole image. The area is not clipped: one reaching outside the image fails
    // the assertion.
    const IntRect area = rect ? *rect : IntRect(0, 0, width, height);
    VEK_ASSERT(area.left >= 0 && area.top >= 0 && area.right <= width && area.bottom <= height);
    std::uint32_t value;
    std::memcpy(&value, &colour, 4);
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        std::uint32_t* out = row(y);
        // An empty or reversed area must stop here, since a negative width would become an
        // enormous unsigned byte count below.
        if (area.right <= area.left)
            continue;
        const std::size_t bytes = std::size_t(area.right - area.left) * 4;
        // memset can stand in for the loop when all four bytes of the colour are equal; only these
        // two cases are singled out. Pixels are overwritten, alpha included, not blended.
        if (value == 0)
            std::memset(out + area.left, 0, bytes);
        else if (value == 0xFFFFFFFFu)
            std::memset(out + area.left, 0xFF, bytes);
        else
            for (std::int32_t x = area.left; x < area.right; ++x)
                out[x] = value;
    }
}

void MemoryImageFile::blit(const MemoryImageFile& source, const IntRect* sourceRect,
                           const std::pair<std::int32_t, std::int32_t>* destPos, const IntRect* destClip) {
    IntRect src = sourceRect ? *sourceRect : IntRect(0, 0, source.width, source.height);
    // Without a destination the pixels land at the same coordinates they have in the source.
    std::int32_t x = destPos ? destPos->first : src.left;
    std::int32_t y = destPos ? destPos->second : src.top;
    const IntRect clip = destClip ? *destClip : IntRect(0, 0, width, height);
    VEK_ASSERT(src.left >= 0 && src.top >= 0 && src.right <= source.width && src.bottom <= source.height);
    VEK_ASSERT(clip.left >= 0 && clip.top >= 0 && clip.right <= width && clip.bottom <= height);
    // Cutting the left side moves source and destination together: with x = -3, a clip starting at
    // 0 and source columns 0 to 10, src.left becomes 3 and x becomes 0. The minimum leaves an
    // empty range when everything lies left of the clip.
    if (x < clip.left) {
        src.left = std::min(src.left + (clip.left - x), src.right);
        x = clip.left;
    }
    if (y < clip.top) {
        src.top = std::min(src.top + (clip.top - y), src.bottom);
        y = clip.top;
    }
    // Must follow the left and top cuts, as it uses the moved x and src.left. With x = 95,
    // src.left = 0 and a clip ending at 100, src.right becomes 5. The maximum leaves an empty
    // range when x is past the clip.
    if (x + (src.right - src.left) > clip.right)
        src.right = std::max(src.left, clip.right - x + src.left);
    if (y + (src.bottom - src.top) > clip.bottom)
        src.bottom = std::max(src.top, clip.bottom - y + src.top);
    for (std::int32_t sy = src.top; sy < src.bottom; ++sy) {
        const std::uint32_t* in = source.row(sy);
        // Shifted by src.left so that the same index sx serves both rows: sx = src.left falls on
        // destination column x.
        std::uint32_t* out = row(y + sy - src.top) + x - src.left;
        for (std::int32_t sx = src.left; sx < src.right; ++sx)
            out[sx] = blendArgbOver(out[sx], in[sx]);
    }
}

void MemoryImageFile::saveBmp(const VString& path) const {
    VFile file(VFile::kModeWrite, path);
    // A file that cannot be opened ends the save without raising an error.
    if (file.lastErrno != 0)
        return;
    // Rounds the row up to a multiple of four bytes, matching decodeBmp(): a width of 5 gives (15
    // + 3) / 4 * 4 = 16.
    const std::int64_t rowSize = (std::int64_t(width) * 3 + 3) / 4 * 4;
    std::uint8_t header[54] = {};
    putU16(header, 0x4D42);
    putU32(header + 2, std::uint32_t(rowSize * height + 54));
    // The pixels start right behind the 14-byte file header and the 40-byte info header.
    putU32(header + 10, 54);
    putU32(header + 14, 40);
    putU32(header + 18, std::uint32_t(width));
    putU32(header + 22, std::uint32_t(height));
    putU16(header + 26, 1);
    putU16(header + 28, 24);
    file.write(header, sizeof header);
    constexpr std::int64_t kRowBufferSize = 262144;
    // Limits the width to 87380 pixels, whose rows take 262140 bytes.
    VEK_ASSERT(rowSize < kRowBufferSize);
    // Zeroed once; the loop writes only the colour bytes, so the padding at the end of each row
    // stays zero.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(rowSize), 0);
    // A positive height in the header means bottom row first, so the rows are written in reverse.
    for (std::int32_t y = height - 1; y >= 0; --y) {
        const std::uint32_t* in = row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            buffer[3 * x] = channel(in[x], 2);
            buffer[3 * x + 1] = channel(in[x], 1);
            buffer[3 * x + 2] = channel(in[x], 0);
        }
        file.write(buffer.data(), static_cast<std::uint32_t>(rowSize));
    }
    file.close(); // a full disk shows here; the caller hears of it
}

void MemoryImageFile::saveJpeg(const VString& path) const {
    // Opened as every file the engine writes: never through a link at the name.
    VFile file(VFile::kModeWrite, path);
    if (file.lastErrno != 0)
        return;
    auto manager = std::make_unique<JpegErrorManager>();
    // libjpeg flushes the stream when it finishes but does not close it, so the file stays owned
    // by the VFile.
    if (!runJpegEncode(file.stream, *this, *manager))
        VEK_ERROR(fromUtf8(manager->message, true));
    file.close(); // a full disk shows here; the caller hears of it
}

void MemoryImageFile::writeArchiveForm(ByteBlock& out) const {
    // The depth decides which channels survive: 8 keeps alpha alone, 24 keeps the colours without
    // alpha, and 32 keeps all four. decodeArchiveForm() fills in what was left out, white for 8
    // and opaque for 24.
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        VEK_ERROR(U"Unhandled BPP.");
    const std::int64_t bytesPerPixel = bitsPerPixel / 8;
    const std::int64_t total = 12 + std::int64_t(width) * height * bytesPerPixel;
    // Block sizes are signed 32-bit numbers, so the total must fit before the cast below.
    VEK_ASSERT(total <= 0x7FFFFFFF);
    if (out.size != total)
        out.resize(static_cast<std::int32_t>(total));
    putU32(out.pData, std::uint32_t(width));
    putU32(out.pData + 4, std::uint32_t(height));
    putU32(out.pData + 8, std::uint32_t(bitsPerPixel));
    std::uint8_t* p = out.pData + 12;
    const std::int64_t count = std::int64_t(width) * height;
    for (std::int64_t i = 0; i < count; ++i) {
        // Needs loaded pixels: after a size-only load or a purge the size is set but pPixels is
        // null.
        const std::uint32_t pixel = pPixels[i];
        if (bitsPerPixel == 8) {
            *p++ = channel(pixel, 3);
        } else {
            for (int c = 0; c < bytesPerPixel; ++c)
                *p++ = channel(pixel, c);
        }
    }
}

// Only the change from 2 to 1 drops pixels; the other changes keep them.
void MemoryImageFile::presentationChanged(std::int32_t from, std::int32_t to) {
    if (from == 2 && to == 1)
        purge();
}

// Only a named image can be decoded again by load(). One made in memory would lose its pixels for
// good, so it keeps them.
void MemoryImageFile::purge() {
    if (!name.empty())
        freePixels();
}

// Works at half size and doubles at the end, so the result consists of 2 x 2 blocks whose hue,
// brightness and alpha have been cut down to a few steps.
void MemoryImageFile::applyClassicFilter() {
    const bool threeLevelAlpha = listed(name, kClassicThreeLevelAlpha);
    halve(false);
    auto p = [](double x) { return static_cast<float>(std::pow(x, 1.0 / 2.2)); };
    // Levels and thresholds are given as linear light and gamma-encoded by p to match the stored
    // values. The levels come to about 1, 0.828, 0.604 and 0.322, the thresholds to 0.921, 0.726
    // and 0.441, so a value of 0.8 becomes 0.828.
    const float levels[4] = {p(1.0), p(0.66), p(0.33), p(0.0825)};
    const float t1 = p(0.835), t2 = p(0.495), t3 = p(0.165);
    // Counted after halve(), which has replaced the buffer and both sides.
    const std::int64_t count = std::int64_t(width) * height;
    for (std::int64_t i = 0; i < count; ++i) {
        VColor colour;
        std::memcpy(static_cast<void*>(&colour), &pPixels[i], 4);
        // Fully transparent pixels keep their bytes as they are.
        if (colour.a == 0)
            continue;
        HsvColor hsv = VColor::toHsv(colour);
        // Adding half a step before truncating rounds the hue to the nearest twelfth: 0.30 gives
        // 4.1, truncated to 4, which is 0.333.
        hsv.hue = static_cast<float>(std::trunc((double(hsv.hue) + 1.0 / 24.0) / (1.0 / 12.0)) * (1.0 / 12.0));
        const float v = hsv.value;
        hsv.value = v > t1 ? levels[0] : v > t2 ? levels[1] : v > t3 ? levels[2] : levels[3];
        if (hsv.alpha > 0.99f) {
            hsv.alpha = 1.0f;
        } else if (hsv.alpha < 0.25f) {
            hsv.alpha = 0.0f;
        } else if (threeLevelAlpha) {
            // Alpha from 0.25 to 0.75 becomes one half, and anything above becomes opaque.
            hsv.alpha = hsv.alpha > 0.75f ? 1.0f : 0.5f;
        } else {
            // Darkens the colour in linear light as if it were blended over black, then makes it
            // opaque: a value of 1 with alpha 0.5 becomes about 0.73. This follows the level
            // choice, so the result need not be one of the four levels.
            hsv.value = static_cast<float>(std::pow(std::pow(double(hsv.value), 2.2) * hsv.alpha, 1.0 / 2.2));
            hsv.alpha = 1.0f;
        }
        colour = VColor::fromHsv(hsv);
        std::memcpy(&pPixels[i], &colour, 4);
    }
    // Brings the size back, except that an odd side ends one pixel shorter: 5 x 3 comes out as 4 x
    // 2.
    doubleSize();
}
