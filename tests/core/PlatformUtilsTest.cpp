/*
 * Exercises the platform layer: version and build texts, command line lookup, the per-user data
 * folder, file helpers, clocks and the error box. The code under test reads process-wide state
 * such as environment variables, the time zone, the umask, the current folder and the argument
 * list, so the tests change that state through scoped objects or fixtures and put it back
 * afterwards. The data folder tests point XDG_DATA_HOME at a fresh temporary folder, call
 * getDataFolder, and then inspect the returned path, the modes on disk, and what reached the log
 * or stderr.
 */
#include "engine/core/PlatformUtils.h"

#include "engine/core/Logger.h"
#include "engine/core/VFile.h"

#include "host/win32/MessageBox.h"
#include "host/win32/Win32Clocks.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvVar {
public:
    // A null value means the variable is to be absent during the scope. The name is kept as a
    // pointer, so it must outlive the object; the string literals used here do.
    ScopedEnvVar(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) {
            // The old value is copied into a string because the pointer from getenv may become
            // invalid once setenv or unsetenv runs.
            previous = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    // An empty optional records that the variable did not exist, which differs from existing with
    // an empty value, so it is removed instead of being set to "".
    ~ScopedEnvVar() {
        if (previous) {
            setenv(name, previous->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

// Switches the process to another time zone for a scope. The C library keeps its own zone data, so
// tzset has to follow each change of TZ.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        env.emplace("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone() {
        // The variable is restored by hand before tzset. Left to member destruction, it would
        // change back only after this body, and tzset would read the temporary zone again.
        env.reset();
        tzset();
    }

private:
    std::optional<ScopedEnvVar> env;
};

// Makes an empty folder with a unique name, which the caller has to remove. mkdtemp writes the
// chosen name over the X characters in place, so it needs the string's writable buffer.
fs::path makeTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "platform-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    return pattern;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // The mask drops the file type bits and keeps the permission, set-ID and sticky bits, so a
    // folder's mode can be compared directly with 0700.
    return info.st_mode & 07777;
}

std::string u8(const VString& text) {
    return toUtf8(text);
}

// The platform id takes part in the choice: 4.0 is Win95 with id 1, WinNT40 with id 2 and unknown
// with id 3. Unlisted minor versions such as 6.4 are unknown too, not rounded to a neighbour.
TEST(PlatformUtilsTest, WindowsVersionNames) {
    struct Case {
        std::uint32_t major, minor, platformId;
        const char32_t* name;
    };
    const Case cases[] = {
        {4, 0, 1, U"Win95"},     {4, 10, 1, U"Win98"},   {4, 90, 1, U"WinMe"},  {4, 0, 2, U"WinNT40"},
        {3, 51, 2, U"WinNT351"}, {5, 0, 2, U"Win2000"},  {5, 1, 2, U"WinXP"},   {5, 2, 2, U"Win2003"},
        {6, 0, 2, U"WinVista"},  {6, 1, 2, U"Win7"},     {6, 2, 2, U"Win8"},    {6, 3, 2, U"Win81"},
        {10, 0, 2, U"Win10"},    {4, 0, 3, U"Win???"},   {6, 4, 2, U"Win???"},  {11, 0, 2, U"Win???"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(windowsVersionName(c.major, c.minor, c.platformId), c.name) << c.major << "." << c.minor;
    }
    // The host reports a 10.0 system, as Windows does for every later version.
    EXPECT_EQ(getWindowsVersionName(), U"Win10");
}

TEST(PlatformUtilsTest, BuildString) {
    EXPECT_EQ(getBuildString(), U"VN1 v2.1hv WIN 32-bit REL DX11");
    EXPECT_EQ(makeBuildString(3, 12, U"LNX", 64), U"VN1 v3.12hv LNX 64-bit REL DX11");
}

// Saves the global argument list around each test, so a test may assign to it freely without
// affecting the ones that run later.
class CommandLineTest : public testing::Test {
protected:
    void SetUp() override { saved = commandLineArguments; }
    void TearDown() override { commandLineArguments = saved; }
    std::vector<VString> saved;
};

TEST_F(CommandLineTest, ArgumentsAndValues) {
    commandLineArguments = {U"-hq2x", U"2", U"-x", U"-hq2x", U"3", U"-last"};
    struct Case {
        const char32_t* text;
        bool present;
        const char32_t* value;
    };
    const Case cases[] = {
        {U"-hq2x", true, U"2"},  // the value after the first occurrence
        {U"-x", true, U"-hq2x"}, // whatever follows, even another switch
        {U"-last", true, U""},   // nothing follows
        {U"-HQ2X", false, U""},  // case-sensitive
        {U"-hq", false, U""},    // whole elements only
        {U"", false, U""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hasCommandLineArgument(c.text), c.present) << u8(c.text);
        // A final switch without a value and a missing switch both give an empty string; only
        // hasCommandLineArgument tells them apart.
        EXPECT_EQ(getCommandLineValue(c.text), c.value) << u8(c.text);
    }
}

// A private data home per test, with the command line and umask restored after.
class DataFolderTest : public CommandLineTest {
protected:
    void SetUp() override {
        CommandLineTest::SetUp();
        home = makeTempFolder();
        dataHome.emplace("XDG_DATA_HOME", home.c_str());
        // Fixes a known umask for the test and keeps the old one, since umask returns the mask it
        // replaces.
        oldMask = umask(022);
    }
    // Undoes SetUp in reverse order. A test that changed the current folder must have left the
    // temporary one before this point, as it is deleted here.
    void TearDown() override {
        umask(oldMask);
        dataHome.reset();
        fs::remove_all(home);
        CommandLineTest::TearDown();
    }
    std::string expectedBase() const { return home.string() + "/Halvorn/VN1/hv/2/"; }

    fs::path home;
    // An optional lets the variable be set in SetUp, once the temporary folder's name is known,
    // and restored in TearDown at a chosen moment.
    std::optional<ScopedEnvVar> dataHome;
    mode_t oldMask = 0;
};

// Each mask starts without the folders, so all four levels are created under it. The mode passed
// at creation is not enough: with umask 0277, a request for 0700 would leave 0500, without write
// permission for the owner. The expected 0700 therefore has to hold whatever the mask is.
TEST_F(DataFolderTest, LevelsAreCreatedPrivateToTheUser) {
    for (mode_t mask : {mode_t(022), mode_t(0), mode_t(0277)}) {
        fs::remove_all(home / "Halvorn");
        umask(mask);
        EXPECT_EQ(u8(getDataFolder()), expectedBase());
        for (const char* level : {"Halvorn", "Halvorn/VN1", "Halvorn/VN1/hv", "Halvorn/VN1/hv/2"}) {
            EXPECT_TRUE(fs::is_directory(home / level)) << level;
            EXPECT_EQ(modeOf(home / level), mode_t(0700)) << level << " umask " << std::oct << mask;
        }
    }
    // Calling again with the folders in place changes nothing.
    EXPECT_EQ(u8(getDataFolder()), expectedBase());
}

// A rejected value is dropped as a whole and the base folder is returned, not an altered name.
// When the switch is repeated, its first value counts, so "Run-2_b" wins over "other".
TEST_F(DataFolderTest, DisambiguatorBecomesALevelOnlyWhenSafe) {
    struct Case {
        std::vector<VString> arguments;
        std::string suffix;
    };
    const Case cases[] = {
        {{U"-disambiguator", U"test"}, "test/"},
        {{U"-disambiguator", U"Run-2_b", U"-disambiguator", U"other"}, "Run-2_b/"},
        {{U"-disambiguator"}, "/"}, // an empty level: ends in two slashes
        {{U"-disambiguator", U"../escape"}, ""},
        {{U"-disambiguator", U"a/b"}, ""},
        {{U"-disambiguator", U"two words"}, ""},
        {{U"-disambiguator", U"caf\u00E9"}, ""},
        {{U"-disambiguator", U"/tmp"}, ""},
        {{U"-disambiguator", VString(300, U'a')}, ""}, // too long for a file name
    };
    for (const auto& c : cases) {
        commandLineArguments = c.arguments;
        const std::string folder = u8(getDataFolder());
        EXPECT_EQ(folder, expectedBase() + c.suffix);
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder;
    }
    // This is where "../escape" would have landed if it had been appended to the base folder,
    // which ends in hv/2/.
    EXPECT_FALSE(fs::exists(home / "Halvorn/VN1/hv/escape"));
    // The entries are "test" and "Run-2_b"; the empty level names the base folder itself and adds
    // no entry.
    EXPECT_EQ(std::distance(fs::directory_iterator(home / "Halvorn/VN1/hv/2"), fs::directory_iterator()), 2)
        << "only the two safe levels were created";
}

// The reason differs with the stage that rejects the value: "../x" fails the character check,
// while 300 letters pass it and fail only when the folder is made, so that message carries the
// system's error text.
TEST_F(DataFolderTest, IgnoredDisambiguatorIsLogged) {
    const std::string tooLong(300, 'a');
    const std::pair<VString, std::string> cases[] = {
        {U"../x", "\"../x\": only letters, digits, '-' and '_' may name a folder."},
        {fromUtf8(tooLong, false), "\"" + tooLong + "\": the folder cannot be created (" +
                                       u8(VFile::errnoText(ENAMETOOLONG)) + ")."},
    };
    for (const auto& [value, reason] : cases) {
        commandLineArguments = {U"-disambiguator", value};
        {
            // The inner scope destroys the logger before the file is opened for reading.
            Logger logger; // its header is followed by the queued lines
        }
        std::ifstream in(expectedBase() + "VN1.log", std::ios::binary);
        const std::string log(std::istreambuf_iterator<char>(in), {});
        EXPECT_NE(log.find("\tlow_level_log: ?\?\?(): Ignored -disambiguator " + reason + "\r\n"), std::string::npos)
            << log;
    }
}

// The folder is asked for three times with the same bad value, twice directly and once by the
// logger, yet the log may hold the message just once.
TEST_F(DataFolderTest, IgnoredDisambiguatorIsLoggedOnce) {
    commandLineArguments = {U"-disambiguator", U"../y"};
    getDataFolder();
    getDataFolder();
    {
        Logger logger; // its header is followed by the queued lines; it asks for the folder too
    }
    std::ifstream in(expectedBase() + "VN1.log", std::ios::binary);
    const std::string log(std::istreambuf_iterator<char>(in), {});
    const std::string line = "\tlow_level_log: ?\?\?(): Ignored -disambiguator \"../y\": only letters, digits, '-' and '_' "
                             "may name a folder.\r\n";
    const std::size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    // The second search starts one character after the first match, so it finds any repeat but not
    // the same line again.
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

// Only ASCII letters, digits, '-' and '_' pass. The empty string passes as well, which is why a
// switch without a value yields an empty level in the folder tests.
TEST(DisambiguatorTest, SafeCharacters) {
    EXPECT_TRUE(isSafeDisambiguator(U"AZaz09-_"));
    EXPECT_TRUE(isSafeDisambiguator(U""));
    for (const char32_t* bad : {U".", U"..", U"a.b", U"a\\b", U"a b", U"\u00E9", U"a\nb", U"~"}) {
        EXPECT_FALSE(isSafeDisambiguator(bad)) << u8(bad);
    }
}

// A relative XDG_DATA_HOME is ignored and HOME plus /.local/share takes its place. The two local
// variables are destroyed before TearDown, so the fixture's own value is back in force when it is
// reset.
TEST_F(DataFolderTest, RelativeDataHomeFallsBackToTheHomeFolder) {
    ScopedEnvVar relative("XDG_DATA_HOME", "relative/share");
    ScopedEnvVar userHome("HOME", home.c_str());
    EXPECT_EQ(u8(getDataFolder()), home.string() + "/.local/share/Halvorn/VN1/hv/2/");
    EXPECT_EQ(modeOf(home / ".local"), mode_t(0700)); // the data home's own levels too
    EXPECT_EQ(modeOf(home / ".local/share"), mode_t(0700));
}

TEST_F(DataFolderTest, WithoutAnyHomeTheCurrentFolderIsUsed) {
    const fs::path previous = fs::current_path();
    // With neither variable set the result is relative, so the test moves into the temporary
    // folder first to keep the new levels out of the real working folder.
    fs::current_path(home);
    ScopedEnvVar noDataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvVar noHome("HOME", nullptr);
    const std::string folder = u8(getDataFolder());
    // Looked up by absolute path and stored, so the checks can wait until the old current folder
    // is back.
    const bool created = fs::is_directory(home / "Halvorn/VN1/hv/2");
    fs::current_path(previous);
    EXPECT_EQ(folder, "./Halvorn/VN1/hv/2/");
    EXPECT_TRUE(created);
}

// On Linux /proc/self/exe is a link to the running program, which gives a reference that does not
// depend on the current folder. The two functions differ only in the final slash.
TEST(PlatformUtilsTest, ProgramDirectoryIsTheExecutablesFolder) {
    const fs::path executable = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(u8(getProgramDirectory()), executable.parent_path().string());
    EXPECT_EQ(u8(getProgramDirectoryWithSlash()), executable.parent_path().string() + "/");
}

TEST(PlatformUtilsTest, CurrentDirectoryOrUnknown) {
    const fs::path previous = fs::current_path();
    EXPECT_EQ(u8(getCurrentDirectory()), previous.string());
    const fs::path gone = makeTempFolder();
    fs::current_path(gone);
    // Removing the folder the process stands in leaves it without a path to report. The answer is
    // taken in that state, and the old folder is restored before anything is compared.
    fs::remove(gone);
    const VString whileGone = getCurrentDirectory();
    fs::current_path(previous);
    EXPECT_EQ(whileGone, U"Unknown");
}

TEST(PlatformUtilsTest, FileExistsAndCopyFile) {
    const fs::path folder = makeTempFolder();
    const auto v = [](const fs::path& p) { return fromUtf8(p.string(), false); };
    std::ofstream(folder / "a.txt") << "first";
    // Longer than the new content on purpose: a copy that overwrote without truncating would leave
    // "firstder, longer text".
    std::ofstream(folder / "b.txt") << "an older, longer text";
    EXPECT_TRUE(fileExists(v(folder / "a.txt")));
    EXPECT_FALSE(fileExists(v(folder / "missing.txt")));
    // A folder exists on disk but does not count as a file.
    EXPECT_FALSE(fileExists(v(folder)));

    copyFile(v(folder / "a.txt"), v(folder / "b.txt")); // replaces
    copyFile(v(folder / "a.txt"), v(folder / "c.txt")); // creates
    copyFile(v(folder / "missing.txt"), v(folder / "d.txt")); // fails silently
    for (const char* name : {"b.txt", "c.txt"}) {
        std::ifstream in(folder / name);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first") << name;
    }
    EXPECT_FALSE(fs::exists(folder / "d.txt"));
    fs::remove_all(folder);
}

TEST(ClockTest, WallClockFromFileTime) {
    // A file time counts ticks of 100 nanoseconds from 1601, and this is its value at the start of
    // 1970. Ten million ticks make a second and ten make a microsecond, so a remainder of 1234567
    // ticks gives 123456 microseconds, with the last digit dropped.
    constexpr std::uint64_t kEpoch = 116444736000000000ULL;
    struct Case {
        std::uint64_t ticks;
        std::int64_t seconds;
        std::int32_t microseconds;
    };
    const Case cases[] = {
        {kEpoch, 0, 0},
        {kEpoch + 15000000, 1, 500000},            // 1970-01-01 00:00:01.5
        {kEpoch + 17218224000000009ULL, 1721822400, 0}, // sub-microsecond ticks are dropped
        {kEpoch + 17218224001234567ULL, 1721822400, 123456},
    };
    for (const auto& c : cases) {
        const WallClock clock = wallClockFromFileTime(c.ticks);
        EXPECT_EQ(clock.seconds, c.seconds);
        EXPECT_EQ(clock.microseconds, c.microseconds);
    }
}

TEST(ClockTest, WallClockAndCalendarTimeFollowTheSystemClock) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const WallClock clock = getWallClock();
    const double systemSeconds = std::chrono::duration<double>(now).count();
    EXPECT_NEAR(double(clock.seconds) + clock.microseconds / 1e6, systemSeconds, 1.0);
    EXPECT_GE(clock.microseconds, 0);
    EXPECT_LT(clock.microseconds, 1000000);
    // Whole seconds can lag the precise clock by almost one, and the calls happen at slightly
    // different moments, so this tolerance is wider than the one above.
    EXPECT_NEAR(double(getCurrentTime()), systemSeconds, 2.0);
}

// The offset is read from the local time of day at UTC midnight, so it lies between -43199 and
// 43200. "UTC+5" shows 19:00 on the previous day, which is 68400 - 86400 = -18000. "UTC+11:59:59"
// shows 12:00:01 and gives -43199, while exactly 12:00:00 counts as east.
TEST(ClockTest, TimeZoneOffsetAtUtcMidnight) {
    // POSIX zone names count west as positive: "UTC-1" is one hour east.
    struct Case {
        const char* zone;
        std::int64_t offset;
    };
    const Case cases[] = {
        {"UTC0", 0},         {"UTC-1", 3600},           {"UTC+5", -18000}, {"UTC-12", 43200},
        {"UTC-5:30", 19800}, {"UTC+11:59:59", -43199},
        {"UTC+12", 43200}, // local noon of the previous day: twelve hours either way read as east
    };
    // The 5000 seconds past midnight must not influence the result, because the offset belongs to
    // the start of that UTC day.
    const std::int64_t someDay = 1721779200 + 5000; // 2024-07-24, past midnight
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        EXPECT_EQ(timeZoneOffsetAt(someDay), c.offset) << c.zone;
    }
    // The zone of the machine running the test is unknown here, so just the range is checked.
    const std::int64_t startOffset = getTimeZoneOffset();
    EXPECT_GE(startOffset, -43199);
    EXPECT_LE(startOffset, 43200);
}

// The zones move noon UTC across a date line in both directions: thirteen hours west is 23:00 on
// the 23rd, thirteen hours east is 01:00 on the 25th. Resetting to -1 before a call shows that the
// value was really written, and a null pointer skips its half without affecting the other.
TEST(ClockTest, LocalDateWritesOnlyThroughGivenPointers) {
    const std::int64_t noonJuly24 = 1721822400; // 2024-07-24 12:00 UTC
    struct Case {
        const char* zone;
        std::int32_t month, day;
    };
    const Case cases[] = {{"UTC0", 7, 24}, {"UTC+13", 7, 23}, {"UTC-13", 7, 25}};
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        std::int32_t month = -1, day = -1;
        getLocalDate(noonJuly24, &month, &day);
        EXPECT_EQ(month, c.month) << c.zone;
        EXPECT_EQ(day, c.day) << c.zone;
        day = -1;
        getLocalDate(noonJuly24, nullptr, &day);
        EXPECT_EQ(day, c.day);
        month = -1;
        getLocalDate(noonJuly24, &month, nullptr);
        EXPECT_EQ(month, c.month);
        getLocalDate(noonJuly24, nullptr, nullptr);
    }
}

