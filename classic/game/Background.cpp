#include "classic/game/Background.h"

#include "classic/engine/Surface.h"
#include "classic/engine/VekDX.h"
#include "classic/game/GameAccess.h"

namespace classic {

namespace {
constexpr int skyHeight = 480;
} // namespace

Background::Background(DisplayContext* display, int startSpeed, int target, int startScroll, int startShake)
    : VekBase(display), speed(startSpeed), targetSpeed(target), scroll(startScroll), shake(startShake) {}

void Background::process() {
    if (speed < targetSpeed)
        ++speed;
    else if (speed > targetSpeed)
        --speed;
    scroll += speed + shake;
    if (shake != 0) {
        // 10, -9, 8, -7, ..., 2, -1, 0: the play field swings back and forth less and less.
        shake = shake > 0 ? 1 - shake : -shake - 1;
        if (VekDX* dx = gameDisplay())
            dx->scrollY_ = -shake;
    }
    if (scroll < 0)
        scroll += skyHeight;
    if (scroll > skyHeight - 1)
        scroll -= skyHeight;
    drawSky();
}

void Background::drawSky() {
    Surface* sky = Form1 != nullptr ? Form1->skySurface : nullptr;
    Surface* back = display != nullptr ? display->backSurface() : nullptr;
    if (sky == nullptr || back == nullptr)
        return;
    // The sky repeats vertically: its rows from scroll down at the top, the rows above scroll below.
    const host::RECT lower{0, scroll, sky->width, skyHeight};
    sky->blitTo(*back, 0, 0, &lower);
    if (scroll > 0) {
        const host::RECT upper{0, 0, sky->width, scroll};
        sky->blitTo(*back, 0, skyHeight - scroll, &upper);
    }
}

} // namespace classic
