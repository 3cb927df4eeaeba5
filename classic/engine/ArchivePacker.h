#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace classic {

// Builds a classic archive: the entry count, one directory record per file in the order added,
// then the files' bytes in the same order. Uses the reader's own record code.
class ArchivePacker {
public:
    // Throws std::invalid_argument for a name that is empty, holds a NUL or does not leave room
    // for its terminating NUL in the 80-byte field.
    void add(const std::string& name, std::vector<uint8_t> bytes);

    // The whole archive in memory; throws std::length_error when it would pass 2 GiB, where the
    // i32 offsets end.
    std::vector<uint8_t> build() const;
    // Writes build() to a temporary file beside path and renames it over path, so an
    // interrupted write never leaves a half archive. Throws std::runtime_error on failure.
    void write(const std::string& path) const;

private:
    struct File {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<File> files_;
};

}  // namespace classic
