// The engine frame (tick), the hand-over of objects from worker threads and
// the presentation levels.

#include <memory>

#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/platform/MemoryFile.h"
#include "engine/platform/MemoryImageFile.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/ResourceTracker.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/Texture.h"
#include "engine/render/VThreadManager.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/Console.h"
#include "host/win32/Window.h"

namespace {

// F9: a screenshot; with Shift alone, one with alpha.
constexpr std::int32_t kScreenshotKey = 0x43;

// The full-screen notice: size 18 (the font's flags-or-size argument), white.
constexpr std::uint32_t kNoticeSize = 18;
constexpr std::uint32_t kNoticeColour = 0xFFFFFFFFu;

double monotonicNow() { return vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0; }

// Quiet means no tracked pointers, no queued key or button events and no mouse movement. A missing
// input service counts as quiet, so deferred loading still proceeds without one.
bool inputIsQuiet(const VekInput* input) {
    if (input == nullptr) {
        return true;
    }
    const Vec3f none{0.0f, 0.0f, 0.0f};
    return input->pointerTrackers.firstChild == nullptr && input->codeEvents.firstChild == nullptr &&
           input->buttonEvents.firstChild == nullptr && input->mouseDelta == none;
}

} // namespace

// Runs one pass of the main loop according to the presentation level: 1 idles, 2 is paused and 3
// is active. A focus change uses up the whole pass by moving to another level, so regaining focus
// at level 1 takes one tick to reach 2, another to reach 3, and the third runs a normal frame.
void Vek::tick(Context* contextManager) {
    switch (presentationLevel) {
    case 1:
        if (hasFocus) {
            applyPresentation(2);
            return;
        }
        idleFrame(contextManager);
        return;
    case 2:
        if (hasFocus) {
            applyPresentation(3);
            return;
        }
        // With ticking while paused switched off, nothing else slows this loop, since the frame
        // timer below is skipped. The half-second sleep keeps it from spinning, and drawPhase()
        // still gets its turn afterwards.
        if (!bTickWhilePaused) {
            sleepMs(500);
        }
        break;
    default:
        if (!hasFocus) {
            applyPresentation(2);
            return;
        }
        break;
    }
    if (logger != nullptr) {
        logger->flushPending();
    }
    const bool runFrame = presentationLevel == 3 || (presentationLevel == 2 && bTickWhilePaused);
    // Cleared ahead of both phases, so the figures cover a single frame.
    frameStatistics = FrameStatistics();
    if (runFrame) {
        updatePhase(contextManager);
    }
    drawPhase(contextManager, runFrame);
    if (runFrame) {
        timer.waitForNextFrame();
    }
    if (reapplyPresentation) {
        // At level 1 (the device was lost in this very frame) the climb back
        // rebuilds the presentation with the new settings anyway, so the
        // request is simply taken as done.
        if (presentationLevel != 1) {
            // Dropping to 1 is enough: while the window has focus, the following ticks climb back
            // to 3 one level at a time.
            applyPresentation(1);
        }
        reapplyPresentation = false;
    }
    if (logger != nullptr) {
        logger->flushPending();
    }
}

// The level 1 substitute for a frame: threads, contexts and handed-over objects are still served,
// but input, audio and drawing are left alone. The sleep holds it to about ten passes a second.
void Vek::idleFrame(Context* contextManager) {
    frameNumber += 1;
    if (timeKeeper != nullptr) {
        timeKeeper->checkClockJump();
    }
    if (threadManager != nullptr) {
        threadManager->tick(0.0, 0.0);
    }
    if (contextManager != nullptr) {
        contextManager->tick(0.0, 0.0);
    }
    deleteMultithreadedObjects();
    sleepMs(100);
}

