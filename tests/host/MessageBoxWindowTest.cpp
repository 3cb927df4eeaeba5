// The program's own message box: its picture wraps long texts within the
// screen, and its window answers keys, clicks, the close button and requests
// to end the program, driven here with events on SDL's offscreen driver.

#include "host/win32/MessageBox.h"
#include "host/win32/MessageBoxPicture.h"
#include "host/win32/MessageBoxWindow.h"
#include "host/vcl/EndRequest.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ' && c != '\n') {
            out.push_back(c);
        }
    }
    return out;
}

// What a missing archive looks like to the player: a long path in a long sentence.
const std::string kMissingArchive =
    "Function VekDX::checkFile() failed with error: 'Cannot open file /home/player/.local/share/games/vornak/"
    "installation/with/a/rather/deep/folder/Vornak.dat', error code: -1 (No description) "
    "AVeryLongNameWithoutAnyPlaceToBreakItThatIsWiderThanTheNarrowestScreenOfAll";

TEST(MessageBoxPictureTest, LongTextWrapsWithinTheScreenAndLosesNothing) {
    for (const int screen : {1280, 640, 320}) {
        host::MessageBoxPicture box("VekDX Error", kMissingArchive, host::MB_ICONERROR, screen, 720);
        ASSERT_TRUE(box.usable()) << "the system font is missing";
        EXPECT_LE(box.width(), screen - 2 * host::MessageBoxPicture::kScreenMargin) << screen;
        std::string shown;
        for (const std::string& line : box.lines()) {
            EXPECT_LE(box.textWidth(line), box.lineLimit()) << screen << ": " << line;
            shown += line;
        }
        EXPECT_EQ(withoutBlanks(shown), withoutBlanks(kMissingArchive)) << screen;
        EXPECT_GT(box.lines().size(), 1u) << screen;
        for (const host::MessageBoxPicture::Button& button : box.buttons()) {
            EXPECT_LE(button.left + button.width, box.width()) << screen;
        }
        EXPECT_EQ(box.draw(0).size(), std::size_t(box.width()) * std::size_t(box.height()));
    }
    // A path breaks after one of its slashes rather than inside a name.
    host::MessageBoxPicture narrow("Error", kMissingArchive, host::MB_ICONERROR, 480, 720);
    int endingInSlash = 0;
    for (const std::string& line : narrow.lines()) {
        endingInSlash += !line.empty() && line.back() == '/' ? 1 : 0;
    }
    EXPECT_GT(endingInSlash, 0);
}

TEST(MessageBoxPictureTest, LineBreaksStayAndTextTooTallForTheScreenEndsInAnEllipsis) {
    host::MessageBoxPicture paragraphs("Note", "first\n\nthird  line\r\nfourth", host::MB_OK, 1280, 720);
    EXPECT_EQ(paragraphs.lines(), (std::vector<std::string>{"first", "", "third line", "fourth"}));

    std::string tall;
    for (int i = 0; i < 200; ++i) {
        tall += "line " + std::to_string(i) + "\n";
    }
    host::MessageBoxPicture box("Note", tall, host::MB_OK, 640, 480);
    EXPECT_LE(box.height(), 480 - 2 * host::MessageBoxPicture::kScreenMargin);
    ASSERT_FALSE(box.lines().empty());
    EXPECT_EQ(box.lines().front(), "line 0");
    const std::string& last = box.lines().back();
    EXPECT_EQ(last.substr(last.size() - 3), "\xE2\x80\xA6");
}

// A box on SDL's offscreen driver, driven by events pushed after it opened.
class MessageBoxWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test holds the event queue, as a program with a window does, so
        // that what the box leaves in it can be looked at afterwards.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    static void pushKey(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
    }
    static void pushWindowEvent(Uint32 window, SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window;
        event.window.event = what;
        SDL_PushEvent(&event);
    }
    static void pushClick(Uint32 window, Uint32 type, const host::MessageBoxPicture::Button& on) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = on.left + on.width / 2;
        event.button.y = on.top + on.height / 2;
        SDL_PushEvent(&event);
    }
    static bool quitWaiting() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    }
};

