// The window procedure of the program's entry: activation, typed characters
// with surrogate pairs, mouse buttons and wheel, touch batches, the messages
// that are swallowed, and the single-instance and processor checks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MemoryIniFile.h"
#include "engine/core/Vek.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "game/ProgramEntry.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/Toolhelp.h"
#include "tests/core/LoggerTestSupport.h"

namespace {

// Puts a fresh engine behind the global vek and sets the entry's focus globals to known values, so
// that no test depends on the one before it. Tests feed messages to windowProc and then read what
// arrived in input.
class WindowProcedureTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::resetMessageQueue();
        previous = vek;
        engine = std::make_unique<Vek>();
        vek = engine.get();
        settings = std::make_unique<MemoryIniFile>(U"settings.ini", MemoryIniFile::kEmpty);
        engine->settings = settings.get();
        engine->input = new VekInput;
        input = engine->input;
        // Characters are ignored without focus, so tests start with it. The first activation
        // counts as past, and no high surrogate is left over from an earlier test.
        windowHasFocus = true;
        firstActivation = false;
        pendingHighSurrogate = 0;
    }
    void TearDown() override {
        // The fixture made the input service and owns the settings, so both pointers are cleared
        // before the engine is destroyed. vek goes back to the earlier engine after that.
        delete engine->input;
        engine->input = nullptr;
        engine->settings = nullptr;
        engine.reset();
        vek = previous;
        windowHasFocus = false;
        firstActivation = true;
        host::resetMessageQueue();
    }

    // Calls the procedure directly, past the queue and without a window. Use dispatch where the
    // extra information of a message matters.
    host::LRESULT send(host::UINT message, host::WPARAM wParam, host::LPARAM lParam = 0) {
        return windowProc(nullptr, message, wParam, lParam);
    }
    // Posts a message with extra information and hands it over as the loop does.
    void dispatch(host::UINT message, host::WPARAM wParam, host::LPARAM lParam, host::LPARAM extraInfo) {
        // windowProc has no parameter for extra information, so the message has to travel through
        // the host's queue to carry it.
        host::postMessageWithExtraInfo(nullptr, message, wParam, lParam, extraInfo);
        host::MSG taken;
        ASSERT_NE(host::GetMessageW(&taken, nullptr, 0, 0), host::FALSE);
        windowProc(nullptr, taken.message, taken.wParam, taken.lParam);
    }
    int trackers() const { return input->pointerTrackers.childCount; }

    // Declared first, so it is set up before the engine and removed after it.
    logtest::TempDataHome home;
    std::unique_ptr<Vek> engine;
    std::unique_ptr<MemoryIniFile> settings;
    // The same object as engine->input, not a second owner; it dangles once TearDown has deleted
    // it.
    VekInput* input = nullptr;
    Vek* previous = nullptr;
};

TEST_F(WindowProcedureTest, TypedCharactersPairSurrogatesOnceAndDropLoneHalves) {
    send(host::WM_CHAR, 'a');
    // The pair makes one character: 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600.
    send(host::WM_CHAR, 0xD83D);
    send(host::WM_CHAR, 0xDE00);
    send(host::WM_CHAR, 0xDE01); // the high half was used up: a lone low half
    send(host::WM_CHAR, 0xD83D);
    send(host::WM_CHAR, 0x0D);   // Enter in between: the stored high half goes
    send(host::WM_CHAR, 0xDE02);
    // Cut to 16 bits this would be 0x41, so an extra 'A' in the text would mean the value had been
    // truncated.
    send(host::WM_CHAR, 0x110041); // beyond the last code point: no character
    EXPECT_EQ(input->pendingText, VString(U"a\U0001F600\r"));

    windowHasFocus = false;
    send(host::WM_CHAR, 'b');
    EXPECT_EQ(input->pendingText, VString(U"a\U0001F600\r")) << "nothing is taken without focus";
}

