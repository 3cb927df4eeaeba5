#pragma once
// Reference pictures of whole screens kept in the source tree, and the check of
// a drawn frame against one. A picture is 8-bit RGB; the references are PNG
// files that this header writes itself (zlib, one filter per row), so its reader
// only needs the forms a PNG encoder of 8-bit RGB or RGBA pictures can produce.
//
// A mismatch leaves the actual frame and a difference picture in the build
// folder, under golden-failures/<area>/, named after the reference. With
// VEK_GOLDEN_REWRITE=1 in the environment the references that differ are
// rewritten instead (tools/golden-rewrite); a reviewer looks at each changed
// picture before it is committed.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace golden {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top first, 3 bytes a pixel

    std::uint8_t* at(int x, int y) { return rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3; }
    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3;
    }
};

inline Picture blankPicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.assign(std::size_t(width) * std::size_t(height) * 3, 0);
    return p;
}

// --- Writing ------------------------------------------------------------------------------------

inline void appendBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

inline void appendChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    appendBig32(out, std::uint32_t(body.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    appendBig32(out, std::uint32_t(crc32(0L, out.data() + typeAt, uInt(out.size() - typeAt))));
}

inline int paeth(int left, int up, int upLeft) {
    const int guess = left + up - upLeft;
    const int dl = std::abs(guess - left), du = std::abs(guess - up), dul = std::abs(guess - upLeft);
    if (dl <= du && dl <= dul)
        return left;
    return du <= dul ? up : upLeft;
}

// The predictor of a filter type for one byte, from its left, upper and
// upper-left neighbours (0 outside the picture).
inline int predict(int type, int left, int up, int upLeft) {
    switch (type) {
    case 1:
        return left;
    case 2:
        return up;
    case 3:
        return (left + up) / 2;
    case 4:
        return paeth(left, up, upLeft);
    default:
        return 0;
    }
}

// Each row with the filter whose output has the smallest sum of magnitudes: the
// usual rule of thumb, and it keeps the references a fraction of their raw size.
inline std::vector<std::uint8_t> encodePng(const Picture& picture) {
    const std::size_t stride = std::size_t(picture.width) * 3;
    std::vector<std::uint8_t> filtered;
    filtered.reserve((stride + 1) * std::size_t(picture.height));
    std::vector<std::uint8_t> candidate(stride);
    std::vector<std::uint8_t> best(stride);
    const std::vector<std::uint8_t> zeros(stride, 0);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* row = picture.rgb.data() + stride * std::size_t(y);
        const std::uint8_t* above = y > 0 ? row - stride : zeros.data();
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                const int left = i >= 3 ? row[i - 3] : 0;
                const int upLeft = i >= 3 ? above[i - 3] : 0;
                candidate[i] = std::uint8_t(row[i] - predict(type, left, above[i], upLeft));
                cost += std::abs(int(std::int8_t(candidate[i])));
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best.swap(candidate);
            }
        }
        filtered.push_back(std::uint8_t(bestType));
        filtered.insert(filtered.end(), best.begin(), best.end());
    }
    uLongf packedSize = compressBound(uLong(filtered.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, filtered.data(), uLong(filtered.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);
    std::vector<std::uint8_t> header;
    appendBig32(header, std::uint32_t(picture.width));
    appendBig32(header, std::uint32_t(picture.height));
    header.insert(header.end(), {8, 2, 0, 0, 0}); // 8-bit RGB, deflate, adaptive filters, no interlace
    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    appendChunk(file, "IHDR", header);
    appendChunk(file, "IDAT", packed);
    appendChunk(file, "IEND", {});
    return file;
}

inline bool writePicture(const Picture& picture, const std::filesystem::path& path) {
    const std::vector<std::uint8_t> bytes = encodePng(picture);
    if (bytes.empty())
        return false;
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

// --- Reading ------------------------------------------------------------------------------------

inline std::uint32_t readBig32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// Reads an 8-bit RGB or RGBA PNG without interlacing (alpha dropped). On any
// other form, or a damaged file, returns false with the reason in `error`.
inline bool readPicture(const std::filesystem::path& path, Picture& picture, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path.string();
        return false;
    }
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        error = "not a PNG file";
        return false;
    }
    int channels = 0;
    std::vector<std::uint8_t> packed;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = readBig32(&file[at]);
        if (length > file.size() - at - 12) {
            error = "a chunk runs past the end of the file";
            return false;
        }
        const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        const std::uint8_t* body = &file[at + 8];
        if (type == "IHDR") {
            if (length != 13 || body[8] != 8 || (body[9] != 2 && body[9] != 6) || body[12] != 0) {
                error = "only 8-bit RGB or RGBA pictures without interlacing are read";
                return false;
            }
            picture.width = int(readBig32(body));
            picture.height = int(readBig32(body + 4));
            channels = body[9] == 2 ? 3 : 4;
        } else if (type == "IDAT") {
            packed.insert(packed.end(), body, body + length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + std::size_t(length);
    }
    if (channels == 0 || picture.width <= 0 || picture.height <= 0 || picture.width > 16384 ||
        picture.height > 16384) {
        error = "no usable header";
        return false;
    }
    const std::size_t stride = std::size_t(picture.width) * std::size_t(channels);
    std::vector<std::uint8_t> raw((stride + 1) * std::size_t(picture.height));
    uLongf rawSize = uLongf(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size()) {
        error = "the pixel data does not unpack to the picture's size";
        return false;
    }
    std::vector<std::uint8_t> previous(stride, 0);
    std::vector<std::uint8_t> current(stride);
    picture.rgb.assign(std::size_t(picture.width) * std::size_t(picture.height) * 3, 0);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = raw.data() + (stride + 1) * std::size_t(y);
        const int type = line[0];
        if (type > 4) {
            error = "unknown row filter";
            return false;
        }
        for (std::size_t i = 0; i < stride; ++i) {
            const int left = i >= std::size_t(channels) ? current[i - channels] : 0;
            const int upLeft = i >= std::size_t(channels) ? previous[i - channels] : 0;
            current[i] = std::uint8_t(line[1 + i] + predict(type, left, previous[i], upLeft));
        }
        for (int x = 0; x < picture.width; ++x)
            std::copy_n(&current[std::size_t(x) * channels], 3, picture.at(x, y));
        previous.swap(current);
    }
    return true;
}

