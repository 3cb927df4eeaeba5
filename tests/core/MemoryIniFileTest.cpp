/*
 * Follows MemoryIniFile from bytes to sections, through its getters and setters, and back to disk.
 * Parsing tests hand over bytes without a file, InstalledSource replaces the process-wide file
 * source by one in memory, IniOnDisk gives each test its own folder, and IniWithLog adds an engine
 * whose logger records failures. The source and the vek pointer are global, so whoever changes
 * them must put them back. A save goes through a ".tmp" file beside the target, and the failure
 * tests block or fill up that file to show that the old settings survive.
 */
#include "engine/core/MemoryIniFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Logger.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "tests/core/FullDisk.h"
#include "tests/core/LoggerTestSupport.h"

namespace {

namespace fs = std::filesystem;

ByteBlock bytesOf(const std::string& text) {
    ByteBlock block;
    block.append(text.data(), static_cast<std::int32_t>(text.size()));
    return block;
}

MemoryIniFile parsed(const std::string& text) {
    // kEmpty keeps the constructor from reading anything, so the sections come from the given text
    // alone.
    MemoryIniFile ini(U"", MemoryIniFile::kEmpty);
    ini.parse(bytesOf(text));
    return ini;
}

// A source that serves one file from memory and records how it was asked.
class FakeSource : public MemoryIniFile::Source {
public:
    bool isPresent(const VString& name, std::uint32_t flags) override {
        presentFlags.push_back(flags);
        return present;
    }
    ByteBlock readWhole(const VString& name, std::uint32_t flags) override {
        readFlags.push_back(flags);
        // Throws after recording the flags, so a failed read still counts as a read.
        if (!failure.empty())
            throw std::runtime_error(failure);
        return bytesOf(contents);
    }
    bool present = true;
    std::string contents;
    std::string failure; // thrown by readWhole when set
    std::vector<std::uint32_t> presentFlags, readFlags;
};

class InstalledSource : public ::testing::Test {
protected:
    void SetUp() override { MemoryIniFile::setSource(&source); }
    // The source is a member of the fixture, so the global pointer to it has to be cleared before
    // the fixture is destroyed.
    void TearDown() override { MemoryIniFile::setSource(nullptr); }
    FakeSource source;
};

class IniOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; the removal below clears what an
        // interrupted run with the same id may have left.
        folder = fs::temp_directory_path() / ("vek-ini-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    VString pathOf(const char* file) const { return fromUtf8((folder / file).string(), false); }
    std::string readFile(const char* file) const {
        std::ifstream in(folder / file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeFile(const char* file, const std::string& bytes) const {
        std::ofstream(folder / file, std::ios::binary) << bytes;
    }

    fs::path folder;
};

// Catches VekException alone: any other exception leaves the function and fails the test. The text
// returned when nothing is thrown matches none of the expected messages.
VString vekMessage(const std::function<void()>& action) {
    try {
        action();
    } catch (const VekException& failure) {
        return failure.message;
    }
    return U"(no exception)";
}

} // namespace

TEST(MemoryIniFile, SectionHeadersDropFirstAndLastCharacter) {
    // The brackets themselves are not checked. A line without '=' counts as a header, is trimmed,
    // and then loses its first and last character, so "xGraphicsy" also names the section
    // Graphics.
    for (const char* header : {"[Graphics]", "(Graphics)", "xGraphicsy", "  [Graphics]\t\r"}) {
        MemoryIniFile ini = parsed(std::string(header) + "\nk=v\n");
        EXPECT_EQ(ini.sections.size(), 1u) << header;
        EXPECT_EQ(ini.getString(U"Graphics", U"k"), U"v") << header;
    }
    // A single character serves as both first and last, which leaves the empty name.
    MemoryIniFile oneCharacter = parsed("[\nk=v\n");
    EXPECT_EQ(oneCharacter.getString(U"", U"k"), U"v");
}

TEST(MemoryIniFile, KeyLinesSplitAtTheFirstEquals) {
    MemoryIniFile ini = parsed("a = b\r\nc==d\r\n=empty key\r\nnothing=\r\n \t x=y \t\r\n");
    // White space is trimmed at the ends of the line but kept around the '=', so "a = b" gives the
    // key "a " and the value " b". Further '=' characters belong to the value, and an empty key is
    // allowed.
    const MemoryIniFile::KeyMap expected = {{U"a ", U" b"}, {U"c", U"=d"}, {U"", U"empty key"}, {U"nothing", U""},
                                            {U"x", U"y"}};
    EXPECT_EQ(ini.sections.at(U""), expected); // no header yet: the section with the empty name
}

TEST(MemoryIniFile, FirstValueWinsAndRepeatedHeadersContinue) {
    // The second [S] adds m to the existing section, but its k=3 does not replace the 1 read
    // earlier.
    MemoryIniFile ini = parsed("[S]\nk=1\n\n\n[T]\nt=2\n[S]\nk=3\nm=4\n");
    EXPECT_EQ(ini.getString(U"S", U"k"), U"1");
    EXPECT_EQ(ini.getString(U"S", U"m"), U"4");
    EXPECT_EQ(ini.sections.size(), 2u); // no empty-named section without keys before a header
}

TEST(MemoryIniFile, EncodingByByteOrderMark) {
    EXPECT_EQ(parsed("\xEF\xBB\xBF[S]\nk=\xC3\xA9").getString(U"S", U"k"), U"\u00E9");
    EXPECT_EQ(parsed("[S]\nk=\xC3\xA9").getString(U"S", U"k"), U"\u00E9");
    // The bytes contain zeros, so the length is explicit: 2 for the mark and 8 units of 2 bytes
    // make 18. The last zero is the literal's own terminator, used as the high byte of the final
    // line feed.
    const std::string utf16("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0\n", 18);
    EXPECT_EQ(parsed(utf16).getString(U"S", U"k"), U"\u00E9");
}

// A bad sequence cuts short only its own line: the lines after it are still
// read, so the next save does not lose them.
TEST(MemoryIniFile, BadSequenceCostsOnlyTheRestOfItsLine) {
    // In the UTF-8 texts, 0xE9 announces two continuation bytes but is followed by 'x'; in the
    // UTF-16 text, 0xD800 is a high surrogate without its partner.
    for (const std::string& text : {std::string("[S]\nk=v\xE9x\nm=n\n[T]\nq=r\n"),
                                    std::string("\xEF\xBB\xBF[S]\r\nk=v\xE9x\r\nm=n\r\n[T]\r\nq=r"),
                                    std::string("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\x00\xD8x\0\n\0m\0=\0n\0\n\0[\0T\0]\0\n\0q\0=\0r\0", 44)}) {
        MemoryIniFile ini = parsed(text);
        // Only the part before the bad sequence is fixed; what follows it on that line is left
        // open.
        EXPECT_TRUE(startsWith(ini.getString(U"S", U"k"), U"v")) << text;
        EXPECT_EQ(ini.getString(U"S", U"m"), U"n") << text;
        EXPECT_EQ(ini.getString(U"T", U"q"), U"r") << text;
    }
    EXPECT_TRUE(parsed("").sections.empty());
}

TEST(MemoryIniFile, SerialiseOrdersByCodeUnitAndWritesEveryAskedSection) {
    MemoryIniFile ini = parsed("[b]\nz=1\na=2\n[B]\nk=v\n[]\nroot=yes\n");
    // Even a query that finds nothing creates the section it asked for, so [Asked] is written
    // below without keys. Names are sorted by code unit, which puts "B" before "b".
    EXPECT_FALSE(ini.hasKey(U"Asked", U"missing"));
    EXPECT_EQ(ini.serialise(), "\xEF\xBB\xBF"
                               "[]\r\nroot=yes\r\n\r\n"
                               "[Asked]\r\n\r\n"
                               "[B]\r\nk=v\r\n\r\n"
                               "[b]\r\na=2\r\nz=1\r\n\r\n");
}

TEST(MemoryIniFile, GettersAndSetters) {
    MemoryIniFile ini(U"", MemoryIniFile::kEmpty);
    ini.setDouble(U"S", U"half", 0.5);
    // Doubles are stored as text with six decimals, so a third comes back as -0.333333 and not at
    // full precision.
    ini.setDouble(U"S", U"third", -1.0 / 3.0);
    ini.setInt(U"S", U"int", -42);
    ini.setBool(U"S", U"yes", true);
    ini.setBool(U"S", U"no", false);
    // A setter replaces the value, unlike a repeated key in parsed text, where the first one
    // stays.
    ini.setString(U"S", U"int", U"17"); // replaces
    EXPECT_EQ(ini.getString(U"S", U"half"), U"0.500000");
    EXPECT_EQ(ini.getString(U"S", U"third"), U"-0.333333");
    EXPECT_DOUBLE_EQ(ini.getDouble(U"S", U"half"), 0.5);
    EXPECT_EQ(parseInt(ini.getString(U"S", U"int")), 17);
    EXPECT_EQ(ini.getString(U"S", U"yes"), U"Yes");
    EXPECT_EQ(ini.getString(U"S", U"no"), U"No");

    const struct {
        // Only the first character decides, and only a capital Y means true; an empty value is
        // false.
        const char32_t* value;
        bool expected;
    } bools[] = {{U"Yes", true}, {U"Yellow", true}, {U"Y", true}, {U"yes", false}, {U"No", false}, {U"", false}};
    for (const auto& c : bools) {
        ini.setString(U"B", U"k", c.value);
        EXPECT_EQ(ini.getBool(U"B", U"k"), c.expected) << toUtf8(c.value);
    }
    ini.setString(U"D", U"k", U"not a number");
    // Text that is not a number reads as 0 without an error; only a missing key is fatal.
    EXPECT_EQ(ini.getDouble(U"D", U"k"), 0.0);
}

TEST(MemoryIniFile, MissingKeyIsFatalAndAddsTheSection) {
    MemoryIniFile ini(U"", MemoryIniFile::kEmpty);
    for (const auto& get : std::vector<std::function<void()>>{[&] { ini.getString(U"Sound", U"volume"); },
                                                               [&] { ini.getDouble(U"Sound", U"volume"); },
                                                               [&] { ini.getBool(U"Sound", U"volume"); }}) {
        // The comparison stops before the line number, so edits to the implementation do not break
        // it.
        EXPECT_THAT(toUtf8(vekMessage(get)),
                    ::testing::StartsWith(
                        "Error: `Key 'volume' could not be found in section 'Sound'.` Function: `???` File: "
                        "`MemoryIniFile` Line: `"));
    }
    // The failed lookups added the section, so a later save would write it without keys.
    EXPECT_EQ(ini.sections.count(U"Sound"), 1u);
}

TEST_F(InstalledSource, FlagsDecideWhatIsRead) {
    source.contents = "[S]\nk=v\n";
    // With 0x4 alone the file is read without asking whether it is present, so absence shows up as
    // a failed read.
    MemoryIniFile required(U"a.cfg", 0x4);
    EXPECT_EQ(required.getString(U"S", U"k"), U"v");
    EXPECT_THAT(source.readFlags, ::testing::ElementsAre(0x4u));
    EXPECT_TRUE(source.presentFlags.empty());

    MemoryIniFile optional(U"a.cfg", 0x106);
    EXPECT_EQ(optional.getString(U"S", U"k"), U"v");
    EXPECT_THAT(source.presentFlags, ::testing::ElementsAre(0x106u));

    source.present = false;
    // With 0x104 presence is asked first; the answer no gives an empty object that keeps its name,
    // and nothing is read.
    MemoryIniFile absent(U"a.cfg", 0x104);
    EXPECT_TRUE(absent.sections.empty());
    EXPECT_EQ(absent.name, U"a.cfg");

    source.present = true;
    MemoryIniFile empty(U"a.cfg", 0x204);
    EXPECT_TRUE(empty.sections.empty());
    // The two reads are those of the first two objects: 0x204 did not read although the source was
    // present again.
    EXPECT_EQ(source.readFlags.size(), 2u);
}

TEST_F(IniOnDisk, SaveThenLoadRoundTrips) {
    const VString path = pathOf("VN1.cfg");
    MemoryIniFile ini(path, 0x104);
    EXPECT_TRUE(ini.sections.empty());
    // The value contains an '=' of its own, which survives loading because lines split at the
    // first one.
    ini.setString(U"Graphics", U"mode", U"\u00E9t\u00E9 = 2");
    ini.setBool(U"Graphics", U"vsync", true);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readFile("VN1.cfg"), "\xEF\xBB\xBF[Graphics]\r\nmode=\xC3\xA9t\xC3\xA9 = 2\r\nvsync=Yes\r\n\r\n");
    EXPECT_FALSE(fs::exists(folder / "VN1.cfg.tmp"));

    MemoryIniFile again(path, 0x104);
    EXPECT_EQ(again.sections, ini.sections);
    ASSERT_TRUE(again.save()); // saving again replaces the old file
    EXPECT_EQ(readFile("VN1.cfg"), ini.serialise());
}

TEST_F(IniOnDisk, RequiredMissingFileIsFatal) {
    // Flags of 4 make the file required, so errno 2, no such file, becomes an exception.
    EXPECT_THAT(toUtf8(vekMessage([&] { MemoryIniFile(pathOf("missing.cfg"), 4); })),
                ::testing::HasSubstr("Failed to open file '" + (folder / "missing.cfg").string() + "' (errno 2:"));
}

TEST_F(IniOnDisk, FailedSaveKeepsTheOldFileAndSaysSo) {
    logtest::TempDataHome home;
    Vek engine;
    // The logger is created after the temporary home, so its file goes there. The engine is made
    // current so that the messages from save reach this logger.
    Vek* previous = std::exchange(vek, &engine);
    Logger logger;
    engine.logger = &logger;

    writeFile("VN1.cfg", "[Old]\nk=v\n");
    MemoryIniFile ini(pathOf("VN1.cfg"), 0x104);
    ini.setString(U"New", U"k", U"v");
    // A folder under the temporary name makes the save fail before the real file is touched.
    fs::create_directory(folder / "VN1.cfg.tmp"); // the temporary file cannot be created
    EXPECT_FALSE(ini.save());
    EXPECT_EQ(readFile("VN1.cfg"), "[Old]\nk=v\n");

    // 0x200 reads nothing, so the object can be built for a path that does not exist; save must
    // fail rather than create the folder.
    MemoryIniFile nowhere(pathOf("no-such-folder/VN1.cfg"), 0x200);
    nowhere.setInt(U"S", U"k", 1);
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(fs::exists(folder / "no-such-folder"));

    logger.flush();
    const std::string path = (folder / "VN1.cfg").string();
    EXPECT_THAT(logtest::readLines(home.dataFolder() + "VN1.log"),
                ::testing::Contains(::testing::EndsWith("?\?\?(): Failed to save settings file '" + path +
                                                        "': cannot create '" + path + ".tmp' (Is a directory)")));
    // The engine outlives the logger here, so the pointer is cleared first. The checks above are
    // EXPECTs, which do not return early and skip this.
    engine.logger = nullptr;
    vek = previous;
}

// An engine with a logger in a private data folder, for the lines that saves
// and loads write.
class IniWithLog : public IniOnDisk {
protected:
    void SetUp() override {
        IniOnDisk::SetUp();
        previous = std::exchange(vek, &engine);
        // Created here and not as a plain member, so that it starts once the engine is current;
        // the temporary home already exists by then.
        logger = std::make_unique<Logger>();
        engine.logger = logger.get();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the engine lets go of the logger before it is destroyed, and
        // the global pointer is restored before the folder goes.
        engine.logger = nullptr;
        logger.reset();
        vek = previous;
        IniOnDisk::TearDown();
    }
    std::vector<std::string> logLines() {
        logger->flush();
        return logtest::readLines(home.dataFolder() + "VN1.log");
    }

