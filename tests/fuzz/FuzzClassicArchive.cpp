// Opens arbitrary bytes as the classic program's archive file, then reads
// every entry its directory accepted. A damaged archive must end in the file
// manager's fatal error (an exception here), never in a read outside the
// file or a crash.

#include <cstdint>
#include <fstream>
#include <istream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "classic/engine/VekFileManager.h"

namespace {

// The archive is written into a private folder, made once per process.
const std::string& archivePath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data())) + "/Vornak.dat";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 22))
        return 0;
    std::ofstream(archivePath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    classic::VekFileManager files;
    try {
        files.open(archivePath());
        for (const classic::ArchiveEntry& entry : files.entries) {
            int entrySize = 0;
            std::unique_ptr<std::istream> stream = files.openFile(entry.name, &entrySize);
            const std::string bytes{std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>()};
            if (bytes.size() != static_cast<std::size_t>(entrySize))
                __builtin_trap(); // an entry reads as exactly its own bytes
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
