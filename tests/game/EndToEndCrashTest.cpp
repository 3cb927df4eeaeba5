// Crash files: a fault of the processor, a fault while the logger holds its
// lock, an exception nothing handles, an engine error after the forced exit,
// and the program's own "-crash" switch. Each crash runs in a child process.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/core/CrashHandler.h"
#include "engine/core/ErrorManager.h"
#include "engine/core/FatalError.h"
#include "engine/core/Logger.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "tests/game/EndToEndSupport.h"

extern char** environ;

// The program's top handler catches an engine error, runs the forced exit and
// rethrows it; the report must still show where it was raised. Outside the
// anonymous namespace so that the backtrace can name it, and with work after
// the call so that its return address lies inside it.
volatile int crashTestCallsAfterTheRaise = 0;
[[gnu::noinline]] void crashTestRaiseDeepInTheEngine() {
    if (crashTestCallsAfterTheRaise == 0)
        fatalError(U"Raised deep inside.");
    crashTestCallsAfterTheRaise = crashTestCallsAfterTheRaise + 1;
}

namespace {

// Waits for a child; a child still running after the time-out is killed and
// reported as hanging (-1).
int waitFor(pid_t child, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

// An exception leaving body must end the child as an unhandled one, not
// reach the test framework of the child's copy of this program.
void runWithoutHandlers(const std::function<void()>& body) noexcept { body(); }

// Runs body in a child process with an engine object and its logger; the
// child never returns to the test framework.
int crashInChild(const std::function<void()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit noCoreFile{0, 0}; // a fault left to the system leaves no core file behind
        setrlimit(RLIMIT_CORE, &noCoreFile);
        vek = new Vek;
        vek->logger = new Logger;
        vek->errorManager = new ErrorManager;
        installCrashHandlers();
        Vek::log(U"Before the crash.");
        runWithoutHandlers(body);
        _exit(99); // the body was meant not to come back
    }
    return waitFor(child, std::chrono::seconds(20));
}

class CrashTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return home.dataFolder() + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

    logtest::TempDataHome home;
};

TEST_F(CrashTest, AProcessorFaultLeavesTheReportAndTheLogCopy) {
    const int status = crashInChild([] { raise(SIGSEGV); });
    ASSERT_TRUE(WIFEXITED(status)) << "ended quietly, without the system's handling";
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGSEGV);
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << report;
    EXPECT_NE(report.find("Backtrace:"), std::string::npos);
    EXPECT_NE(report.find("End of report."), std::string::npos);
    EXPECT_NE(logtest::readFile(file("crash.VN1.log")).find("??" "?(): Before the crash."), std::string::npos);
    EXPECT_FALSE(exists("crash.VN1.special")) << "only the forced exit writes the marker";
}

TEST_F(CrashTest, AFaultWhileTheLoggerHoldsItsLockDoesNotHang) {
    const int status = crashInChild([] {
        vek->logger->mutex.lock(); // as if the fault happened inside a log line
        raise(SIGBUS);
    });
    ASSERT_NE(status, -1) << "the crash filter waited on the logger's lock";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(logtest::readFile(file("crash.VN1.mdmp")).find("Signal: 7 SIGBUS"), std::string::npos);
    EXPECT_NE(logtest::readFile(file("crash.VN1.log")).find("Before the crash."), std::string::npos);
}

TEST_F(CrashTest, AnExceptionNothingHandlesIsReportedWithItsText) {
    const int status = crashInChild([] {
        throw std::runtime_error("Nobody caught this.");
    });
    ASSERT_TRUE(WIFEXITED(status));
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    EXPECT_NE(report.find("Reason: Unhandled exception: Nobody caught this."), std::string::npos) << report;
    EXPECT_TRUE(exists("crash.VN1.log"));
}

