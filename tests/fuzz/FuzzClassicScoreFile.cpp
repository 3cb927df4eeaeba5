// Loads arbitrary bytes as the classic program's score file. Whatever the bytes, the table that
// comes out holds printable names and scores in range, best first; a damaged file is copied aside
// byte for byte; and the table, written back, loads again unchanged as a sound file.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "classic/game/HighScoreFile.h"

namespace {

using classic::HighScoreFile;

// The score file lies in a private folder, made once per process.
const std::string& scorePath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vek-fuzz-XXXXXX").string();
        return std::string(mkdtemp(pattern.data())) + "/Vornak.hst";
    }();
    return path;
}

struct ScoreTable {
    std::string names[HighScoreFile::rows] = {"empty", "empty", "empty", "empty", "empty"};
    std::int32_t scores[HighScoreFile::rows] = {100000, 90000, 80000, 70000, 60000};
};

bool soundTable(const ScoreTable& table) {
    for (int row = 0; row < HighScoreFile::rows; ++row) {
        for (char c : table.names[row])
            if (c < 0x20 || c > 0x7E)
                return false;
        if (table.names[row].size() > HighScoreFile::nameBytes || table.scores[row] < 0 ||
            table.scores[row] > HighScoreFile::maxScore || (row > 0 && table.scores[row] > table.scores[row - 1]))
            return false;
    }
    return true;
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 16))
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string& path = scorePath();
    const std::string copy = path + HighScoreFile::damagedCopySuffix;
    std::filesystem::remove(copy);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    ScoreTable table;
    const HighScoreFile::LoadResult loaded = HighScoreFile::load(path, table.names, table.scores);
    if (loaded.outcome != HighScoreFile::Outcome::loaded && loaded.outcome != HighScoreFile::Outcome::repaired)
        __builtin_trap(); // a regular file in a writable folder is always read
    if (!soundTable(table))
        __builtin_trap();
    if (loaded.outcome == HighScoreFile::Outcome::repaired && contents(copy) != bytes)
        __builtin_trap();

    std::string error;
    if (!HighScoreFile::write(path, table.names, table.scores, error))
        __builtin_trap();
    ScoreTable again;
    if (HighScoreFile::load(path, again.names, again.scores).outcome != HighScoreFile::Outcome::loaded)
        __builtin_trap();
    for (int row = 0; row < HighScoreFile::rows; ++row)
        if (again.names[row] != table.names[row].substr(0, HighScoreFile::nameBytes - 1) ||
            again.scores[row] != table.scores[row])
            __builtin_trap();
    return 0;
}
