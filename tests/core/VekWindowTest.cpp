// The window and message-queue stand-ins the engine's shell runs on: queue
// order, activation on showing (with no display reporting focus), key
// translation, touch batches, events and one-shot timers, the process
// snapshot and the processor check.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <cctype>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/win32/Com.h"
#include "host/win32/Cpu.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/SyncEvent.h"
#include "host/win32/TimerEvent.h"
#include "host/win32/Toolhelp.h"
#include "host/win32/Window.h"

// Handed to posix_spawn so the spawned programs inherit this process's environment; POSIX leaves
// its declaration to the program.
extern char** environ;

namespace {

// One message as the window procedure received it. The window handle is left out because each test
// has a single window.
struct Seen {
    host::UINT message;
    host::WPARAM wParam;
    host::LPARAM lParam;
};

// The window procedure is a plain function with no access to the test object, so the record is
// shared through this static. SetUp empties it for each test.
std::vector<Seen>& seen() {
    static std::vector<Seen> messages;
    return messages;
}

host::LRESULT recordingProc(host::HWND window, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
    // Recorded before the default handling, so messages sent from inside DefWindowProcW line up
    // after the one that caused them, as WM_CLOSE does before WM_DESTROY.
    seen().push_back({message, wParam, lParam});
    if (message == host::WM_DESTROY) {
        // Destroying the window ends the message loop with 7, a code the close test recognises.
        host::PostQuitMessage(7);
    }
    return host::DefWindowProcW(window, message, wParam, lParam);
}

// Gives each test a fresh hidden window whose messages go to recordingProc, and an empty message
// queue.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host::resetMessageQueue();
        // Emptied before the window is created. The first test then expects activation as its very
        // first entry, so creation must not send the procedure anything.
        seen().clear();
        host::WNDCLASSEXW windowClass;
        windowClass.lpfnWndProc = &recordingProc;
        windowClass.lpszClassName = "VekWindowTest";
        host::RegisterClassExW(&windowClass); // the class stays registered between tests
        window = host::CreateWindowExW(0, "VekWindowTest", "Test window", host::WS_CAPTION, host::CW_USEDEFAULT,
                                       host::CW_USEDEFAULT, 199, 199, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        // The close test has already destroyed its window by the time it gets here.
        if (host::IsWindow(window)) {
            host::DestroyWindow(window);
        }
        // Destroying the window posts a quit through recordingProc; the reset drops it so it
        // cannot end a later test's loop.
        host::resetMessageQueue();
    }

    // Dispatches every waiting message; returns the WM_QUIT code or -1.
    int pump() {
        host::MSG message;
        // Peeking first keeps the loop from blocking: GetMessageW would wait on an empty queue,
        // while this ends with -1.
        while (host::PeekMessageW(&message, nullptr, 0, 0, host::PM_NOREMOVE) != host::FALSE) {
            // GetMessageW returns FALSE for WM_QUIT, whose wParam carries the exit code.
            if (host::GetMessageW(&message, nullptr, 0, 0) == host::FALSE) {
                return static_cast<int>(message.wParam);
            }
            // Translation comes before dispatch, so a key's WM_CHAR is in the queue for the next
            // round.
            host::TranslateMessage(&message);
            host::DispatchMessageW(&message);
        }
        return -1;
    }

    host::HWND window = nullptr;
};

TEST_F(WindowTest, ShowingActivatesAtOnceEvenWithoutFocusFromTheDisplay) {
    // The result tells whether the window was visible before, which it was not.
    EXPECT_EQ(host::ShowWindow(window, host::SW_SHOWNORMAL), host::FALSE);
    // Nothing has been pumped yet, so the activation was sent straight to the procedure and not
    // queued.
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].message, host::WM_ACTIVATE);
    EXPECT_EQ(seen()[0].wParam, host::MAKEWPARAM(host::WA_ACTIVE, 0));
    EXPECT_EQ(host::GetActiveWindow(), window);
    // Showing an active window again sends nothing.
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    EXPECT_EQ(seen().size(), 1u);
    // Minimised it is active with the minimised flag; restoring clears it.
    host::ShowWindow(window, host::SW_SHOWMINIMIZED);
    ASSERT_EQ(seen().size(), 2u);
    // The low word holds the activation state and the high word the minimised flag.
    EXPECT_EQ(seen()[1].wParam, host::MAKEWPARAM(host::WA_ACTIVE, 1));
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[2].wParam, host::MAKEWPARAM(host::WA_ACTIVE, 0));
}

