// Reads arbitrary bytes as an atlas ".preload" (the description an archive
// run reads instead of the ".ini"). A damaged description must end in the
// engine's error (an exception here), never in a read outside the bytes or a
// crash; an accepted one must write back to bytes that read the same.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "FuzzSupport.h"
#include "engine/core/VekException.h"
#include "engine/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    fuzzsupport::setUpOnce();
    ByteBlock bytes;
    bytes.append(data, static_cast<std::int32_t>(size));
    try {
        const Texture::Description first = Texture::parseDescription(bytes);
        const ByteBlock written = Texture::writeDescription(first);
        const ByteBlock again = Texture::writeDescription(Texture::parseDescription(written));
        if (again.size != written.size || std::memcmp(again.pData, written.pData, std::size_t(written.size)) != 0)
            std::abort();
    } catch (const VekException&) {
    } catch (const std::exception&) {
    }
    fuzzsupport::dropLogLines();
    return 0;
}
