/*
 * Checks the texts and side effects of the engine's fatal errors, which end in a VekException. The
 * helper thrownMessage runs a failing call and returns the exception's message as UTF-8, and the
 * expected texts are the formatted error followed by kBuild. The last two tests swap the global
 * vek pointer: with an engine installed the message must reach its log before the throw, and
 * without one only the throw remains. Both put the old pointer back afterwards.
 */
#include "engine/core/FatalError.h"

#include <gtest/gtest.h>

#include <functional>

#include "LoggerTestSupport.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"

namespace {

// fatalError adds this to whatever message it gets, a finished one included, so the expected texts
// here end in it. The leading space is part of the suffix.
const std::string kBuild = " Build: `VN1 v2.1hv WIN 32-bit REL DX11`";

// The message of the VekException that call throws; fails the test when it
// throws nothing or something else.
template <class Call>
std::string thrownMessage(Call call) {
    try {
        call();
    } catch (const VekException& e) {
        return toUtf8(e.message);
    }
    // FAIL() contains a plain return and does not compile in a function that returns a string, so
    // the failure is recorded without leaving.
    ADD_FAILURE() << "no VekException";
    return std::string();
}

TEST(FatalErrorTest, CheckTexts) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::string expected;
    };
    const Case cases[] = {
        {"assertion names only the source of a backslash path",
         [] {
             // sourceFileName drops both the folder and the extension: "Folder\\Thing.cpp" is
             // reported as `Thing`.
             assertFailed(U"Assertion failed.", U"???", U"???", sourceFileName("Folder\\Thing.cpp"), 12,
                          kAssertionTemplate);
         },
         "Error: `Assertion failed.` Statement: `???` Function: `???` File: `Thing` Line: `12`" + kBuild},
        {"plain error has no statement",
         [] { errorFailed(U"Not implemented.", U"???", U"Resource", 7, kErrorTemplate); },
         "Error: `Not implemented.` Function: `???` File: `Resource` Line: `7`" + kBuild},
        {"assertion with a detail",
         [] {
             // The detail lands in parentheses behind the statement. The text is complete before
             // fatalError sees it, so only the build suffix is added there.
             fatalError(format(kAssertionDetailTemplate, U"Assertion failed.", U"???",
                               U"Adding thread 'x' from within thread 'y' is unsupported.", U"???",
                               U"VThreadManager", 30));
         },
         "Error: `Assertion failed.` Statement: `??? (Adding thread 'x' from within thread 'y' is unsupported.)` "
         "Function: `???` File: `VThreadManager` Line: `30`" +
             kBuild},
        {"failed result",
         [] {
             // 0x887A0005 has its top bit set and is negative as a signed 32-bit value, which
             // marks a failure. The text of the result code takes the place that "Assertion
             // failed." has in the other cases.
             checkResultOrDie(kAssertionTemplate, static_cast<std::int32_t>(0x887A0005u), U"hr", U"???",
                              U"VekGraphics", 899);
         },
         "Error: `DXGI_ERROR_DEVICE_REMOVED (0x887a0005)` Statement: `hr` Function: `???` File: `VekGraphics` "
         "Line: `899`" +
             kBuild},
        {"fatal error with a finished message", [] { fatalError(U"Cannot restore."); }, "Cannot restore." + kBuild},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(thrownMessage(c.call), c.expected) << c.name;
    }
}

TEST(FatalErrorTest, MacrosNameTheSourceFileAndLine) {
    // The macro must stay on the very next line, since its own __LINE__ is compared with this one
    // plus 1.
    const int line = __LINE__ + 1;
    const std::string assertion = thrownMessage([] { VEK_ASSERT(1 + 1 == 3); });
    EXPECT_EQ(assertion, "Error: `Assertion failed.` Statement: `???` Function: `???` File: `FatalErrorTest` "
                         "Line: `" + std::to_string(line) + "`" + kBuild);
    EXPECT_NO_THROW(VEK_ASSERT(1 + 1 == 2));
    // Result 1 is not negative, so it counts as success although it is not 0.
    EXPECT_NO_THROW(VEK_CHECK_RESULT(1, U"S_FALSE is success"));
    const int resultLine = __LINE__ + 1;
    const std::string result = thrownMessage([] { VEK_CHECK_RESULT(static_cast<std::int32_t>(0x80004005u), U"call()"); });
    EXPECT_EQ(result, "Error: `E_FAIL (0x80004005)` Statement: `call()` Function: `???` File: `FatalErrorTest` Line: `" +
                          std::to_string(resultLine) + "`" + kBuild);
}

