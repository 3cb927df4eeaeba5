/*
 * Turns generated files into plain values that tests can compare. A file is mostly loaded whole by
 * readFile, and u16 and u32 then pick little-endian fields out of the bytes with a bounds check.
 * The picture readers end in one layout, four bytes per pixel with the top row first, whatever
 * order the file uses. The path versions of the BMP and WAV readers only load the bytes and pass
 * them to the byte versions, which also serve entries cut out of an archive.
 */
#include "AssetFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
// libjpeg's TRUE and FALSE macros would break the host's constants of the same names in any
// file compiled after this one in the same unit.
#undef TRUE
#undef FALSE
#include <stdexcept>
#include <vorbis/vorbisfile.h>

namespace assettest {

namespace fs = std::filesystem;

fs::path programDir() {
    const char* dir = std::getenv("VEK_PROGRAM_DIR");
    if (!dir)
        throw std::runtime_error("VEK_PROGRAM_DIR is not set");
    return dir;
}

// The data folder lies beside the program folder, so VEK_PROGRAM_DIR must not end in a slash: the
// parent of "/b/bin/" is "/b/bin", not "/b".
fs::path dataDir() { return programDir().parent_path() / "data"; }
fs::path classicDir() { return programDir().parent_path() / "data-vornak"; }

std::vector<uint8_t> readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw std::runtime_error("missing " + path.string());
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
    // A field may end exactly at the end of the data: at 0 with four bytes passes, at 1 throws.
    if (at + 4 > b.size())
        throw std::runtime_error("read past the end");
    // Widening each byte before its shift keeps a high top byte out of an int's sign bit. The
    // bytes 58 02 00 00 give 0x258, which is 600.
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t u16(const std::vector<uint8_t>& b, size_t at) {
    if (at + 2 > b.size())
        throw std::runtime_error("read past the end");
    return uint16_t(b[at] | b[at + 1] << 8);
}

Picture readTga(const fs::path& path) {
    auto b = readFile(path);
    if (b.size() < 18)
        throw std::runtime_error("short TGA");
    if (b[0] != 0)
        throw std::runtime_error("TGA has an ID field");
    int bpp = b[16];
    // True colour (type 2) goes with 24 or 32 bits and greyscale (type 3) with 8; for other depths
    // the last branch is true, so they are refused.
    if ((bpp == 32 || bpp == 24) ? b[2] != 2 : (bpp == 8 ? b[2] != 3 : true))
        throw std::runtime_error("TGA type/depth not accepted");
    // This bit marks a file whose first stored row is the top one, which the loop below would turn
    // upside down.
    if (b[17] & 0x20)
        throw std::runtime_error("TGA is not upside-down");
    Picture p;
    p.width = u16(b, 12);
    p.height = u16(b, 14);
    // Bytes after the pixels are accepted, since only a shorter file is refused.
    size_t need = 18 + size_t(p.width) * p.height * (bpp / 8);
    if (b.size() < need)
        throw std::runtime_error("TGA pixels cut short");
    p.rgba.resize(size_t(p.width) * p.height * 4);
    const uint8_t* src = &b[18];
    // src runs forward while y counts down, so the first stored row lands at the bottom of the
    // picture.
    for (int y = p.height - 1; y >= 0; --y) {
        for (int x = 0; x < p.width; ++x) {
            uint8_t* o = &p.rgba[(size_t(y) * p.width + x) * 4];
            if (bpp == 8) {
                // An 8-bit image is a mask: the colour is plain white and the stored value becomes
                // the alpha.
                o[0] = o[1] = o[2] = 255;
                o[3] = *src++;
            } else {
                o[2] = src[0];
                o[1] = src[1];
                o[0] = src[2];
                o[3] = bpp == 32 ? src[3] : 255;
                src += bpp / 8;
            }
        }
    }
    return p;
}

Picture readBmp(const fs::path& path) { return readBmpBytes(readFile(path)); }

Picture readBmpBytes(const std::vector<uint8_t>& b) {
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        throw std::runtime_error("not a BMP");
    // Pixels must start at 54, right after the 14-byte file header and the 40-byte info header,
    // with one plane, 24 bits and no compression.
    if (u32(b, 10) != 54 || u32(b, 14) != 40 || u16(b, 26) != 1 || u16(b, 28) != 24 || u32(b, 30) != 0)
        throw std::runtime_error("BMP header not the plain 24-bit form");
    Picture p;
    p.width = int(u32(b, 18));
    // The height is signed: a top-down BMP stores it negative, and the next check refuses it.
    p.height = int(int32_t(u32(b, 22)));
    if (p.width <= 0 || p.height <= 0)
        throw std::runtime_error("BMP not bottom-up or empty");
    // Rows are padded to a multiple of four bytes: a width of 10 needs 30 bytes and takes 32.
    size_t row = (size_t(p.width) * 3 + 3) & ~size_t(3);
    if (u32(b, 2) != 54 + row * p.height || b.size() != 54 + row * p.height)
        throw std::runtime_error("BMP size fields disagree with the file");
    p.rgba.resize(size_t(p.width) * p.height * 4);
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* src = &b[54 + row * size_t(p.height - 1 - y)];
        for (int x = 0; x < p.width; ++x) {
            uint8_t* o = &p.rgba[(size_t(y) * p.width + x) * 4];
            o[0] = src[3 * x + 2];
            o[1] = src[3 * x + 1];
            o[2] = src[3 * x];
            o[3] = 255;
        }
    }
    return p;
}

