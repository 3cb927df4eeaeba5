/*
 * Drives ErrorManager::forcedExit and checks the files it leaves in the data folder: a copy of the
 * log, a marker with the manager's text, and a screenshot made by a callback. The fixture supplies
 * a temporary data folder, a scripted clock and the shutdown flag, which is passed in together
 * with the logger. The tests also fix the order of the steps (flag, screenshot, last log line,
 * copy of the log) and show that a failing step does not hold back the later ones.
 */
#include "engine/core/ErrorManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "LoggerTestSupport.h"
#include "engine/core/ClassInfo.h"
#include "engine/core/Logger.h"
#include "host/win32/Cursor.h"

namespace {

using logtest::lineText;
using logtest::readFile;
using logtest::readLines;

class ErrorManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock value is shared state, so it is set again for each test. The short-lived
        // Logger after it takes up lines still queued by earlier tests, which would otherwise turn
        // up in this test's log.
        logtest::ScriptedClock::now = {1714588212, 45000};
        { Logger drain(&logtest::ScriptedClock::read); }
    }

    // The folder is joined without a separator, so dataFolder() has to end in one. The extension
    // is passed with its dot.
    std::string crashPath(const char* extension) const { return home.dataFolder() + "crash.VN1" + extension; }

    logtest::TempDataHome home;
    // Starts as false, so finding it true proves that forcedExit set it.
    std::atomic<bool> shutdownInProgress{false};
};

TEST_F(ErrorManagerTest, CrashFileNames) {
    EXPECT_EQ(crashFileName(U"VN1"), U"crash.VN1");
    EXPECT_EQ(toUtf8(crashLogFileName()), crashPath(".log"));
    EXPECT_EQ(toUtf8(crashSpecialFileName()), crashPath(".special"));
    EXPECT_EQ(toUtf8(crashScreenshotFileName()), crashPath(".jpg"));
}

TEST_F(ErrorManagerTest, ForcedExitWithoutGraphicsCopiesTheLogAndWritesTheMarker) {
    Logger logger(&logtest::ScriptedClock::read);
    ErrorManager manager;
    // ShowCursor returns the display counter after the change. From 0, hiding gives -1, forcedExit
    // brings it back to 0, and hiding once more gives -1 again; a second show inside forcedExit
    // would give 0 here.
    const int hidden = host::ShowCursor(host::FALSE);  // the game hides the system cursor
    manager.forcedExit({&shutdownInProgress, &logger, nullptr});

    EXPECT_TRUE(shutdownInProgress.load());
    EXPECT_TRUE(host::cursorVisible());
    EXPECT_EQ(host::ShowCursor(host::FALSE), hidden) << "shown exactly once";
    // Takes back the hide of the line before, so the counter is left as this test found it.
    host::ShowCursor(host::TRUE);
    EXPECT_FALSE(logger.hasFile()) << "the log is closed";
    const auto crashLines = readLines(crashPath(".log"));
    ASSERT_FALSE(crashLines.empty());
    EXPECT_EQ(lineText(crashLines.back()), "???" "(): Forced exit.");
    // Equal contents show that the copy was made after the last line had reached the log.
    EXPECT_EQ(readFile(crashPath(".log")), readFile(home.dataFolder() + "VN1.log"));
    EXPECT_EQ(readFile(crashPath(".special")), "\r\n") << "the empty text as one line";
    EXPECT_FALSE(std::filesystem::exists(crashPath(".jpg")));
}

TEST_F(ErrorManagerTest, ForcedExitSavesTheScreenshotFirstAndWritesTheText) {
    Logger logger(&logtest::ScriptedClock::read);
    ErrorManager manager;
    manager.text = U"last words \u00e9";
    std::vector<std::string> calls;
    // The checks sit inside the callback because this state cannot be seen later: once forcedExit
    // returns, the flag is set and the log is closed in any case.
    const ForcedExitServices engine{&shutdownInProgress, &logger, [&](const VString& path) {
                                        calls.push_back(toUtf8(path));
                                        EXPECT_TRUE(shutdownInProgress.load()) << "the flag is set first";
                                        EXPECT_TRUE(logger.hasFile()) << "the log is still open";
                                    }};
    manager.forcedExit(engine);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], crashPath(".jpg"));
    // The text is written as UTF-8, so U+00E9 becomes the two bytes C3 A9, followed by CR LF.
    EXPECT_EQ(readFile(crashPath(".special")), "last words \xC3\xA9\r\n");
}

TEST_F(ErrorManagerTest, AFailingScreenshotDoesNotStopTheOtherCrashFiles) {
    Logger logger(&logtest::ScriptedClock::read);
    ErrorManager manager;
    manager.forcedExit({&shutdownInProgress, &logger,
                        [](const VString&) { throw std::runtime_error("device gone"); }});
    const auto lines = readLines(crashPath(".log"));
    ASSERT_GE(lines.size(), 2u);
    // The text of the callback's exception gets a log line of its own, just before the closing
    // one.
    EXPECT_EQ(lineText(lines[lines.size() - 2]), "???" "(): device gone");
    EXPECT_EQ(lineText(lines.back()), "???" "(): Forced exit.");
    EXPECT_EQ(readFile(crashPath(".special")), "\r\n");
}

TEST_F(ErrorManagerTest, ForcedExitWithoutALogFileStillWritesTheMarker) {
    home.blockFile("VN1.log");  // a folder where the log file should go
    Logger logger(&logtest::ScriptedClock::read);
    ASSERT_FALSE(logger.hasFile());
    ErrorManager manager;
    manager.forcedExit({&shutdownInProgress, &logger, nullptr});
    // Without a log file there is nothing to copy, and no empty crash log is made instead.
    EXPECT_FALSE(std::filesystem::exists(crashPath(".log")));
    EXPECT_EQ(readFile(crashPath(".special")), "\r\n");
}

TEST_F(ErrorManagerTest, ForcedExitReplacesAnOlderCrashAndSurvivesAMissingMarker) {
    {
        // The inner scope closes the stream, so the old text is on disk before forcedExit runs.
        std::ofstream old(crashPath(".log"));
        old << "an older crash";
    }
    home.blockFile("crash.VN1.special");  // the marker cannot be created
    Logger logger(&logtest::ScriptedClock::read);
    ErrorManager manager;
    EXPECT_NO_THROW(manager.forcedExit({&shutdownInProgress, &logger, nullptr}));
    EXPECT_EQ(lineText(readLines(crashPath(".log")).back()), "???" "(): Forced exit.");
    // The blocking folder is left in place.
    EXPECT_TRUE(std::filesystem::is_directory(crashPath(".special")));
}

TEST_F(ErrorManagerTest, IsARegisteredRootClass) {
    ErrorManager manager;
    EXPECT_EQ(manager.classInfo()->getName(), U"ErrorManager");
    EXPECT_EQ(manager.classInfo()->parent, nullptr);
    EXPECT_TRUE(manager.text.empty());
}

} // namespace
