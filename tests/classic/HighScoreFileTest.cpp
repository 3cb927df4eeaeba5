#include "classic/HighScoreFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/classic/GameFixture.h"
#include "tests/classic/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;
using classic::HighScoreFile;

fs::path freshFolder(const std::string& name) {
    const fs::path folder = buildFolder() / "classic-score-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Table {
    std::string names[5] = {"empty", "empty", "empty", "empty", "empty"};
    std::int32_t scores[5] = {100000, 90000, 80000, 70000, 60000};
};

TEST(ClassicScoreFile, RecordsOfNameAndLittleEndianScore) {
    const fs::path file = freshFolder("layout") / "Vornak.hst";
    Table t;
    t.names[0] = "ace";
    t.scores[0] = 0x01020304;
    t.names[1] = "a name much longer than fifteen";
    t.scores[4] = -2;
    std::string error;
    ASSERT_TRUE(HighScoreFile::write(file.string(), t.names, t.scores, error)) << error;
    const std::vector<unsigned char> bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), std::string("ace\0", 4));
    EXPECT_EQ(bytes[15], 0);
    EXPECT_EQ(bytes[16], 0x04);
    EXPECT_EQ(bytes[19], 0x01);
    EXPECT_EQ(bytes[20 + 15], 0); // a long name keeps 15 bytes and its zero
    EXPECT_EQ(bytes[99], 0xFF);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

    Table back;
    ASSERT_TRUE(HighScoreFile::read(file.string(), back.names, back.scores));
    EXPECT_EQ(back.names[0], "ace");
    EXPECT_EQ(back.names[1], "a name much lon");
    EXPECT_EQ(back.scores[0], 0x01020304);
    EXPECT_EQ(back.scores[4], -2);
}

TEST(ClassicScoreFile, ShortOrDamagedFilesKeepWhatCannotBeRead) {
    const fs::path file = freshFolder("short") / "Vornak.hst";
    // Row 1 whole, with a name that fills all 16 bytes; row 2 only 6 bytes of its name.
    std::vector<unsigned char> bytes(16, 'x');
    for (unsigned char b : {0x10, 0x27, 0x00, 0x00})
        bytes.push_back(b);
    for (unsigned char b : {'b', 'o', 'b', '\0', 'z', 'z'})
        bytes.push_back(b);
    writeBytes(file, bytes);
    Table t;
    ASSERT_TRUE(HighScoreFile::read(file.string(), t.names, t.scores));
    EXPECT_EQ(t.names[0], std::string(16, 'x')); // no zero: all 16 bytes
    EXPECT_EQ(t.scores[0], 10000);
    EXPECT_EQ(t.names[1], "bob");
    EXPECT_EQ(t.scores[1], 90000); // nothing of it left: the default stays
    EXPECT_EQ(t.names[2], "empty");
    EXPECT_EQ(t.scores[4], 60000);

    Table missing;
    EXPECT_FALSE(HighScoreFile::read((file.parent_path() / "none.hst").string(), missing.names, missing.scores));
    EXPECT_EQ(missing.names[0], "empty");
}

TEST(ClassicScoreFile, FailedSaveReportsAndLeavesThePreviousFile) {
    const fs::path folder = freshFolder("failed");
    Table t;
    std::string error;
    // The folder does not exist: the temporary file cannot be made.
    EXPECT_FALSE(HighScoreFile::write((folder / "gone" / "Vornak.hst").string(), t.names, t.scores, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    // A full disk: the buffered write succeeds and the flush fails; the old file stays.
    const fs::path file = folder / "Vornak.hst";
    writeBytes(file, std::vector<unsigned char>(100, 'o'));
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", file.string() + ".tmp");
        error.clear();
        EXPECT_FALSE(HighScoreFile::write(file.string(), t.names, t.scores, error));
        EXPECT_NE(error.find("cannot flush"), std::string::npos) << error;
        EXPECT_EQ(readBytes(file), std::vector<unsigned char>(100, 'o'));
        EXPECT_FALSE(fs::exists(fs::symlink_status(file.string() + ".tmp")));
    }

    // The name is taken by a folder: the rename fails and the folder stays.
    const fs::path taken = folder / "taken.hst";
    fs::create_directories(taken / "inside");
    error.clear();
    EXPECT_FALSE(HighScoreFile::write(taken.string(), t.names, t.scores, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    EXPECT_FALSE(fs::exists(taken.string() + ".tmp"));
}

class ScoreFileOfTheGame : public GameFixture {};

TEST_F(ScoreFileOfTheGame, OneRunWritesWhatTheNextReadsAndAFailedSaveIsLogged) {
    classic::GameController& first = startGame();
    first.insertHighScore("ace", 123456);
    display().children.deleteAll(); // the end of the run saves the table
    ASSERT_EQ(fs::file_size(scoreFile()), 100u);
    classic::GameController& second = startGame();
    EXPECT_EQ(second.highScoreNames[0], "ace");
    EXPECT_EQ(second.highScoreValues[0], 123456);
    EXPECT_EQ(second.highScoreValues[4], 70000);

    std::vector<std::string> lines;
    display().logSink = [&lines](const std::string& line) { lines.push_back(line); };
    second.scorePath = (scoreFolder / "gone" / "Vornak.hst").string();
    EXPECT_FALSE(second.saveHighScores());
    display().logSink = nullptr;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot save the high scores"), std::string::npos) << lines[0];
}

} // namespace
