// Feeds arbitrary bytes to the settings-file parser (UTF-8 or UTF-16 by the
// byte-order mark, any line endings, any bad sequence), then writes what it
// kept and parses that again: the second reading must find exactly the same
// sections and keys, or a save would change settings nobody touched.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/MemoryIniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20))
        return 0;
    fuzzsupport::setUpOnce();
    ByteBlock bytes;
    bytes.append(data, static_cast<std::int32_t>(size));
    MemoryIniFile first(U"fuzz.cfg", MemoryIniFile::kEmpty);
    first.parse(bytes);
    for (auto& [section, keys] : first.sections) {
        for (const auto& [key, value] : keys) {
            first.getDouble(section, key);
            first.getBool(section, key);
        }
    }
    const std::string saved = first.serialise();
    ByteBlock again;
    again.append(saved.data(), static_cast<std::int32_t>(saved.size()));
    MemoryIniFile second(U"fuzz.cfg", MemoryIniFile::kEmpty);
    second.parse(again);
    if (second.serialise() != saved)
        std::abort();
    fuzzsupport::dropLogLines();
    return 0;
}
