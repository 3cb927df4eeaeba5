/*
 * Runs the DirectDraw display: opens the device and its surfaces, drives each frame, plays
 * animations and turns fatal errors into a message and the end of the program. In process() the
 * back surface is cleared, the listed objects draw themselves onto it, frame() shows it, and the
 * timer wait and input poll close the round. playAnimation() runs a loop of its own over the same
 * surfaces and frame(). Engine objects reach files, surfaces, sound and the log through this
 * class, so construction and teardown follow a fixed order.
 */
#include "classic/engine/VekDX.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "classic/engine/AnimationSoundAdapter.h"
#include "classic/engine/Animator.h"
#include "classic/engine/DirectXResultText.h"
#include "classic/engine/Sound.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekFileManager.h"
#include "classic/engine/VekInput.h"
#include "classic/engine/VekSound.h"
#include "host/ddraw/DirectDraw.h"
#include "host/ddraw/DirectDrawSurface.h"
#include "host/vcl/EndRequest.h"
#include "host/vcl/TForm.h"
#include "host/win32/MessageBox.h"

namespace classic {

using namespace host;

namespace {

// Uses the overload that reports through an error code: an exception here would replace the fatal
// message being put together.
std::string workingFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? "unknown (" + error.message() + ")" : folder.string();
}

} // namespace

// Each step builds on the one before: the surfaces need the DirectDraw object and the final size,
// and the clip rectangle and pixel format need the back surface.
VekDX::VekDX(TForm* form, std::uint8_t fullscreen, int width, int height, int bitsPerPixel, FrameTimer::Clock clock,
             FrameTimer::Sleeper sleeper)
    : VekListOwner(nullptr), form(form), width(width), height(height), bitsPerPixel(bitsPerPixel),
      fullscreen(fullscreen), frameTimer(std::move(clock), std::move(sleeper)),
      terminate([](int exitCode) { std::exit(exitCode); }),
      restoreNormalMode([this] { return dd->SetCooperativeLevel(window(), DDSCL_NORMAL); }) {
    frameTimer.start(0);
    // The callback captures this display, so the file manager must not outlive it; the destructor
    // deletes it.
    files = new VekFileManager(
        [this](const std::string& where, const std::string& text, int code) { fatalError(where, text, code); });
    if (!fullscreen && form != nullptr) {
        // In a window the form's client area overrides the size passed in. The parameters hide the
        // members of the same name, so without this-> only the local copies would change.
        this->width = form->ClientWidth();
        this->height = form->ClientHeight();
    }
    createDirectDraw();
    setDisplayMode(this->width, this->height, this->bitsPerPixel);
    createSurfaces();
    setClipRect(nullptr);
    readPixelFormat();
}

void VekDX::createDirectDraw() {
    DirectDraw* created = nullptr;
    HRESULT result = DirectDrawCreate(nullptr, &created, nullptr, width, height);
    if (FAILED(result))
        fatal("VekDX::VekDX()", "Cannot create DirectDraw object", result);
    // The stand-in object already is the version-4 interface the program asks for.
    dd = created;
    if (dd == nullptr)
        fatal("VekDX::VekDX()",
              "Cannot get DirectDraw interface (you are probably using a DirectX version older than v6.0)", -1);
    // DirectDraw wants the cooperative level before surfaces are created, and the exclusive level
    // for the flip chain used in full screen.
    result = dd->SetCooperativeLevel(window(), fullscreen ? (DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) : DDSCL_NORMAL);
    if (FAILED(result))
        fatal("VekDX::VekDX()",
              "Cannot set cooperative mode (probably another application is running in the fore/background)", result);
}

void VekDX::createSurfaces() {
    front = new Surface(this);
    back = new Surface(this);
    // createAsBack() asks the display for its front surface, so the front has to be stored and
    // created first.
    front->createAsFront();
    back->createAsBack();
    front->bltFlags = 0;
    back->bltFlags = 0;
}

void VekDX::readPixelFormat() {
    DDPIXELFORMAT format;
    pixelFormat = 0;
    if (back->dds == nullptr || FAILED(back->dds->GetPixelFormat(&format)))
        return;
    // The green mask tells the two 16-bit layouts apart: 0x3E0 has five bits, 0x7E0 has six. Any
    // other mask leaves pixelFormat at 0.
    if (format.dwGBitMask == 0x3E0)
        pixelFormat = 555;
    else if (format.dwGBitMask == 0x7E0)
        pixelFormat = 565;
}

// The surfaces are released before the DirectDraw object that created them. The children go last,
// when files, sound, input, surfaces and dd are already null, so their destructors must not rely
// on any of these.
VekDX::~VekDX() {
    delete files;
    files = nullptr;
    delete sound;
    sound = nullptr;
    delete input;
    input = nullptr;
    delete back;
    back = nullptr;
    delete front;
    front = nullptr;
    if (dd != nullptr) {
        // A destructor may not end the program (the rest of the teardown, the high scores among
        // it, still has to run): the failure is only reported.
        const HRESULT result = restoreNormalMode();
        if (FAILED(result))
            warn(errorText("VekDX::VekDX()", "Cannot set cooperative mode upon destruction", result));
        delete dd;
        dd = nullptr;
    }
    // Deleted here, while the display part they call is still whole.
    children.deleteAll();
}

