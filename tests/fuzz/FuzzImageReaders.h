#pragma once
// One entry for the image fuzz targets: the bytes go to one of the image
// decoders, first for the header only, then for the pixels. Malformed data
// must end in the engine's error (an exception here), never in a read outside
// the bytes or a crash.

#include <cstdint>
#include <exception>

#include "FuzzSupport.h"
#include "engine/core/VekException.h"
#include "engine/platform/MemoryImageFile.h"

namespace fuzzsupport {

template <class Decode>
int decodeImage(const std::uint8_t* data, std::size_t size, Decode decode) {
    setUpOnce();
    if (size > (1u << 24))
        return 0;
    for (bool sizeOnly : {true, false}) {
        MemoryImageFile image(1, 1);
        try {
            decode(image, data, static_cast<std::int32_t>(size), sizeOnly);
        } catch (const VekException&) {
        } catch (const std::exception&) {
        }
    }
    dropLogLines();
    return 0;
}

} // namespace fuzzsupport
