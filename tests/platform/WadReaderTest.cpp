// Reading archives: the entry tables, archive mode against disk mode, the
// override folder, and every failure of a damaged or missing archive.

#include "PlatformFixture.h"

#include <zlib.h>

#include "engine/core/MemoryIniFile.h"
#include "engine/platform/WadEntryFile.h"

using namespace platformtest;
using ::testing::HasSubstr;

namespace {

std::string readAll(VFileBase& file, std::uint32_t size) {
    std::string text(size, '\0');
    file.read(text.data(), size, true);
    return text;
}

Bytes zlibStream(const std::string& text) {
    uLongf length = compressBound(text.size());
    Bytes out(length);
    compress(out.data(), &length, reinterpret_cast<const Bytef*>(text.data()), text.size());
    out.resize(length);
    return out;
}

class WadReaderTest : public PlatformFixture {
protected:
    // Writes VN1.dat.222x with the entries and opens it.
    void loadArchive(const std::vector<RawEntry>& entries) {
        writeFile("VN1.dat.222x", buildWad(entries));
        files().loadWad(U"VN1.dat");
    }
};

TEST_F(WadReaderTest, ArchiveNameCarriesTheThreeScaleFactors) {
    vek->hq2x_generic = 1;
    vek->hq2x_ui = 1;
    vek->hq2x_font = 2;
    writeFile("d/VN1.dat.112x", buildWad({}));
    files().loadWad(U"d/VN1.dat");
    EXPECT_EQ(files().currentWadName, U"d/VN1.dat.112x");
    EXPECT_TRUE(files().hasWadEntry(U"d/VN1.dat.112x"));
}

TEST_F(WadReaderTest, RawEntryIsAFileOfItsOwnBounds) {
    loadArchive({entry(U"gfx/a.txt", "hello"), entry(U"gfx/b.txt", "neighbour")});
    std::uint32_t size = 0;
    auto file = files().open(U"gfx/a.txt", true, &size);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(file->fileSize, 5);
    EXPECT_EQ(readAll(*file, 5), "hello");
    char more = 0;
    EXPECT_EQ(file->read(&more, 1, false), 0u); // the neighbour stays out of reach
    EXPECT_THROW(file->read(&more, 1, true), std::runtime_error);
    EXPECT_THROW(file->seek(6), std::runtime_error);
    EXPECT_THROW(file->write("x", 1), std::runtime_error);
    file->seek(1);
    EXPECT_EQ(readAll(*file, 4), "ello");
}

TEST_F(WadReaderTest, CompressedEntryInflatesIntoMemory) {
    const std::string text(300, 'q');
    RawEntry compressed;
    compressed.hash = hashOf(U"big.txt");
    compressed.data = zlibStream(text);
    compressed.size = 300;
    compressed.sizeGiven = true;
    loadArchive({compressed});
    std::uint32_t size = 0;
    auto file = files().open(U"big.txt", false, &size);
    EXPECT_EQ(size, 300u);
    EXPECT_EQ(file->fileSize, 300);
    EXPECT_EQ(readAll(*file, 300), text);
}

TEST_F(WadReaderTest, CompressedEntryThatDoesNotInflateIsAnAssertion) {
    RawEntry broken;
    broken.hash = hashOf(U"bad.txt");
    broken.data = zlibStream("short text");
    broken.size = 11; // one more than the stream holds
    broken.sizeGiven = true;
    RawEntry garbage = entry(U"garbage.txt", "not a zlib stream");
    garbage.size = 40;
    garbage.sizeGiven = true;
    loadArchive({broken, garbage});
    EXPECT_THAT(fatalText([&] { files().open(U"bad.txt", false, nullptr); }), HasSubstr("Assertion failed."));
    EXPECT_THAT(fatalText([&] { files().open(U"garbage.txt", false, nullptr); }), HasSubstr("Assertion failed."));
}

TEST_F(WadReaderTest, LoadingTheSameArchiveTwiceOpensItOnce) {
    loadArchive({entry(U"a", "1")});
    files().loadWad(U"VN1.dat");
    EXPECT_EQ(files().archiveList.childCount, 1);
    EXPECT_EQ(files().entries.size(), 2u); // the entry and the archive's own name
    deleteFileManager();
    EXPECT_EQ(logCount("1 opened WAD files."), 1);
}

TEST_F(WadReaderTest, DuplicateNamesAreRefused) {
    const std::string duplicate = "Map already contains key (insert).";
    auto loadError = [&](const std::vector<RawEntry>& entries) {
        newFileManager(FileManager::kModeArchive);
        writeFile("VN1.dat.222x", buildWad(entries));
        try {
            files().loadWad(U"VN1.dat");
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(loadError({entry(U"a", "1"), entry(U"a", "2")}), duplicate);
    EXPECT_EQ(loadError({entry(U"VN1.dat.222x", "its own name")}), duplicate);

    // The same name in a second archive.
    newFileManager(FileManager::kModeArchive);
    writeFile("VN1.dat.222x", buildWad({entry(U"a", "1")}));
    writeFile("VN1.dat.shaders.222x", buildWad({entry(U"a", "2")}));
    files().loadWad(U"VN1.dat");
    EXPECT_THROW(
        try { files().loadWad(U"VN1.dat.shaders"); } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), duplicate);
            throw;
        },
        std::runtime_error);
}