TEST(FatalErrorTest, ResultCodeTexts) {
    struct Case {
        std::uint32_t code;
        const char* text;
    };
    // The sign decides: 0 to 0x7FFFFFFF give plain "S_OK", while values from 0x80000000 up are
    // failures. Those show a name, or "Unknown" if they have none, and the code as eight
    // lower-case hex digits, as in 0x8007001e.
    const Case cases[] = {
        {0x00000000u, "S_OK"},
        {0x00000001u, "S_OK"},  // every success code
        {0x7FFFFFFFu, "S_OK"},
        {0x887A0005u, "DXGI_ERROR_DEVICE_REMOVED (0x887a0005)"},
        {0x887A0022u, "DXGI_ERROR_NOT_CURRENTLY_AVAILABLE (0x887a0022)"},
        {0x80070057u, "E_INVALIDARG (0x80070057)"},
        {0x8007001Eu, "DIERR_INPUTLOST (0x8007001e)"},
        {0x80000000u, "Unknown (0x80000000)"},
        {0xFFFFFFFFu, "Unknown (0xffffffff)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toUtf8(hresultToText(static_cast<std::int32_t>(c.code))), c.text) << std::hex << c.code;
    }
}

TEST(FatalErrorTest, VekExceptionKeepsItsMessageOutOfWhat) {
    const VekException original(U"broken \u00e9");
    const VekException copy(original);  // NOLINT: the copy is the point
    EXPECT_EQ(copy.message, U"broken \u00e9");
    EXPECT_STREQ(copy.what(), "Unknown exception");
    // A handler that catches std::exception sees just the fixed text; the real message has to be
    // read from the VekException itself.
    const std::exception& base = copy;
    EXPECT_STREQ(base.what(), "Unknown exception");
}

TEST(FatalErrorTest, FatalErrorLogsThroughTheEnginesLoggerBeforeThrowing) {
    logtest::TempDataHome home;
    { Logger drain(&logtest::ScriptedClock::read); }
    Vek engine;
    // The engine is a local object, so the global pointer has to be restored before this test
    // ends.
    Vek* const previous = vek;
    vek = &engine;
    Logger logger(&logtest::ScriptedClock::read);
    engine.logger = &logger;
    // This line is queued and does not reach the file until the logger flushes.
    low_level_log(U"queued before the failure");
    const std::string message = thrownMessage([] { fatalError(U"Boom."); });
    // The line is in the file before anyone catches the exception.
    const auto lines = logtest::readLines(home.dataFolder() + "VN1.log");
    // Undone before the ASSERT below, which leaves the test at once on failure and would leave vek
    // pointing at a destroyed engine.
    engine.logger = nullptr;
    vek = previous;
    ASSERT_GE(lines.size(), 2u);
    // The error is logged first; the flush that follows writes the queued lines.
    EXPECT_EQ(logtest::lineText(lines[lines.size() - 2]), "???" "(): " + message);
    EXPECT_EQ(logtest::lineText(lines.back()), "low_level_log: queued before the failure");
    EXPECT_EQ(message, "Boom." + kBuild);
}

TEST(FatalErrorTest, WithoutAnEngineTheErrorIsOnlyThrown) {
    Vek* const previous = vek;
    // With no engine there is no logger to reach, and the error must still be thrown with its full
    // text.
    vek = nullptr;
    EXPECT_EQ(thrownMessage([] { fatalError(U"Early."); }), "Early." + kBuild);
    vek = previous;
}

} // namespace
