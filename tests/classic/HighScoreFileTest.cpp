/*
 * Checks how a table of five names and scores goes to disk and comes back, first through
 * HighScoreFile alone and then through runs of the game. The early tests fix the layout of 20
 * bytes a row and the stages at which a save can fail. The later ones hand load() sound, damaged
 * and unreadable files and compare the outcome, the table and what then lies in the folder. The
 * rule behind them is that a save or load that goes wrong must not cost the player the bytes that
 * were there.
 */
#include "classic/game/HighScoreFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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

// Leftovers of an earlier run are deleted first, since several tests count files or expect that no
// copy exists. Two tests must not share a name, or one would wipe the other's files.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = buildFolder() / "classic-score-tests" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Takes the bytes raw, with no skipping of white space. A file that cannot be opened gives an
// empty vector, just like an empty file, so a test for absence has to use fs::exists.
std::vector<unsigned char> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The stream is closed on return, so the bytes are on file before the
// code under test opens it.
void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Files left under a temporary name in the folder.
int temporaryFiles(const fs::path& folder) {
    // Only a name with ".tmp." inside it counts: "Vornak.hst.tmp.x" does, the plain
    // "Vornak.hst.tmp" does not. Subfolders are not searched.
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        count += entry.path().filename().string().find(".tmp.") != std::string::npos;
    return count;
}

// A disk that takes the first 30 bytes of a file and then is full, while it lives.
class FullDisk {
public:
    FullDisk() {
        // The count is static and would otherwise still stand at 30 from an earlier object, so
        // that not even the first bytes would go through.
        written_ = 0;
        HighScoreFile::writeBytes = [](int fd, const void* bytes, std::size_t count) -> ssize_t {
            if (written_ >= 30) {
                errno = ENOSPC;
                return -1;
            }
            // A request for 100 bytes is cut to 30 and reports 30, a short write and not an error.
            // Only the next call, for the remaining 70, fails with ENOSPC, so the writer has to
            // handle both.
            const std::size_t now = std::min<std::size_t>(count, 30 - written_);
            written_ += now;
            return ::write(fd, bytes, now);
        };
    }
    // The hook is shared by the whole process. Left in place, it would go on failing the saves of
    // later tests.
    ~FullDisk() { HighScoreFile::writeBytes = nullptr; }
    // A copy would clear the shared hook when it died, while the first object still counted on it.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    // Static so that the lambda can reach it without capturing anything. It also means that only
    // one FullDisk may live at a time.
    static inline std::size_t written_ = 0;
};

// Begins with the default rows, so a row that a call leaves alone can be told from one it filled.
struct Table {
    std::string names[5] = {"empty", "empty", "empty", "empty", "empty"};
    std::int32_t scores[5] = {100000, 90000, 80000, 70000, 60000};
};