    logtest::TempDataHome home;
    Vek engine;
    Vek* previous = nullptr;
    std::unique_ptr<Logger> logger;
};

TEST_F(IniWithLog, SettingsThatCannotBeReadAreNeverOverwritten) {
    // Only a missing file means "start from defaults". A folder in the file's
    // place, or a read that fails, is logged, and save leaves the file alone.
    fs::create_directory(folder / "VN1.cfg");
    MemoryIniFile blocked(pathOf("VN1.cfg"), 0x104);
    // An empty object alone would look like a missing file; this flag carries the difference on to
    // save.
    EXPECT_TRUE(blocked.bReadFailed);
    EXPECT_TRUE(blocked.sections.empty());
    blocked.setString(U"Vek", U"languageCode", U"en");
    EXPECT_FALSE(blocked.save());
    EXPECT_TRUE(fs::is_directory(folder / "VN1.cfg"));
    EXPECT_FALSE(fs::exists(folder / "VN1.cfg.tmp"));

    FakeSource source;
    source.contents = "[Vek]\nlanguageCode=de\n";
    source.failure = "Input/output error";
    MemoryIniFile::setSource(&source);
    MemoryIniFile failing(pathOf("other.cfg"), 0x104);
    // The source is needed only while the object is constructed. Removing it at once lets
    // missing.cfg below be looked up on disk.
    MemoryIniFile::setSource(nullptr);
    EXPECT_TRUE(failing.bReadFailed);
    EXPECT_FALSE(failing.save());
    // Nothing exists on disk under this name, so the refusal to save comes from the remembered
    // read failure and not from finding a file.
    EXPECT_FALSE(fs::exists(folder / "other.cfg"));

    MemoryIniFile missing(pathOf("missing.cfg"), 0x104);
    EXPECT_FALSE(missing.bReadFailed);
    EXPECT_TRUE(missing.save());

    const std::string path = (folder / "VN1.cfg").string();
    const std::string other = (folder / "other.cfg").string();
    const std::vector<std::string> lines = logLines();
    // AllOf inside Contains requires both texts in the same line, so the reason stands beside the
    // warning.
    EXPECT_THAT(lines, ::testing::Contains(::testing::AllOf(
                           ::testing::HasSubstr("Settings file '" + path +
                                                "' exists but cannot be read; it will not be overwritten."),
                           ::testing::HasSubstr("Failed to open file '" + path + "' (errno 21:"))));
    EXPECT_THAT(lines, ::testing::Contains(::testing::EndsWith(
                           "Settings file '" + other +
                           "' exists but cannot be read; it will not be overwritten. (Input/output error)")));
    EXPECT_THAT(lines, ::testing::Contains(::testing::EndsWith(
                           "Failed to save settings file '" + path +
                           "': it could not be read at start, and the defaults must not replace it")));
}

TEST_F(IniWithLog, FullDiskKeepsTheOldSettingsAndSaysSo) {
    writeFile("VN1.cfg", "[Old]\nk=v\n");
    MemoryIniFile ini(pathOf("VN1.cfg"), 0x104);
    ini.setString(U"New", U"k", VString(200, U'v'));
    {
        // The ending matches only the temporary file. The saved text takes 230 bytes, 216 for the
        // mark and [New] and 14 for [Old], so a budget of 64 runs out midway.
        fulldisk::FullDisk disk(64, "VN1.cfg.tmp");
        EXPECT_FALSE(ini.save());
    }
    EXPECT_EQ(readFile("VN1.cfg"), "[Old]\nk=v\n");
    // The partly written temporary file is removed as well, so a failed save leaves no trace in
    // the folder.
    EXPECT_FALSE(fs::exists(folder / "VN1.cfg.tmp"));
    const std::string path = (folder / "VN1.cfg").string();
    EXPECT_THAT(logLines(), ::testing::Contains(::testing::EndsWith(
                                "Failed to save settings file '" + path + "': fflush on VFile '" + path +
                                ".tmp' failed (" + toUtf8(VFile::errnoText(ENOSPC)) + ")")));
}