TEST_F(WindowTest, FocusReportedByTheDisplayBecomesQueuedActivation) {
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    seen().clear();
    // Of the four reports only three become messages, because the repeated loss of focus changes
    // nothing.
    host::windowFocusChanged(window, false);
    host::windowFocusChanged(window, false); // no change, no message
    host::windowMinimisedChanged(window, true);
    host::windowMinimisedChanged(window, false);
    EXPECT_TRUE(seen().empty()) << "posted, not sent";
    pump();
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[0].wParam, host::MAKEWPARAM(host::WA_INACTIVE, 0));
    // Minimising a window that has already lost focus reports it inactive with the minimised flag
    // set. Restoring it then activates it, although no focus gain was reported.
    EXPECT_EQ(seen()[1].wParam, host::MAKEWPARAM(host::WA_INACTIVE, 1));
    EXPECT_EQ(seen()[2].wParam, host::MAKEWPARAM(host::WA_ACTIVE, 0));
}

TEST_F(WindowTest, PostedMessagesComeOutInOrderAndQuitOnlyWhenTheQueueIsEmpty) {
    // Posted first but delivered last: quit waits until the queue holds no other message, so both
    // mouse messages are seen before pump returns 3.
    host::PostQuitMessage(3);
    host::PostMessageW(window, host::WM_MOUSEMOVE, 0, host::MAKELPARAM(-5, 12));
    host::PostMessageW(window, host::WM_LBUTTONDOWN, 0, host::MAKELPARAM(1, 2));
    EXPECT_EQ(pump(), 3);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].message, host::WM_MOUSEMOVE);
    // Coordinates are packed into 16-bit halves and must come back signed; read as unsigned, -5
    // would turn into 65531.
    EXPECT_EQ(host::GET_X_LPARAM(seen()[0].lParam), -5);
    EXPECT_EQ(host::GET_Y_LPARAM(seen()[0].lParam), 12);
    EXPECT_EQ(seen()[1].message, host::WM_LBUTTONDOWN);
    host::MSG message;
    EXPECT_EQ(host::PeekMessageW(&message, nullptr, 0, 0, host::PM_NOREMOVE), host::FALSE) << "quit handed out once";
}

TEST_F(WindowTest, CloseDestroysTheWindowAndEndsTheLoop) {
    // The window is shown first so that it is active and has an activation to lose.
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    seen().clear();
    host::PostMessageW(window, host::WM_CLOSE, 0, 0);
    // The default handling of WM_CLOSE destroys the window, and recordingProc answers WM_DESTROY
    // with quit code 7.
    EXPECT_EQ(pump(), 7);
    ASSERT_EQ(seen().size(), 3u);
    EXPECT_EQ(seen()[0].message, host::WM_CLOSE);
    EXPECT_EQ(seen()[1].message, host::WM_ACTIVATE) << "activation is lost before the window goes";
    EXPECT_EQ(seen()[1].wParam, host::MAKEWPARAM(host::WA_INACTIVE, 0));
    EXPECT_EQ(seen()[2].message, host::WM_DESTROY);
    EXPECT_FALSE(host::IsWindow(window));
    // Posting to a destroyed window is refused, so nothing is queued for it.
    EXPECT_EQ(host::PostMessageW(window, host::WM_CLOSE, 0, 0), host::FALSE);
}