// --- Comparing ----------------------------------------------------------------------------------

struct Difference {
    int pixels = 0;   // pixels with any channel further apart than the tolerance
    int largest = 0;  // the largest channel difference
    int left = 0, top = 0, right = -1, bottom = -1; // their bounding box
};

inline Difference compare(const Picture& expected, const Picture& actual, int tolerance) {
    Difference d;
    d.left = expected.width;
    d.top = expected.height;
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(expected.at(x, y)[c]) - int(actual.at(x, y)[c])));
            d.largest = std::max(d.largest, worst);
            if (worst > tolerance) {
                ++d.pixels;
                d.left = std::min(d.left, x);
                d.top = std::min(d.top, y);
                d.right = std::max(d.right, x);
                d.bottom = std::max(d.bottom, y);
            }
        }
    }
    return d;
}

// The expected picture dimmed to grey, with every differing pixel in full red,
// so a small fault stands out on a busy screen.
inline Picture differencePicture(const Picture& expected, const Picture& actual, int tolerance) {
    Picture out = blankPicture(expected.width, expected.height);
    for (int y = 0; y < expected.height; ++y) {
        for (int x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            const std::uint8_t* a = actual.at(x, y);
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(e[c]) - int(a[c])));
            std::uint8_t* o = out.at(x, y);
            if (worst > tolerance) {
                o[0] = 255;
                o[1] = o[2] = 0;
            } else {
                o[0] = o[1] = o[2] = std::uint8_t((int(e[0]) + int(e[1]) + int(e[2])) / 12);
            }
        }
    }
    return out;
}

// --- The table's check --------------------------------------------------------------------------

