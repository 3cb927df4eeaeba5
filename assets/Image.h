#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace assets {

// A picture in straight (non-premultiplied) RGBA, rows top to bottom.
class Image {
public:
    Image() = default;
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    uint8_t* pixel(int x, int y) { return &m_pixels[(std::size_t(y) * m_width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const { return &m_pixels[(std::size_t(y) * m_width + x) * 4]; }
    const std::vector<uint8_t>& pixels() const { return m_pixels; }

    // Copies `src` with its top-left corner at (x, y); parts outside are cut.
    void blit(const Image& src, int x, int y);
    Image crop(int x, int y, int w, int h) const;

    // Fully transparent pixels take the colour of the nearest visible pixel, so that
    // filtering and halving across an alpha edge never pull in black.
    void bleedColours();

    // Composites over black (for the classic program, which keys out black).
    // Pixels that are mostly covered but would turn into the key colour after the
    // 16-bit conversion are lifted just above it.
    // `liftKeyColour` false keeps true black (pictures drawn without the colour key).
    Image flattenOverBlack(bool liftKeyColour = true) const;

    // Box-filtered half size (for the 1-px-per-unit copies of the opaque JPEGs).
    Image halved() const;

    bool hasVisiblePixel() const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_pixels;
};

} // namespace assets