TEST_F(CrashTest, AnEngineErrorLeavesTheMarkerAndTheLogOfTheForcedExit) {
    const int status = crashInChild([] {
        try {
            fatalError(U"Broken on purpose.");
        } catch (const VekException&) {
            vek->errorManager->text = U"Broken on purpose.";
            vek->errorManager->forcedExit(vek->forcedExitServices());
            throw;
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_TRUE(vek == nullptr) << "the parent's engine was never touched";
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    EXPECT_NE(report.find("Reason: Unhandled engine error: Broken on purpose."), std::string::npos) << report;
    EXPECT_EQ(logtest::readFile(file("crash.VN1.special")), "Broken on purpose.\r\n");
    // The forced exit closed and copied the log; the filter leaves that copy.
    const auto lines = logtest::readLines(file("crash.VN1.log"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("??" "?(): Forced exit."), std::string::npos) << lines.back();
}

TEST_F(CrashTest, TheReportShowsWhereARethrownEngineErrorWasRaised) {
    const int status = crashInChild([] {
        try {
            crashTestRaiseDeepInTheEngine();
        } catch (const VekException&) {
            throw;
        }
    });
    ASSERT_TRUE(WIFEXITED(status));
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    const std::size_t raisedAt = report.find("Raised at:");
    const std::size_t handler = report.find("Backtrace:");
    ASSERT_NE(raisedAt, std::string::npos) << report;
    ASSERT_NE(handler, std::string::npos) << report;
    const std::string raisedTrace = report.substr(raisedAt, handler - raisedAt);
    EXPECT_NE(raisedTrace.find("crashTestRaiseDeepInTheEngine"), std::string::npos) << report;
    EXPECT_EQ(report.substr(handler).find("crashTestRaiseDeepInTheEngine"), std::string::npos)
        << "the filter's own stack starts where the error was rethrown";
}

TEST_F(CrashTest, LinksPlantedAtTheCrashFilesAreNotWrittenThrough) {
    getDataFolder(); // its levels, for the links
    const std::string target = home.root + "/elsewhere";
    std::filesystem::create_symlink(target + "-report", file("crash.VN1.mdmp"));
    crashInChild([] { raise(SIGSEGV); });
    EXPECT_FALSE(std::filesystem::exists(target + "-report"));
    EXPECT_TRUE(std::filesystem::is_symlink(file("crash.VN1.mdmp")));

    std::filesystem::remove(file("crash.VN1.mdmp"));
    std::filesystem::create_symlink(target + "-log", file("crash.VN1.log"));
    crashInChild([] { raise(SIGSEGV); });
    EXPECT_TRUE(exists("crash.VN1.mdmp"));
    EXPECT_FALSE(std::filesystem::exists(target + "-log"));
    EXPECT_TRUE(std::filesystem::is_symlink(file("crash.VN1.log")));
}

TEST_F(CrashTest, WithoutAReportNoLogCopyIsMadeAndTheSystemHandlesTheFault) {
    home.blockFile("crash.VN1.mdmp");
    const int status = crashInChild([] { raise(SIGSEGV); });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_FALSE(exists("crash.VN1.log"));
}

TEST_F(CrashTest, ASecondCrashReplacesTheFirstFiles) {
    crashInChild([] { raise(SIGFPE); });
    crashInChild([] { raise(SIGILL); });
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    EXPECT_EQ(report.find("SIGFPE"), std::string::npos);
    EXPECT_NE(report.find("Signal: 4 SIGILL"), std::string::npos);
}

TEST_F(CrashTest, TheCrashSwitchOfTheProgramLeavesTheCrashFiles) {
    const char* programFolder = std::getenv("VEK_PROGRAM_DIR");
    const std::string program = std::string(programFolder != nullptr ? programFolder : "bin") + "/tarnwick";
    const std::string staticFile = std::string(programFolder != nullptr ? programFolder : "bin") + "/VN1.cfg.static";
    if (!std::filesystem::exists(program) || !std::filesystem::exists(staticFile)) {
        GTEST_SKIP() << "the program or its fixed settings are not built: " << program;
    }
    // The shader archive the program reads lies beside the program; without
    // the packed archives the crash comes from the failed start instead.
    std::string path = program;
    std::string crash = "-crash";
    char* argv[] = {path.data(), crash.data(), nullptr};
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VEK_MESSAGEBOX", "stderr", 1);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
    const int status = waitFor(child, std::chrono::seconds(60));
    ASSERT_NE(status, -1);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 0 && !exists("VN1.log")) {
        GTEST_SKIP() << "another copy of the program runs on this machine";
    }
    EXPECT_NE(WEXITSTATUS(status), 0);
    EXPECT_TRUE(exists("crash.VN1.mdmp"));
    EXPECT_TRUE(exists("crash.VN1.log"));
    const std::string report = logtest::readFile(file("crash.VN1.mdmp"));
    if (std::filesystem::exists(std::string(programFolder != nullptr ? programFolder : "bin") + "/VN1.dat.shaders.222x")) {
        EXPECT_NE(report.find("Signal: 11 SIGSEGV"), std::string::npos) << report;
        const auto lines = logtest::readLines(file("crash.VN1.log"));
        // The game's loading ran to its last step: the crash comes with the
        // classic assets loaded, before the intro and the logo screens exist.
        e2e::expectInOrder(lines, {"Loading resources...", "Crash requested on the command line."});
        EXPECT_EQ(e2e::findLine(lines, "Global initialization complete"), -1);
        EXPECT_NE(report.find("wWinMain"), std::string::npos) << "the backtrace names functions: " << report;
    }
}

} // namespace
