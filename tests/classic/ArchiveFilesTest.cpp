/*
 * Round-trips archives through ArchivePacker and VekFileManager and checks both against the raw
 * layout: a little-endian 32-bit count, 88-byte records with an 80-byte name, an offset and a
 * size, then the file data. The fixture gives each test its own temporary folder and a manager
 * whose error callback stores its arguments in the fixture. Until an archive is opened the manager
 * looks names up on disk, afterwards in the archive's directory alone. The last test repacks the
 * generated archive and compares the result with the original bytes.
 */
#include <gtest/gtest.h>

#include "tests/classic/ProgramFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "classic/engine/ArchiveEntry.h"
#include "classic/engine/ArchivePacker.h"
#include "classic/engine/VekFileManager.h"

namespace fs = std::filesystem;
using classic::ArchiveEntry;
using classic::ArchivePacker;
using classic::VekFileManager;

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

std::string readAll(std::istream& in) {
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Overwrites four bytes in place, lowest byte first, so v must already reach at + 4. The cast to
// unsigned lets negative values shift as plain bits: -5 is stored as FB FF FF FF.
void putI32(std::vector<uint8_t>& v, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = uint8_t(uint32_t(value) >> (8 * i));
}

// Holds the arguments of the latest fatal report. The callback that fills it returns normally, so
// the runtime_error the tests expect is thrown by the manager after reporting.
struct Fatal {
    std::string where, text;
    int code = 0;
};

class ArchiveFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps tests running at the same time apart. The folder is
        // still emptied first, since an earlier run may have had the same id.
        dir = fs::temp_directory_path() /
              ("classic-archive-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The callback captures the fixture's pointer, so a manager must not outlive the test. Here
    // each one is a local of a test body.
    VekFileManager manager() {
        return VekFileManager([this](const std::string& w, const std::string& t, int c) { last = {w, t, c}; });
    }
    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    Fatal last;
};

TEST_F(ArchiveFilesTest, PackedArchiveIsReadBackEntryByEntry) {
    ArchivePacker packer;
    packer.add("gfx/fighter_0.bmp", bytesOf("BMfighter"));
    packer.add("sfx/chomp.wav", bytesOf("RIFFchomp"));
    packer.add("gfx/fighter_0.bmp", bytesOf("second copy"));
    packer.add("empty", {});
    packer.write(path("Vornak.dat"));

    VekFileManager files = manager();
    EXPECT_EQ(files.archiveOpen, 0);
    files.open(path("Vornak.dat"));
    ASSERT_EQ(files.archiveOpen, 1);
    EXPECT_EQ(files.archivePath, path("Vornak.dat"));
    ASSERT_EQ(files.entries.size(), 4u);
    // Four adds give four records, the repeated name and the empty file included, so data starts
    // at 4 + 352 = 356. The first file has 9 bytes, which puts the second at 365.
    EXPECT_EQ(files.entries[0].offset, 4 + 4 * 88);
    EXPECT_EQ(files.entries[1].offset, 4 + 4 * 88 + 9);

    int size = -1;
    auto stream = files.openFile("sfx/chomp.wav", &size);
    EXPECT_EQ(size, 9);  // the entry's size, not what remains of the archive
    EXPECT_EQ(readAll(*stream), "RIFFchomp");  // and the stream ends with the entry
    EXPECT_EQ(readAll(*files.openFile("gfx/fighter_0.bmp")), "BMfighter");  // first equal name wins
    EXPECT_EQ(readAll(*files.openFile("empty", &size)), "");
    EXPECT_EQ(size, 0);
}

TEST_F(ArchiveFilesTest, NamesCompareByteForByteAndDiskIsIgnoredOnceOpen) {
    ArchivePacker packer;
    packer.add("gfx/heart.bmp", bytesOf("heart"));
    packer.write(path("a.dat"));
    writeFile(dir / "loose.bmp", bytesOf("loose"));

    VekFileManager files = manager();
    // With no archive open this path is found on disk; after open() it is not, so the archive
    // replaces the disk instead of being searched before it.
    EXPECT_TRUE(files.fileExists(path("loose.bmp")));
    files.open(path("a.dat"));
    EXPECT_TRUE(files.fileExists("gfx/heart.bmp"));
    for (const char* name : {"gfx/Heart.bmp", "GFX/HEART.BMP", "gfx\\heart.bmp", "gfx/heart.bm", "gfx/heart.bmp "})
        EXPECT_FALSE(files.fileExists(name)) << name;
    EXPECT_FALSE(files.fileExists(path("loose.bmp")));

    EXPECT_THROW(files.openFile(path("loose.bmp")), std::runtime_error);
    EXPECT_EQ(last.where, "VekDX::checkFile()");
    EXPECT_EQ(last.text, "Cannot open file " + path("loose.bmp"));
    EXPECT_EQ(last.code, -1);
}

TEST_F(ArchiveFilesTest, EmptyArchiveOpensAndEveryLookupIsFatal) {
    // Four zero bytes are a complete archive with a count of 0. archiveOpen still becomes 1, so an
    // empty entries list does not mean disk mode.
    writeFile(dir / "empty.dat", {0, 0, 0, 0});
    VekFileManager files = manager();
    files.open(path("empty.dat"));
    EXPECT_EQ(files.archiveOpen, 1);
    EXPECT_TRUE(files.entries.empty());
    EXPECT_THROW(files.checkFile("gfx/fighter_0.bmp"), std::runtime_error);
    EXPECT_EQ(last.text, "Cannot open file gfx/fighter_0.bmp");
}

TEST_F(ArchiveFilesTest, MissingArchiveIsFatalWithItsName) {
    VekFileManager files = manager();
    EXPECT_THROW(files.open(path("Vornak.dat")), std::runtime_error);
    EXPECT_EQ(last.where, "VekDX::checkFile()");
    EXPECT_EQ(last.text, "Cannot open file " + path("Vornak.dat"));
    EXPECT_EQ(files.archiveOpen, 0);
}

TEST_F(ArchiveFilesTest, ReopeningReplacesTheDirectoryAndZeroReturnsToDisk) {
    ArchivePacker one, two;
    one.add("one", bytesOf("1"));
    two.add("two", bytesOf("22"));
    one.write(path("one.dat"));
    two.write(path("two.dat"));
    VekFileManager files = manager();
    files.open(path("one.dat"));
    files.open(path("two.dat"));
    EXPECT_FALSE(files.fileExists("one"));
    EXPECT_TRUE(files.fileExists("two"));
    // The name "0" leaves archive mode instead of naming a file: flag, path and entries are reset
    // and disk paths resolve again.
    files.open("0");
    EXPECT_EQ(files.archiveOpen, 0);
    EXPECT_TRUE(files.archivePath.empty());
    EXPECT_TRUE(files.entries.empty());
    EXPECT_TRUE(files.fileExists(path("one.dat")));
}

TEST_F(ArchiveFilesTest, CorruptDirectoriesAreRefusedAndLeaveDiskMode) {
    ArchivePacker packer;
    packer.add("a", bytesOf("abc"));
    packer.add("b", bytesOf("defg"));
    // The two files add 3 + 4 bytes to the 180, so the valid archive is 187 bytes long.
    const std::vector<uint8_t> good = packer.build();  // records at 4 and 92; data at 180

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"shorter than the count", {1, 0}});
    auto withCount = good;
    putI32(withCount, 0, 3);
    cases.push_back({"count past the end", withCount});
    putI32(withCount, 0, -1);
    cases.push_back({"negative count", withCount});
    // 100 bytes cover the count and the first record, which ends at 92, but only 8 bytes of the
    // second.
    cases.push_back({"directory cut off", std::vector<uint8_t>(good.begin(), good.begin() + 100)});
    auto badOffset = good;
    // The second record's offset field is at 172. With offset 184 and size 4 the data would end at
    // 188, one byte past the archive.
    putI32(badOffset, 4 + 88 + 80, int32_t(good.size()) - 3);
    cases.push_back({"data past the end", badOffset});
    auto negOffset = good;
    putI32(negOffset, 4 + 80, -5);
    cases.push_back({"negative offset", negOffset});
    auto negSize = good;
    putI32(negSize, 4 + 84, -1);
    cases.push_back({"negative size", negSize});
    auto huge = good;
    // Offset 180 plus INT32_MAX does not fit in a signed 32-bit integer; a bounds check adding
    // them in that type could wrap negative and accept the entry.
    putI32(huge, 4 + 84, INT32_MAX);
    cases.push_back({"size overflowing", huge});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dir / "bad.dat", c.bytes);
        VekFileManager files = manager();
        // Clears the previous case's report, which could otherwise satisfy the checks below if
        // open() threw without reporting.
        last = {};
        EXPECT_THROW(files.open(path("bad.dat")), std::runtime_error);
        EXPECT_EQ(last.where, "VekFileManager::open()");
        EXPECT_NE(last.text.find(path("bad.dat")), std::string::npos) << last.text;
        EXPECT_EQ(files.archiveOpen, 0);
        EXPECT_TRUE(files.entries.empty());
    }
}

