// Feeds arbitrary bytes to the image decoder of an uncompressed TGA file.

#include "FuzzImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzsupport::decodeImage(data, size,
                                    [](MemoryImageFile& image, const std::uint8_t* bytes, std::int32_t length,
                                       bool sizeOnly) {
                                        image.decodeTga(bytes, length, sizeOnly);
                                    });
}