// The zone is set three hours east, so a formatter using local time would print 03.00.00 for time
// 0. The second value adds 3723 seconds, that is one hour, two minutes and three seconds.
TEST(ClockTest, FormatUtcTimeIgnoresTheLocalZone) {
    ScopedTimeZone zone("UTC-3");
    EXPECT_EQ(formatUtcTime(0), U"1970-01-01 00.00.00");
    EXPECT_EQ(formatUtcTime(1721779200 + 3723), U"2024-07-24 01.02.03");
}

TEST(ClockTest, MillisecondClockCountsFromProgramStartAndSleepWaits) {
    const host::DWORD before = host::timeGetTime();
    EXPECT_LT(before, 10u * 60u * 1000u); // a test binary has not run for ten minutes
    sleepMs(2);
    // Unsigned subtraction keeps the difference right even if the counter wraps between the two
    // readings.
    EXPECT_GE(host::timeGetTime() - before, 2u);
}

// The seed is the XOR of three 64-bit values, so it can be recomputed only if both clocks kept
// their readings during the call. They are read before and after, and an attempt where either
// moved is discarded.
TEST(ClockTest, RandomSeedMixesSaltCalendarTimeAndMillisecondClock) {
    for (std::int32_t salt : {0, 1, -1, 0x12345678}) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::int64_t time = getCurrentTime();
            const host::DWORD ms = host::timeGetTime();
            const std::uint64_t seed = makeRandomSeed(salt);
            if (getCurrentTime() != time || host::timeGetTime() != ms) {
                continue; // a clock moved during the call; try again
            }
            // The salt is sign-extended, so -1 flips all 64 bits. The millisecond clock enters as
            // the bit pattern of a double in seconds: 1500 ms contributes the bits of 1.5,
            // 0x3FF8000000000000.
            const std::uint64_t expected = std::uint64_t(std::int64_t(salt)) ^ std::uint64_t(time) ^
                                           std::bit_cast<std::uint64_t>(double(ms) / 1000.0);
            EXPECT_EQ(seed, expected) << "salt " << salt;
            break;
        }
    }
}

