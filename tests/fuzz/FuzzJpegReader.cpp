// Feeds arbitrary bytes to the image decoder of a JPEG file, through libjpeg.

#include "FuzzImageReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzsupport::decodeImage(data, size,
                                    [](MemoryImageFile& image, const std::uint8_t* bytes, std::int32_t length,
                                       bool sizeOnly) {
                                        image.decodeJpeg(bytes, length, sizeOnly);
                                    });
}
