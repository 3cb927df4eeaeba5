#pragma once

#include <cstdint>
#include <istream>
#include <vector>

namespace host {

// A picture loaded from a Windows BMP stream (uncompressed 8, 24 or 32 bits per
// pixel, 32 bits also with red, green and blue bit-field masks; bottom-up or
// top-down). Other layouts (16-bit, run-length coded) are refused by name. Pixels are kept as 0x00BBGGRR colours, rows from
// the top. Every size and offset in the file is checked against the data before
// it is used; a bad or short file throws std::runtime_error and leaves the
// picture as it was.
class TBitmap {
public:
    void LoadFromStream(std::istream& stream);

    int Width() const { return width_; }
    int Height() const { return height_; }
    // The colour at (x, y), 0x00BBGGRR; the caller keeps x and y inside the picture.
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
};

} // namespace host
