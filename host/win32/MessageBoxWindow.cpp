#include "host/win32/MessageBoxWindow.h"

#include <SDL.h>

#include <atomic>
#include <utility>

#include "host/win32/MessageBox.h"

namespace host {
namespace {

// The end signal caught while a box is open (0: none). Signal handlers may
// touch only lock-free atomics.
std::atomic<int> caughtEndSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the caught signal is stored from a signal handler");

extern "C" void onEndSignalDuringBox(int signalNumber) { caughtEndSignal.store(signalNumber); }

// How long the loop waits for an event before it looks at the signals again.
constexpr int kSignalLookMs = 50;

} // namespace

MessageBoxWindow::MessageBoxWindow(std::string caption, std::string text, UINT flags)
    : caption_(std::move(caption)), text_(std::move(text)), flags_(flags) {}

MessageBoxWindow::~MessageBoxWindow() { close(); }

std::uint32_t MessageBoxWindow::windowId() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

void MessageBoxWindow::catchEndSignals() {
    caughtEndSignal.store(0);
    struct sigaction action {};
    action.sa_handler = &onEndSignalDuringBox;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &previousTerm_);
    sigaction(SIGINT, &action, &previousInt_);
    signalsHeld_ = true;
}

bool MessageBoxWindow::open() {
    // Taken before the display starts: a request to end that comes while the
    // window is being made counts as well.
    catchEndSignals();
    videoHeld_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!videoHeld_) {
        close();
        return false;
    }
    SDL_Rect usable{0, 0, 1024, 768};
    SDL_GetDisplayUsableBounds(0, &usable);
    picture_ = std::make_unique<MessageBoxPicture>(caption_, text_, flags_, usable.w, usable.h);
    if (!picture_->usable()) {
        close();
        return false;
    }
    // Closing the box must not read as closing the program when it is the
    // only window left.
    const char* quitHint = SDL_GetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE);
    hadQuitHint_ = quitHint != nullptr;
    savedQuitHint_ = quitHint != nullptr ? quitHint : "";
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A picture drawn by the CPU goes to the display as it is (see the windows of Window.cpp).
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    window_ = SDL_CreateWindow(caption_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_->width(),
                               picture_->height(), SDL_WINDOW_HIDDEN | SDL_WINDOW_ALWAYS_ON_TOP);
    if (window_ == nullptr) {
        close();
        return false;
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_SetWindowInputFocus(window_);
    // Keys and clicks meant for the program before the box came (a key still
    // held when the error struck) must not answer it.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    focused_ = 0;
    show();
    return true;
}

int MessageBoxWindow::run() {
    while (window_ != nullptr && !answered()) {
        if (caughtEndSignal.load() != 0) {
            answer_ = picture_->escapeAnswer();
            break;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, kSignalLookMs) != 0) {
            handleEvent(event);
        }
    }
    if (!answered() && picture_ != nullptr) {
        answer_ = picture_->escapeAnswer();
    }
    close();
    return answer_;
}

void MessageBoxWindow::handleEvent(const SDL_Event& event) {
    if (window_ == nullptr || answered()) {
        return;
    }
    const Uint32 own = SDL_GetWindowID(window_);
    switch (event.type) {
    case SDL_QUIT:
        // The session asks the program to end: the box gives way, and the
        // request is put back for the program once the box has gone.
        quitSeen_ = true;
        answer_ = picture_->escapeAnswer();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID != own) {
            break; // the program's other windows wait for the box
        }
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            answer_ = picture_->escapeAnswer();
        } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN) {
            show();
        }
        break;
    case SDL_KEYDOWN: {
        if (event.key.repeat != 0) {
            break; // a key held from before the box answers nothing
        }
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_SPACE) {
            answer_ = picture_->buttons()[std::size_t(focused_)].answer;
        } else if (key == SDLK_ESCAPE) {
            answer_ = picture_->escapeAnswer();
        } else if (key == SDLK_TAB) {
            moveFocus((event.key.keysym.mod & KMOD_SHIFT) != 0 ? -1 : 1);
        } else if (key == SDLK_RIGHT || key == SDLK_DOWN) {
            moveFocus(1);
        } else if (key == SDLK_LEFT || key == SDLK_UP) {
            moveFocus(-1);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.windowID == own && event.button.button == SDL_BUTTON_LEFT) {
            pressed_ = picture_->buttonAt(event.button.x, event.button.y);
            if (pressed_ >= 0 && pressed_ != focused_) {
                focused_ = pressed_;
                show();
            }
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // A click is a press and a release on the same button.
        if (event.button.windowID == own && event.button.button == SDL_BUTTON_LEFT) {
            const int released = picture_->buttonAt(event.button.x, event.button.y);
            if (released >= 0 && released == pressed_) {
                answer_ = picture_->buttons()[std::size_t(released)].answer;
            }
            pressed_ = -1;
        }
        break;
    default:
        break;
    }
}

void MessageBoxWindow::moveFocus(int step) {
    const int count = int(picture_->buttons().size());
    focused_ = ((focused_ + step) % count + count) % count;
    show();
}

void MessageBoxWindow::show() {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (target == nullptr) {
        return;
    }
    std::vector<std::uint32_t> pixels = picture_->draw(focused_);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), picture_->width(), picture_->height(), 32,
                                                             picture_->width() * 4, SDL_PIXELFORMAT_RGB888);
    if (source != nullptr) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window_);
    }
}

void MessageBoxWindow::close() {
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (hadQuitHint_) {
            SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, savedQuitHint_.c_str());
        } else {
            SDL_ResetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE);
        }
        // Keys pressed for the box stay with the box.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
    }
    if (quitSeen_ && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }
    quitSeen_ = false;
    if (videoHeld_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoHeld_ = false;
    }
    if (signalsHeld_) {
        sigaction(SIGINT, &previousInt_, nullptr);
        sigaction(SIGTERM, &previousTerm_, nullptr);
        signalsHeld_ = false;
        // Whoever handled the request to end before the box handles it now.
        if (const int caught = caughtEndSignal.exchange(0); caught != 0) {
            std::raise(caught);
        }
    }
}

} // namespace host