TEST(PlatformUtilsTest, ErrorBoxIsAModalErrorBoxCaptionedError) {
    std::vector<host::MessageBoxRecord> boxes;
    // The observer records each box and answers IDOK. It refers to the local vector, so it has to
    // be replaced before the assertion below can leave the test.
    auto previous = host::setMessageBoxObserver([&](const host::MessageBoxRecord& box) {
        boxes.push_back(box);
        return host::IDOK;
    });
    showErrorBox(U"Your CPU does not support SSE2.");
    // 0x110000 is one past the last Unicode code point and has no UTF-8 form; it arrives as
    // U+FFFD, the bytes EF BF BD.
    showErrorBox(VString(U"bad ") + char32_t(0x110000)); // still shown, with a replacement character
    host::setMessageBoxObserver(previous);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Your CPU does not support SSE2.");
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].flags, 0x10010u);
    EXPECT_EQ(boxes[1].text, "bad \xEF\xBF\xBD");
}

// A data home that cannot be made (a file stands in its place or on its way)
// is said on stderr, and the data folder stays where the environment puts it:
// no quiet move to the current folder.
TEST_F(DataFolderTest, AnUnusableDataHomeIsSaidAndNotSwappedForTheCurrentFolder) {
    std::ofstream(home / "file") << "x";
    const fs::path previous = fs::current_path();
    // A separate, empty current folder makes a stray "Halvorn" there easy to detect.
    fs::create_directory(home / "current");
    fs::current_path(home / "current");
    // In the first case the data home itself is a regular file; in the second a file stands where
    // a parent folder is needed, so creation fails with a system error, whose text follows the
    // bracket.
    const std::pair<std::string, std::string> cases[] = {
        {(home / "file").string(), "is not a folder."},
        {(home / "file/below").string(), "cannot be created ("},
    };
    for (const auto& [dataHomePath, reason] : cases) {
        ScopedEnvVar blocked("XDG_DATA_HOME", dataHomePath.c_str());
        testing::internal::CaptureStderr();
        const std::string folder = u8(getDataFolder());
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(folder, dataHomePath + "/Halvorn/VN1/hv/2/");
        EXPECT_NE(said.find("The data folder '" + folder + "' cannot be used: '" + dataHomePath + "' " + reason),
                  std::string::npos)
            << said;
        EXPECT_NE(said.find("Settings, high scores and the log cannot be saved in this run."), std::string::npos);
    }
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(home / "current/Halvorn"));
}

