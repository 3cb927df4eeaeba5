/*
 * Turns the five-row score table into a fixed 100-byte image and back. Reading is lenient: it
 * takes the bytes there are and leaves the rest of the caller's table untouched. Writing builds
 * the whole image in memory, puts it in a temporary file and renames that over the real one, so a
 * failure part way leaves the old scores in place.
 */
#include "classic/HighScoreFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <vector>

namespace classic {

bool HighScoreFile::read(const std::string& path, std::string (&names)[rows], std::int32_t (&scores)[rows]) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<unsigned char> bytes;
    char chunk[fileBytes];
    // A short read is expected here: gcount tells how many bytes came. Bytes past the hundredth
    // are ignored.
    in.read(chunk, fileBytes);
    bytes.assign(chunk, chunk + in.gcount());
    for (int row = 0; row < rows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * recordBytes;
        if (start >= bytes.size())
            break;
        // The name runs to its first zero byte, or through all of its bytes when there is none.
        const std::size_t nameEnd = std::min(bytes.size(), start + nameBytes);
        std::string name;
        for (std::size_t i = start; i < nameEnd && bytes[i] != 0; ++i)
            name.push_back(static_cast<char>(bytes[i]));
        names[row] = name;
        const std::size_t scoreStart = start + nameBytes;
        // With 30 bytes, row 0 is whole, row 1 gets a name from bytes 20 to 29, and its score, due
        // at byte 36, keeps the caller's value.
        if (scoreStart + 4 > bytes.size())
            break;
        // Put together byte by byte, so the result does not depend on the machine's byte order: E8
        // 03 00 00 gives 1000.
        const std::uint32_t value = std::uint32_t(bytes[scoreStart]) | std::uint32_t(bytes[scoreStart + 1]) << 8 |
                                    std::uint32_t(bytes[scoreStart + 2]) << 16 |
                                    std::uint32_t(bytes[scoreStart + 3]) << 24;
        scores[row] = static_cast<std::int32_t>(value);
    }
    return true;
}

namespace {

std::vector<unsigned char> encode(const std::string (&names)[HighScoreFile::rows],
                                  const std::int32_t (&scores)[HighScoreFile::rows]) {
    // Zero-filled, which supplies both the padding and the terminator after a name.
    std::vector<unsigned char> bytes(HighScoreFile::fileBytes, 0);
    for (int row = 0; row < HighScoreFile::rows; ++row) {
        unsigned char* record = bytes.data() + row * HighScoreFile::recordBytes;
        // At most 15 bytes of the name, so that a terminating zero always follows.
        const std::size_t length = std::min<std::size_t>(names[row].size(), HighScoreFile::nameBytes - 1);
        std::memcpy(record, names[row].data(), length);
        const auto value = static_cast<std::uint32_t>(scores[row]);
        for (int b = 0; b < 4; ++b)
            record[HighScoreFile::nameBytes + b] = static_cast<unsigned char>(value >> (8 * b));
    }
    return bytes;
}

} // namespace

bool HighScoreFile::write(const std::string& path, const std::string (&names)[rows],
                          const std::int32_t (&scores)[rows], std::string& error) {
    const std::vector<unsigned char> bytes = encode(names, scores);
    // Beside the target, so that the rename stays within one folder.
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot create " + temporary + ": " + std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!written)
        error = "cannot write " + temporary + ": " + std::strerror(errno);
    if (written && std::fflush(file) != 0) {
        written = false;
        error = "cannot flush " + temporary + ": " + std::strerror(errno);
    }
    // fclose runs even after a failed write, to release the handle; testing written second keeps
    // the first error's text.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = "cannot close " + temporary + ": " + std::strerror(errno);
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = "cannot replace " + path + ": " + std::strerror(errno);
    }
    if (!written)
        std::remove(temporary.c_str());
    return written;
}

} // namespace classic