TEST_F(WadReaderTest, ArchiveModeReadsOnlyArchivesUnlessDiskOnlyIsSet) {
    writeFile("loose.txt", "on disk");
    writeFile("override.hq1x/loose.txt", "override");
    vek->hq2x_generic = 1;
    writeFile("VN1.dat.122x", buildWad({entry(U"packed.txt", "in archive")}));
    files().loadWad(U"VN1.dat");

    EXPECT_THAT(fatalText([&] { files().open(U"loose.txt", true, nullptr); }),
                HasSubstr("WAD entry loose.txt not found."));
    EXPECT_EQ(readAll(*files().open(U"packed.txt", true, nullptr), 10), "in archive");
    {
        FileManager::DiskOnlyScope disk(files(), true);
        EXPECT_EQ(readAll(*files().open(U"loose.txt", false, nullptr), 7), "on disk");
        EXPECT_EQ(readAll(*files().open(U"loose.txt", true, nullptr), 8), "override");
        EXPECT_THAT(fatalText([&] { files().open(U"packed.txt", false, nullptr); }),
                    HasSubstr("Failed to open file 'packed.txt' (errno 2:"));
    }
    EXPECT_EQ(files().diskOnly, 0);

    // Loose-file mode reads disk only and ignores archives.
    FileManager& loose = newFileManager(FileManager::kModeLoose);
    EXPECT_EQ(readAll(*loose.open(U"loose.txt", false, nullptr), 7), "on disk");
    loose.loadWad(U"VN1.dat");
    EXPECT_EQ(loose.archiveList.childCount, 0);
    EXPECT_FALSE(loose.hasWadEntry(U"packed.txt"));
}

TEST_F(WadReaderTest, OverrideFolderOnlyAtScaleOneAndOnlyWhenTheFileExists) {
    writeFile("gfx/a.tga", "normal");
    writeFile("override.hq1x/gfx/a.tga", "small");
    vek->hq2x_generic = 1;
    EXPECT_EQ(FileManager::overridePath(U"gfx/a.tga"), U"override.hq1x/gfx/a.tga");
    EXPECT_EQ(FileManager::overridePath(U"gfx/b.tga"), U"gfx/b.tga");
    vek->hq2x_generic = 2;
    EXPECT_EQ(FileManager::overridePath(U"gfx/a.tga"), U"gfx/a.tga");
    vek->hq2x_generic = 1;
    std::filesystem::remove("gfx/a.tga");
    EXPECT_TRUE(FileManager::exists(U"gfx/a.tga", true));
    EXPECT_FALSE(FileManager::exists(U"gfx/a.tga", false));
}

TEST_F(WadReaderTest, NamesAreHashedExactlyAsGiven) {
    RawEntry empty = entry(U"", "empty name");
    ASSERT_EQ(empty.hash, 5381u);
    loadArchive({entry(U"gfx/a.tga", "plain"), entry(U"./gfx/a.tga", "dotted"), empty});
    EXPECT_EQ(readAll(*files().open(U"gfx/a.tga", false, nullptr), 5), "plain");
    EXPECT_EQ(readAll(*files().open(U"./gfx/a.tga", false, nullptr), 6), "dotted");
    EXPECT_EQ(readAll(*files().open(U"", false, nullptr), 10), "empty name");
    EXPECT_FALSE(files().hasWadEntry(U"GFX/a.tga"));
}

TEST_F(WadReaderTest, VerifyAndExists) {
    writeFile("disk.txt", "d");
    loadArchive({entry(U"packed.txt", "p")});
    files().verify(U"packed.txt", false);
    EXPECT_THAT(fatalText([&] { files().verify(U"disk.txt", false); }),
                HasSubstr("Error: `File 'disk.txt' does not exist.`"));
    EXPECT_TRUE(FileManager::exists(U"disk.txt", false));
    EXPECT_FALSE(FileManager::exists(U"packed.txt", false)); // never consults archives
    EXPECT_TRUE(files().hasWadEntry(U"VN1.dat.222x"));

    FileManager::DiskOnlyScope disk(files(), true);
    files().verify(U"disk.txt", false);
    EXPECT_THAT(fatalText([&] { files().verify(U"packed.txt", true); }),
                HasSubstr("File packed.txt verification failed (errno 2:No such file or directory, cwd "));
}

