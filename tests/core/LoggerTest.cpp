/*
 * Runs Logger against a real file in a private data folder, with a clock that moves only by hand,
 * so that whole lines can be compared exactly. Text reaches the file either directly, through log
 * and logFormat, or through the process-wide low_level_log queue, which a logger empties after
 * writing its header, on flushPending, before the crash copy and when it is destroyed. The queue
 * outlives each logger, so the fixture drains it before a test starts. Constructing a Logger
 * starts the file afresh, and most tests read it back while the logger is still alive.
 */
#include "engine/core/Logger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "FullDisk.h"
#include "LoggerTestSupport.h"
#include "engine/core/ClassInfo.h"
#include "host/win32/AccountNames.h"

namespace {

using logtest::lineText;
using logtest::readLines;
using logtest::ScriptedClock;

const WallClock kStart{1714588212, 45000}; // 2024-05-01 18.30.12.045 UTC

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is static and keeps the time an earlier test left in it, so it is set back
        // before any logger reads it.
        ScriptedClock::now = kStart;
        // Lines other tests left in the process-wide queue go to a throwaway log.
        { Logger drain(&ScriptedClock::read); }
    }
    // The simulated failures are process-wide too; left set, they would put placeholders into the
    // header of the next test's log.
    void TearDown() override { host::setAccountNameFailures(0, 0); }

    std::string logPath() const { return home.dataFolder() + "VN1.log"; }

    // Index of the header's last line ("Log date: ...").
    static std::size_t logDateIndex(const std::vector<std::string>& lines) {
        // ADD_FAILURE does not stop the test, so a missing line yields lines.size(). Callers have
        // to compare the index with the size before they use it as a subscript.
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lineText(lines[i]).rfind("Log date: ", 0) == 0) {
                return i;
            }
        }
        ADD_FAILURE() << "no Log date line";
        return lines.size();
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the draining logger
    // already writes into the temporary folder.
    logtest::TempDataHome home;
};