void* VekDX::window() { return form != nullptr ? form->Handle() : nullptr; }

void VekDX::setDisplayMode(int newWidth, int newHeight, int newBits) {
    // A window keeps the desktop's mode, and the size and depth members stay as they are.
    if (!fullscreen)
        return;
    width = newWidth;
    height = newHeight;
    bitsPerPixel = newBits;
    const HRESULT result = dd->SetDisplayMode(static_cast<DDWORD>(width), static_cast<DDWORD>(height),
                                              static_cast<DDWORD>(bitsPerPixel), 0, 0);
    if (FAILED(result))
        fatal("VekDX::setDisplayMode()",
              "Cannot set video mode " + std::to_string(width) + "x" + std::to_string(height) + "x" +
                  std::to_string(bitsPerPixel),
              result);
}

void VekDX::createSound() { sound = new VekSound(this); }

void VekDX::createInput(int flags) {
    input = new VekInput(this, flags);
    input->betweenPolls = [this] { frameTimer.sleep(keyWaitStepMs); };
}

void VekDX::process() {
    // Set by fatalError(); it matters when the terminate routine returns, as no further frame may
    // then run.
    if (exiting)
        return;
    now = frameTimer.now();
    // Zero means that no frame has run yet, so the first frameDelta is 0 rather than the whole
    // clock value. Starts at 5000 and 5016 give deltas of 0 and 16.
    if (lastFrameStart == 0)
        lastFrameStart = now;
    frameDelta = now - lastFrameStart;
    lastFrameStart = now;
    atStartMs = frameTimer.elapsed();
    if (clearBack) {
        if (backdrop != nullptr) {
            // Drawn without the colour key, since skipped black pixels would let the previous
            // frame show through. The backdrop's hot spot lands on (0, 0), so it should be
            // anchored top left; a freshly loaded surface is anchored at its centre.
            backdrop->bltFlags = 0;
            backdrop->blitTo(*back, 0, 0);
        } else {
            back->fill(nullptr, 0);
        }
    }
    // Runs after the clearing and before the timing bars, so objects cover the backdrop and the
    // bars cover the objects.
    VekListOwner::process();
    afterProcessMs = frameTimer.elapsed();
    if (debugLevel_ > 0)
        drawTimingBars();
    frame();
    afterFlipMs = frameTimer.elapsed();
    frameTimer.wait();
    ++frameCount;
    if (input != nullptr)
        input->poll();
}

// Draws one pixel per unit of time, the longest span first so that shorter ones cover its left
// part. With 2 at the start, 9 after processing and 14 after the flip, blue fills 0 to 1, green 2
// to 8 and red 9 to 13, as a COLORREF keeps red in its low byte. The flip value comes from the
// previous frame, because this one has not been shown yet.
void VekDX::drawTimingBars() {
    const RECT period{0, 0, frameTimer.period, 4};
    back->fillRGB(&period, 0xFFFFFF);
    const RECT flip{0, 1, afterFlipMs, 3};
    back->fillRGB(&flip, 0x0000FF);
    const RECT processed{0, 1, afterProcessMs, 3};
    back->fillRGB(&processed, 0x00FF00);
    const RECT started{0, 1, atStartMs, 3};
    back->fillRGB(&started, 0xFF0000);
}

void VekDX::frame() {
    HRESULT result;
    do {
        if (fullscreen) {
            result = front->dds->Flip(nullptr, DDFLIP_WAIT);
        } else {
            // The primary surface of the DirectDraw stand-in is the window's own picture (it is
            // presented into that window), so the client area starts at its origin rather than at
            // the window's place on the screen.
            const RECT target{0, 0, width, height};
            result = front->dds->Blt(&target, back->dds, nullptr, DDBLT_WAIT, nullptr);
        }
    } while (result == DDERR_WASSTILLDRAWING);
    if (result == DDERR_SURFACELOST) {
        // The mode is set again first, because DirectDraw restores surfaces only in the mode they
        // were created in. The lost frame is not shown again; the next call presents a new one.
        setDisplayMode(width, height, bitsPerPixel);
        const HRESULT restored = dd->RestoreAllSurfaces();
        if (FAILED(restored))
            fatal("VekDX::frame()", "Cannot restore all surfaces", restored);
    }
}

void VekDX::setClipRect(const RECT* rect) {
    // Without a rectangle, the whole back surface becomes the clip area and is recorded in
    // clipRect.
    if (rect == nullptr) {
        clipRect[0] = 0;
        clipRect[1] = 0;
        clipRect[2] = back->width;
        clipRect[3] = back->height;
        const RECT whole{clipRect[0], clipRect[1], clipRect[2], clipRect[3]};
        back->setClipRect(&whole);
        return;
    }
    back->setClipRect(rect);
}