TEST_F(ArchiveFilesTest, NameWithoutNulIsTakenAsItsEightyBytes) {
    // Filling with 'n' leaves no NUL in the name field. A reader that looked only for a terminator
    // would run on into the offset, whose first byte is 7, and return 81 characters.
    std::vector<uint8_t> record(ArchiveEntry::recordBytes, 'n');
    putI32(record, 80, 7);
    putI32(record, 84, 9);
    ArchiveEntry entry = ArchiveEntry::read(record.data());
    EXPECT_EQ(entry.name, std::string(80, 'n'));
    EXPECT_EQ(entry.offset, 7);
    EXPECT_EQ(entry.size, 9);
}

TEST_F(ArchiveFilesTest, PackerRefusesNamesThatDoNotFitTheField) {
    ArchivePacker packer;
    // 79 characters plus a terminator fill the field, so 80 are refused here although
    // ArchiveEntry::read accepts an unterminated name.
    EXPECT_NO_THROW(packer.add(std::string(79, 'x'), {}));
    EXPECT_THROW(packer.add(std::string(80, 'x'), {}), std::invalid_argument);
    EXPECT_THROW(packer.add("", {}), std::invalid_argument);
    EXPECT_THROW(packer.add(std::string("a\0b", 3), {}), std::invalid_argument);
}

