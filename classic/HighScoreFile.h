#pragma once

#include <cstdint>
#include <string>

namespace classic {

// The score file: 100 bytes, five records of a 16-byte zero-padded name and a signed 32-bit
// little-endian score, best first.
class HighScoreFile {
public:
    static constexpr int rows = 5;
    static constexpr int nameBytes = 16;
    static constexpr int recordBytes = nameBytes + 4;
    static constexpr int fileBytes = rows * recordBytes;
    static_assert(fileBytes == 100);

    // Reads what the file holds into the table. A short file fills each field from the bytes that
    // remain: a name of which nothing is left and a score not read whole keep their values. False
    // when the file cannot be opened.
    static bool read(const std::string& path, std::string (&names)[rows], std::int32_t (&scores)[rows]);
    // Writes a temporary file beside `path`, checking every write, the flush and the close, and
    // renames it over `path`; on failure the temporary file is removed, the previous file stays and
    // `error` says what went wrong.
    static bool write(const std::string& path, const std::string (&names)[rows], const std::int32_t (&scores)[rows],
                      std::string& error);
};

} // namespace classic
