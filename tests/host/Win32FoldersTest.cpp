/*
 * Exercises folder lookup, directory creation, file copying and the judging of folders by owner
 * and mode, mostly on real files under a temporary folder. The fixture makes that folder and saves
 * the two environment variables that steer the lookup; tests overwrite them freely, and the
 * teardown puts them back and deletes the tree. The judging rules are tried on made-up stat
 * records first, then on real folders whose modes are changed with chmod.
 */
#include "host/win32/Win32Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The environment belongs to the whole process, so without the restore in TearDown a value set by
// one test would still be there for the next.
class Win32FoldersTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "win32folders-XXXXXX").string();
        // mkdtemp replaces the X's in the string's own buffer and creates the folder with mode
        // 0700, so the pattern must be writable and is copied to folder only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        saveEnv("XDG_DATA_HOME", savedDataHome);
        saveEnv("HOME", savedHome);
    }
    void TearDown() override {
        restoreEnv("XDG_DATA_HOME", savedDataHome);
        restoreEnv("HOME", savedHome);
        fs::remove_all(folder);
    }
    // Copies the value, because the pointer from getenv may not survive a later setenv. An unset
    // variable leaves the slot empty, which restoreEnv tells apart from a variable set to an empty
    // string.
    static void saveEnv(const char* name, std::optional<std::string>& slot) {
        if (const char* value = std::getenv(name)) {
            slot = value;
        }
    }
    static void restoreEnv(const char* name, const std::optional<std::string>& slot) {
        if (slot) {
            setenv(name, slot->c_str(), 1);
        } else {
            // A variable that was unset before must be unset again: an empty value would not be
            // the same state.
            unsetenv(name);
        }
    }
    // Keeps the permission, set-id and sticky bits and drops the file type. If stat fails, the
    // zeroed record yields 0, so a missing path cannot pass for a 0700 folder. Links are followed.
    static mode_t modeOf(const fs::path& path) {
        struct stat info {};
        stat(path.c_str(), &info);
        return info.st_mode & 07777;
    }

    fs::path folder;
    std::optional<std::string> savedDataHome;
    std::optional<std::string> savedHome;
};

TEST_F(Win32FoldersTest, CommonAppDataIsTheUsersDataHome) {
    struct Case {
        const char* dataHome; // relative to the test folder; null: unset
        const char* home;
        bool known;
        const char* expected; // relative to the test folder
    };
    // The data home wins when it is set; otherwise the path is built from HOME, so an unset data
    // home with HOME at <folder>/home gives <folder>/home/.local/share. With neither set the
    // lookup fails.
    const Case cases[] = {
        {"data", "home", true, "data"},
        {"data/", "home", true, "data"},                       // trailing slash dropped
        {nullptr, "home", true, "home/.local/share"},
        {nullptr, nullptr, false, ""},
    };
    for (const auto& c : cases) {
        const std::string dataHome = c.dataHome ? (folder / c.dataHome).string() : "";
        // Each case sets or unsets both variables, so nothing carries over from the case before
        // it.
        c.dataHome ? setenv("XDG_DATA_HOME", dataHome.c_str(), 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", (folder / c.home).c_str(), 1) : unsetenv("HOME");
        // A marker value: after a failed lookup it must still be there, which shows that the
        // output is written only on success.
        std::string path = "unchanged";
        EXPECT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, host::CSIDL_COMMON_APPDATA, host::FALSE),
                  c.known ? host::TRUE : host::FALSE);
        EXPECT_EQ(path, c.known ? (folder / c.expected).string() : "unchanged");
    }
    // A relative data home is not accepted, and with HOME unset there is nothing to fall back on.
    setenv("XDG_DATA_HOME", "not/absolute", 1);
    unsetenv("HOME");
    std::string path;
    EXPECT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, host::CSIDL_COMMON_APPDATA, host::FALSE), host::FALSE);
    EXPECT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, 26, host::FALSE), host::FALSE); // other folders unknown
}

TEST_F(Win32FoldersTest, CreationMakesMissingLevelsPrivate) {
    setenv("XDG_DATA_HOME", (folder / "a/b/c").c_str(), 1);
    std::string path;
    ASSERT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, host::CSIDL_COMMON_APPDATA, host::FALSE), host::TRUE);
    EXPECT_FALSE(fs::exists(folder / "a")) << "no creation unless asked";
    ASSERT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, host::CSIDL_COMMON_APPDATA, host::TRUE), host::TRUE);
    // Three levels were missing, and each one made on the way must be 0700, not just the last.
    for (const char* level : {"a", "a/b", "a/b/c"}) {
        EXPECT_EQ(modeOf(folder / level), mode_t(0700)) << level;
    }
    std::ofstream(folder / "file") << "x";
    // A regular file stands where a parent folder is needed, so the level below it cannot be
    // created and the call must report failure.
    setenv("XDG_DATA_HOME", (folder / "file/below").c_str(), 1);
    EXPECT_EQ(host::SHGetSpecialFolderPathW(nullptr, path, host::CSIDL_COMMON_APPDATA, host::TRUE), host::FALSE);
}