Picture readJpeg(const fs::path& path, int* components) {
    auto b = readFile(path);
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from b in place, so b has to outlive the decompression.
    jpeg_mem_src(&cinfo, b.data(), (unsigned long)b.size());
    jpeg_read_header(&cinfo, true);
    *components = cinfo.num_components;
    // Has to come after the header read, which sets a default, and before the start. The component
    // count was taken from the file already, so a grey image still reports 1 though its rows
    // arrive as RGB.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    Picture p;
    p.width = int(cinfo.output_width);
    p.height = int(cinfo.output_height);
    p.rgba.resize(size_t(p.width) * p.height * 4);
    std::vector<uint8_t> row(size_t(p.width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        int y = int(cinfo.output_scanline);
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (int x = 0; x < p.width; ++x) {
            uint8_t* o = &p.rgba[(size_t(y) * p.width + x) * 4];
            o[0] = row[3 * x];
            o[1] = row[3 * x + 1];
            o[2] = row[3 * x + 2];
            o[3] = 255;
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return p;
}

IniFile readIni(const fs::path& path) {
    auto b = readFile(path);
    std::string text(b.begin(), b.end());
    IniFile ini;
    size_t pos = 0;
    // The bound includes text.size() so that the step after a last newline is just an empty line;
    // a last line without a newline sets pos past the size and ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() + 1 : end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty())
            continue;
        if (line.front() == '[' && line.back() == ']') {
            ini.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        size_t eq = line.find('=');
        // A key needs a section above it to belong to. If a section repeats a key, the later value
        // replaces the earlier one.
        if (ini.empty() || eq == std::string::npos)
            throw std::runtime_error("stray line in " + path.string() + ": " + line);
        ini.back().second[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return ini;
}

std::vector<Skin> readSkins(const fs::path& image, const Picture& picture) {
    fs::path iniPath = image;
    // Appends to the full name, so "a.tga" looks for "a.tga.ini" and keeps its own extension.
    iniPath += ".ini";
    if (!fs::exists(iniPath))
        return {{0, 0, picture.width, picture.height, 0, 0}};
    IniFile ini = readIni(iniPath);
    std::vector<Skin> skins;
    for (size_t k = 0; k < ini.size(); ++k) {
        // Sections must count up from 0 in file order, so a gap, a repeat or a swap throws.
        if (ini[k].first != "Skin " + std::to_string(k))
            throw std::runtime_error("section " + std::to_string(k) + " is [" + ini[k].first + "]");
        auto& keys = ini[k].second;
        auto get = [&](const char* key, bool required) {
            auto it = keys.find(key);
            if (it == keys.end()) {
                if (required)
                    throw std::runtime_error(std::string("missing key ") + key);
                return 0;
            }
            return std::stoi(it->second);
        };
        skins.push_back({get("left", true), get("top", true), get("width", true), get("height", true),
                         get("origin_adjust_x", false), get("origin_adjust_y", false)});
    }
    return skins;
}

Wav readWav(const fs::path& path) { return readWavBytes(readFile(path)); }

Wav readWavBytes(const std::vector<uint8_t>& b) {
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 8, b.begin() + 16) != "WAVEfmt " || std::string(b.begin() + 36, b.begin() + 40) != "data")
        throw std::runtime_error("not a canonical 44-byte WAV header");
    if (u32(b, 16) != 16 || u16(b, 20) != 1)
        throw std::runtime_error("not plain PCM");
    Wav w;
    w.channels = u16(b, 22);
    w.rate = int(u32(b, 24));
    w.blockAlign = u16(b, 32);
    w.bits = u16(b, 34);
    uint32_t size = u32(b, 40);
    // The RIFF size leaves out its own first 8 bytes: 1000 bytes of samples need 1036 here and a
    // file of 1044.
    if (u32(b, 4) != 36 + size || b.size() != 44 + size)
        throw std::runtime_error("WAV sizes disagree with the file");
    if (u32(b, 28) != uint32_t(w.rate) * w.blockAlign)
        throw std::runtime_error("WAV byte rate wrong");
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(int16_t(u16(b, i)));
    return w;
}

Decoded decodeOgg(const fs::path& path) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        throw std::runtime_error("cannot decode " + path.string());
    Decoded d;
    vorbis_info* info = ov_info(&vf, -1);
    d.channels = info->channels;
    d.rate = info->rate;
    // The stream's own total, kept apart from the samples decoded below so that a caller can
    // compare the two.
    d.frames = long(ov_pcm_total(&vf, -1));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0)
            break;
        // pcm points to one array per channel in the decoder's own memory, so the samples are
        // copied out, interleaved, before the next read.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < d.channels; ++c)
                d.samples.push_back(pcm[c][i]);
    }
    ov_clear(&vf);
    return d;
}

