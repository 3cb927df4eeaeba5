#include "classic/game/HighScoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

#include "host/win32/Win32Folders.h"

namespace classic {

namespace {

using ScoreFileFill = std::function<bool(int fd, std::string& error)>;

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::int32_t scoreAt(const unsigned char* bytes) {
    return static_cast<std::int32_t>(std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                     std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24);
}

// The fields the bytes hold, as far as they reach: a name runs to its first zero byte, or through
// all of its bytes when there is none; a field of which nothing is left, and a score not there
// whole, keep their values.
void decodeScoreRows(const std::vector<unsigned char>& bytes, std::string (&names)[HighScoreFile::rows],
                     std::int32_t (&scores)[HighScoreFile::rows]) {
    for (int row = 0; row < HighScoreFile::rows; ++row) {
        const std::size_t start = static_cast<std::size_t>(row) * HighScoreFile::recordBytes;
        if (start >= bytes.size())
            break;
        const std::size_t nameEnd = std::min(bytes.size(), start + HighScoreFile::nameBytes);
        std::string name;
        for (std::size_t i = start; i < nameEnd && bytes[i] != 0; ++i)
            name.push_back(static_cast<char>(bytes[i]));
        names[row] = name;
        const std::size_t scoreStart = start + HighScoreFile::nameBytes;
        if (scoreStart + 4 > bytes.size())
            break;
        scores[row] = scoreAt(bytes.data() + scoreStart);
    }
}

} // namespace

bool HighScoreFile::read(const std::string& path, std::string (&names)[rows], std::int32_t (&scores)[rows]) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char chunk[fileBytes];
    in.read(chunk, fileBytes);
    decodeScoreRows(std::vector<unsigned char>(chunk, chunk + in.gcount()), names, scores);
    return true;
}

namespace {

std::vector<unsigned char> encode(const std::string (&names)[HighScoreFile::rows],
                                  const std::int32_t (&scores)[HighScoreFile::rows]) {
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

bool writeAllBytes(int fd, const unsigned char* bytes, std::size_t count, const std::string& path,
                   std::string& error) {
    const HighScoreFile::ByteWriter writer = HighScoreFile::writeBytes != nullptr ? HighScoreFile::writeBytes : ::write;
    while (count > 0) {
        const ssize_t done = writer(fd, bytes, count);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0) {
            if (done == 0)
                errno = EIO;
            error = systemError("cannot write " + path);
            return false;
        }
        bytes += done;
        count -= static_cast<std::size_t>(done);
    }
    return true;
}

// The permissions a new file at `path` gets: those of the file it replaces, or what creating it
// afresh would give.
mode_t permissionsFor(const std::string& path) {
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 0777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the new content of `path` in a temporary file of a fresh name beside it and renames that
// over `path` once it is whole. The temporary file is created exclusively (mkstemp), so a link or
// a file someone left under a fixed name is never written through.
bool replaceScoreFile(const std::string& path, const ScoreFileFill& fill, std::string& error) {
    std::string temporary = path + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = systemError("cannot create a temporary file beside " + path);
        return false;
    }
    bool written = ::fchmod(fd, permissionsFor(path)) == 0;
    if (!written)
        error = systemError("cannot set the permissions of " + temporary);
    if (written)
        written = fill(fd, error);
    // On the disk before the new name points at it: a power loss leaves the old table or the new one.
    if (written && ::fsync(fd) != 0) {
        written = false;
        error = systemError("cannot write " + temporary + " to the disk");
    }
    if (::close(fd) != 0 && written) {
        written = false;
        error = systemError("cannot close " + temporary);
    }
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) {
        written = false;
        error = systemError("cannot replace " + path);
    }
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself is kept only once the folder is on the disk; a failure there changes
    // nothing the player can act on, so it is not reported.
    host::SyncParentFolder(path);
    return true;
}

enum class ScoreFileRead { read, missing, failed };

// Opens the file and reads its first bytes, a byte more than a sound file holds so that a longer
// one shows. Only a name that does not exist counts as missing.
ScoreFileRead openScoreFile(const std::string& path, int& fd, std::vector<unsigned char>& bytes, std::string& problem) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return ScoreFileRead::missing;
        problem = systemError("cannot open " + path);
        return ScoreFileRead::failed;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        problem = systemError("cannot read " + path);
        return ScoreFileRead::failed;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "cannot read " + path + ": " + (S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a file");
        return ScoreFileRead::failed;
    }
    bytes.resize(HighScoreFile::fileBytes + 1);
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            problem = systemError("cannot read " + path);
            return ScoreFileRead::failed;
        }
        if (got == 0)
            break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return ScoreFileRead::read;
}

