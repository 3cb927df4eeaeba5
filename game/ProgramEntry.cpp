/*
 * Runs the program from its entry to its exit code. wWinMain makes the start checks, opens the
 * window and loops: waiting messages go to windowProc first, and mainLoopTick runs when the queue
 * is empty. The handlers pass text, mouse and touch to the engine's input service and share
 * windowHasFocus with the tick, which creates the engine late and tells it of focus changes. A
 * finished game leads to a posted WM_CLOSE, whose handler shuts the engine down before the window
 * is destroyed; WM_DESTROY then posts the quit message that ends the loop.
 */
#include "game/ProgramEntry.h"

#include <unistd.h>

#include <cstdio>
#include <exception>

#include "engine/core/CrashHandler.h"
#include "engine/core/ErrorManager.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Context.h"
#include "engine/render/gui/ContextManager.h"
#include "game/MMOGlobal.h"
#include "host/win32/Com.h"
#include "host/win32/Cpu.h"
#include "host/win32/DisplayCheck.h"
#include "host/win32/MessageQueue.h"
#include "host/win32/Shell.h"
#include "host/win32/Toolhelp.h"
#include "host/win32/Win32Folders.h"

extern "C" {
__attribute__((used)) const std::uint32_t NvOptimusEnablement = 1;
__attribute__((used)) const std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

// Here only onActivate can set this to true. A suspend, or a monitor switched off in fullscreen,
// clears it until the next activation message.
bool windowHasFocus = false;
bool firstActivation = true;
std::uint32_t pendingHighSurrogate = 0;
VString programFileName;

namespace {

// The input service when the engine runs it and the window has the focus:
// the only time pointer and character input is taken.
VekInput* focusedInput() {
    // Handlers can run before the engine exists, since creating the window already sends messages,
    // and after shutdownEngine has cleared vek, so the pointers are tested at each call.
    if (vek == nullptr || vek->input == nullptr || !windowHasFocus) {
        return nullptr;
    }
    return vek->input;
}

void onActivate(host::WPARAM wParam) {
    const bool active = host::LOWORD(wParam) != host::WA_INACTIVE;
    const bool minimised = host::HIWORD(wParam) != 0;
    // With the window both active and minimised, the first message gives true and a later one
    // gives false. The first message uses up firstActivation even when it reports the window
    // inactive.
    windowHasFocus = active && (firstActivation || !minimised);
    firstActivation = false;
}

void onCharacter(host::WPARAM wParam) {
    VekInput* input = focusedInput();
    if (input == nullptr) {
        return;
    }
    const std::uint32_t unit = static_cast<std::uint32_t>(wParam) & 0xFFFF;
    // A character above U+FFFF comes as two messages. The high half is only stored here, and
    // nothing reaches the input until its low half follows.
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        pendingHighSurrogate = static_cast<std::uint32_t>(wParam);
        return;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        // Only a high half received just before pairs with it, and it is used
        // once; a lone low half is no character and is dropped.
        const std::uint32_t high = pendingHighSurrogate & 0xFFFF;
        pendingHighSurrogate = 0;
        if (high >= 0xD800 && high <= 0xDBFF) {
            // One constant removes both surrogate bases and adds 0x10000. For 0xD83D and 0xDE00:
            // 0x360F400 + 0xDE00 - 0x35FDC00 = 0x1F600.
            input->pendingText.push_back(static_cast<char32_t>((high << 10) + unit - 0x35FDC00));
        }
        return;
    }
    pendingHighSurrogate = 0;
    if (wParam <= 0x10FFFF) { // no character lies beyond U+10FFFF
        input->pendingText.push_back(static_cast<char32_t>(wParam));
    }
}

// Mouse messages made from touch carry the touch signature; touch arrives on
// its own as WM_TOUCH.
bool touchGenerated() { return (host::GetMessageExtraInfo() & ~host::LPARAM{0xFF}) == host::MI_WP_SIGNATURE; }

void onMouse(host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
    // Without this test a tap would reach the input twice, as a contact and as a mouse click.
    if (touchGenerated()) {
        return;
    }
    VekInput* input = focusedInput();
    if (input == nullptr) {
        return;
    }
    const int x = host::GET_X_LPARAM(lParam);
    const int y = host::GET_Y_LPARAM(lParam);
    switch (message) {
    case host::WM_MOUSEMOVE:
        input->setInputMode(1);
        input->onMouseMove(x, y);
        break;
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
    case host::WM_MBUTTONDOWN:
    case host::WM_XBUTTONDOWN: {
        // For the X buttons the high word is 1 or 2, which gives button 3 or 4. The release case
        // below must use the same numbers.
        const int button = message == host::WM_LBUTTONDOWN   ? 0
                           : message == host::WM_RBUTTONDOWN ? 1
                           : message == host::WM_MBUTTONDOWN ? 2
                                                             : host::HIWORD(wParam) + 2;
        input->setInputMode(1);
        input->onMouseButtonDown(button);
        break;
    }
    default: {
        const int button = message == host::WM_LBUTTONUP   ? 0
                           : message == host::WM_RBUTTONUP ? 1
                           : message == host::WM_MBUTTONUP ? 2
                                                           : host::HIWORD(wParam) + 2;
        input->onMouseButtonUp(button);
        break;
    }
    }
}

void onWheel(host::WPARAM wParam) {
    VekInput* input = focusedInput();
    if (input == nullptr) {
        return;
    }
    // The cast keeps the sign of the 16-bit amount: 0xFF88 is -120, one notch towards the user,
    // and gives -1. Without it the value would be 65416 and give 545.
    const int delta = static_cast<std::int16_t>(host::HIWORD(wParam));
    input->setInputMode(1);
    input->onMouseWheel(delta / host::WHEEL_DELTA);
}

void onTouchContact(const host::TOUCHINPUT& record, host::DWORD flag) {
    VekInput* input = focusedInput();
    if (input == nullptr) {
        return;
    }
    // Touch positions come in hundredths of a pixel on the screen, so 64050 becomes 640; the next
    // call makes them relative to the window's client area.
    host::POINT point{record.x / 100, record.y / 100};
    host::ScreenToClient(static_cast<host::HWND>(vek->hWindowHandle), &point);
    const auto id = static_cast<std::int32_t>(record.dwID);
    if (flag == host::TOUCHEVENTF_DOWN) {
        input->onTouchDown(id, point.x, point.y);
    } else if (flag == host::TOUCHEVENTF_UP) {
        input->onTouchUp(id, point.x, point.y);
    } else {
        input->onTouchMove(id, point.x, point.y);
    }
}

void onTouch(host::WPARAM wParam, host::LPARAM lParam) {
    constexpr host::UINT kMaxContacts = 100;
    host::UINT count = host::LOWORD(wParam);
    if (count > kMaxContacts) {
        count = kMaxContacts;
    }
    host::TOUCHINPUT records[kMaxContacts];
    if (host::GetTouchInputInfo(lParam, count, records, sizeof(host::TOUCHINPUT)) != host::FALSE) {
        for (host::UINT i = 0; i < count; ++i) {
            // A record may carry several flags, and each gives its own call. The order lets a
            // contact that goes down and up in one message begin before it ends.
            for (const host::DWORD flag : {host::TOUCHEVENTF_DOWN, host::TOUCHEVENTF_UP, host::TOUCHEVENTF_MOVE}) {
                if ((records[i].dwFlags & flag) != 0) {
                    onTouchContact(records[i], flag);
                }
            }
        }
    }
    // Closed even when the records could not be read: windowProc does not pass WM_TOUCH to the
    // default procedure, which would otherwise release the handle.
    host::CloseTouchInputHandle(lParam);
}

void onMonitorOff() {
    if (vek != nullptr && vek->graphics != nullptr &&
        vek->graphics->presentation_current.screenMode == Presentation::kFullscreen) {
        windowHasFocus = false;
    }
}

void onClose() {
    if (game == nullptr) {
        return;
    }
    // Copied first, because shutdownEngine deletes the game that holds the address.
    const VString address = game->exitUrl;
    shutdownEngine();
    if (!address.empty()) {
        host::ShellExecuteW(nullptr, nullptr, toUtf8(address), nullptr, nullptr, host::SW_SHOWNORMAL);
    }
}

void showError(const VString& text) { showErrorBox(text); }

} // namespace

