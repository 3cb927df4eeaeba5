/*
 * Pixel operations on an RGBA buffer with four bytes per pixel and no row padding. blit and
 * bleedColours change the picture in place; crop, flattenOverBlack and halved return a new one,
 * and crop is just a blit into an empty picture.
 */
#include "assets/Image.h"

#include <algorithm>
#include <deque>

namespace assets {

// Starts as transparent black, which blit and crop leave wherever the source does not reach.
Image::Image(int width, int height)
    : m_width(width), m_height(height), m_pixels(size_t(width) * height * 4, 0) {}

void Image::blit(const Image& src, int x, int y) {
    for (int sy = 0; sy < src.height(); ++sy) {
        int dy = y + sy;
        if (dy < 0 || dy >= m_height)
            continue;
        for (int sx = 0; sx < src.width(); ++sx) {
            int dx = x + sx;
            if (dx < 0 || dx >= m_width)
                continue;
            // Replaces all four channels, alpha included; nothing is blended.
            std::copy_n(src.pixel(sx, sy), 4, pixel(dx, dy));
        }
    }
}

Image Image::crop(int x, int y, int w, int h) const {
    Image out(w, h);
    out.blit(*this, -x, -y);
    return out;
}

void Image::bleedColours() {
    // Breadth-first flood from every solid pixel: each transparent pixel is reached
    // first from (one of) its nearest solid pixels and copies its colour.
    // Nearly transparent pixels carry no reliable colour (premultiplied values round to
    // black), so they take their colour from the nearest solid pixel too; alpha stays.
    constexpr int kSolid = 24;
    std::vector<uint8_t> done(size_t(m_width) * m_height, 0);
    std::deque<int> queue;
    for (int i = 0; i < m_width * m_height; ++i) {
        if (m_pixels[size_t(i) * 4 + 3] >= kSolid) {
            done[i] = 1;
            queue.push_back(i);
        }
    }
    // With no solid pixel there is no colour to spread, so everything turns white and alpha stays
    // as it was.
    if (queue.empty()) {
        for (size_t i = 0; i < m_pixels.size(); i += 4)
            m_pixels[i] = m_pixels[i + 1] = m_pixels[i + 2] = 255;
        return;
    }
    static const int dx[4] = {1, -1, 0, 0};
    static const int dy[4] = {0, 0, 1, -1};
    while (!queue.empty()) {
        int i = queue.front();
        queue.pop_front();
        int x = i % m_width, y = i / m_width;
        for (int k = 0; k < 4; ++k) {
            int nx = x + dx[k], ny = y + dy[k];
            if (nx < 0 || ny < 0 || nx >= m_width || ny >= m_height)
                continue;
            int n = ny * m_width + nx;
            if (done[n])
                continue;
            // Marked when queued, not when popped, so a pixel enters the queue once and keeps the
            // colour of the first neighbour to reach it.
            done[n] = 1;
            std::copy_n(&m_pixels[size_t(i) * 4], 3, &m_pixels[size_t(n) * 4]);
            queue.push_back(n);
        }
    }
}

Image Image::flattenOverBlack(bool liftKeyColour) const {
    Image out(m_width, m_height);
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        int a = m_pixels[i + 3];
        uint8_t* o = &out.m_pixels[i];
        // Adding 127 rounds to the nearest value: 10 at alpha 128 gives (1280 + 127) / 255 = 5,
        // dark enough to be lifted below.
        for (int c = 0; c < 3; ++c)
            o[c] = uint8_t((m_pixels[i + c] * a + 127) / 255);
        o[3] = 255;
        // Below (8, 4, 8) the 5-6-5 conversion yields the key colour 0.
        if (liftKeyColour && a >= 128 && o[0] < 8 && o[1] < 8 && o[2] < 8) {
            o[0] = 16;
            o[1] = 16;
            o[2] = 24;
        }
    }
    return out;
}

Image Image::halved() const {
    // An odd last column or row is dropped: 5 pixels become 2.
    Image out(m_width / 2, m_height / 2);
    for (int y = 0; y < out.m_height; ++y) {
        for (int x = 0; x < out.m_width; ++x) {
            for (int c = 0; c < 4; ++c) {
                int sum = pixel(2 * x, 2 * y)[c] + pixel(2 * x + 1, 2 * y)[c] + pixel(2 * x, 2 * y + 1)[c] +
                          pixel(2 * x + 1, 2 * y + 1)[c];
                // Adding 2 rounds the mean to nearest, so a sum of 10 gives 3.
                out.pixel(x, y)[c] = uint8_t((sum + 2) / 4);
            }
        }
    }
    return out;
}

bool Image::hasVisiblePixel() const {
    for (size_t i = 3; i < m_pixels.size(); i += 4)
        if (m_pixels[i])
            return true;
    return false;
}

} // namespace assets
