// The built program started where its files are missing, damaged or unreadable: it says what is
// wrong on standard error, ends promptly where it has to end, and loses nothing.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "classic/TForm1.h"
#include "classic/game/GameController.h"
#include "tests/classic/ProgramFolder.h"
#include "tests/classic/SignalCatching.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProgramEnd {
    bool ended = false;
    // The raw value from waitpid, to be taken apart with WIFEXITED and WEXITSTATUS; it means
    // nothing while ended is false.
    int status = 0;
    std::string said; // standard error
};

// Leftovers of an earlier run go first, because a test counts the entries of its folder. The path
// is made canonical because the archive test looks for this very text in the program's message,
// and a link in the build path could make the two differ.
fs::path emptyFolder(const std::string& name) {
    const fs::path folder = buildFolder() / "classic-program-errors" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return fs::canonical(folder);
}

// Runs the program in `folder` (headless, as every test), sends SIGTERM `endAfter` after the
// program has taken the signal when a time is given, and gives it 30 seconds to end.
ProgramEnd runIn(const fs::path& folder, std::chrono::milliseconds endAfter = {}) {
    ProgramEnd end;
    std::string path = (programFolder() / "vornak").string();
    // The file lies beside the folder and not in it, so it does not count as something the program
    // wrote there.
    const std::string errors = folder.string() + ".stderr";
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // ended is still false here, so the caller's ASSERT_TRUE stops the test.
    if (spawned != 0)
        return end;
    if (endAfter.count() > 0) {
        waitUntilCatching(pid, SIGTERM);
        std::this_thread::sleep_for(endAfter);
        kill(pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG waitpid returns 0 while the child runs, so ended turns true only once the child
    // has been collected and its status filled in.
    while (!(end.ended = waitpid(pid, &end.status, WNOHANG) == pid) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // After SIGKILL the blocking waitpid collects the child, so no zombie is left; ended stays
    // false and tells the caller about the timeout.
    if (!end.ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    std::ifstream in(errors);
    end.said.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return end;
}

bool programBuilt() { return fs::exists(programFolder() / "vornak") && !generatedArchive().empty(); }

TEST(ProgramErrors, AMissingOrDamagedArchiveEndsTheProgramNamingTheFolderItLookedIn) {
    if (!programBuilt())
        GTEST_SKIP() << "no built program and archive in " << programFolder();
    struct Case {
        const char* name;
        const char* archive; // nullptr: none
        const char* says;
    };
    const Case cases[] = {
        {"missing", nullptr, "Cannot open file Vornak.dat"},
        {"damaged", "abc", "Vornak.dat is too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = emptyFolder(c.name);
        if (c.archive != nullptr)
            std::ofstream(folder / classic::TForm1::archiveName) << c.archive;
        const ProgramEnd end = runIn(folder);
        ASSERT_TRUE(end.ended) << "still running after 30 s";
        // An exit status keeps only its low eight bits, so 255 is also what an exit with -1 shows.
        EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 255) << end.status;
        EXPECT_NE(end.said.find(c.says), std::string::npos) << end.said;
        EXPECT_NE(end.said.find("working folder: " + folder.string() + ")"), std::string::npos) << end.said;
    }
}

TEST(ProgramErrors, AScoreFileThatCannotBeReadIsReportedAndOutlivesTheRun) {
    if (!programBuilt())
        GTEST_SKIP() << "no built program and archive in " << programFolder();
    const fs::path folder = emptyFolder("unreadable-scores");
    // A link resolves a relative target from its own folder, so the archive's path is made
    // absolute first.
    fs::create_symlink(fs::absolute(generatedArchive()), folder / classic::TForm1::archiveName);
    const fs::path table = folder / classic::GameController::scoreFileName;
    // A folder stands under the score file's name. Because it is not empty, a plain remove or a
    // file renamed over it would fail as well, and its survival can be checked after the run.
    fs::create_directories(table / "inside");
    const ProgramEnd end = runIn(folder, std::chrono::milliseconds(1500));
    ASSERT_TRUE(end.ended) << "still running 30 s after SIGTERM";
    EXPECT_TRUE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0) << end.status;
    EXPECT_NE(end.said.find("vornak: cannot read Vornak.hst: it is a folder"), std::string::npos) << end.said;
    EXPECT_TRUE(fs::is_directory(table / "inside"));
    // The two entries are the archive link and the folder in place of the score file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2) << "nothing else written";
}

} // namespace