host::LRESULT windowProc(host::HWND window, host::UINT message, host::WPARAM wParam, host::LPARAM lParam) {
    switch (message) {
    case host::WM_DESTROY:
        host::PostQuitMessage(0);
        return 0;
    case host::WM_ACTIVATE:
        onActivate(wParam);
        return 0;
    case host::WM_CLOSE:
        // The engine goes down while its window still exists. DefWindowProcW then destroys the
        // window, which brings WM_DESTROY.
        onClose();
        return host::DefWindowProcW(window, message, wParam, lParam);
    case host::WM_CHAR:
        onCharacter(wParam);
        return 0;
    case host::WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off: 0xF102
        // still matches SC_KEYMENU, 0xF100.
        if ((wParam & 0xFFF0) == host::SC_KEYMENU) {
            return 1; // Alt and F10 never open the system menu
        }
        // An lParam of 2 means the display is being shut off; 1, low power, changes nothing here.
        if ((wParam & 0xFFF0) == host::SC_MONITORPOWER && lParam == 2) {
            onMonitorOff();
        }
        return host::DefWindowProcW(window, message, wParam, lParam);
    case host::WM_MOUSEMOVE:
    case host::WM_LBUTTONDOWN:
    case host::WM_RBUTTONDOWN:
    case host::WM_MBUTTONDOWN:
    case host::WM_LBUTTONUP:
    case host::WM_RBUTTONUP:
    case host::WM_MBUTTONUP:
    case host::WM_XBUTTONDOWN:
    case host::WM_XBUTTONUP:
        onMouse(message, wParam, lParam);
        return 0;
    case host::WM_MOUSEWHEEL:
        onWheel(wParam);
        return 0;
    case host::WM_POWERBROADCAST:
        if (wParam == host::PBT_APMSUSPEND) {
            windowHasFocus = false;
        }
        return 1;
    case host::WM_TOUCH:
        onTouch(wParam, lParam);
        return 0;
    default:
        return host::DefWindowProcW(window, message, wParam, lParam);
    }
}