uint32_t djb2(const std::string& name) {
    uint32_t h = 5381;
    // Unsigned characters keep bytes above 127 positive, and the hash wraps at 32 bits. "a" gives
    // 5381 * 33 + 97 = 177670.
    for (unsigned char c : name)
        h = h * 33 + c;
    return h;
}

// Needs at least two frames, or there is no step to measure. The largest seam and the largest
// typical step are taken over the channels separately.
double loopSeamRatio(const std::vector<float>& s, int channels) {
    size_t frames = s.size() / size_t(channels);
    double seam = 0, typical = 0;
    for (int c = 0; c < channels; ++c) {
        seam = std::max(seam, double(std::fabs(s[size_t(c)] - s[(frames - 1) * channels + size_t(c)])));
        std::vector<double> steps;
        for (size_t i = 1; i < frames; ++i)
            steps.push_back(std::fabs(s[i * channels + size_t(c)] - s[(i - 1) * channels + size_t(c)]));
        // The typical step is the 95th percentile, so a few sharp jumps don't hide a bad seam.
        // With 100 steps it is the one at index 95, and a partial sort is enough to place it.
        std::nth_element(steps.begin(), steps.begin() + long(steps.size() * 95 / 100), steps.end());
        typical = std::max(typical, steps[steps.size() * 95 / 100]);
    }
    // Without a typical step to divide by, the bare seam is returned, which is 0 for silence.
    return typical > 0 ? seam / typical : seam;
}

} // namespace assettest