TEST_F(MessageBoxWindowTest, KeysAnswerAsOnAnyMessageBox) {
    struct Case {
        host::UINT flags;
        std::vector<std::pair<SDL_Keycode, Uint16>> keys;
        int answer;
    };
    const Case cases[] = {
        {host::MB_OK, {{SDLK_RETURN, 0}}, host::IDOK},
        {host::MB_OK, {{SDLK_ESCAPE, 0}}, host::IDOK},
        {host::MB_OKCANCEL, {{SDLK_RETURN, 0}}, host::IDOK},
        {host::MB_OKCANCEL, {{SDLK_ESCAPE, 0}}, host::IDCANCEL},
        {host::MB_OKCANCEL, {{SDLK_TAB, 0}, {SDLK_SPACE, 0}}, host::IDCANCEL},
        {host::MB_YESNO, {{SDLK_KP_ENTER, 0}}, host::IDYES},
        {host::MB_YESNO, {{SDLK_ESCAPE, 0}}, host::IDNO},
        {host::MB_YESNO, {{SDLK_RIGHT, 0}, {SDLK_RETURN, 0}}, host::IDNO},
        {host::MB_YESNO, {{SDLK_RIGHT, 0}, {SDLK_RIGHT, 0}, {SDLK_RETURN, 0}}, host::IDYES}, // the mark wraps round
        {host::MB_YESNO, {{SDLK_TAB, KMOD_LSHIFT}, {SDLK_SPACE, 0}}, host::IDNO},
        {host::MB_YESNO, {{SDLK_TAB, 0}, {SDLK_LEFT, 0}, {SDLK_RETURN, 0}}, host::IDYES},
    };
    for (const Case& c : cases) {
        host::MessageBoxWindow box("Question", "Quit?", c.flags);
        ASSERT_TRUE(box.open()) << SDL_GetError();
        for (const auto& [key, mod] : c.keys) {
            pushKey(key, mod);
        }
        EXPECT_EQ(box.run(), c.answer) << "flags " << c.flags << ", first key " << c.keys.front().first;
    }
    // A key that repeats was held from before the box: it answers nothing.
    host::MessageBoxWindow box("Question", "Quit?", host::MB_YESNO);
    ASSERT_TRUE(box.open());
    pushKey(SDLK_ESCAPE, 0, 1);
    pushKey(SDLK_RETURN);
    EXPECT_EQ(box.run(), host::IDYES);
}

TEST_F(MessageBoxWindowTest, TheCloseButtonAndClicksAnswer) {
    {
        host::MessageBoxWindow box("Question", "Save?", host::MB_YESNO);
        ASSERT_TRUE(box.open());
        pushWindowEvent(box.windowId() + 1000, SDL_WINDOWEVENT_CLOSE); // the program's window waits for the box
        pushWindowEvent(box.windowId(), SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(box.run(), host::IDNO);
        EXPECT_FALSE(quitWaiting()) << "closing the box is not closing the program";
    }
    {
        host::MessageBoxWindow box("Question", "Save?", host::MB_OKCANCEL);
        ASSERT_TRUE(box.open());
        const auto buttons = box.picture()->buttons();
        // Pressed on one button and let go on the other: no click.
        pushClick(box.windowId(), SDL_MOUSEBUTTONDOWN, buttons[0]);
        pushClick(box.windowId(), SDL_MOUSEBUTTONUP, buttons[1]);
        pushClick(box.windowId(), SDL_MOUSEBUTTONDOWN, buttons[1]);
        pushClick(box.windowId(), SDL_MOUSEBUTTONUP, buttons[1]);
        EXPECT_EQ(box.run(), host::IDCANCEL);
    }
}

TEST_F(MessageBoxWindowTest, AQuitRequestEndsTheBoxAndIsLeftForTheProgram) {
    host::MessageBoxWindow box("Error", "Cannot open Vornak.dat.", host::MB_OKCANCEL | host::MB_ICONERROR);
    ASSERT_TRUE(box.open());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(box.run(), host::IDCANCEL);
    EXPECT_TRUE(quitWaiting());
    SDL_FlushEvent(SDL_QUIT);
}

std::atomic<int> endSignalsSeen{0};
extern "C" void countEndSignal(int) { endSignalsSeen.fetch_add(1); }

// Sends the signal to the thread that runs the box once it waits.
std::thread signalLater(int signalNumber) {
    const pthread_t boxThread = pthread_self();
    return std::thread([boxThread, signalNumber] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pthread_kill(boxThread, signalNumber);
    });
}

