// Feeds arbitrary bytes to the classic program's BMP reader (host::TBitmap). A bad file must end in
// the reader's std::runtime_error; a picture it accepts must have every pixel inside what it keeps.

#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "host/vcl/TBitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    host::TBitmap picture;
    try {
        picture.LoadFromStream(in);
    } catch (const std::runtime_error&) {
        return 0;
    }
    if (picture.Width() <= 0 || picture.Height() <= 0)
        __builtin_trap();
    // Reading every pixel lets the address sanitizer see one the reader did not make.
    std::uint32_t mixed = 0;
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            mixed ^= picture.pixel(x, y);
    if ((mixed & 0xFF000000u) != 0)
        __builtin_trap(); // colours are 0x00BBGGRR
    return 0;
}
