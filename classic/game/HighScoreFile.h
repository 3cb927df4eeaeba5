#pragma once

#include <sys/types.h>

#include <cstddef>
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
    // No game reaches a score with ten digits; a larger or negative one is a damaged record.
    static constexpr std::int32_t maxScore = 999999999;
    // Appended to the file's name for the copy of a damaged file.
    static constexpr const char* damagedCopySuffix = ".corrupt";

    // What load() made of the file.
    enum class Outcome {
        loaded,     // a sound file: the table is the file's
        missing,    // no file of that name: the table is left as it was (the defaults)
        repaired,   // a damaged file, copied aside: the table holds its sound rows, sorted, and
                    // the rows it had before fill the places left
        unreadable, // the file could not be read, or damaged and no copy of it could be made: the
                    // table is left as it was and the file must not be written over
    };
    struct LoadResult {
        Outcome outcome;
        // What the player should be told; empty when the file was loaded or is missing.
        std::string problem;
    };

    // Reads what the file holds into the table. A short file fills each field from the bytes that
    // remain: a name of which nothing is left and a score not read whole keep their values. False
    // when the file cannot be opened.
    static bool read(const std::string& path, std::string (&names)[rows], std::int32_t (&scores)[rows]);
    // Reads the file into the table when it is sound (100 bytes, printable names, scores from 0 to
    // maxScore, best first). A damaged one is first copied to path + damagedCopySuffix, then only
    // its sound records are taken.
    static LoadResult load(const std::string& path, std::string (&names)[rows], std::int32_t (&scores)[rows]);
    // Writes a new temporary file beside `path` (a name of its own, created exclusively, so that
    // neither a link nor another file is ever written through), checking every write and the
    // close, and renames it over `path`; the file keeps the permissions of the one it replaces. On
    // failure the temporary file is removed, the previous file stays and `error` says what went
    // wrong.
    static bool write(const std::string& path, const std::string (&names)[rows], const std::int32_t (&scores)[rows],
                      std::string& error);

    // How every byte of a new file is written: ::write, unless a test puts a failing one in place
    // (a full disk).
    using ByteWriter = ssize_t (*)(int fd, const void* bytes, std::size_t count);
    static inline ByteWriter writeBytes = nullptr;
};

} // namespace classic