bool mainLoopTick(host::HINSTANCE instance, host::HWND window) {
    // Before the engine exists, an unfocused window only waits. The sleep keeps the message loop
    // from spinning, and true keeps the window open.
    if (vek == nullptr && !windowHasFocus) {
        sleepMs(100);
        return true;
    }
    try {
        if (vek == nullptr) {
            // vek is set before start runs, so an exception from start reaches the handlers below
            // with a partly started engine. That is why they test its services for null.
            vek = new Vek;
            vek->start(instance, window);
            game = new MMOGlobal;
            game->initialise();
            Vek::log(U"Entering game loop.");
        }
        // Copying the flag here lets the engine see a change only between ticks. A loss and a
        // regain between two ticks go unnoticed.
        if (windowHasFocus && !vek->hasFocus) {
            Vek::log(U"Window focus gained.");
            vek->hasFocus = true;
        } else if (!windowHasFocus && vek->hasFocus) {
            Vek::log(U"Window focus lost.");
            vek->hasFocus = false;
        }
        ContextManager* screens = game != nullptr ? game->contextManager : nullptr;
        vek->tick(screens);
        return screens == nullptr || screens->bFinished == 0;
    } catch (const VekException& error) {
        // The forced exit comes before the error box. The exception is then thrown on, and
        // wWinMain does not catch it, so no tick follows a failure.
        if (vek != nullptr && vek->errorManager != nullptr) {
            vek->errorManager->forcedExit(vek->forcedExitServices());
        }
        showError(withCrashFilesNote(error.message));
        throw;
    } catch (const std::exception& error) {
        const VString text = format(U"Uncaught std::exception: ^", fromUtf8(error.what(), true));
        if (vek != nullptr && vek->logger != nullptr) {
            Vek::log(text);
        }
        showError(withCrashFilesNote(text));
        throw;
    }
}