// The source tree: the environment's VEK_SOURCE_DIR (tests/TestEnvironment.cpp
// sets it to this build's sources unless a run names another).
inline std::filesystem::path sourceFolder() {
    const char* set = std::getenv("VEK_SOURCE_DIR");
    return set != nullptr ? std::filesystem::path(set) : std::filesystem::path(VEK_TEST_SOURCE_DIR);
}

inline bool rewriting() {
    const char* set = std::getenv("VEK_GOLDEN_REWRITE");
    return set != nullptr && std::string(set) == "1";
}

// The references of one test program's table: <sources>/tests/golden/<area>/,
// failures under <build>/golden-failures/<area>/.
class Table {
public:
    Table(std::filesystem::path referenceFolder, std::filesystem::path failureFolder, int tolerance = 0)
        : references_(std::move(referenceFolder)), failures_(std::move(failureFolder)), tolerance_(tolerance) {}

    std::filesystem::path referencePath(const std::string& name) const { return references_ / (name + ".png"); }

    // Compares the frame of a row with its reference (or rewrites the
    // reference); a failure names the row and where its pictures were left.
    void check(const std::string& name, const Picture& actual) {
        rows_.push_back(name);
        const std::filesystem::path reference = referencePath(name);
        Picture expected;
        std::string error;
        const bool haveReference = readPicture(reference, expected, error);
        const bool sameSize = haveReference && expected.width == actual.width && expected.height == actual.height;
        const Difference d = sameSize ? compare(expected, actual, tolerance_) : Difference{};
        if (sameSize && d.pixels == 0)
            return;
        if (rewriting()) {
            // A row taken at several moments has one reference: the moments must agree.
            EXPECT_EQ(std::count(written_.begin(), written_.end(), name), 0)
                << "row \"" << name << "\" shows different frames at its moments";
            EXPECT_TRUE(writePicture(actual, reference)) << "cannot write " << reference;
            written_.push_back(name);
            return;
        }
        const std::filesystem::path actualPath = failures_ / (name + ".actual.png");
        EXPECT_TRUE(writePicture(actual, actualPath)) << "cannot write " << actualPath;
        if (!haveReference) {
            ADD_FAILURE() << "row \"" << name << "\": no usable reference " << reference << " (" << error
                          << "); the frame is in " << actualPath << "; tools/golden-rewrite writes it";
            return;
        }
        if (!sameSize) {
            ADD_FAILURE() << "row \"" << name << "\": the frame is " << actual.width << "x" << actual.height
                          << ", the reference " << expected.width << "x" << expected.height << "; see " << actualPath;
            return;
        }
        const std::filesystem::path diffPath = failures_ / (name + ".diff.png");
        EXPECT_TRUE(writePicture(differencePicture(expected, actual, tolerance_), diffPath));
        ADD_FAILURE() << "row \"" << name << "\": " << d.pixels << " pixels differ (by up to " << d.largest
                      << ") within x " << d.left << ".." << d.right << ", y " << d.top << ".." << d.bottom
                      << "; see " << actualPath << " and " << diffPath;
    }

    // After the last row: a reference that no row checked (a row renamed or
    // dropped) fails the table, and a rewrite removes it.
    void finish() {
        const std::vector<std::string> stray = strayReferences();
        if (rewriting()) {
            for (const std::string& name : stray)
                std::filesystem::remove(referencePath(name));
            return;
        }
        EXPECT_EQ(stray, std::vector<std::string>{}) << "references that no row checks, in " << references_;
    }

    // Reference files in the folder that no row checked: a renamed or dropped
    // row leaves one behind, and a rewrite removes it.
    std::vector<std::string> strayReferences() const {
        std::vector<std::string> stray;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(references_, ignored)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() == ".png" && std::find(rows_.begin(), rows_.end(), stem) == rows_.end())
                stray.push_back(stem);
        }
        std::sort(stray.begin(), stray.end());
        return stray;
    }

private:
    std::filesystem::path references_;
    std::filesystem::path failures_;
    int tolerance_;
    std::vector<std::string> rows_;
    std::vector<std::string> written_; // references rewritten by this run
};

} // namespace golden
