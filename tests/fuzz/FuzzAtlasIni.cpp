// Reads arbitrary bytes as the atlas ".ini" beside a loose 160 x 80 TGA, the
// way a loose or creation run cuts a texture into skins: at scale 2 as the
// image stands, and at scale 1, where a loose TGA is halved with its atlas.
// A damaged atlas must end in the engine's error (an exception here), never in
// a skin outside the image, an origin that is no number, or a crash.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 80;

// An uncompressed 32-bit TGA, rows bottom up as the engine reads them.
void writeImage() {
    std::vector<std::uint8_t> tga(18 + kWidth * kHeight * 4, 0x80);
    const std::uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, kWidth, 0, kHeight, 0, 32, 0x08};
    std::copy(header, header + 18, tga.begin());
    fuzzsupport::writeFile("atlas.tga", tga.data(), tga.size());
}

void checkSkins(const Texture& texture) {
    for (Skin* skin : texture.skins) {
        const auto* quad = dynamic_cast<const Quad*>(skin);
        if (quad == nullptr)
            std::abort();
        const IntRect& r = quad->pixelRect;
        if (r.left < 0 || r.top < 0 || r.left > r.right || r.top > r.bottom || r.right > texture.contentWidth ||
            r.bottom > texture.contentHeight || !std::isfinite(quad->origin.x) || !std::isfinite(quad->origin.y))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16))
        return 0;
    fuzzsupport::setUpOnce();
    fuzzsupport::looseFiles();
    static const bool imageWritten = (writeImage(), true);
    (void)imageWritten;
    fuzzsupport::writeFile("atlas.tga.ini", data, size);
    for (std::int32_t scale : {2, 1}) {
        try {
            Texture texture(U"atlas.tga", scale, 0);
            checkSkins(texture);
        } catch (const VekException&) {
        } catch (const std::exception&) {
        }
    }
    fuzzsupport::dropLogLines();
    return 0;
}
