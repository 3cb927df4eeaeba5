// Reads arbitrary bytes as a font page's ".charmap" for an atlas of as many
// skins as the map holds code points (so that well-formed maps get past the
// count check), then looks up every code point it names and a few it does
// not. A damaged map must end in the engine's error (an exception here),
// never in a read outside the bytes or a crash.

#include <cstdint>
#include <cstdlib>
#include <exception>

#include "FuzzSupport.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/MemoryFile.h"
#include "engine/render/Quad.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2ProviderTexture.h"

namespace {

// The code points after the map's header; one skin for anything shorter.
std::uint32_t skinsFor(std::size_t size) { return size >= 12 ? std::uint32_t((size - 8) / 4) : 1; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 14))
        return 0;
    fuzzsupport::setUpOnce();
    fuzzsupport::looseFiles();
    fuzzsupport::writeFile("page.charmap", data, size);
    Texture atlas(64, 64, 1, 0);
    const std::uint32_t skins = skinsFor(size);
    while (atlas.skins.size() < skins) {
        auto* quad = new Quad();
        quad->texture = &atlas;
        quad->setPixelRect(IntRect(0, 0, 1 + int(atlas.skins.size() % 64), 1));
        atlas.skins.push_back(quad);
    }
    try {
        MemoryFile charmap(U"page.charmap", 0);
        FontQuad2ProviderTexture provider(0, 0, &atlas, &charmap);
        for (std::size_t at = 8; at + 4 <= size; at += 4) {
            const std::uint32_t c = std::uint32_t(data[at]) | (std::uint32_t(data[at + 1]) << 8) |
                                    (std::uint32_t(data[at + 2]) << 16) | (std::uint32_t(data[at + 3]) << 24);
            const std::int32_t index = provider.skinIndexOf(c);
            if (index < 0 || std::uint32_t(index) >= skins)
                std::abort();
        }
        for (std::uint32_t c : {0u, 0x20u, 0xFFFFu, 0x10FFFFu, 0xFFFFFFFFu}) {
            const std::int32_t index = provider.skinIndexOf(c);
            if (index >= std::int32_t(skins))
                std::abort();
        }
    } catch (const VekException&) {
    } catch (const std::exception&) {
    }
    fuzzsupport::dropLogLines();
    return 0;
}
