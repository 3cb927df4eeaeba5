#pragma once
// A graphics service with device and a 64 x 48 windowed back buffer, one
// world unit per back-buffer pixel (origin in the middle, y up), ready to draw
// a frame; plus atlas files written as loose files or into a data archive.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Matrix4.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/render/Texture.h"
#include "tests/platform/GraphicsFixture.h"

namespace rendertest {

using namespace platformtest;

inline std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}

// An uncompressed 32-bit TGA, pixels given top row first.
inline Bytes tga32(int w, int h, const std::vector<std::uint32_t>& pixels) {
    Bytes out(18, 0);
    out[2] = 2;
    out[12] = std::uint8_t(w);
    out[13] = std::uint8_t(w >> 8);
    out[14] = std::uint8_t(h);
    out[15] = std::uint8_t(h >> 8);
    out[16] = 32;
    for (int r = h - 1; r >= 0; --r) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = pixels[std::size_t(r) * w + x];
            out.push_back(std::uint8_t(p >> 16));
            out.push_back(std::uint8_t(p >> 8));
            out.push_back(std::uint8_t(p));
            out.push_back(std::uint8_t(p >> 24));
        }
    }
    return out;
}

class RenderFixture : public GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        engine->loadMode = 0;
        // Windowed at the smallest size: 64 x 48.
        window.work = IntRect(0, 0, 160, 128);
        settings->setDouble(U"VekGraphics", U"presentation_desired.windowed_windowSizeA", 0.0);
        settings->setBool(U"VekGraphics", U"presentation_desired.bBilinearFilter", false);
    }

    void TearDown() override {
        textures.clear();
        GraphicsFixture::TearDown();
    }

    // Starts the service with its device; the file manager must be set up.
    VekGraphics& startDevice() {
        settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
        VekGraphics& g = start();
        g.presentationChanged(1, 2);
        return g;
    }

    // Frame start with the pixel projection.
    void beginPixelFrame() {
        ASSERT_TRUE(graphics->beginFrame());
        Matrix4 view, projection;
        view.setIdentity();
        projection.setIdentity();
        projection.at(0, 0) = 2.0f / 64.0f;
        projection.at(1, 1) = 2.0f / 48.0f;
        graphics->setViewMatrix(view);
        graphics->setProjectionMatrix(projection);
        graphics->resetWorldMatrix();
    }

    // The back buffer as it stands (before present).
    std::unique_ptr<MemoryImageFile> capture() { return std::unique_ptr<MemoryImageFile>(graphics->captureBackBuffer()); }

    // The back-buffer pixel whose lower-left corner is world (x, y).
    static std::uint32_t at(const MemoryImageFile& image, int x, int y) { return image.row(23 - y)[32 + x]; }

    Texture& keep(Texture* texture) {
        textures.emplace_back(texture);
        return *texture;
    }

    std::vector<std::unique_ptr<Texture>> textures;
};

} // namespace rendertest