void shutdownEngine() {
    if (vek == nullptr) {
        return;
    }
    try {
        Vek::log(U"VEK shutting down...");
        vek->beginShutdown();
        // The global is cleared before the delete, so code run by the destructor that tests game
        // finds null, not a half-destroyed object. vek stays set until the game is gone and
        // finalShutdown has run.
        GameBase* doomed = game;
        game = nullptr;
        delete doomed;
        vek->finalShutdown();
        Vek* engine = vek;
        vek = nullptr;
        delete engine;
    } catch (const std::exception& error) {
        showError(format(U"Uncaught std::exception: ^", fromUtf8(error.what(), true)));
        throw;
    }
}

namespace {

// A copy of the program is the main process of a run: one that leads its
// process group or its session (as a shell or a desktop starts programs), or
// that runs more than one thread (every run starts threads within moments of
// its start). A process forked by a run for itself leads neither and has one
// thread; older builds showed their error boxes from such a child, which lived
// on when the run was killed and must not keep the game from starting.
bool isRunningCopy(const host::PROCESSENTRY32W& entry) {
    // Process 500 in group 500 counts. Process 501 in group 500 and session 400 does not with one
    // thread, but does with two.
    return entry.processGroupId == entry.th32ProcessID || entry.sessionId == entry.th32ProcessID ||
           entry.cntThreads > 1;
}

} // namespace

host::DWORD otherInstanceProcessId(const VString& fileName) {
    host::HANDLE snapshot = host::CreateToolhelp32Snapshot(host::TH32CS_SNAPPROCESS, 0);
    if (snapshot == host::INVALID_HANDLE_VALUE) {
        return 0;
    }
    const std::string name = toUtf8(fileName);
    const auto self = static_cast<host::DWORD>(getpid());
    host::DWORD found = 0;
    host::PROCESSENTRY32W entry;
    entry.dwSize = host::PROCESSENTRY32W_SIZE;
    for (host::BOOL more = host::Process32FirstW(snapshot, &entry); more != host::FALSE && found == 0;
         more = host::Process32NextW(snapshot, &entry)) {
        // The snapshot holds this process too; without the first test every start could find
        // itself.
        if (entry.th32ProcessID != self && host::_wcsicmp(entry.szExeFile, name) == 0 && isRunningCopy(entry)) {
            // Kept apart from entry, because the loop step reads the next process into entry
            // before the test of found ends the loop.
            found = entry.th32ProcessID;
        }
    }
    host::closeSnapshotHandle(snapshot);
    return found;
}

bool processorHasSse2() {
    int registers[4];
    // Leaf 0 gives the highest supported leaf in EAX, and leaf 1 is asked for only when it exists.
    // In EDX of leaf 1, bit 25 stands for SSE and bit 26 for SSE2.
    host::cpuid(registers, 0);
    if (registers[0] < 1) {
        return false;
    }
    host::cpuid(registers, 1);
    const auto edx = static_cast<std::uint32_t>(registers[3]);
    return (edx & (1u << 25)) != 0 && (edx & (1u << 26)) != 0;
}