TEST_F(WindowProcedureTest, ButtonsAndWheelReachTheInputService) {
    // Which extra button it is travels in the high word of wParam. The second one has index 4, as
    // the right button has 1 and the left 0.
    send(host::WM_XBUTTONDOWN, host::MAKEWPARAM(0, host::XBUTTON2), host::MAKELPARAM(3, 4));
    EXPECT_EQ(input->mouseButtonState[4], 1);
    send(host::WM_XBUTTONUP, host::MAKEWPARAM(0, host::XBUTTON2), host::MAKELPARAM(3, 4));
    EXPECT_NE(input->mouseButtonState[4], 1) << "no longer held";
    send(host::WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(input->mouseButtonState[1], 1);

    // The delta is a signed 16-bit number in the high word: -240 is stored as 0xFF10 and has to be
    // read back with its sign. At 120 to a notch that makes -2.
    const auto wheel = [](int delta) { return host::MAKEWPARAM(0, static_cast<host::WORD>(static_cast<std::int16_t>(delta))); };
    send(host::WM_MOUSEWHEEL, wheel(-240));
    EXPECT_EQ(input->wheelNotches, -2);
    send(host::WM_MOUSEWHEEL, wheel(100));
    // The count stays at -2 and does not fall to 0, so a short turn must not overwrite the notches
    // already counted.
    EXPECT_EQ(input->wheelNotches, -2) << "less than a notch counts as none";
}

TEST_F(WindowProcedureTest, MouseMessagesMadeFromTouchAreDropped) {
    // Windows signs mouse messages that it makes from pen or touch input, and bit 0x80 marks
    // touch.
    dispatch(host::WM_LBUTTONDOWN, 0, 0, host::MI_WP_SIGNATURE | 0x80);
    EXPECT_EQ(input->mouseButtonState[0], 0);
    // The same message without the signature is taken, which shows that the signature alone caused
    // the drop.
    dispatch(host::WM_LBUTTONDOWN, 0, 0, 0);
    EXPECT_EQ(input->mouseButtonState[0], 1);
}

TEST_F(WindowProcedureTest, ATouchBatchIsReadUpToOneHundredContactsAndAlwaysClosed) {
    std::vector<host::TOUCHINPUT> contacts(150);
    for (int i = 0; i < 150; ++i) {
        // Each contact has its own id, so each one read gets a tracker of its own. Positions are
        // in hundredths of a pixel: x starts at 10 pixels and grows by 1 per contact.
        contacts[i].dwID = static_cast<host::DWORD>(i);
        contacts[i].x = 1000 + i * 100;
        contacts[i].y = 2000;
        contacts[i].dwFlags = host::TOUCHEVENTF_DOWN;
    }
    host::WNDCLASSEXW windowClass;
    windowClass.lpfnWndProc = &windowProc;
    windowClass.lpszClassName = "ProgramEntryTouch";
    host::RegisterClassExW(&windowClass);
    host::HWND window = host::CreateWindowExW(0, "ProgramEntryTouch", "touch", 0, 0, 0, 64, 64, nullptr, nullptr,
                                              nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    engine->hWindowHandle = window;
    ASSERT_NE(host::postTouchBatch(window, contacts.data(), 150), host::FALSE);
    host::MSG taken;
    ASSERT_NE(host::GetMessageW(&taken, nullptr, 0, 0), host::FALSE);
    windowProc(window, taken.message, taken.wParam, taken.lParam);
    // The 50 contacts past the limit are dropped, and the batch must be closed even though it was
    // not read to its end.
    EXPECT_EQ(trackers(), 100);
    EXPECT_EQ(host::openTouchBatches(), 0);

    // The message claims 3 contacts under a handle that was never posted.
    windowProc(window, host::WM_TOUCH, 3, 12345); // an unknown batch: nothing, and no failure
    EXPECT_EQ(trackers(), 100);
    host::DestroyWindow(window);
    engine->hWindowHandle = nullptr;
}

TEST_F(WindowProcedureTest, ActivationCountsTheFirstMinimisedOneAndSwallowsTheSystemMenuKey) {
    firstActivation = true;
    windowHasFocus = false;
    // The high word of wParam is the minimised flag. The same message is sent twice: the first
    // gives focus and uses up firstActivation, the second takes focus away.
    send(host::WM_ACTIVATE, host::MAKEWPARAM(host::WA_ACTIVE, 1));
    EXPECT_TRUE(windowHasFocus) << "a program started minimised still starts";
    send(host::WM_ACTIVATE, host::MAKEWPARAM(host::WA_ACTIVE, 1));
    EXPECT_FALSE(windowHasFocus);
    send(host::WM_ACTIVATE, host::MAKEWPARAM(host::WA_CLICKACTIVE, 0));
    EXPECT_TRUE(windowHasFocus);
    EXPECT_EQ(send(host::WM_SYSCOMMAND, host::SC_KEYMENU), 1);
    EXPECT_EQ(send(host::WM_POWERBROADCAST, host::PBT_APMSUSPEND), 1);
    EXPECT_FALSE(windowHasFocus);
    // Only the reply to a resume is checked here, not the focus after it.
    EXPECT_EQ(send(host::WM_POWERBROADCAST, host::PBT_APMRESUMEAUTOMATIC), 1);
}

TEST_F(WindowProcedureTest, TheDisplayPoweringOffDropsTheFocusOnlyInExclusiveFullScreen) {
    // TearDown does not delete the graphics service, so the test does that itself and clears the
    // pointer before the engine goes.
    engine->graphics = new VekGraphics;
    struct Case {
        std::int32_t screenMode;
        host::LPARAM power;
        bool focusAfter;
    };
    // Power 2 means the display is being shut off, 1 that it goes to low power. The second row
    // varies the power and the last two the mode, so each condition is tested on its own.
    const Case cases[] = {{Presentation::kFullscreen, 2, false},
                          {Presentation::kFullscreen, 1, true},
                          {Presentation::kBorderless, 2, true},
                          {Presentation::kWindowed, 2, true}};
    for (const Case& c : cases) {
        // Set again for each case, since the first one drops it.
        windowHasFocus = true;
        engine->graphics->presentation_current.screenMode = c.screenMode;
        send(host::WM_SYSCOMMAND, host::SC_MONITORPOWER, c.power);
        EXPECT_EQ(windowHasFocus, c.focusAfter) << "mode " << c.screenMode << ", power " << c.power;
    }
    delete engine->graphics;
    engine->graphics = nullptr;
}

// Processes of a given executable name in the process list.
int processesNamed(const std::string& name) {
    host::HANDLE snapshot = host::CreateToolhelp32Snapshot(host::TH32CS_SNAPPROCESS, 0);
    if (snapshot == host::INVALID_HANDLE_VALUE) {
        return 0;
    }
    int count = 0;
    host::PROCESSENTRY32W entry;
    // Has to be filled in before the first call, as the Win32 structure requires.
    entry.dwSize = host::PROCESSENTRY32W_SIZE;
    for (host::BOOL more = host::Process32FirstW(snapshot, &entry); more != host::FALSE;
         more = host::Process32NextW(snapshot, &entry)) {
        count += host::_wcsicmp(entry.szExeFile, name) == 0 ? 1 : 0;
    }
    host::closeSnapshotHandle(snapshot);
    return count;
}

TEST(ProgramChecksTest, ThisProcessCountsOnceAndTheProcessorHasSse2) {
    EXPECT_TRUE(processorHasSse2());
    EXPECT_EQ(otherInstanceProcessId(U"no-such-program-anywhere"), 0u);
    // This process is itself one of the count, so more than one means a real second copy, and the
    // expected 0 below would not hold.
    if (processesNamed("test_game") > 1) {
        GTEST_SKIP() << "another copy of this test program runs on this machine";
    }
    EXPECT_EQ(otherInstanceProcessId(U"test_game"), 0u);
}

// A process table laid out as the kernel shows it, for the snapshot to read
// instead of the real one.
class FixtureProcessTable {
public:
    FixtureProcessTable() {
        // The process id keeps test runs going on at the same time apart; a folder left by an
        // earlier run with the same id is cleared first.
        folder = std::filesystem::temp_directory_path() / ("vek-proc-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        saved = host::toolhelpProcFolder;
        host::toolhelpProcFolder = folder.string();
    }
    ~FixtureProcessTable() {
        // The reader is pointed back to its former folder before this one is deleted.
        host::toolhelpProcFolder = saved;
        std::filesystem::remove_all(folder);
    }
    // The rows of the test fill this by position, so the order of the fields matters.
    struct Process {
        unsigned pid;
        std::string command; // the name in parentheses in stat, which may hold blanks and parentheses
        std::string executable;
        char state;
        unsigned parent, group, session, threads;
    };
    void add(const Process& p) {
        const std::filesystem::path entry = folder / std::to_string(p.pid);
        std::filesystem::create_directories(entry);
        // The fixed numbers are filler that puts the thread count in field 20, where the kernel's
        // stat line has it. The temporary stream closes at the end of the statement, so the file
        // is complete when add returns.
        std::ofstream(entry / "stat") << p.pid << " (" << p.command << ") " << p.state << ' ' << p.parent << ' '
                                      << p.group << ' ' << p.session << " 34817 -1 4194304 96 0 0 0 5 2 0 0 20 0 "
                                      << p.threads << " 0 1234 0\n";
        // The link's target need not exist, so paths of programs that are not installed will do.
        std::filesystem::create_symlink(p.executable, entry / "exe");
    }

private:
    std::filesystem::path folder;
    std::string saved;
};

TEST(ProgramChecksTest, OnlyTheMainProcessOfAnotherRunCountsAsACopy) {
    const auto self = static_cast<unsigned>(getpid());
    using P = FixtureProcessTable::Process;
    struct Case {
        const char* what;
        std::vector<P> others;
        // The process id to be found, or 0 for no other copy.
        unsigned expected;
    };
    // Among live processes running tarnwick, the rows count one that leads its own group (4010 in
    // group 4010) or has several threads (4003, with nine, in group 3990). A single-threaded one
    // in a group it does not lead, such as 4001 or 4004, is taken for a child.
    const Case cases[] = {
        {"a box child of an older build left by a killed run, adopted by init",
         {{4001, "tarnwick", "/opt/old/tarnwick", 'S', 1, 3990, 3000, 1}}, 0},
        {"the same child adopted by the session's service manager",
         {{4001, "tarnwick", "/opt/old/tarnwick", 'S', 1200, 3990, 3000, 1}}, 0},
        {"a running copy with its box child",
         {{4003, "tarnwick", "/usr/games/tarnwick", 'S', 3000, 3990, 3000, 9},
          {4004, "tarnwick", "/usr/games/tarnwick", 'S', 4003, 3990, 3000, 1}}, 4003},
        {"a copy just started from a shell, still on one thread",
         {{4010, "tarnwick", "/home/me/tarnwick", 'R', 3000, 4010, 3000, 1}}, 4010},
        {"a copy started on its own session by a desktop",
         {{4011, "tarnwick", "/home/me/tarnwick", 'S', 1200, 4011, 4011, 1}}, 4011},
        {"a name differing only in case", {{4020, "TARNWICK", "/tmp/TARNWICK", 'S', 3000, 4020, 3000, 4}}, 4020},
        {"a command name with blanks and parentheses",
         {{4030, "tar) (nwick", "/usr/games/tarnwick", 'S', 3000, 4030, 3000, 1}}, 4030},
        {"another program", {{4040, "tarnwick2", "/usr/games/tarnwick2", 'S', 3000, 4040, 3000, 5}}, 0},
        {"a copy that has ended but was not reaped", {{4050, "tarnwick", "/usr/games/tarnwick", 'Z', 3000, 4050, 3000, 1}}, 0},
    };
    for (const Case& c : cases) {
        // A new table for each case, so no process is carried over to the next.
        FixtureProcessTable table;
        // Listed under its real id with a matching name and its own group, so it would be reported
        // if the search did not leave it out.
        table.add({self, "tarnwick", "/usr/games/tarnwick", 'R', 3000, self, 3000, 1}); // never counts itself
        for (const P& process : c.others) {
            table.add(process);
        }
        EXPECT_EQ(otherInstanceProcessId(U"tarnwick"), c.expected) << c.what;
    }
}

} // namespace