TEST_F(WindowTest, TranslationTurnsTheFourControlKeysIntoCharacters) {
    // The fifth key, 'A', is the counterexample: it gets no character from translation, because
    // typed text arrives as WM_CHAR messages of its own.
    const host::WPARAM keys[] = {host::VK_RETURN, host::VK_BACK, host::VK_TAB, host::VK_ESCAPE, 'A'};
    for (host::WPARAM key : keys) {
        host::PostMessageW(window, host::WM_KEYDOWN, key, 1);
        host::PostMessageW(window, host::WM_CHAR, 'x', 1); // typed after the key, already waiting
    }
    pump();
    std::vector<host::WPARAM> characters;
    for (const Seen& message : seen()) {
        if (message.message == host::WM_CHAR) {
            characters.push_back(message.wParam);
        }
    }
    // Four keys give a character plus their 'x', and 'A' gives only its 'x', nine in all. A
    // translated character must go to the front of the queue; added at the end, it would follow
    // the waiting 'x'.
    EXPECT_EQ(characters, (std::vector<host::WPARAM>{0x0D, 'x', 0x08, 'x', 0x09, 'x', 0x1B, 'x', 'x'}))
        << "a key's character comes before the text typed after it";
}

TEST_F(WindowTest, ExtraInformationFollowsTheMessageBeingHandled) {
    host::postMessageWithExtraInfo(window, host::WM_MOUSEMOVE, 0, 0, host::MI_WP_SIGNATURE | 0x80);
    host::PostMessageW(window, host::WM_MOUSEMOVE, 0, 0);
    host::MSG message;
    ASSERT_NE(host::GetMessageW(&message, nullptr, 0, 0), host::FALSE);
    // The low byte can carry further bits, here 0x80, so it is masked off before comparing with
    // the signature.
    EXPECT_EQ(host::GetMessageExtraInfo() & ~host::LPARAM{0xFF}, host::MI_WP_SIGNATURE);
    ASSERT_NE(host::GetMessageW(&message, nullptr, 0, 0), host::FALSE);
    // The second message was posted without extra information, so the value falls back to 0 and
    // does not linger from the first.
    EXPECT_EQ(host::GetMessageExtraInfo(), 0);
}

TEST_F(WindowTest, TouchBatchesAreReadUpToTheAskedCountAndClosedOnce) {
    std::vector<host::TOUCHINPUT> contacts(3);
    for (int i = 0; i < 3; ++i) {
        contacts[i].dwID = 10 + i;
        contacts[i].x = 100 * i;
        contacts[i].dwFlags = host::TOUCHEVENTF_DOWN;
    }
    ASSERT_NE(host::postTouchBatch(window, contacts.data(), 3), host::FALSE);
    host::MSG message;
    ASSERT_NE(host::GetMessageW(&message, nullptr, 0, 0), host::FALSE);
    EXPECT_EQ(message.message, host::WM_TOUCH);
    // The low word of wParam gives the number of contacts; lParam is the handle through which they
    // are read.
    EXPECT_EQ(host::LOWORD(message.wParam), 3);
    host::TOUCHINPUT read[2];
    EXPECT_EQ(host::GetTouchInputInfo(message.lParam, 2, read, 48), host::FALSE) << "wrong record size";
    // Asking for two of the three contacts succeeds and yields the first two, with ids 10 and 11.
    ASSERT_NE(host::GetTouchInputInfo(message.lParam, 2, read, sizeof(host::TOUCHINPUT)), host::FALSE);
    EXPECT_EQ(read[1].dwID, 11u);
    EXPECT_EQ(host::CloseTouchInputHandle(message.lParam), host::TRUE);
    // The first close ended the handle, so a second close and a later read both fail.
    EXPECT_EQ(host::CloseTouchInputHandle(message.lParam), host::FALSE);
    EXPECT_EQ(host::GetTouchInputInfo(message.lParam, 1, read, sizeof(host::TOUCHINPUT)), host::FALSE);
    EXPECT_EQ(host::openTouchBatches(), 0);
}

TEST_F(WindowTest, ClientAndScreenPointsConvertBothWays) {
    host::POINT point{10, 20};
    // Converting there and back makes the check independent of where the window was placed.
    ASSERT_NE(host::ClientToScreen(window, &point), host::FALSE);
    ASSERT_NE(host::ScreenToClient(window, &point), host::FALSE);
    EXPECT_EQ(point.x, 10);
    EXPECT_EQ(point.y, 20);
    EXPECT_EQ(host::ClientToScreen(nullptr, &point), host::FALSE);
}