std::string VekDX::describe(int code) { return directXResultText(static_cast<std::uint32_t>(code)); }

std::string VekDX::errorText(const std::string& where, const std::string& text, int code) {
    return "Function " + where + " failed with error: '" + text + "', error code: " + std::to_string(code) + " (" +
           describe(code) + ")";
}

void VekDX::fatalError(const std::string& where, const std::string& text, int code) {
    // Full screen is left before the message box opens, which could otherwise stay hidden behind
    // it. dd is still null if creating DirectDraw failed, and restoreNormalMode uses it unchecked.
    if (fullscreen && dd != nullptr)
        restoreNormalMode();
    // Files are looked for in the working folder, so the line names it: a program started from
    // another folder says where it looked.
    std::fprintf(stderr, "vornak: %s (working folder: %s)\n", errorText(where, text, code).c_str(),
                 workingFolder().c_str());
    std::fflush(stderr);
    MessageBoxW(static_cast<HWND>(window()), errorText(where, text, code), "VekDX Error",
                MB_ICONERROR | MB_SETFOREGROUND);
    // Set before terminate, so that process() stays idle if that routine returns.
    exiting = 1;
    terminate(-1);
}

void VekDX::fatal(const std::string& where, const std::string& text, int code) {
    fatalError(where, text, code);
    // Only a terminate routine that returns (a test's) gets here: nothing may go on.
    throw std::runtime_error(text);
}

void VekDX::log(const std::string& line) {
    if (logSink)
        logSink(line);
}

void VekDX::warn(const std::string& line) {
    log(line);
    std::fprintf(stderr, "vornak: %s\n", line.c_str());
    std::fflush(stderr);
}

// Needs an input object; the callers check for one first. Polling here keeps the keys current in
// loops that do not go through process().
bool VekDX::escapeNewlyPressed() {
    input->poll();
    return input->isNewlyPressed(escapeKey);
}

bool VekDX::escapeHeld() {
    input->poll();
    return input->isDown(escapeKey);
}

void VekDX::waitSkippable(int ms) {
    // Only whole steps of 100 ms count: 250 waits 200, and anything under 100 returns at once.
    // Escape or a pending end request is noticed between steps.
    for (int step = 0; step < ms / 100; ++step) {
        if (input != nullptr && escapeNewlyPressed())
            return;
        if (EndRequest::pending())
            return;
        frameTimer.sleep(100);
    }
}

void VekDX::playAnimation(const std::string& path, int x, int y) {
    auto animator = std::make_unique<Animator>(*this);
    // A copy with a period of its own, so the animation's speed does not disturb the display's
    // frame timer.
    FrameTimer timer = frameTimer;
    timer.start(0);
    animator->x = x;
    animator->y = y;
    animator->open(path);
    // The animation's delay is read after open(); a delay of 0 falls back to the display's own
    // period.
    timer.start(animator->frameDelay != 0 ? animator->frameDelay : frameTimer.period);
    while (!animator->done) {
        if (input != nullptr && escapeHeld())
            return;
        if (EndRequest::pending())
            return;
        animator->process();
        frame();
        // After a flip the back surface holds an older picture. Copying the shown one back lets a
        // frame that changes only some of the pixels build on the latest picture; in a window the
        // back surface still has it.
        if (fullscreen)
            front->blitTo(*back, 0, 0);
        timer.wait();
    }
}

std::unique_ptr<std::istream> VekDX::openFile(const std::string& name) { return files->openFile(name); }

std::unique_ptr<AnimationSound> VekDX::loadSound(const std::string& name) {
    // The sound gets the address of the switch, not its value, so turning sound off also reaches
    // sounds already loaded. The display must therefore outlive them.
    return std::make_unique<AnimationSoundAdapter>(std::make_unique<Sound>(this, sound, name, &soundEnabled_));
}

// After true, the caller must call unlockPixels() before the back surface is blitted or flipped.
// After false nothing is locked and the lock structure is unchanged.
bool VekDX::BackTarget::lockPixels(PixelLock& lock) {
    Surface* back = display_.back;
    if (back == nullptr || back->dds == nullptr)
        return false;
    DDSURFACEDESC2 desc;
    HRESULT result;
    while ((result = back->dds->Lock(nullptr, &desc, 0, nullptr)) == DDERR_WASSTILLDRAWING) {
    }
    if (FAILED(result))
        return false;
    lock.pixels = static_cast<std::uint16_t*>(desc.lpSurface);
    // The pitch is passed on in bytes, although the pixels pointer steps in 16-bit units.
    lock.pitchBytes = desc.lPitch;
    lock.width = static_cast<int>(desc.dwWidth);
    lock.height = static_cast<int>(desc.dwHeight);
    return true;
}

void VekDX::BackTarget::unlockPixels() {
    if (display_.back != nullptr && display_.back->dds != nullptr)
        display_.back->dds->Unlock(nullptr);
}

} // namespace classic