// Copies the whole of the open file `fd` into its new place.
bool copyScoreFile(int fd, const std::string& path, std::string& error) {
    return replaceScoreFile(
        path,
        [fd, &path](int out, std::string& failure) {
            if (::lseek(fd, 0, SEEK_SET) != 0) {
                failure = systemError("cannot read back the damaged file for " + path);
                return false;
            }
            unsigned char chunk[1 << 14];
            for (;;) {
                const ssize_t got = ::read(fd, chunk, sizeof chunk);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got < 0) {
                    failure = systemError("cannot read back the damaged file for " + path);
                    return false;
                }
                if (got == 0)
                    return true;
                if (!writeAllBytes(out, chunk, static_cast<std::size_t>(got), path, failure))
                    return false;
            }
        },
        error);
}

bool printableName(const std::string& name) {
    return std::all_of(name.begin(), name.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
}

struct ScoreRow {
    std::string name;
    std::int32_t score;
};

// The sound records of the bytes, in file order, and whether the file as a whole is sound.
bool soundRows(const std::vector<unsigned char>& bytes, std::vector<ScoreRow>& sound) {
    std::string names[HighScoreFile::rows];
    std::int32_t scores[HighScoreFile::rows] = {};
    decodeScoreRows(bytes, names, scores);
    bool whole = bytes.size() == static_cast<std::size_t>(HighScoreFile::fileBytes);
    for (int row = 0; row < HighScoreFile::rows; ++row) {
        const bool complete = static_cast<std::size_t>(row + 1) * HighScoreFile::recordBytes <= bytes.size();
        if (!complete || !printableName(names[row]) || scores[row] < 0 || scores[row] > HighScoreFile::maxScore) {
            whole = false;
            continue;
        }
        if (!sound.empty() && scores[row] > sound.back().score)
            whole = false; // out of order
        sound.push_back({names[row], scores[row]});
    }
    return whole;
}

} // namespace

HighScoreFile::LoadResult HighScoreFile::load(const std::string& path, std::string (&names)[rows],
                                              std::int32_t (&scores)[rows]) {
    int fd = -1;
    std::vector<unsigned char> bytes;
    std::string problem;
    const ScoreFileRead opened = openScoreFile(path, fd, bytes, problem);
    if (opened != ScoreFileRead::read) {
        if (fd >= 0)
            ::close(fd);
        if (opened == ScoreFileRead::missing)
            return {Outcome::missing, ""};
        return {Outcome::unreadable, problem + "; it is left as it is and this run's scores are not saved"};
    }
    std::vector<ScoreRow> sound;
    if (soundRows(bytes, sound)) {
        ::close(fd);
        for (int row = 0; row < rows; ++row) {
            names[row] = sound[static_cast<std::size_t>(row)].name;
            scores[row] = sound[static_cast<std::size_t>(row)].score;
        }
        return {Outcome::loaded, ""};
    }
    // Nothing of a damaged file is dropped before a copy of it is safe.
    const std::string copy = path + damagedCopySuffix;
    std::string error;
    const bool copied = copyScoreFile(fd, copy, error);
    ::close(fd);
    if (!copied)
        return {Outcome::unreadable, path + " is damaged and no copy of it could be kept (" + error +
                                         "); it is left as it is and this run's scores are not saved"};
    // Every sound row stays; the best rows the table had fill the places left; then all go best
    // first, a row of the file before an equal one of the table.
    const std::size_t kept = sound.size();
    for (std::size_t row = 0; sound.size() < static_cast<std::size_t>(rows); ++row)
        sound.push_back({names[row], scores[row]});
    std::stable_sort(sound.begin(), sound.end(), [](const ScoreRow& a, const ScoreRow& b) { return a.score > b.score; });
    for (int row = 0; row < rows; ++row) {
        names[row] = sound[static_cast<std::size_t>(row)].name;
        scores[row] = sound[static_cast<std::size_t>(row)].score;
    }
    return {Outcome::repaired, path + " was damaged: a copy of it is kept in " + copy + ", and " +
                                   std::to_string(kept) + " of its " + std::to_string(rows) + " rows were sound"};
}

bool HighScoreFile::write(const std::string& path, const std::string (&names)[rows],
                          const std::int32_t (&scores)[rows], std::string& error) {
    const std::vector<unsigned char> bytes = encode(names, scores);
    return replaceScoreFile(
        path, [&bytes, &path](int fd, std::string& failure) {
            return writeAllBytes(fd, bytes.data(), bytes.size(), path, failure);
        },
        error);
}

} // namespace classic