TEST_F(LoggerTest, FileStartsWithByteOrderMarkAndHeader) {
    const std::vector<VString> savedArguments = commandLineArguments;
    // The logger reads these global arguments while it is constructed, so they can be restored
    // right after it without changing the header.
    commandLineArguments = {U"-window", U"two words"};
    Logger logger(&ScriptedClock::read);
    commandLineArguments = savedArguments;
    const std::string raw = logtest::readFile(logPath());
    ASSERT_GE(raw.size(), 3u);
    EXPECT_EQ(raw.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(raw.find("\xEF\xBB\xBF", 3), std::string::npos) << "the mark is written once";

    const auto lines = readLines(logPath());
    ASSERT_GE(lines.size(), 5u);
    // The two TABs in a row enclose an empty elapsed-time field: the first line has no earlier
    // line to measure from.
    EXPECT_EQ(lines[0], "[main]\t2024-05-01 18.30.12.045\t\tApplication: VN1 v2.1hv WIN 32-bit REL DX11");
    EXPECT_TRUE(std::regex_match(lineText(lines[1]), std::regex("Executing [^>]+->[^>]+->/.+")))
        << lines[1];
    EXPECT_EQ(lineText(lines[2]).rfind("Current directory: ", 0), 0u) << lines[2];
    const std::size_t dateIndex = logDateIndex(lines);
    ASSERT_LT(dateIndex, lines.size());
    // Three fixed lines (0 to 2), one line for each of the two arguments (3 and 4) and the log
    // file line (5) put the date at index 6.
    ASSERT_EQ(dateIndex, 6u);
    EXPECT_EQ(lineText(lines[3]), "Command-line parameter: {-window}");
    EXPECT_EQ(lineText(lines[4]), "Command-line parameter: {two words}");
    EXPECT_EQ(lineText(lines[5]), "Log file: " + logPath());
    EXPECT_TRUE(std::regex_match(
        lineText(lines[dateIndex]),
        std::regex(R"(Log date: \d{4}-\d\d-\d\d \d\d\.\d\d\.\d\d UTC \(timezone=-?\d+\))")))
        << lines[dateIndex];
    EXPECT_EQ(lines.size(), dateIndex + 1) << "nothing follows the header";
}

TEST_F(LoggerTest, LinesCarryTheTimeSinceThePreviousLine) {
    Logger logger(&ScriptedClock::read);
    struct Step {
        std::int64_t advanceMicroseconds;
        const char* expected;
    };
    // The difference is taken in microseconds and then cut to milliseconds. After 16000 and 999
    // the clock stands at 12.061999; 1500001 more gives 13.562000, logged as +1500 although the
    // printed times differ by 1501. A difference below one millisecond leaves the field empty, and
    // the plus sign stays in front of a negative one. The literals are split so that they do not
    // contain the trigraph for an opening bracket.
    const Step steps[] = {
        {16000, "[main]\t2024-05-01 18.30.12.061\t+16\t???" "(): Started."},
        {0, "[main]\t2024-05-01 18.30.12.061\t\t???" "(): Started."},    // same instant
        {999, "[main]\t2024-05-01 18.30.12.061\t\t???" "(): Started."},  // same millisecond
        {1500001, "[main]\t2024-05-01 18.30.13.562\t+1500\t???" "(): Started."},
        {-5000, "[main]\t2024-05-01 18.30.13.557\t+-5\t???" "(): Started."},  // clock set back
    };
    for (const Step& step : steps) {
        std::int64_t micro = ScriptedClock::now.microseconds + step.advanceMicroseconds;
        ScriptedClock::now.seconds += micro / 1000000;
        ScriptedClock::now.microseconds = static_cast<std::int32_t>(micro % 1000000);
        // In C++ the remainder takes the sign of the dividend, so a step back across a second
        // would leave negative microseconds; one second is borrowed to keep them within 0 to
        // 999999.
        if (ScriptedClock::now.microseconds < 0) {
            ScriptedClock::now.microseconds += 1000000;
            ScriptedClock::now.seconds -= 1;
        }
        logger.logFormat(U"^(): ^", U"???", U"Started.");
        // No flush comes before this read: a logged line has to be in the file as soon as the call
        // returns.
        EXPECT_EQ(readLines(logPath()).back(), step.expected);
    }
}

TEST_F(LoggerTest, LinesQueuedBeforeTheLoggerFollowTheHeader) {
    low_level_log(U"early one");
    low_level_log(U"early \u00e9two");
    Logger logger(&ScriptedClock::read);
    const auto lines = readLines(logPath());
    const std::size_t dateIndex = logDateIndex(lines);
    ASSERT_EQ(lines.size(), dateIndex + 3);
    EXPECT_EQ(lineText(lines[dateIndex + 1]), "low_level_log: early one");
    EXPECT_EQ(lineText(lines[dateIndex + 2]), "low_level_log: early \xC3\xA9two");
}

TEST_F(LoggerTest, AnEmptyQueuedLineEndsOneFlush) {
    Logger logger(&ScriptedClock::read);
    low_level_log(U"a");
    low_level_log(U"");
    low_level_log(U"b");
    // The flush writes "a", takes the empty line as its end and removes it, so "b" waits for the
    // next call.
    logger.flushPending();
    EXPECT_EQ(lineText(readLines(logPath()).back()), "low_level_log: a");
    logger.flushPending();
    EXPECT_EQ(lineText(readLines(logPath()).back()), "low_level_log: b");
}

TEST_F(LoggerTest, FailedNameQueriesKeepPlaceholdersAndAreLoggedAfterTheHeader) {
    // Set before the logger exists, because its constructor asks for both names. The failures are
    // reported through the queue, which is why they land behind the header.
    host::setAccountNameFailures(0x6F, 0x534);
    Logger logger(&ScriptedClock::read);
    const auto lines = readLines(logPath());
    EXPECT_EQ(lineText(lines[1]).rfind("Executing <unknown_pc>-><unknown_user>->/", 0), 0u) << lines[1];
    const std::size_t dateIndex = logDateIndex(lines);
    ASSERT_EQ(lines.size(), dateIndex + 3);
    EXPECT_EQ(lineText(lines[dateIndex + 1]), "low_level_log: GetComputerName failed 0x0000006f.");
    EXPECT_EQ(lineText(lines[dateIndex + 2]), "low_level_log: GetUserName failed 0x00000534.");
}

TEST_F(LoggerTest, WorkerThreadLinesCarryTheThreadName) {
    Logger logger(&ScriptedClock::read);
    const VString name = U"compress";
    std::thread worker([&] {
        // threadLogName holds a pointer, so the string must outlive the thread's logging. It is
        // kept per thread: the main thread still logs as [main] afterwards.
        threadLogName = &name;
        logger.log(U"from the worker");
    });
    worker.join();
    logger.log(U"from main");
    const auto lines = readLines(logPath());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "[compress]\t2024-05-01 18.30.12.045\t\tfrom the worker");
    EXPECT_EQ(lines.back(), "[main]\t2024-05-01 18.30.12.045\t\tfrom main");
}