// Levels of our own that others may write are made private again; a data
// home that others may write is not trusted: nothing is read or written below
// it, and that is said.
TEST_F(DataFolderTest, FoldersOpenToOthersAreTightenedOrRefused) {
    fs::create_directories(home / "Halvorn/VN1");
    // chmod is not subject to the umask, whereas folders created under 022 would lack the write
    // bits this test needs.
    chmod((home / "Halvorn").c_str(), 0777);
    chmod((home / "Halvorn/VN1").c_str(), 0775);
    EXPECT_EQ(u8(getDataFolder()), expectedBase());
    EXPECT_EQ(modeOf(home / "Halvorn"), mode_t(0700));
    EXPECT_EQ(modeOf(home / "Halvorn/VN1"), mode_t(0700));
    {
        // The notice about the changed mode is held back until a logger exists, so one is made and
        // destroyed before the log is read.
        Logger logger;
    }
    std::ifstream in(expectedBase() + "VN1.log", std::ios::binary);
    const std::string log(std::istreambuf_iterator<char>(in), {});
    EXPECT_NE(log.find("Data folder level '" + home.string() +
                       "/Halvorn' was writable by group or others; its mode is now 0700."),
              std::string::npos)
        << log;

    // Removing the levels first lets the later check prove that none is created below a refused
    // data home.
    fs::remove_all(home / "Halvorn");
    chmod(home.c_str(), 0777);
    testing::internal::CaptureStderr();
    const std::string folder = u8(getDataFolder());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(folder, expectedBase());
    EXPECT_FALSE(fs::exists(home / "Halvorn")) << "nothing is made in a folder others may change";
    EXPECT_NE(said.find("The data folder '" + folder + "' cannot be used: '" + home.string() +
                        "' is writable by group or others. Nothing is read or written there"),
              std::string::npos)
        << said;
    // getDataFolder still returns the usual path when it refuses it; the refusal is remembered
    // separately. Code that opens files there is stopped by VFile, which reports EACCES.
    EXPECT_TRUE(isInRefusedFolder(folder + "VN1.log"));
    VFile planted(VFile::kModeWrite, fromUtf8(folder + "VN1.log", false));
    EXPECT_EQ(planted.lastErrno, EACCES);
    chmod(home.c_str(), 0700);
    // The remembered refusal changes only when the folder is examined again, so restoring the mode
    // has to be followed by another call.
    getDataFolder();
    EXPECT_FALSE(isInRefusedFolder(folder + "VN1.log")) << "trusted again once the folder is private";
}

} // namespace
