// Feeds arbitrary bytes to the WAD reader as an archive file, then opens and
// reads every entry it accepted. Damaged archives must end in the engine's
// error (an exception here), never in a read outside the file or a crash.

#include <cstdint>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/VekException.h"
#include "engine/platform/FileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::setUpOnce();
    fuzzsupport::writeFile("VN1.dat.222x", data, size);
    {
        FileManager files;
        vek->fileManager = &files;
        try {
            files.loadWad(U"VN1.dat");
            std::vector<std::uint8_t> buffer;
            for (const auto& [hash, entry] : files.entries) {
                try {
                    std::uint32_t entrySize = 0;
                    auto file = files.openEntry(entry, &entrySize);
                    buffer.resize(entrySize);
                    file->read(buffer.data(), entrySize, true);
                } catch (const VekException&) {
                } catch (const std::exception&) {
                }
            }
        } catch (const VekException&) {
        } catch (const std::exception&) {
        }
        vek->fileManager = nullptr;
    }
    fuzzsupport::dropLogLines();
    return 0;
}