TEST(ClassicScoreFile, RecordsOfNameAndLittleEndianScore) {
    const fs::path file = freshFolder("layout") / "Vornak.hst";
    Table t;
    t.names[0] = "ace";
    // Four different bytes, so a wrong byte order shows: 04 has to come first, at offset 16, and
    // 01 last, at offset 19.
    t.scores[0] = 0x01020304;
    t.names[1] = "a name much longer than fifteen";
    // As 32 bits this is FE FF FF FF in file order, so byte 99, the last of the file, is 0xFF.
    // Reading it back as -2 shows that the sign survives.
    t.scores[4] = -2;
    std::string error;
    ASSERT_TRUE(HighScoreFile::write(file.string(), t.names, t.scores, error)) << error;
    const std::vector<unsigned char> bytes = readBytes(file);
    ASSERT_EQ(bytes.size(), 100u);
    // The explicit length 4 takes the closing zero into the comparison; without it the string
    // would end after "ace".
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

// The return value of read() tells only whether there was a file to read, not whether it was
// complete: 26 bytes give true, a missing file false.
TEST(ClassicScoreFile, ShortOrDamagedFilesKeepWhatCannotBeRead) {
    const fs::path file = freshFolder("short") / "Vornak.hst";
    // Row 1 whole, with a name that fills all 16 bytes; row 2 only 6 bytes of its name.
    std::vector<unsigned char> bytes(16, 'x');
    // 0x2710 with its lowest byte first, which is 10000.
    for (unsigned char b : {0x10, 0x27, 0x00, 0x00})
        bytes.push_back(b);
    // The two z after the zero must not reach the name: it ends at the first zero, even in a row
    // that breaks off.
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

// Takes the three stages of a save in turn: making the temporary file, filling it and renaming it
// over the old one. Each has its own message, and none may leave a temporary file or harm what
// stood under the final name.
TEST(ClassicScoreFile, FailedSaveReportsAndLeavesThePreviousFile) {
    const fs::path folder = freshFolder("failed");
    Table t;
    std::string error;
    // The folder does not exist: the temporary file cannot be made.
    EXPECT_FALSE(HighScoreFile::write((folder / "gone" / "Vornak.hst").string(), t.names, t.scores, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;

    // A full disk: the first bytes go, the rest do not; the old file stays.
    const fs::path file = folder / "Vornak.hst";
    // A hundred equal bytes are as long as a real table but differ from any that t could give, so
    // even a partial overwrite would show.
    writeBytes(file, std::vector<unsigned char>(100, 'o'));
    {
        // The inner block ends the full disk before the rename case below, which needs its
        // temporary file written in full.
        FullDisk full;
        error.clear();
        EXPECT_FALSE(HighScoreFile::write(file.string(), t.names, t.scores, error));
    }
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    // The system's reason has to be in the message too, not just the stage that failed.
    EXPECT_NE(error.find(std::strerror(ENOSPC)), std::string::npos) << error;
    EXPECT_EQ(readBytes(file), std::vector<unsigned char>(100, 'o'));
    EXPECT_EQ(temporaryFiles(folder), 0);

    // The name is taken by a folder: the rename fails and the folder stays.
    const fs::path taken = folder / "taken.hst";
    // The inner folder lets the test see that the contents survived, not only the name.
    fs::create_directories(taken / "inside");
    error.clear();
    EXPECT_FALSE(HighScoreFile::write(taken.string(), t.names, t.scores, error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(taken / "inside"));
    EXPECT_EQ(temporaryFiles(folder), 0);
}

TEST(ClassicScoreFile, WritesNeitherThroughAPlantedLinkNorIntoAnotherFileAndKeepsTheMode) {
    const fs::path folder = freshFolder("planted");
    const fs::path file = folder / "Vornak.hst";
    const fs::path victim = folder / "victim";
    writeBytes(victim, {'k', 'e', 'e', 'p'});
    // A link planted under the name a fixed temporary file would have.
    fs::create_symlink(victim, file.string() + ".tmp");
    writeBytes(file, std::vector<unsigned char>(100, 'o'));
    // Mode 0600. The save puts a new file in the old one's place, so the mode does not carry over
    // by itself.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Table t;
    t.names[0] = "new";
    std::string error;
    ASSERT_TRUE(HighScoreFile::write(file.string(), t.names, t.scores, error)) << error;
    EXPECT_EQ(readBytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    // The link must neither be followed nor cleared away: the save has to pick a different name
    // for its temporary file.
    EXPECT_TRUE(fs::is_symlink(file.string() + ".tmp"));
    // symlink_status does not follow links, so a link standing in the file's place would fail here
    // even if it led to a regular file.
    ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
    EXPECT_EQ(readBytes(file).size(), 100u);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // The same for the copy a damaged file leaves beside it.
    fs::create_symlink(victim, file.string() + ".corrupt.tmp");
    writeBytes(file, {'d', 'a', 'm', 'a', 'g', 'e', 'd'});
    EXPECT_EQ(HighScoreFile::load(file.string(), t.names, t.scores).outcome, HighScoreFile::Outcome::repaired);
    EXPECT_EQ(readBytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p'}));
    // The seven bytes of "damaged", kept whole although the link occupies the neighbouring name.
    EXPECT_EQ(readBytes(file.string() + ".corrupt").size(), 7u);
}

// The table load() leaves, as "name score" rows.
std::vector<std::string> rowsOf(const Table& t) {
    std::vector<std::string> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back(t.names[i] + " " + std::to_string(t.scores[i]));
    return rows;
}

// Builds a row by hand and not through write(), so load() is tested against bytes that do not
// depend on the saving code. The name may have at most 15 bytes to keep its zero; one of more than
// 20 would run past the vector.
std::vector<unsigned char> scoreRecord(const std::string& name, std::int32_t score) {
    std::vector<unsigned char> bytes(20, 0);
    std::copy(name.begin(), name.end(), bytes.begin());
    // Lowest byte first: 500000 is 0x0007A120 and gives 20 A1 07 00. The cast to unsigned makes
    // the shift of a negative score well defined; -5 gives FB FF FF FF.
    for (int b = 0; b < 4; ++b)
        bytes[16 + b] = static_cast<unsigned char>(static_cast<std::uint32_t>(score) >> (8 * b));
    return bytes;
}

// Rows stay in the order given, unsorted and unchecked, so that a test can also build a table that
// load() must reject or put right.
std::vector<unsigned char> scoreRecords(std::initializer_list<std::pair<std::string, std::int32_t>> rows) {
    std::vector<unsigned char> bytes;
    for (const auto& [name, score] : rows) {
        const std::vector<unsigned char> one = scoreRecord(name, score);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    return bytes;
}

TEST(ClassicScoreFile, LoadKeepsADamagedFileAsideAndTakesOnlyItsSoundRows) {
    using Outcome = HighScoreFile::Outcome;
    const std::vector<std::string> defaults = {"empty 100000", "empty 90000", "empty 80000", "empty 70000",
                                               "empty 60000"};
    std::vector<unsigned char> noise(100);
    // A fixed seed gives the same noise on each run, so a failure can be repeated. The byte comes
    // from bits 16 to 23 because the lowest bits of such a generator repeat after a short period.
    std::uint32_t seed = 12345;
    for (unsigned char& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<unsigned char>(seed >> 16);
    }
    std::vector<unsigned char> truncated = scoreRecords({{"ace", 500000}, {"bob", 300000}});
    // Seven bytes of a third row, 47 in all. The broken row is dropped whole; its name "cat" must
    // not turn up with a made-up score.
    truncated.insert(truncated.end(), {'c', 'a', 't', 0, 0, 0, 0});
    std::vector<unsigned char> longer =
        scoreRecords({{"a", 500}, {"b", 400}, {"c", 300}, {"d", 200}, {"e", 100}});
    // Byte 101. All five rows are sound, yet the extra byte alone makes the file count as damaged.
    longer.push_back('!');
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        Outcome outcome;
        std::vector<std::string> table;
    };
    // In a repair the sound rows stay, the free places are filled with defaults from the highest
    // down, and the whole is sorted by falling score. With ann 65000 and zed 64000 left, three
    // places take 100000, 90000 and 80000; the default 70000 is not used although it beats both.
    // Equal scores keep their file order, so b comes before d. An empty name, a score of 0 and
    // equal neighbours are no damage.
    const Case cases[] = {
        {"sound", scoreRecords({{"ace", 500000}, {"bob", 500000}, {"c d", 80000}, {"", 70000}, {"zed", 0}}),
         Outcome::loaded, {"ace 500000", "bob 500000", "c d 80000", " 70000", "zed 0"}},
        {"random bytes", noise, Outcome::repaired, defaults},
        {"empty", {}, Outcome::repaired, defaults},
        {"truncated", truncated, Outcome::repaired,
         {"ace 500000", "bob 300000", "empty 100000", "empty 90000", "empty 80000"}},
        {"unprintable names and scores out of range",
         scoreRecords({{"a\x01", 90000}, {"neg", -5}, {"big", 1000000000}, {"ann", 65000}, {"zed", 64000}}),
         Outcome::repaired, {"empty 100000", "empty 90000", "empty 80000", "ann 65000", "zed 64000"}},
        {"out of order", scoreRecords({{"a", 1}, {"b", 5}, {"c", 3}, {"d", 5}, {"e", 2}}), Outcome::repaired,
         {"b 5", "d 5", "c 3", "e 2", "a 1"}},
        {"longer than a table", longer, Outcome::repaired, {"a 500", "b 400", "c 300", "d 200", "e 100"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The index within the array gives each case its own folder, so a copy kept by one case
        // cannot be found by the next. This works only while c is a reference into cases.
        const fs::path folder = freshFolder(std::string("load-") + std::to_string(&c - cases));
        const fs::path file = folder / "Vornak.hst";
        writeBytes(file, c.bytes);
        Table t;
        const HighScoreFile::LoadResult result = HighScoreFile::load(file.string(), t.names, t.scores);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(rowsOf(t), c.table);
        EXPECT_EQ(readBytes(file), c.bytes) << "the file itself is not touched";
        const fs::path copy = file.string() + HighScoreFile::damagedCopySuffix;
        // A repair has to leave an exact copy and name its path in the message; a sound file must
        // cause neither.
        if (c.outcome == Outcome::repaired) {
            EXPECT_EQ(readBytes(copy), c.bytes);
            EXPECT_NE(result.problem.find(copy.string()), std::string::npos) << result.problem;
        } else {
            EXPECT_FALSE(fs::exists(copy));
            EXPECT_EQ(result.problem, "");
        }
    }
}

// Outcome missing comes without a message, since a first run has no file yet. Anything else that
// stops the reading is unreadable and has to say why.
TEST(ClassicScoreFile, OnlyAMissingFileMeansTheDefaults) {
    using Outcome = HighScoreFile::Outcome;
    const fs::path folder = freshFolder("unreadable");
    Table t;
    HighScoreFile::LoadResult result = HighScoreFile::load((folder / "none.hst").string(), t.names, t.scores);
    EXPECT_EQ(result.outcome, Outcome::missing);
    EXPECT_EQ(result.problem, "");

    // A folder in the file's place.
    fs::create_directories(folder / "Vornak.hst" / "inside");
    result = HighScoreFile::load((folder / "Vornak.hst").string(), t.names, t.scores);
    EXPECT_EQ(result.outcome, Outcome::unreadable);
    EXPECT_NE(result.problem.find("it is a folder"), std::string::npos) << result.problem;

    // A damaged file whose copy cannot be made (a folder takes the copy's name) is not taken apart.
    const fs::path damaged = folder / "damaged.hst";
    writeBytes(damaged, {1, 2, 3});
    fs::create_directories(damaged.string() + HighScoreFile::damagedCopySuffix + "/inside");
    result = HighScoreFile::load(damaged.string(), t.names, t.scores);
    EXPECT_EQ(result.outcome, Outcome::unreadable);
    EXPECT_NE(result.problem.find("no copy of it could be kept"), std::string::npos) << result.problem;
    // The same t went through all three loads, so this shows that none of them left anything but
    // the defaults.
    EXPECT_EQ(rowsOf(t), rowsOf(Table{}));
}

TEST(ClassicScoreFile, AFileWithoutReadPermissionIsNotTakenForAMissingOne) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    const fs::path locked = freshFolder("locked") / "Vornak.hst";
    // The rows are sound and in order, so only the mode can be the reason for the outcome.
    writeBytes(locked, scoreRecords({{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}}));
    fs::permissions(locked, fs::perms::none);
    Table t;
    const HighScoreFile::LoadResult result = HighScoreFile::load(locked.string(), t.names, t.scores);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(result.outcome, HighScoreFile::Outcome::unreadable);
    EXPECT_NE(result.problem.find(std::strerror(EACCES)), std::string::npos) << result.problem;
    EXPECT_EQ(rowsOf(t), rowsOf(Table{}));
}

// Follows the table through the controller: startGame() loads it, and deleting the display's
// children ends the run.
class ScoreFileOfTheGame : public GameFixture {};

TEST_F(ScoreFileOfTheGame, OneRunWritesWhatTheNextReadsAndAFailedSaveIsLogged) {
    classic::GameController& first = startGame();
    // Higher than the top default of 100000, so it takes the first place, the others move down one
    // and 60000 drops out. That is why the last score below is 70000.
    first.insertHighScore("ace", 123456);
    display().children.deleteAll(); // the end of the run saves the table
    ASSERT_EQ(fs::file_size(scoreFile()), 100u);
    classic::GameController& second = startGame();
    EXPECT_EQ(second.highScoreNames[0], "ace");
    EXPECT_EQ(second.highScoreValues[0], 123456);
    EXPECT_EQ(second.highScoreValues[4], 70000);

    std::vector<std::string> lines;
    display().logSink = [&lines](const std::string& line) { lines.push_back(line); };
    // The folder does not exist, so the save fails when it tries to make its temporary file.
    second.scorePath = (scoreFolder / "gone" / "Vornak.hst").string();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(second.saveHighScores());
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The sink holds a reference to the local vector, which is gone before the fixture is torn
    // down; a line logged then would write into a dead object.
    display().logSink = nullptr;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Cannot save the high scores"), std::string::npos) << lines[0];
    // The player hears of it: a line on standard error at once, and a notice for the run's end.
    EXPECT_EQ(said, "vornak: " + lines[0] + "\n");
    EXPECT_EQ(classic::RunNotices::text(), lines[0]);
    // A later save that succeeds takes the notice back.
    second.scorePath = scoreFile().string();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(second.saveHighScores());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(classic::RunNotices::text(), "");
}

TEST_F(ScoreFileOfTheGame, AFolderInTheFilesPlaceIsReportedAndNeverWrittenOver) {
    fs::create_directories(scoreFile() / "inside");
    ::testing::internal::CaptureStderr();
    classic::GameController& game = startGame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(game.highScoreNames[0], "empty");
    EXPECT_NE(said.find("it is a folder"), std::string::npos) << said;
    EXPECT_NE(classic::RunNotices::text().find("it is a folder"), std::string::npos);
    // Gives the game something worth saving, so the refusal below is not just a case of nothing to
    // do.
    game.insertHighScore("ace", 123456);
    EXPECT_FALSE(game.saveHighScores());
    display().children.deleteAll(); // the end of the run
    EXPECT_TRUE(fs::is_directory(scoreFile() / "inside"));
    // The folder itself is the one entry: neither a temporary file nor a copy was put beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(scoreFolder), fs::directory_iterator()), 1);
}

TEST_F(ScoreFileOfTheGame, AFileWithoutReadPermissionKeepsItsBytesAndItsMode) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission";
    const std::vector<unsigned char> bytes = scoreRecords({{"a", 5}, {"b", 4}, {"c", 3}, {"d", 2}, {"e", 1}});
    writeBytes(scoreFile(), bytes);
    // Write permission alone: a save could go through here, so the bytes survive only if the game
    // declines to save over a table it could not read.
    fs::permissions(scoreFile(), fs::perms::owner_write);
    classic::GameController& next = startGame();
    next.insertHighScore("ace", 123456);
    display().children.deleteAll();
    // Has to come before the next line, which changes the mode so that the test can read the
    // bytes.
    EXPECT_EQ(fs::status(scoreFile()).permissions() & fs::perms::all, fs::perms::owner_write);
    fs::permissions(scoreFile(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readBytes(scoreFile()), bytes);
}

TEST_F(ScoreFileOfTheGame, ADamagedFileIsKeptAsideAndASoundTableTakesItsPlace) {
    std::vector<unsigned char> bytes = scoreRecords({{"ace", 500000}, {"bob", 300000}});
    // Two whole rows are 40 bytes; the 17 added ones make a full 16-byte name and the first byte
    // of a score.
    bytes.resize(57, 0xEE);
    writeBytes(scoreFile(), bytes);
    classic::GameController& game = startGame();
    EXPECT_EQ(game.highScoreNames[1], "bob");
    EXPECT_EQ(game.highScoreValues[2], 100000);
    display().children.deleteAll();
    EXPECT_EQ(readBytes(scoreFile().string() + ".corrupt"), bytes);
    Table back;
    // Outcome loaded, not repaired, proves that the saved table is sound by load()'s own rules.
    EXPECT_EQ(HighScoreFile::load(scoreFile().string(), back.names, back.scores).outcome,
              HighScoreFile::Outcome::loaded);
    EXPECT_EQ(back.names[0], "ace");
    // Two kept rows and the defaults 100000, 90000 and 80000 fill the five places.
    EXPECT_EQ(back.scores[4], 80000);
}

} // namespace
