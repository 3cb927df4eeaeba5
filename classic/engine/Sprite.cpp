/*
 * Draws animated sprites, steps them along their surfaces' next links and tests pairs of them for
 * collision. Each process() call draws the current surface if it shows on the screen, then counts
 * towards that surface's delay. Drawing, visibility and collision all measure from the surface's
 * hot spot, so moving it shifts all three together.
 */
#include "classic/engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "classic/engine/DisplayContext.h"
#include "classic/engine/Surface.h"

namespace classic {

namespace {

// An edge is visible when it lies on the screen; a frame wider than the screen
// that covers it with both edges off-screen counts as off-screen.
bool axisVisible(int low, int size, int screen) {
    return (low >= 0 && low < screen) || (low + size >= 0 && low + size < screen);
}

struct Circle {
    long cx, cy, rx, ry;
};

Circle collisionShape(const Sprite& s) {
    const Surface& f = *s.surface;
    // The half-size is an integer before it is scaled: width 33 at scale 0.5 gives 16, then 8.
    return {s.x + f.width / 2 - f.hotX, s.y + f.height / 2 - f.hotY,
            static_cast<long>(std::trunc(f.width / 2 * f.collisionScale)),
            static_cast<long>(std::trunc(f.height / 2 * f.collisionScale))};
}

} // namespace

Sprite::Sprite(DisplayContext* display, int x, int y, Surface* surface)
    : VekBase(display), x(x), y(y), surface(surface) {}

void Sprite::process() {
    if (surface == nullptr || hidden)
        return;
    const int sx = x - (absolute ? 0 : display->scrollX());
    const int sy = y - (absolute ? 0 : display->scrollY());
    if (isOnScreen()) {
        if (Surface* back = display->backSurface())
            surface->blitTo(*back, sx, sy, nullptr, fx.dwDDFX != 0 ? &fx : nullptr, scale);
        if (display->debugLevel() > 1)
            surface->drawCollisionOutline(sx, sy);
    }
    // Off-screen sprites keep counting, hidden ones stand still. A delay of 3 keeps a surface for
    // three calls; a null next link sets dead, so the list owner removes the sprite.
    if (++frameCounter >= surface->delay) {
        frameCounter = 0;
        if (surface->next == nullptr)
            dead = 1;
        else
            surface = surface->next;
    }
}

bool Sprite::isOnScreen() const {
    if (surface == nullptr)
        return false;
    const int sx = x - (absolute ? 0 : display->scrollX());
    const int sy = y - (absolute ? 0 : display->scrollY());
    return axisVisible(sx - surface->hotX, surface->width, display->displayWidth()) &&
           axisVisible(sy - surface->hotY, surface->height, display->displayHeight());
}

bool Sprite::collides(const Sprite& other) const {
    const Circle a = collisionShape(*this), b = collisionShape(other);
    if (a.cx + a.rx < b.cx - b.rx || a.cy + a.ry < b.cy - b.ry || a.cx - a.rx > b.cx + b.rx ||
        a.cy - a.ry > b.cy + b.ry)
        return false;
    // Circles that just touch do not collide: radii 10 and 8 at distance 18 compare 324 < 324.
    const long r = std::max(a.rx, a.ry) + std::max(b.rx, b.ry);
    const long dx = a.cx - b.cx, dy = a.cy - b.cy;
    return dx * dx + dy * dy < r * r;
}

} // namespace classic
