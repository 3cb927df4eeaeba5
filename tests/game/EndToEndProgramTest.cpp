// The program itself, headless: it starts, a second copy says why and ends at
// once without a window, and a request to end (as the session sends it) closes
// the window and shuts the engine down cleanly with exit code 0.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>

#include "tests/game/EndToEndSupport.h"

// Starts the built programs as child processes and judges them by exit status, standard error and
// log. One test takes the display settings away and expects a message and a failure. The other
// brings a first copy to its game loop, starts two more that must give way to it, and then ends
// the first with SIGTERM. The order matters, because the later copies are refused while the first
// is running, and the log is read for the whole story after it has ended.
extern char** environ;

namespace {

std::string programFolder() {
    const char* folder = std::getenv("VEK_PROGRAM_DIR");
    return folder != nullptr ? folder : "bin";
}

// Starts the program; its standard error goes to the file `errors` when one is named.
pid_t startProgram(std::string path = programFolder() + "/tarnwick", const std::string& errors = "") {
    // path is taken by value because argv needs writable characters that live until the spawn
    // returns.
    char* argv[] = {path.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty()) {
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    pid_t child = 0;
    const int failed = posix_spawn(&child, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. Callers see -1 and check for a
    // positive process id.
    return failed == 0 ? child : -1;
}

// The child's status once it ended within the limit, else -1 (still running).
int waitUpTo(pid_t child, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG, 0 means the child is still running. Once it has ended, the call reaps it, so
    // the same child must not be waited for again.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // The child is left running, so the caller may ask again later or has to kill and reap
            // it.
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

TEST(ProgramTest, WithoutADisplayOrAHeadlessRequestBothProgramsSaySoAndFail) {
    logtest::TempDataHome home;
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // rfind with position 0 tests for a prefix. The equals sign belongs to it, so that longer
        // names beginning the same way are kept. The filtered copy goes to the children alone and
        // this process keeps its own environment.
        if (text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0 &&
            text.rfind("SDL_VIDEODRIVER=", 0) != 0) {
            variables.push_back(text);
        }
    }
    std::vector<char*> childEnvironment;
    for (std::string& text : variables) {
        // These pointers lead into the strings of variables, so that vector must not change until
        // the last child has been spawned.
        childEnvironment.push_back(text.data());
    }
    childEnvironment.push_back(nullptr);
    for (const std::string program : {"tarnwick", "vornak"}) {
        std::string path = programFolder() + "/" + program;
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
        const std::string errors = home.root + "/" + program + ".stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        char* argv[] = {path.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, path.c_str(), &actions, nullptr, argv, childEnvironment.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        const int status = waitUpTo(child, std::chrono::seconds(30));
        ASSERT_NE(status, -1) << program << " kept running";
        ASSERT_TRUE(WIFEXITED(status)) << program;
        EXPECT_EQ(WEXITSTATUS(status), 1) << program;
        EXPECT_EQ(logtest::readFile(errors),
                  program + ": no display to show the window on (DISPLAY and WAYLAND_DISPLAY are unset). Start it on a "
                            "desktop or under xvfb-run, or set SDL_VIDEODRIVER=offscreen to run it without a window.\n");
    }
}

TEST(ProgramTest, ASecondCopyEndsAtOnceAndTheFirstShutsDownCleanlyWhenAskedToEnd) {
    const std::string folder = programFolder();
    if (!std::filesystem::exists(folder + "/tarnwick") || !std::filesystem::exists(folder + "/VN1.cfg.static") ||
        !std::filesystem::exists(folder + "/VN1.dat.shaders.222x")) {
        GTEST_SKIP() << "the program and its packed files are not in " << folder;
    }
    logtest::TempDataHome home;
    // The two drivers are set only if the caller has not chosen any, while message boxes go to
    // standard error in any case. Children inherit this because startProgram passes environ on.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VEK_MESSAGEBOX", "stderr", 1);
    const std::string log = home.dataFolder() + "VN1.log";

    const pid_t first = startProgram();
    ASSERT_GT(first, 0);
    bool running = false;
    for (int i = 0; i < 1000 && !running; ++i) {
        running = e2e::findLine(logtest::readLines(log), "Entering game loop.") >= 0;
        if (!running) {
            // Doubles as the pause between two looks at the log and notices a program that ended
            // early. A thousand rounds of 10 ms give it at least ten seconds to reach the loop.
            const int status = waitUpTo(first, std::chrono::milliseconds(10));
            if (status != -1) {
                // A quiet exit with code 0 and no log in this data folder means that a copy
                // outside this test was already running, so nothing can be judged here.
                if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !std::filesystem::exists(log)) {
                    GTEST_SKIP() << "another copy of the program runs on this machine";
                }
                FAIL() << "the program ended before its game loop";
            }
        }
    }
    ASSERT_TRUE(running);

    const std::string secondErrors = home.root + "/second.stderr";
    // Its standard error goes to a file, because the message has to name the process id of the
    // first copy.
    const pid_t second = startProgram(folder + "/tarnwick", secondErrors);
    ASSERT_GT(second, 0);
    const int secondStatus = waitUpTo(second, std::chrono::seconds(10));
    ASSERT_NE(secondStatus, -1) << "the second copy kept running";
    EXPECT_TRUE(WIFEXITED(secondStatus) && WEXITSTATUS(secondStatus) == 0);
    EXPECT_EQ(logtest::readFile(secondErrors), "tarnwick is already running (process " + std::to_string(first) + ")\n")
        << "the second copy says why it ends";

    // Started through a link of another name it is still the same program.
    const std::string link = home.root + "/another-name";
    // The target is made absolute because a relative one would be looked up from the link's own
    // folder, and the program folder may be the relative "bin".
    std::filesystem::create_symlink(std::filesystem::absolute(folder + "/tarnwick"), link);
    const pid_t linked = startProgram(link);
    ASSERT_GT(linked, 0);
    const int linkedStatus = waitUpTo(linked, std::chrono::seconds(10));
    // A copy that did start must not outlive the test, so it is ended and reaped before the
    // failure is reported.
    if (linkedStatus == -1) {
        kill(linked, SIGTERM);
        waitpid(linked, nullptr, 0);
    }
    EXPECT_TRUE(linkedStatus != -1 && WIFEXITED(linkedStatus) && WEXITSTATUS(linkedStatus) == 0)
        << "the copy started through a link kept running";

    kill(first, SIGTERM);
    const int firstStatus = waitUpTo(first, std::chrono::seconds(30));
    // SIGKILL cannot be ignored, so the wait that follows it comes to an end.
    if (firstStatus == -1) {
        kill(first, SIGKILL);
        waitpid(first, nullptr, 0);
        FAIL() << "the program did not end when asked to";
    }
    EXPECT_TRUE(WIFEXITED(firstStatus) && WEXITSTATUS(firstStatus) == 0);
    const auto lines = logtest::readLines(log);
    // Each later copy left one line between the first run's own lines, which it neither cut nor overwrote.
    const auto copyLine = [](pid_t copy) {
        return "Another copy (process " + std::to_string(copy) + ") was started and ended";
    };
    // The lines of both later copies must stand between the loop's start and the shutdown, in the
    // order in which the copies were started.
    e2e::expectInOrder(lines, {"Entering game loop.", copyLine(second), copyLine(linked), "VEK shutting down...",
                               "Done. Clean exit.", "End of log."});
    // The search resumes one line after the first hit, so -1 means the line occurs exactly once.
    EXPECT_EQ(e2e::findLine(lines, "Entering game loop.", e2e::findLine(lines, "Entering game loop.") + 1), -1)
        << "no later copy started a run of its own in the log";
}

} // namespace