TEST_F(WadReaderTest, MissingArchiveOrLooseFileNamesPathErrnoAndFolder) {
    const std::string text = fatalText([&] { files().loadWad(U"VN1.dat"); });
    EXPECT_THAT(text, HasSubstr("Failed to open file 'VN1.dat.222x' (errno 2:No such file or directory, cwd "));
    EXPECT_THAT(text, HasSubstr(std::filesystem::current_path().string()));
    EXPECT_THAT(text, HasSubstr("File: `FileManager"));
}

TEST_F(WadReaderTest, WrongMagicOrVersionIsAnAssertion) {
    writeFile("VN1.dat.222x", buildWad({}, 4, "VEK WAX "));
    EXPECT_THAT(fatalText([&] { files().loadWad(U"VN1.dat"); }), HasSubstr("Assertion failed."));
    newFileManager(FileManager::kModeArchive);
    writeFile("VN1.dat.222x", buildWad({}, 3));
    EXPECT_THAT(fatalText([&] { files().loadWad(U"VN1.dat"); }), HasSubstr("Assertion failed."));
}

TEST_F(WadReaderTest, TablesOffsetsAndSizesAreCheckedAgainstTheFile) {
    auto withU32 = [](Bytes bytes, std::size_t at, std::uint32_t value) {
        wad::writeU32(bytes.data() + at, value);
        return bytes;
    };
    const Bytes good = buildWad({entry(U"a", "12345678"), entry(U"b", "xyz")}); // 48 + 8 + 3 bytes
    struct Case {
        const char* what;
        Bytes file;
        const char* error;
    } cases[] = {
        {"truncated header", Bytes(good.begin(), good.begin() + 12), "bytes are too short for its header"},
        {"count beyond the file", withU32(good, 12, 4), "its table of 4 entries does not fit in its 59 bytes"},
        {"huge count", withU32(good, 12, 0x7fffffff), "does not fit"},
        {"offset past the end", withU32(good, 16 + 4, 1000), "entry 0 (hash "},
        {"offset inside the table", withU32(good, 16 + 4, 20), "lies outside the data"},
        {"data past the end", withU32(withU32(good, 32 + 8, 50), 32 + 12, 50), "entry 1 (hash "},
        {"offset plus size wraps", withU32(withU32(good, 32 + 4, 0xfffffff0), 32 + 12, 0x20), "lies outside"},
        {"impossible inflation", withU32(good, 32 + 8, 0x40000000), "cannot inflate 3 bytes to 1073741824"},
        {"size past i32", withU32(good, 32 + 8, 0x80000000), "cannot inflate"},
    };
    for (const Case& c : cases) {
        newFileManager(FileManager::kModeArchive);
        writeFile("VN1.dat.222x", c.file);
        const std::string text = fatalText([&] { files().loadWad(U"VN1.dat"); });
        EXPECT_THAT(text, HasSubstr("WAD file 'VN1.dat.222x' is damaged: ")) << c.what;
        EXPECT_THAT(text, HasSubstr(c.error)) << c.what;
    }
    // A negative count holds no entries.
    newFileManager(FileManager::kModeArchive);
    writeFile("VN1.dat.222x", withU32(good, 12, 0xffffffff));
    files().loadWad(U"VN1.dat");
    EXPECT_EQ(files().entries.size(), 1u);
}

TEST_F(WadReaderTest, SettingsFilesComeThroughTheFileManager) {
    writeFile("disk.ini", "[S]\nk=disk\n");
    loadArchive({entry(U"packed.ini", "[S]\nk=archive\n")});
    EXPECT_EQ(MemoryIniFile(U"packed.ini", 0).getString(U"S", U"k"), U"archive");
    EXPECT_EQ(MemoryIniFile(U"disk.ini", MemoryIniFile::kDisk).getString(U"S", U"k"), U"disk");
    EXPECT_TRUE(MemoryIniFile(U"disk.ini", MemoryIniFile::kOptional).sections.empty()); // not in the archive
    EXPECT_THAT(fatalText([&] { MemoryIniFile(U"disk.ini", 0); }), HasSubstr("WAD entry disk.ini not found."));
    EXPECT_EQ(files().diskOnly, 0);
}

TEST(FileManagerNames, MinidumpFileName) { EXPECT_EQ(FileManager::minidumpFileName(), U"crash.VN1.mdmp"); }

} // namespace