TEST_F(LoggerTest, ConcurrentLinesStayWhole) {
    Logger logger(&ScriptedClock::read);
    const std::size_t before = readLines(logPath()).size();
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&logger, t] {
            const VString name = U"worker" + VString(1, static_cast<char32_t>(U'0' + t));
            threadLogName = &name;
            for (int i = 0; i < kLines; ++i) {
                logger.log(U"line of " + name);
                low_level_log(U"queued by " + name);  // never blocks on the logger
            }
            // Each worker flushes after its last queued line and while its name is still in scope,
            // since a queued line is written under the name of the thread that flushes it.
            logger.flushPending();
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // A line first written here would be marked [main] and fail the pattern below, so the workers'
    // own flushes must have emptied the queue.
    logger.flushPending();
    const auto lines = readLines(logPath());
    // Four threads write 50 direct and 50 queued lines each, 400 in all, so a lost or doubled line
    // shows in the count.
    ASSERT_EQ(lines.size(), before + 2 * kThreads * kLines);
    const std::regex whole(R"(\[worker(\d)\]\t2024-05-01 18\.30\.12\.045\t\t(line of worker(\d)|low_level_log: queued by worker\d))");
    for (std::size_t i = before; i < lines.size(); ++i) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[i], match, whole)) << lines[i];
        // Group 3 takes part only in direct lines. Queued lines are not compared, because any
        // worker may have flushed another one's text.
        if (match[3].matched) {
            EXPECT_EQ(match[1], match[3]) << "a thread's own line carries its own name";
        }
    }
}

TEST_F(LoggerTest, DestructorEndsTheLog) {
    {
        Logger logger(&ScriptedClock::read);
        low_level_log(U"late");
    }
    const auto lines = readLines(logPath());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lineText(lines[lines.size() - 2]), "low_level_log: late");
    EXPECT_EQ(lineText(lines.back()), "End of log.");
}

TEST_F(LoggerTest, RunsWithoutAFileWhenTheLogCannotBeCreated) {
    // The set-up's logger left a VN1.log behind; blockFile removes it before it makes the folder.
    home.blockFile("VN1.log");  // a folder where the log file should go
    low_level_log(U"dropped");
    Logger logger(&ScriptedClock::read);
    EXPECT_FALSE(logger.hasFile());
    EXPECT_NO_THROW(logger.log(U"nowhere"));
    EXPECT_NO_THROW(logger.flush());
    logger.copyToCrashLog();
    EXPECT_FALSE(std::filesystem::exists(home.dataFolder() + "crash.VN1.log"));
}