TEST_F(WindowTest, StyleAndTitleAreKeptAndApplied) {
    EXPECT_EQ(host::GetWindowTextW(window), "Test window");
    // The style is returned as a signed LONG. WS_POPUP is the top bit and would read as negative,
    // so both comparisons cast to DWORD.
    EXPECT_EQ(static_cast<host::DWORD>(host::GetWindowLongW(window, host::GWL_STYLE)), host::WS_CAPTION);
    host::SetWindowLongW(window, host::GWL_STYLE, static_cast<host::LONG>(host::WS_POPUP));
    EXPECT_EQ(static_cast<host::DWORD>(host::GetWindowLongW(window, host::GWL_STYLE)), host::WS_POPUP);
    EXPECT_EQ(host::GetWindowLongW(window, 0), 0) << "only the style is kept";
}

// The display's events become the messages a Windows program would get.
TEST_F(WindowTest, DisplayEventsBecomeWindowMessages) {
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    seen().clear();
    // SDL events name their window by this id, which is how they are matched to the host window.
    const Uint32 id = SDL_GetWindowID(host::sdlWindowOf(window));
    ASSERT_NE(id, 0u);

    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // Text arrives as UTF-8 and leaves as UTF-16 units, one WM_CHAR each. U+1F600 lies above
    // 0xFFFF and needs a pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give 0xD800 + 0x3D
    // = 0xD83D and lower ten 0xDC00 + 0x200 = 0xDE00.
    std::strcpy(text.text.text, "\xC3\xA9\xF0\x9F\x98\x80"); // U+00E9, U+1F600
    SDL_PushEvent(&text);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = id;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    SDL_PushEvent(&key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = id;
    button.button.button = SDL_BUTTON_X2;
    button.button.x = 7;
    button.button.y = 9;
    SDL_PushEvent(&button);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    // SDL gives finger positions as fractions from 0 to 1 and not in pixels.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.5f;
    SDL_PushEvent(&finger);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);

    host::MSG message;
    std::vector<host::MSG> taken;
    // The messages are collected without being dispatched, so WM_CLOSE cannot destroy the window
    // before the checks below.
    while (host::PeekMessageW(&message, nullptr, 0, 0, host::PM_REMOVE) != host::FALSE) {
        taken.push_back(message);
        // Adds the 0x0D for the Return key to the queue, to be taken in a later round of this
        // loop.
        host::TranslateMessage(&message);
    }
    std::vector<host::WPARAM> characters;
    bool sawKey = false, sawButton = false, sawTouch = false, sawClose = false;
    for (const host::MSG& m : taken) {
        if (m.message == host::WM_CHAR) {
            characters.push_back(m.wParam);
        } else if (m.message == host::WM_KEYDOWN) {
            sawKey = m.wParam == host::VK_RETURN;
        } else if (m.message == host::WM_XBUTTONDOWN) {
            // Both extra buttons share one message; the high word of wParam says which of them it
            // was.
            sawButton = host::HIWORD(m.wParam) == host::XBUTTON2 && host::GET_X_LPARAM(m.lParam) == 7 &&
                        host::GET_Y_LPARAM(m.lParam) == 9;
        } else if (m.message == host::WM_TOUCH) {
            host::TOUCHINPUT contact;
            sawTouch = host::GetTouchInputInfo(m.lParam, 1, &contact, sizeof contact) != host::FALSE &&
                       contact.dwID == 42 && contact.dwFlags == host::TOUCHEVENTF_DOWN;
            // The touch message was never dispatched, so the test has to close its batch itself.
            host::CloseTouchInputHandle(m.lParam);
        } else if (m.message == host::WM_CLOSE) {
            sawClose = m.hwnd == window;
        }
    }
    // The order follows the pushed events: the typed text first, then the character translated
    // from Return.
    EXPECT_EQ(characters, (std::vector<host::WPARAM>{0xE9, 0xD83D, 0xDE00, 0x0D}));
    EXPECT_TRUE(sawKey);
    EXPECT_TRUE(sawButton);
    EXPECT_TRUE(sawTouch);
    EXPECT_TRUE(sawClose) << "the session's quit request asks the window to close";
}

