// The shader tag files of the shader archive: the parser, and for every tag
// it accepts, the writer must give back the very bytes that were read.

#include <cstdint>
#include <cstring>

#include "host/d3d11/ShaderTag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<host::ShaderTag> tag = host::parseShaderTag(data, size);
    if (!tag)
        return 0;
    const std::vector<std::uint8_t> written = host::writeShaderTag(tag->stage, tag->name, tag->profile);
    if (written.size() != size || std::memcmp(written.data(), data, size) != 0)
        __builtin_trap();
    return 0;
}
