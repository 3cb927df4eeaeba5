/*
 * Encodes an Image as TGA, BMP, JPEG or PNG. The first three build the whole file in memory and
 * hand it to writeFile, while writePng converts into a cairo surface and lets cairo do the
 * writing.
 */
#include "assets/ImageFiles.h"

#include <cairo.h>
#include <cstdio>
#include <jpeglib.h>
// libjpeg's TRUE and FALSE macros would break the host's constants of the same names in any
// file compiled after this one in the same unit.
#undef TRUE
#undef FALSE
#include <stdexcept>

#include "assets/Output.h"

namespace assets {

void writeTga(const std::filesystem::path& path, const Image& image) {
    std::vector<uint8_t> out;
    out.reserve(18 + image.pixels().size());
    out.push_back(0); // no ID field: the reader takes pixels from offset 18
    out.push_back(0); // no colour map
    out.push_back(2); // uncompressed true colour
    // Five bytes of colour map description and four of origin, which brings the width to offset
    // 12.
    for (int i = 0; i < 9; ++i)
        out.push_back(0);
    putU16(out, uint32_t(image.width()));
    putU16(out, uint32_t(image.height()));
    out.push_back(32);
    out.push_back(0x08); // 8 alpha bits, bottom-up
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            out.insert(out.end(), {p[2], p[1], p[0], p[3]});
        }
    }
    writeFile(path, out);
}

void writeBmp(const std::filesystem::path& path, const Image& image) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
    // gives 16.
    uint32_t rowSize = (uint32_t(image.width()) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    putBytes(out, "BM");
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    putU32(out, 54 + rowSize * uint32_t(image.height()));
    putU32(out, 0);
    putU32(out, 54);
    putU32(out, 40);
    putU32(out, uint32_t(image.width()));
    // A positive height means bottom row first, matching the loop below.
    putU32(out, uint32_t(image.height()));
    putU16(out, 1);
    putU16(out, 24);
    // No compression, then image size, resolution and palette counts, which may be zero for
    // uncompressed 24-bit data.
    for (int i = 0; i < 6; ++i)
        putU32(out, 0);
    for (int y = image.height() - 1; y >= 0; --y) {
        size_t start = out.size();
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
        out.resize(start + rowSize, 0);
    }
    writeFile(path, out);
}

void writeJpeg(const std::filesystem::path& path, const Image& image) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = JDIMENSION(image.width());
    cinfo.image_height = JDIMENSION(image.height());
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 90, true);
    for (int c = 0; c < 3; ++c) {
        // Must follow jpeg_set_defaults, which picks halved chroma; a factor of 1 everywhere keeps
        // colour at full resolution.
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&cinfo, true);
    std::vector<uint8_t> row(size_t(image.width()) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        int y = int(cinfo.next_scanline);
        for (int x = 0; x < image.width(); ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + c] = image.pixel(x, y)[c];
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // jpeg_mem_dest allocated the buffer with malloc and leaves it to the caller, so it is copied
    // and then freed here.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    free(buffer);
    writeFile(path, bytes);
}

void writePng(const std::filesystem::path& path, const Image& image) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < image.width(); ++x) {
            const uint8_t* p = image.pixel(x, y);
            uint32_t a = p[3];
            // Cairo wants native-endian words with premultiplied colour: 200 at alpha 128 is
            // stored as 100.
            row[x] = (a << 24) | (uint32_t(p[0] * a / 255) << 16) | (uint32_t(p[1] * a / 255) << 8) |
                     uint32_t(p[2] * a / 255);
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(s);
    std::filesystem::create_directories(path.parent_path());
    cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
    // Released before the status check so that the throw does not leak the surface.
    cairo_surface_destroy(s);
    if (st != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace assets