TEST(TimerEventTest, OneShotTimerSignalsAnAutoResetEventOnce) {
    // The first FALSE selects auto-reset, so a successful wait clears the event; the second
    // creates it unsignalled.
    host::HANDLE event = host::CreateEventW(nullptr, host::FALSE, host::FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(host::WaitForSingleObject(event, 0), host::WAIT_TIMEOUT);
    // With TIME_CALLBACK_EVENT_SET the third argument is the event to signal and not a callback
    // function. The delay is 2 ms; the wait below allows a full second for a busy machine.
    ASSERT_NE(host::timeSetEvent(2, 1, event, 0, host::TIME_ONESHOT | host::TIME_CALLBACK_EVENT_SET), 0u);
    EXPECT_EQ(host::WaitForSingleObject(event, 1000), host::WAIT_OBJECT_0);
    EXPECT_EQ(host::WaitForSingleObject(event, 0), host::WAIT_TIMEOUT) << "auto-reset";
    // Periodic timers and a null event are refused, which shows as timer id 0.
    EXPECT_EQ(host::timeSetEvent(2, 1, event, 0, host::TIME_PERIODIC | host::TIME_CALLBACK_EVENT_SET), 0u);
    EXPECT_EQ(host::timeSetEvent(2, 1, nullptr, 0, host::TIME_CALLBACK_EVENT_SET), 0u);
    // A timer that fires after its event was closed touches nothing that is gone.
    ASSERT_NE(host::timeSetEvent(1, 1, event, 0, host::TIME_CALLBACK_EVENT_SET), 0u);
    EXPECT_EQ(host::CloseHandle(event), host::TRUE);
    // Waiting on the closed handle fails at once and does not run into the timeout.
    EXPECT_EQ(host::WaitForSingleObject(event, 0), host::WAIT_FAILED);
    EXPECT_EQ(host::CloseHandle(event), host::FALSE);
}

// How many processes of the snapshot carry the name (case ignored).
int countProcessesNamed(const std::string& wanted) {
    host::HANDLE snapshot = host::CreateToolhelp32Snapshot(host::TH32CS_SNAPPROCESS, 0);
    EXPECT_NE(snapshot, host::INVALID_HANDLE_VALUE);
    host::PROCESSENTRY32W entry;
    // The caller must fill in the record size first, otherwise Process32FirstW fails and the loop
    // would count nothing.
    entry.dwSize = host::PROCESSENTRY32W_SIZE;
    int n = 0;
    for (host::BOOL more = host::Process32FirstW(snapshot, &entry); more != host::FALSE;
         more = host::Process32NextW(snapshot, &entry)) {
        n += host::_wcsicmp(entry.szExeFile, wanted) == 0 ? 1 : 0;
    }
    host::closeSnapshotHandle(snapshot);
    return n;
}

// A private copy of a small program, so no other process shares its name.
std::filesystem::path copyOfSleep(const std::string& name) {
    const std::filesystem::path copy = std::filesystem::temp_directory_path() / name;
    std::filesystem::copy_file("/bin/sleep", copy, std::filesystem::copy_options::overwrite_existing);
    // Mode 0755 lets other accounts run the copy, which the test with a second user depends on.
    std::filesystem::permissions(copy, std::filesystem::perms(0755));
    return copy;
}

TEST(ProcessSnapshotTest, CountsProcessesByExecutableNameIgnoringCase) {
    // The process id in the name keeps test runs going on at the same time from counting each
    // other's programs.
    const std::string name = "VekProbe" + std::to_string(getpid());
    const std::filesystem::path copy = copyOfSleep(name);
    const auto count = &countProcessesNamed;
    std::vector<pid_t> children;
    for (int i = 0; i < 2; ++i) {
        std::string program = copy.string();
        std::string seconds = "30";
        // argv takes writable char pointers and ends with a null, hence local strings instead of
        // literals.
        char* argv[] = {program.data(), seconds.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
        children.push_back(child);
    }
    EXPECT_EQ(count(name), 2);
    std::string upper = name;
    for (char& c : upper) {
        // toupper is only defined for unsigned char values and EOF, so a possibly negative char is
        // converted first.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(count(upper), 2);
    // The whole name has to match; sharing its beginning is not enough.
    EXPECT_EQ(count(name + "x"), 0);
    for (pid_t child : children) {
        // The sleeps would run for 30 seconds, so they are killed; waitpid then reaps them so no
        // zombie entries remain.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    std::filesystem::remove(copy);

    host::PROCESSENTRY32W entry; // dwSize left 0
    host::HANDLE snapshot = host::CreateToolhelp32Snapshot(host::TH32CS_SNAPPROCESS, 0);
    EXPECT_EQ(host::Process32FirstW(snapshot, &entry), host::FALSE);
    host::closeSnapshotHandle(snapshot);
    EXPECT_EQ(host::CreateToolhelp32Snapshot(0x8, 0), host::INVALID_HANDLE_VALUE);
}

TEST(ProcessSnapshotTest, LeavesOutOtherUsersProcesses) {
    // Another account running a program of our name must not count as a
    // second instance of ours.
    if (geteuid() != 0) {
        GTEST_SKIP() << "starting a process as another user needs root";
    }
    const std::string name = "VekOther" + std::to_string(getpid());
    const std::filesystem::path copy = copyOfSleep(name);
    const pid_t stranger = fork();
    ASSERT_GE(stranger, 0);
    // The group is changed before the user, because after setuid the process no longer has the
    // right to change its group.
    if (stranger == 0) {
        // The child becomes "nobody" and runs the copy.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            // _exit ends the forked copy without running the exit handlers and buffer flushes it
            // inherited from the test program.
            _exit(2);
        }
        execl(copy.c_str(), name.c_str(), "30", static_cast<char*>(nullptr));
        // Reached only when execl fails, since on success it does not return.
        _exit(3);
    }
    // Wait until the child has become the program (its name shows in /proc).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string comm;
    // Linux keeps at most 15 characters of a process name in comm, so the expected name is cut to
    // the same length. The deadline ends the wait if the child never starts the program.
    while (comm != name.substr(0, 15) && std::chrono::steady_clock::now() < deadline) {
        usleep(5000);
        std::ifstream("/proc/" + std::to_string(stranger) + "/comm") >> comm;
    }
    // Proves that the program is really running; otherwise the count of 0 below could just mean it
    // had not started.
    EXPECT_EQ(comm, name.substr(0, 15));
    EXPECT_EQ(countProcessesNamed(name), 0);

    kill(stranger, SIGKILL);
    waitpid(stranger, nullptr, 0);
    std::filesystem::remove(copy);
}

TEST(ProcessorTest, ThisMachineReportsSse2AndComCountsItsStartUps) {
    int registers[4];
    host::cpuid(registers, 0);
    // Leaf 0 returns the highest supported leaf in the first register; it must be at least 1 for
    // the next query to be valid.
    EXPECT_GE(registers[0], 1);
    host::cpuid(registers, 1);
    // Leaf 1 reports SSE2 in bit 26 of EDX, the fourth register.
    EXPECT_NE(registers[3] & (1 << 26), 0);
    EXPECT_EQ(host::CoInitializeEx(nullptr, host::COINIT_MULTITHREADED), 0);
    // The first start returns 0 and a repeated one 1. Both count as successes, so each needs its
    // own CoUninitialize to bring the count back to 0.
    EXPECT_EQ(host::CoInitializeEx(nullptr, host::COINIT_MULTITHREADED), 1);
    host::CoUninitialize();
    host::CoUninitialize();
    EXPECT_EQ(host::comStartupCount(), 0);
}

} // namespace