TEST_F(ArchiveFilesTest, DiskModeGivesWholeFilesAndMatchesWildcards) {
    writeFile(dir / "score.hst", bytesOf("0123456789"));
    VekFileManager files = manager();
    int size = 0;
    auto stream = files.openFile(path("score.hst"), &size);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(readAll(*stream), "0123456789");

    EXPECT_TRUE(VekFileManager::diskFileExists(path("*")));
    EXPECT_TRUE(VekFileManager::diskFileExists(path("*.hst")));
    EXPECT_TRUE(VekFileManager::diskFileExists(path("score.?st")));
    EXPECT_FALSE(VekFileManager::diskFileExists(path("*.wav")));
    EXPECT_FALSE(VekFileManager::diskFileExists(path("missing.hst")));
    EXPECT_FALSE(VekFileManager::diskFileExists(""));
    EXPECT_THROW(files.openFile(path("missing.hst")), std::runtime_error);
}

TEST(ArchiveGeneratedTest, GeneratedArchiveHoldsEveryClassicFile) {
    const fs::path archive = generatedArchive();
    if (archive.empty())
        GTEST_SKIP() << "no generated Vornak.dat (run a full build)";

    VekFileManager files;
    files.open(archive.string());
    ASSERT_GE(files.entries.size(), 1032u);
    EXPECT_LE(files.entries.size(), 1033u);
    for (const char* name : {"gfx/halvorn.uan", "gfx/fighter_0.bmp", "gfx/salmonsky.bmp", "gfx/vn2.bmp",
                             "sfx/2001.wav", "sfx/harley1.wav"})
        EXPECT_TRUE(files.fileExists(name)) << name;

    ArchivePacker repacked;
    for (const ArchiveEntry& entry : files.entries) {
        SCOPED_TRACE(entry.name);
        int size = -1;
        auto stream = files.openFile(entry.name, &size);
        std::string bytes = readAll(*stream);
        ASSERT_EQ(int(bytes.size()), size);
        // Requires names of at least four characters; a shorter one would make substr throw
        // out_of_range.
        std::string ext = entry.name.substr(entry.name.size() - 4);
        if (ext == ".bmp") {
            EXPECT_EQ(bytes.substr(0, 2), "BM");
        } else if (ext == ".wav") {
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        }
        // Adding in directory order is what allows the byte comparison at the end, since the
        // packer places data in the order of the add calls.
        repacked.add(entry.name, bytesOf(bytes));
    }
    // Our packer lays the same files out byte for byte as the generator did.
    std::ifstream in(archive, std::ios::binary);
    std::vector<uint8_t> original{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(repacked.build() == original);
}

}  // namespace