// The order matters: input is polled before anyone claims events, pointer focus is settled before
// the contexts tick, and cursor warps and deletions come after them.
void Vek::updatePhase(Context* contextManager) {
    frameNumber += 1;
    if (timeKeeper != nullptr) {
        timeKeeper->checkClockJump();
    }
    if (input != nullptr) {
        input->poll();
    }
    if (graphics != nullptr) {
        // Cleared every frame, so a key press yields one screenshot, taken by drawPhase() later in
        // the same tick.
        graphics->bScreenshotRequested = 0;
        graphics->bScreenshotWithAlpha = 0;
        if (input != nullptr) {
            // The Shift variant is tried first and the plain one only if it fails. Both come
            // before the contexts tick, so the engine has first call on the key.
            if (input->claimCodeEvent(this, kScreenshotKey, 1)) {
                graphics->bScreenshotRequested = 1;
                graphics->bScreenshotWithAlpha = 1;
            } else if (input->claimCodeEvent(this, kScreenshotKey, 0)) {
                graphics->bScreenshotRequested = 1;
            }
        }
    }
    if (audio != nullptr) {
        audio->update();
    }
    loadOneDeferredResource();
    if (threadManager != nullptr) {
        threadManager->tick(0.0, 0.0);
    }
    if (contextManager != nullptr) {
        if (pointerFocus != nullptr) {
            pointerFocus->update(contextManager);
        }
        contextManager->tick(0.0, 0.0);
    }
    tickConsole();
    // Handled after the contexts and the console, so a warp they ask for takes effect in the same
    // frame. SetCursorPos takes screen coordinates, hence the conversion from client ones, and
    // clearing the flag makes the cursor jump once per request.
    if (input != nullptr && input->warpRequested != 0) {
        host::POINT point{input->warpTarget[0], input->warpTarget[1]};
        host::ClientToScreen(static_cast<host::HWND>(hWindowHandle), &point);
        host::SetCursorPos(point.x, point.y);
        input->warpRequested = 0;
    }
    deleteMultithreadedObjects();
}

// Resources left unloaded by the game's loading are loaded one per frame
// without input, so the loading never stalls a frame the player acts in.
void Vek::loadOneDeferredResource() {
    if (!loadingFinished || rootObject == nullptr || rootObject->firstChild == nullptr || !inputIsQuiet(input)) {
        return;
    }
    ResourceTracker::processFirst(rootObject);
}

void Vek::tickConsole() {
    // Ticked after the game's contexts, never rendered by the frame.
    if (console != nullptr) {
        console->tick(0.0, 0.0);
    }
}

// With runFrame false the picture is still rendered and presented, but the frame time, the
// screenshot and the notice are left out. Without graphics only the frame time is kept up.
void Vek::drawPhase(Context* contextManager, bool runFrame) {
    if (graphics == nullptr) {
        if (runFrame) {
            recordFrameTime();
        }
        return;
    }
    // A paused full-screen game draws nothing; a paused windowed one keeps its picture up to date.
    if (presentationLevel == 2 && graphics->presentation_current.screenMode == Presentation::kFullscreen) {
        return;
    }
    if (graphics->beginFrame()) {
        if (contextManager != nullptr) {
            contextManager->render();
        }
        if (runFrame) {
            // Measured before the screenshot is taken, so the cost of saving it counts towards the
            // next frame.
            recordFrameTime();
            takeRequestedScreenshot(contextManager);
            drawFullscreenNotice();
        }
    }
    graphics->present();
    // Level 1 makes the following ticks rebuild the presentation on the way back up, as long as
    // the window has focus.
    if (graphics->bResetRequested != 0) {
        applyPresentation(1);
        graphics->bResetRequested = 0;
    }
}

void Vek::recordFrameTime() {
    const double now = monotonicNow();
    double frame = now - frameEndTime;
    // The floor guards the division below against two equal clock readings, which also caps the
    // rate at 100000 frames per second. A frame of 0.0125 s gives 80 per second and is stored as
    // 12 ms, the fraction being dropped.
    if (frame <= 1e-5) {
        frame = 1e-5;
    }
    frameEndTime = now;
    framesPerSecond = 1.0 / frame;
    // The history is a ring indexed by frame number; the unsigned cast keeps the index from going
    // negative.
    frameMsHistory[static_cast<std::uint32_t>(frameNumber) % kFrameHistoryLength] =
        static_cast<std::int32_t>(frame * 1000.0);
}

void Vek::takeRequestedScreenshot(Context* contextManager) {
    if (graphics->bScreenshotRequested == 0) {
        return;
    }
    const VString name = format(U"^^ ^ ^.^", getDataFolder(), U"VN1", formatUtcTime(getCurrentTime()),
                                DoubleArg(3, monotonicNow()), graphics->bScreenshotWithAlpha != 0 ? U"tga" : U"bmp");
    graphics->takeScreenshot(name, contextManager);
}