TEST_F(Win32FoldersTest, CreateDirectoryOneLevelPrivate) {
    const std::string level = (folder / "new").string();
    EXPECT_EQ(host::CreateDirectoryW(level, nullptr), host::TRUE);
    EXPECT_EQ(modeOf(level), mode_t(0700));
    // Relies on the first call having made the folder: an existing one counts as failure, not as
    // success.
    EXPECT_EQ(host::CreateDirectoryW(level, nullptr), host::FALSE);                        // exists
    EXPECT_EQ(host::CreateDirectoryW((folder / "x/y").string(), nullptr), host::FALSE);    // parent missing
    EXPECT_EQ(host::CreateDirectoryW("", nullptr), host::FALSE);
    EXPECT_EQ(host::CreateDirectoryW(level + std::string(1, '\0') + "x", nullptr), host::FALSE); // not cut short
    int attributes = 0;
    EXPECT_EQ(host::CreateDirectoryW((folder / "z").string(), &attributes), host::FALSE); // not modelled
}

TEST_F(Win32FoldersTest, CopyFileReplacesUnlessAskedNotTo) {
    const auto read = [](const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::ofstream(folder / "source") << "new";
    // The old content is longer on purpose: overwriting without truncation would leave "new and
    // longer" instead of "new".
    std::ofstream(folder / "target") << "old and longer";
    const std::string source = (folder / "source").string();
    const std::string target = (folder / "target").string();
    // The third argument asks the copy to fail if the target exists, and the old content must then
    // survive.
    EXPECT_EQ(host::CopyFileW(source, target, host::TRUE), host::FALSE);
    EXPECT_EQ(read(target), "old and longer");
    EXPECT_EQ(host::CopyFileW(source, target, host::FALSE), host::TRUE);
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(host::CopyFileW((folder / "missing").string(), target, host::FALSE), host::FALSE);
}

TEST_F(Win32FoldersTest, CopyFileNeitherReadsNorWritesThroughLinks) {
    std::ofstream(folder / "source") << "copy me";
    std::ofstream(folder / "victim") << "untouched";
    fs::create_symlink(folder / "victim", folder / "planted");
    const std::string source = (folder / "source").string();
    // The target name is a link to the victim. Writing through it would change the victim, so the
    // copy has to put a regular file in the link's place.
    EXPECT_EQ(host::CopyFileW(source, (folder / "planted").string(), host::FALSE), host::TRUE);
    EXPECT_FALSE(fs::is_symlink(folder / "planted")) << "the link is replaced, not followed";
    std::ifstream victim(folder / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "untouched");
    // Nothing has this name yet, so this call fails for a missing source; the same call below
    // fails although the link leads to a readable file.
    EXPECT_EQ(host::CopyFileW((folder / "planted-source").string(), (folder / "x").string(), host::FALSE), host::FALSE);
    fs::create_symlink(folder / "victim", folder / "planted-source");
    EXPECT_EQ(host::CopyFileW((folder / "planted-source").string(), (folder / "x").string(), host::FALSE), host::FALSE);
    EXPECT_FALSE(fs::exists(folder / "x"));
    // A copy must not leave a temporary file beside its target.
    EXPECT_FALSE(fs::exists(folder / "planted.tmp"));
}

// Ownership and modes come from a made-up stat record: a second user is not
// needed to see how another user's folder is judged.
TEST(FolderTrustTest, ProgramLevelsAndUserFoldersAreJudgedByOwnerAndMode) {
    constexpr uid_t kMe = 1000;
    constexpr uid_t kOther = 1001;
    // Builds a record with just type, permissions and owner; the other fields stay zero.
    const auto info = [](mode_t type, mode_t mode, uid_t owner) {
        struct stat record {};
        record.st_mode = type | mode;
        record.st_uid = owner;
        return record;
    };
    using host::FolderTrust;
    struct Case {
        struct stat info;
        FolderTrust program; // as a level the program makes
        FolderTrust user;    // as the data home or a folder above it
        bool privateGroup = false; // its group is the user's own group of one
    };
    // A program level must be the user's own directory; group or other write access there is
    // tightened rather than refused. A user folder may also be root's, but is refused if others
    // can write to it. So 0775 passes only with a private group, 0777 fails even then, and 01777
    // passes because the sticky bit stops users from removing each other's entries.
    const Case cases[] = {
        {info(S_IFDIR, 0700, kMe), FolderTrust::kUsable, FolderTrust::kUsable},
        {info(S_IFDIR, 0755, kMe), FolderTrust::kUsable, FolderTrust::kUsable},
        {info(S_IFDIR, 0770, kMe), FolderTrust::kTightened, FolderTrust::kRefused},
        // A umask of 002 with a private group: nobody else may write there.
        {info(S_IFDIR, 0775, kMe), FolderTrust::kTightened, FolderTrust::kUsable, true},
        {info(S_IFDIR, 0777, kMe), FolderTrust::kTightened, FolderTrust::kRefused, true},
        {info(S_IFDIR, 0777, kMe), FolderTrust::kTightened, FolderTrust::kRefused},
        {info(S_IFDIR, 0700, kOther), FolderTrust::kRefused, FolderTrust::kRefused},
        {info(S_IFDIR, 0777, kOther), FolderTrust::kRefused, FolderTrust::kRefused},
        {info(S_IFDIR, 0755, 0), FolderTrust::kRefused, FolderTrust::kUsable},       // root's: /home, /
        {info(S_IFDIR, 01777, 0), FolderTrust::kRefused, FolderTrust::kUsable},      // sticky: /tmp
        {info(S_IFDIR, 0777, 0), FolderTrust::kRefused, FolderTrust::kRefused},
        {info(S_IFLNK, 0777, kMe), FolderTrust::kRefused, FolderTrust::kRefused},
        {info(S_IFREG, 0600, kMe), FolderTrust::kRefused, FolderTrust::kRefused},
    };
    for (const Case& c : cases) {
        // The mode is printed in decimal with its type bits: a 0700 directory of user 1000 reads
        // "1000 16832".
        const std::string label = std::to_string(c.info.st_uid) + " " + std::to_string(c.info.st_mode);
        EXPECT_EQ(host::JudgeProgramFolder(c.info, kMe).trust, c.program) << label;
        EXPECT_EQ(host::JudgeUserFolder(c.info, kMe, c.privateGroup).trust, c.user) << label;
    }
    EXPECT_EQ(host::JudgeProgramFolder(info(S_IFDIR, 0700, kOther), kMe).reason, "belongs to another user");
}

TEST(FolderTrustTest, OnlyTheUsersOwnPrimaryGroupIsPrivate) {
    const uid_t me = geteuid();
    const gid_t mine = getegid();
    // Only refusals are tested, since whether the real primary group is private depends on the
    // machine's accounts. Each call gets one argument wrong and the other right.
    EXPECT_FALSE(host::IsPrivateGroupOf(mine + 1, me)) << "a group that is not the user's primary one";
    EXPECT_FALSE(host::IsPrivateGroupOf(mine, static_cast<uid_t>(3999999999u))) << "a user the system does not know";
}

TEST_F(Win32FoldersTest, ProgramLevelsAreMadeCheckedAndTightened) {
    const std::string level = (folder / "level").string();
    EXPECT_EQ(host::PrepareProgramFolder(level).trust, host::FolderTrust::kUsable);
    EXPECT_EQ(modeOf(level), mode_t(0700));
    // chmod ignores the umask, so the level really is open to everyone before the second call
    // tightens it back to 0700.
    chmod(level.c_str(), 0777);
    EXPECT_EQ(host::PrepareProgramFolder(level).trust, host::FolderTrust::kTightened);
    EXPECT_EQ(modeOf(level), mode_t(0700));
    fs::create_directory(folder / "real");
    fs::create_directory_symlink(folder / "real", folder / "link");
    // The link's target is a proper folder, yet the link itself is refused. A level whose parent
    // is missing is reported differently, as unusable.
    EXPECT_EQ(host::PrepareProgramFolder((folder / "link").string()).trust, host::FolderTrust::kRefused);
    EXPECT_EQ(host::PrepareProgramFolder((folder / "missing/level").string()).trust, host::FolderTrust::kUnusable);
    EXPECT_EQ(host::CheckUserFolders(folder.string()).trust, host::FolderTrust::kUsable);
    chmod(folder.c_str(), 0777);
    // The folder itself is in order but its parent is open to all, so the check must look upwards.
    // The finding is kept and the parent's mode restored before anything is compared.
    const host::FolderFinding below = host::CheckUserFolders((folder / "real").string());
    chmod(folder.c_str(), 0700);
    EXPECT_EQ(below.trust, host::FolderTrust::kRefused);
    EXPECT_EQ(below.reason, "lies in " + folder.string() + ", which is writable by group or others");
}

TEST(Win32ModuleTest, ModuleFileNameIsTheExecutablesPath) {
    std::string path;
    const host::DWORD length = host::GetModuleFileNameW(nullptr, path);
    EXPECT_EQ(path, fs::read_symlink("/proc/self/exe").string());
    // The length does not count a terminating zero. A module handle other than null yields 0.
    EXPECT_EQ(length, path.size());
    int other = 0;
    EXPECT_EQ(host::GetModuleFileNameW(&other, path), 0u);
}

} // namespace