// Links planted at the log's names are neither written through nor followed:
// the log is not kept (said on stderr), and the crash copy replaces its link.
TEST_F(LoggerTest, LinksPlantedAtTheLogsNamesAreNotWrittenThrough) {
    const std::string victim = home.root + "/victim";
    { std::ofstream(victim) << "not ours"; }
    std::filesystem::remove(logPath()); // the set-up's log
    std::filesystem::create_symlink(victim, logPath());
    // Capturing has to start before the constructor runs, since the refusal is reported there.
    testing::internal::CaptureStderr();
    {
        Logger logger(&ScriptedClock::read);
        EXPECT_FALSE(logger.hasFile());
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(logtest::readFile(victim), "not ours");
    EXPECT_TRUE(std::filesystem::is_symlink(logPath()));
    EXPECT_NE(said.find("Log file '" + logPath() + "' cannot be created ("), std::string::npos) << said;

    // With the link still in place the second logger would have no file either, and there would be
    // nothing to copy.
    std::filesystem::remove(logPath());
    const std::string crashPath = home.dataFolder() + "crash.VN1.log";
    std::filesystem::create_symlink(victim, crashPath);
    Logger logger(&ScriptedClock::read);
    logger.copyToCrashLog();
    EXPECT_EQ(logtest::readFile(victim), "not ours");
    EXPECT_FALSE(std::filesystem::is_symlink(crashPath));
    EXPECT_EQ(logtest::readFile(crashPath), logtest::readFile(logPath()));
}

TEST_F(LoggerTest, AFullDiskKeepsWhatWasWrittenAndTheGameRunsOn) {
    // The disk fills up within the header: the bytes that reached the file
    // stay, the failure is told once on stderr, and no line ever throws.
    std::string written;
    {
        // Declared before the logger, so it is destroyed after it and the short disk stays in
        // force for the logger's whole life.
        fulldisk::FullDisk disk(200, "VN1.log");
        testing::internal::CaptureStderr();
        Logger logger(&ScriptedClock::read);
        for (int i = 0; i < 200; ++i) {
            EXPECT_NO_THROW(logger.log(VString(100, U'x')));
        }
        EXPECT_NO_THROW(logger.flush());
        EXPECT_FALSE(logger.hasFile());
        written = testing::internal::GetCapturedStderr();
    }
    const std::string log = logtest::readFile(logPath());
    EXPECT_EQ(log.size(), 200u);
    EXPECT_EQ(log.rfind("\xEF\xBB\xBF[main]\t2024-05-01 18.30.12.045\t\tApplication: ", 0), 0u) << log;
    // Comparing the whole captured text, not a part of it, proves that 200 failing lines produced
    // a single message.
    EXPECT_EQ(written, "Log file '" + logPath() + "' could not be written (fflush on VFile '" + logPath() +
                           "' failed (" + toUtf8(VFile::errnoText(ENOSPC)) + ")); later lines are dropped.\n");
}

TEST_F(LoggerTest, CrashCopyClosesTheLog) {
    Logger logger(&ScriptedClock::read);
    low_level_log(U"pending before the crash");
    logger.copyToCrashLog();
    EXPECT_FALSE(logger.hasFile());
    // The copy has closed the file, so this line is dropped without an error and both files stay
    // equal.
    logger.log(U"after the copy");
    const std::string crashPath = home.dataFolder() + "crash.VN1.log";
    EXPECT_EQ(logtest::readFile(crashPath), logtest::readFile(logPath()));
    EXPECT_EQ(lineText(readLines(crashPath).back()), "low_level_log: pending before the crash");
    logger.copyToCrashLog();  // already closed: nothing happens
}

TEST_F(LoggerTest, IsARegisteredRootClass) {
    Logger logger(&ScriptedClock::read);
    ASSERT_NE(logger.classInfo(), nullptr);
    EXPECT_EQ(logger.classInfo()->getName(), U"Logger");
    EXPECT_EQ(logger.classInfo()->parent, nullptr);
}

} // namespace
