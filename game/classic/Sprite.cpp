/*
 * Draws a sprite's current surface, steps through the surface chain and tests sprites against each
 * other. Drawing and the screen test both subtract the scroll unless the sprite is absolute, while
 * collisions compare unscrolled positions. The surface supplies hot spot, size, delay and
 * collision scale.
 */
#include "game/classic/Sprite.h"

#include <algorithm>

#include "game/classic/ClassicGameState.h"
#include "game/classic/Surface.h"

namespace {

// A frame's collision circle in play-field coordinates.
struct Circle {
    double cx, cy, r;
};

Circle circleOf(const Sprite& sprite) {
    const Surface& s = *sprite.surface;
    Circle c;
    // With the hot spot at half the size, as Surface sets it, the centre falls exactly on the
    // sprite's position.
    c.cx = sprite.x - s.hotX + s.width / 2;
    c.cy = sprite.y - s.hotY + s.height / 2;
    // The halving is done in integers before scaling: a 33 x 20 frame at scale 0.5 gets radius 16
    // * 0.5 = 8.
    c.r = (std::max(s.width, s.height) / 2) * s.collisionScale;
    return c;
}

bool insideSpan(double low, std::int32_t size, std::int32_t limit) {
    const double high = low + size;
    return (low >= 0 && low < limit) || (high >= 0 && high < limit);
}

}  // namespace

Sprite::Sprite(Surface* surface, double x, double y) : surface(surface), x(x), y(y) {}

void Sprite::process() {
    if (surface == nullptr || hidden != 0) {
        return;
    }
    double sx = x;
    double sy = y;
    if (absolute == 0) {
        sx -= classicGame().scrollX;
        sy -= classicGame().scrollY;
    }
    if (isOnScreen()) {
        surface->draw(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
    }
    // Counts off screen too, so an unseen animation still advances and can end; a hidden sprite
    // returned earlier and stands still.
    frameCounter += 1;
    if (frameCounter >= surface->delay) {
        frameCounter = 0;
        if (surface->next == nullptr) {
            pendingDelete = 1;
            return;
        }
        surface = surface->next;
    }
}

bool Sprite::isOnScreen() const {
    if (surface == nullptr) {
        return false;
    }
    double left = x;
    double top = y;
    if (absolute == 0) {
        left -= classicGame().scrollX;
        top -= classicGame().scrollY;
    }
    left -= surface->hotX;
    top -= surface->hotY;
    return insideSpan(left, surface->width, 640) && insideSpan(top, surface->height, 480);
}

bool Sprite::collides(const Sprite& other) const {
    if (surface == nullptr || other.surface == nullptr) {
        return false;
    }
    const Circle a = circleOf(*this);
    const Circle b = circleOf(other);
    // Compares the circles' bounding boxes first, which settles distant pairs without the products
    // below.
    if (b.cx - b.r > a.cx + a.r || b.cy - b.r > a.cy + a.r || a.cx - a.r > b.cx + b.r ||
        a.cy - a.r > b.cy + b.r) {
        return false;
    }
    const double dx = a.cx - b.cx;
    const double dy = a.cy - b.cy;
    // Comparing squares avoids a square root.
    return (a.r + b.r) * (a.r + b.r) > dx * dx + dy * dy;
}
