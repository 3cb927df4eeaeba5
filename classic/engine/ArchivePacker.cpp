/*
 * Collects named files in memory, lays them out as one archive and writes that to disk. Adding a
 * file checks only its name; the total size is checked when the archive is built, which happens
 * before the disk is touched. Files added twice under one name are kept as separate records.
 */
#include "classic/engine/ArchivePacker.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "classic/engine/ArchiveEntry.h"

namespace classic {

void ArchivePacker::add(const std::string& name, std::vector<uint8_t> bytes) {
    if (name.empty() || name.find('\0') != std::string::npos || name.size() >= ArchiveEntry::nameBytes)
        throw std::invalid_argument("archive name must be 1 to 79 bytes without NUL: " + name);
    files_.push_back({name, std::move(bytes)});
}

std::vector<uint8_t> ArchivePacker::build() const {
    // Summed in 64 bits so that the limit is tested before anything is narrowed to int32_t.
    uint64_t total = 4 + uint64_t(files_.size()) * ArchiveEntry::recordBytes;
    for (const File& file : files_)
        total += file.bytes.size();
    if (total > uint64_t(INT32_MAX))
        throw std::length_error("classic archive would pass 2 GiB");

    std::vector<uint8_t> archive(size_t(total), 0);
    uint32_t count = uint32_t(files_.size());
    for (int i = 0; i < 4; ++i)
        archive[size_t(i)] = uint8_t(count >> (8 * i));
    // File data starts behind the count and the directory: two files of 10 and 20 bytes land at 4
    // + 2 * 88 = 180 and at 190.
    size_t offset = 4 + files_.size() * ArchiveEntry::recordBytes;
    for (size_t k = 0; k < files_.size(); ++k) {
        const File& file = files_[k];
        ArchiveEntry entry{file.name, int32_t(offset), int32_t(file.bytes.size())};
        entry.write(archive.data() + 4 + k * ArchiveEntry::recordBytes);
        std::copy(file.bytes.begin(), file.bytes.end(), archive.begin() + std::ptrdiff_t(offset));
        offset += file.bytes.size();
    }
    return archive;
}

void ArchivePacker::write(const std::string& path) const {
    std::vector<uint8_t> archive = build();
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
        // Closing flushes the stream, so a write error that shows up only then is still caught by
        // the test below.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw std::runtime_error("cannot replace " + path);
    }
}

}  // namespace classic