host::HWND createMainWindow(host::HINSTANCE instance) {
    host::WNDCLASSEXW windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = &windowProc;
    windowClass.hInstance = instance;
    windowClass.iconResource = 128;
    windowClass.cursor = host::IDC_ARROW;
    windowClass.backgroundColour = 0;
    windowClass.lpszClassName = kWindowClassName;
    host::RegisterClassExW(&windowClass); // a class left from an earlier window is used as it is
    // Without WS_VISIBLE the window stays hidden until wWinMain shows it.
    return host::CreateWindowExW(0, kWindowClassName, kWindowTitle, host::WS_CAPTION | host::WS_SYSMENU | host::WS_MINIMIZEBOX,
                                 host::CW_USEDEFAULT, host::CW_USEDEFAULT, 199, 199, nullptr, nullptr, instance,
                                 nullptr);
}

int wWinMain(host::HINSTANCE instance, host::HINSTANCE previousInstance, int argc, char** argv, int showCommand) {
    if (!host::displayOrHeadlessRequested("tarnwick")) {
        return 1;
    }
    installCrashHandlers();
    // The process list names every process by its executable as it lies on
    // disk, so this process goes by that name too: started through a link of
    // another name it is still the same program.
    std::string executable;
    const VString ownPath = host::GetModuleFileNameW(nullptr, executable) > 0 ? fromUtf8(executable, true)
                            : argc > 0                                       ? fromUtf8(argv[0], true)
                                                                             : VString();
    programFileName = fileNameOfPath(ownPath);
    for (int i = 1; i < argc; ++i) {
        commandLineArguments.push_back(fromUtf8(argv[i], true));
    }
    prepareCrashFiles(); // the data folder may depend on the arguments
    // Tested before COM and the window are set up, so a second copy leaves without creating
    // either.
    if (const host::DWORD other = otherInstanceProcessId(programFileName); other != 0) {
        // Ending without a word looked like a program that fails to start.
        std::fprintf(stderr, "tarnwick is already running (process %lu)\n", static_cast<unsigned long>(other));
        Logger::appendToLogOfAnotherRun(getDataFolder(),
                                        format(U"Another copy (process ^) was started and ended: tarnwick is "
                                               U"already running.",
                                               static_cast<std::uint32_t>(getpid())));
        return 0;
    }
    if (!processorHasSse2()) {
        showError(U"Your CPU does not support SSE2.");
        return 1;
    }
    // Only negative results are failures: S_FALSE, which is 1, says that COM was already
    // initialised on this thread.
    if (host::CoInitializeEx(nullptr, host::COINIT_MULTITHREADED) < 0) {
        showError(U"Failed to initialize COM.");
        return 1;
    }
    host::HWND window = createMainWindow(instance);
    if (window == nullptr) {
        showError(U"CreateWindow failed.");
        return 1;
    }
    // Without this call the window would get gesture messages in place of WM_TOUCH. The flag turns
    // off palm rejection and the delay that comes with it.
    host::RegisterTouchWindow(window, host::TWF_WANTPALM);
    host::ShowWindow(window, host::SW_SHOWNORMAL);
    host::MSG message;
    for (;;) {
        // This only looks at the queue, so GetMessageW is called when something is waiting and
        // does not hold up the ticks. The continue empties the queue before the next tick.
        if (host::PeekMessageW(&message, nullptr, 0, 0, host::PM_NOREMOVE) != host::FALSE) {
            // FALSE means WM_QUIT. message still holds it after the loop, and its wParam, 0 from
            // PostQuitMessage, becomes the exit code.
            if (host::GetMessageW(&message, nullptr, 0, 0) == host::FALSE) {
                break;
            }
            host::TranslateMessage(&message);
            host::DispatchMessageW(&message);
            continue;
        }
        if (!mainLoopTick(instance, window)) {
            // Posted, so that the engine is shut down from the message loop after the tick has
            // returned.
            host::PostMessageW(window, host::WM_CLOSE, 0, 0);
        }
    }
    host::CoUninitialize();
    return static_cast<int>(message.wParam);
}