TEST_F(MessageBoxWindowTest, SigtermAndSigintEndTheBoxPromptlyAndReachTheProgramsOwnHandler) {
    for (const int signalNumber : {SIGTERM, SIGINT}) {
        struct sigaction counting {}, before {};
        counting.sa_handler = &countEndSignal;
        sigemptyset(&counting.sa_mask);
        sigaction(signalNumber, &counting, &before);
        endSignalsSeen = 0;
        host::MessageBoxWindow box("Error", "Cannot open Vornak.dat.", host::MB_YESNO | host::MB_ICONERROR);
        ASSERT_TRUE(box.open());
        std::thread sender = signalLater(signalNumber);
        const auto start = std::chrono::steady_clock::now();
        const int answer = box.run();
        const auto took = std::chrono::steady_clock::now() - start;
        sender.join();
        EXPECT_EQ(answer, host::IDNO) << signalNumber;
        EXPECT_LT(took, std::chrono::seconds(3)) << signalNumber;
        EXPECT_EQ(endSignalsSeen.load(), 1) << "handed on once the box closed";
        struct sigaction after {};
        sigaction(signalNumber, &before, &after);
        EXPECT_EQ(after.sa_handler, &countEndSignal) << "the program's handler is back";
    }
}

TEST_F(MessageBoxWindowTest, TheClassicProgramsEndRequestStaysPendingAfterTheBox) {
    host::EndRequest::clear();
    {
        host::EndRequest endRequests;
        host::MessageBoxWindow box("VekDX Error", "Cannot open file Vornak.dat", host::MB_ICONERROR);
        ASSERT_TRUE(box.open());
        std::thread sender = signalLater(SIGTERM);
        EXPECT_EQ(box.run(), host::IDOK);
        sender.join();
        EXPECT_TRUE(host::EndRequest::pending());
    }
    host::EndRequest::clear();
}

// MessageBoxW itself shows the window when asked to, even on the offscreen
// driver; an error box's text is on stderr as well, as one line. A box asked
// for on another thread, whose keys the program's own loop would take, is
// written to stderr instead.
TEST_F(MessageBoxWindowTest, AnErrorBoxShownInAWindowIsAlsoWrittenToStderr) {
    const char* before = std::getenv("VEK_MESSAGEBOX");
    const std::string saved = before != nullptr ? before : "";
    setenv("VEK_MESSAGEBOX", "window", 1);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit); // the window answers at once, and proves it was there
    testing::internal::CaptureStderr();
    const int answer =
        host::MessageBoxW(nullptr, "Cannot open\nVornak.dat.", "Error", host::MB_OKCANCEL | host::MB_ICONERROR);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, host::IDCANCEL);
    EXPECT_TRUE(quitWaiting());
    SDL_FlushEvent(SDL_QUIT);
    EXPECT_EQ(written, "[Error] Cannot open Vornak.dat.\n");

    int workerAnswer = 0;
    testing::internal::CaptureStderr();
    std::thread([&] { workerAnswer = host::MessageBoxW(nullptr, "Quit?", "Question", host::MB_YESNO); }).join();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Question] Quit?\n");
    EXPECT_EQ(workerAnswer, host::IDYES);
    if (before != nullptr) {
        setenv("VEK_MESSAGEBOX", saved.c_str(), 1);
    } else {
        unsetenv("VEK_MESSAGEBOX");
    }
}

// tarnwick learns of SIGTERM through SDL's own handler, which SDL sets up when
// its events start while nothing else handles the signal: it becomes a quit
// event that the message loop turns into closing the window. SDL may already
// run in this test program, so the case runs in a fresh copy of it.
void sigtermDuringTheBoxThenLookForSdlsQuitEvent() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::_Exit(2);
    }
    struct sigaction sdls {};
    sigaction(SIGTERM, nullptr, &sdls);
    if (sdls.sa_handler == SIG_DFL) {
        std::_Exit(3); // SDL set up no handler
    }
    host::MessageBoxWindow box("Error", "Cannot open VN1.dat.222x.", host::MB_ICONERROR);
    if (!box.open()) {
        std::_Exit(4);
    }
    std::thread sender = signalLater(SIGTERM);
    const int answer = box.run();
    sender.join();
    SDL_PumpEvents();
    const bool quitWaits = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    std::_Exit(answer == host::IDOK && quitWaits ? 0 : 1);
}

TEST(MessageBoxSdlSignalDeathTest, SigtermDuringTheBoxBecomesSdlsQuitEventAfterwards) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(sigtermDuringTheBoxThenLookForSdlsQuitEvent(), testing::ExitedWithCode(0), "");
}

} // namespace
