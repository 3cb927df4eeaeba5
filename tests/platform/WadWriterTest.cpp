// The creation run: recording the files a run opens, and the archives it
// writes, byte for byte.

#include "PlatformFixture.h"

#include <zlib.h>

#include <random>

#include "engine/core/Format.h"

using namespace platformtest;

namespace {

class WadWriterTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        newFileManager(FileManager::kModeCreation);
    }
    void TearDown() override {
        FileManager::imageArchiveFormWriter = nullptr;
        PlatformFixture::TearDown();
    }

    // Opens (and so records) each name the way engine reads do.
    void openAll(std::initializer_list<const char32_t*> names) {
        for (const char32_t* name : names)
            files().open(name, true, nullptr);
    }
};

TEST_F(WadWriterTest, AnArchiveWithoutEntriesIsItsSixteenByteHeader) {
    files().loadWad(U"VN1.dat");
    EXPECT_EQ(files().currentWadName, U"VN1.dat.222x");
    files().writeWad(files().currentWadName, false);

    const Bytes expected = {'V', 'E', 'K', ' ', 'W', 'A', 'D', ' ', 4, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(readFile("wad/win/VN1.dat.222x"), expected);
    EXPECT_EQ(logCount("Writing: WAD VN1.dat.222x (0 entries)."), 1);
}

TEST_F(WadWriterTest, EntriesStartOnMultiplesOfEightWithZeroGaps) {
    writeFile("a.bin", "AAAAA");
    writeFile("b.bin", "BBBBBBBB");
    writeFile("c.bin", "CCC");
    files().loadWad(U"VN1.dat");
    openAll({U"a.bin", U"b.bin", U"c.bin"});
    files().createWads();

    Bytes expected = {'V', 'E', 'K', ' ', 'W', 'A', 'D', ' ', 4, 0, 0, 0, 3, 0, 0, 0};
    const std::pair<const char32_t*, std::uint32_t> table[] = {{U"a.bin", 5}, {U"b.bin", 8}, {U"c.bin", 3}};
    const std::uint32_t offsets[] = {64, 72, 80};
    for (int i = 0; i < 3; ++i) {
        appendU32(expected, hashOf(table[i].first));
        appendU32(expected, offsets[i]);
        appendU32(expected, table[i].second);
        appendU32(expected, table[i].second);
    }
    for (char c : std::string("AAAAA\0\0\0BBBBBBBBCCC", 19))
        expected.push_back(static_cast<std::uint8_t>(c));

    const Bytes written = readFile("wad/win/VN1.dat.222x");
    EXPECT_EQ(written.size(), 83u);
    EXPECT_EQ(written, expected);
    EXPECT_TRUE(files().creationRecords.empty());
    EXPECT_EQ(logCount(toUtf8(format(U"Writing: a.bin (hash=^ 5/5 bytes).", HexArg(hashOf(U"a.bin"), 8)))), 1);
}

TEST_F(WadWriterTest, RecordsEachNameOnceUnderTheArchiveNamedLast) {
    writeFile("one.txt", "1");
    writeFile("two.txt", "22");
    writeFile("shader.cso", "s");
    files().loadWad(U"VN1.dat");
    openAll({U"one.txt", U"two.txt"});
    files().open(U"one.txt", true, nullptr);
    {
        FileManager::DiskOnlyScope disk(files(), true);
        files().open(U"shader.cso", true, nullptr); // not recorded
    }
    files().loadWad(U"VN1.dat.shaders");
    openAll({U"shader.cso"});

    ASSERT_EQ(files().recordedNames, (std::vector<VString>{U"one.txt", U"two.txt", U"shader.cso"}));
    EXPECT_EQ(files().creationRecords.at(hashOf(U"shader.cso")).archiveName, U"VN1.dat.shaders.222x");
    EXPECT_EQ(logCount("Skipping already existing file 'one.txt' in wad creation."), 1);

    deleteFileManager(); // a creation run writes its archives at shut-down
    EXPECT_EQ(readFile("wad/win/VN1.dat.222x").size(), 16u + 32u + 8u + 2u);
    EXPECT_EQ(readFile("wad/win/VN1.dat.shaders.222x").size(), 16u + 16u + 1u);
}

TEST_F(WadWriterTest, TwoNamesWithOneHashAreAnError) {
    // djb2: 'A' * 33 + 'a' == 'B' * 33 + '@'.
    ASSERT_EQ(hashOf(U"Aa"), hashOf(U"B@"));
    writeFile("Aa", "x");
    writeFile("B@", "y");
    files().loadWad(U"VN1.dat");
    files().open(U"Aa", false, nullptr);
    EXPECT_THAT(fatalText([&] { files().open(U"B@", false, nullptr); }),
                ::testing::HasSubstr("'Aa' and 'B@' have the same name hash"));
}

TEST_F(WadWriterTest, UnwritableOutputIsAnError) {
    writeFile("wad/win/VN1.dat.222x/blocker", "a folder where the archive should go");
    files().loadWad(U"VN1.dat");
    EXPECT_THAT(fatalText([&] { files().writeWad(files().currentWadName, false); }),
                ::testing::HasSubstr("Failed to create file './wad/win/VN1.dat.222x'"));
}

TEST_F(WadWriterTest, OutputFolderDropsTheArchiveNamesOwnFolder) {
    writeFile("f.txt", "f");
    files().wadOutputFolder = U"out/archives/";
    files().loadWad(U"/somewhere/else/VN1.dat");
    openAll({U"f.txt"});
    files().writeWad(files().currentWadName, true);
    EXPECT_EQ(readFile("out/archives/VN1.dat.222x.z").size(), 16u + 16u + 1u);
}

TEST_F(WadWriterTest, CompressingRunKeepsWhatSavesAndReadsBack) {
    const std::string text(4000, 'z');
    std::mt19937 random(7);
    std::string noise(3000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    writeFile("text.txt", text);
    writeFile("noise.bin", noise);
    writeFile("picture.jpg", text);
    writeFile("tune.ogg", text);
    files().loadWad(U"VN1.dat");
    openAll({U"text.txt", U"noise.bin", U"picture.jpg", U"tune.ogg"});
    files().writeWad(files().currentWadName, true);
    EXPECT_EQ(logCount("Compressing 0/4..."), 1);
    EXPECT_EQ(logCount("Compressing 3/4..."), 1);

    const Bytes archive = readFile("wad/win/VN1.dat.222x.z");
    ASSERT_GE(archive.size(), 80u);
    auto storedSize = [&](int i) { return wad::readU32(archive.data() + 16 + 16 * i + 12); };
    EXPECT_LT(storedSize(0), 100u); // compressed
    EXPECT_EQ(storedSize(1), 3000u); // random bytes do not shrink
    EXPECT_EQ(storedSize(2), 4000u); // ".jpg" always raw
    EXPECT_EQ(storedSize(3), 4000u); // ".ogg" always raw
    // The compressed entry is one zlib stream that inflates to the file.
    const std::uint32_t offset = wad::readU32(archive.data() + 16 + 4);
    Bytes inflated(4000);
    uLongf length = 4000;
    ASSERT_EQ(uncompress(inflated.data(), &length, archive.data() + offset, storedSize(0)), Z_OK);
    EXPECT_EQ(inflated, bytesOf(text));

    // The reader serves every kind of entry.
    std::filesystem::rename("wad/win/VN1.dat.222x.z", "VN1.dat.222x");
    FileManager& reader = newFileManager(FileManager::kModeArchive);
    reader.loadWad(U"VN1.dat");
    for (const auto& [name, content] : {std::pair{U"text.txt", text}, {U"noise.bin", noise}, {U"picture.jpg", text}}) {
        std::uint32_t size = 0;
        auto file = reader.open(name, false, &size);
        ASSERT_EQ(size, content.size());
        std::string read(size, '\0');
        file->read(read.data(), size, true);
        EXPECT_EQ(read, content);
    }
}

TEST(WadStorageRule, RawUnlessTheStreamIsBelowNinetyEightPercent) {
    struct Case {
        const char32_t* name;
        std::uint32_t size, compressed;
        bool keep;
    } cases[] = {
        {U"a.bin", 1000, 980, false},  {U"a.bin", 1000, 979, true},      {U"a.jpg", 1000, 10, false},
        {U"a.ogg", 1000, 10, false},   {U"a.JPG", 1000, 10, true},        {U"a.bin", 0, 8, false},
        {U"a.bin", 100, 97, true},     {U"a.bin", 100, 98, false},
        // Both sizes are single-precision first: 16777217 becomes 16777216,
        // whose 98 % (16441671.68) no longer exceeds 16441672.
        {U"a.bin", 16777217, 16441672, false}, {U"a.bin", 16777216, 16441671, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileManager::keepCompressed(c.name, c.size, c.compressed), c.keep)
            << toUtf8(c.name) << " " << c.size << " " << c.compressed;
    }
}

void fakeArchiveForm(const VString& name, bool halve, ByteBlock& out) {
    const std::string text = toUtf8(name) + (halve ? " halved" : " whole");
    out.resize(0);
    out.append(text.data(), static_cast<std::int32_t>(text.size()));
}

TEST_F(WadWriterTest, ImagesAreStoredInTheirArchiveFormHalvedAsTheCompanionSays) {
    writeFile("gfx/a.tga", "tga");
    writeFile("gfx/b.tga", "tga");
    writeFile("gfx/c.tga", "tga");
    writeFile("gfx/a.tga.wadcreate", "[WAD]\r\nbShouldHalve=Yes\r\n");
    writeFile("gfx/b.tga.wadcreate", "[WAD]\r\nbShouldHalve=No\r\n");
    FileManager::imageArchiveFormWriter = &fakeArchiveForm;
    files().loadWad(U"VN1.dat");
    openAll({U"gfx/a.tga", U"gfx/b.tga", U"gfx/c.tga"});
    files().createWads();

    const Bytes archive = readFile("wad/win/VN1.dat.222x");
    const std::string data(archive.begin() + 64, archive.end());
    EXPECT_NE(data.find("gfx/a.tga halved"), std::string::npos);
    EXPECT_NE(data.find("gfx/b.tga whole"), std::string::npos);
    EXPECT_NE(data.find("gfx/c.tga whole"), std::string::npos);
    EXPECT_EQ(logCount("Autohalving gfx/a.tga"), 1);
    EXPECT_EQ(logCount("Autohalving"), 1);
}

TEST_F(WadWriterTest, ImageFailures) {
    writeFile("gfx/a.tga", "tga");
    files().loadWad(U"VN1.dat");
    openAll({U"gfx/a.tga"});
    EXPECT_THAT(fatalText([&] { files().writeWad(files().currentWadName, false); }),
                ::testing::HasSubstr("No image writer is installed to store 'gfx/a.tga' in an archive."));

    FileManager::imageArchiveFormWriter = &fakeArchiveForm;
    writeFile("gfx/a.tga.wadcreate", "[WAD]\r\nother=1\r\n");
    EXPECT_THAT(fatalText([&] { files().writeWad(files().currentWadName, false); }),
                ::testing::HasSubstr("Key 'bShouldHalve' could not be found in section 'WAD'."));
}

} // namespace