void Vek::drawFullscreenNotice() {
    statisticsEnabled = false;
    if (graphics->bFullscreenWanted != graphics->bFullscreenActual) {
        drawNotice(U"FULL SCREEN IS NOT CURRENTLY AVAILABLE");
    }
    statisticsEnabled = true;
}

void Vek::drawNotice(const VString& text) {
    // The console's camera shows the whole game view whatever the game's own
    // cameras do, so the notice sits in its middle; nothing is drawn while
    // the camera or the default font is missing.
    if (console == nullptr || console->pCamera == nullptr || defaultFont == nullptr) {
        return;
    }
    // The camera is applied before the text, whose position at the origin is relative to it.
    console->pCamera->draw();
    defaultFont->drawTextAt(Vec3f{0.0f, 0.0f, 0.0f}, VColor::fromArgb(kNoticeColour), kNoticeSize, text);
}

// Empties the hand-over root from its last child under the lock that guards it. The loop relies on
// destroy() taking the object out of the child list. As the mutex is not recursive, nothing
// destroyed here may lock it again.
void Vek::deleteMultithreadedObjects() {
    std::lock_guard<std::mutex> lock(handoverMutex);
    while (handoverRoot != nullptr && handoverRoot->lastChild != nullptr) {
        handoverRoot->lastChild->destroy();
    }
}

// Walks to the target one level at a time, so 3 to 1 passes through 2 and every listener sees each
// single step. Asking for the current level only logs and flushes.
void Vek::applyPresentation(std::int32_t target) {
    log(format(U"Change request from ^ to ^ (t=^).", presentationLevel, target, DoubleArg(3, monotonicNow())));
    if (shutdownInProgress.load()) {
        log(U"Shutdown in progress -- ignoring.");
        return;
    }
    while (presentationLevel != target) {
        const std::int32_t from = presentationLevel;
        const std::int32_t to = target > from ? from + 1 : from - 1;
        // Set before anyone is told, so code called during the step already reads the new level.
        presentationLevel = to;
        log(format(U"Changing mode from ^ to ^.", from, to));
        presentationWindowStep(from, to);
        if (input != nullptr) {
            // Input is released and resumed only at the border between 2 and 3; the steps between
            // 1 and 2 leave it alone.
            if (from == 3 && to == 2) {
                input->releaseInput();
            } else if (from == 2 && to == 3) {
                input->resumeInput();
            }
        }
        if (audio != nullptr) {
            audio->pauseAll(from, to);
        }
        notifyPresentationChanged(from, to);
        if (from == 2 && to == 1 && graphics != nullptr) {
            graphics->presentationChanged(from, to); // the device goes last
        }
        log(format(U"Now using ^K textures, ^K sounds, ^K streams, ^K memoryfiles, ^K memoryimagefiles.",
                   Texture::gpuBytesHeld / 1024, VekAudio::soundBytes / 1024, VekAudio::streamBytes / 1024,
                   MemoryFile::bytesHeld / 1024, MemoryImageFile::pixelBytesHeld / 1024));
    }
    log(format(U"Mode change to ^ complete.", presentationLevel));
    if (logger != nullptr) {
        logger->flush();
    }
}

// The window and device work of one step. Without a graphics service only
// the window is shown.
void Vek::presentationWindowStep(std::int32_t from, std::int32_t to) {
    if (graphics != nullptr) {
        // On the way up the graphics service goes first, so that the device is ready when the
        // objects hear of the step. The step from 2 to 1 is left to applyPresentation(), which
        // makes this call after the objects were notified.
        if (!(from == 2 && to == 1)) {
            graphics->presentationChanged(from, to);
        }
        return;
    }
    if (from == 1 && to == 2 && hWindowHandle != nullptr) {
        host::ShowWindow(static_cast<host::HWND>(hWindowHandle), host::SW_SHOWNORMAL);
        log(U"Applying presentation.");
    }
}

void Vek::notifyPresentationChanged(std::int32_t from, std::int32_t to) {
    // The lock is recursive, so an object may use the list again from within its own notification
    // on this thread.
    std::lock_guard<std::recursive_mutex> lock(objectListMutex);
    log(format(U"Notifying ^ objects.", objectList.childCount));
    forEachListedObject([&](ObjectListNode& node) {
        if (node.disabled == 0 && node.pendingDelete == 0) {
            node.owner->presentationChanged(from, to);
        }
    });
}
