// Feeds arbitrary bytes to the image decoder of a 24-bit BMP file (which has no header-only reading).

#include "FuzzImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzsupport::decodeImage(data, size,
                                    [](MemoryImageFile& image, const std::uint8_t* bytes, std::int32_t length,
                                       bool sizeOnly) {
                                        static_cast<void>(sizeOnly);
                                        image.decodeBmp(bytes, length);
                                    });
}
