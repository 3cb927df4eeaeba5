#pragma once
// The menus' own pointer, drawn at the pointer position of the context being
// updated as two stacked sprites. "mousePointer:0" below is always visible;
// "mousePointer:1" on top fills in from the bottom as the background-load
// queue drains, doubling as a progress gauge, and stays full once the queue
// has been seen empty (or was empty from the start). Both sit with their
// skin's origin, the hot spot, on the pointer. Hidden in touch input mode.
// Main thread only.

#include <cstdint>

#include "engine/render/Renderable.h"

class MousePointer : public Renderable {
public:
    // Both atlas skins must be registered resources (fatal otherwise).
    MousePointer();
    ~MousePointer() override;

    // Follows the current context's pointer and trims the overlay; the
    // engine object's own update is not run.
    void update(double time, double dt) override;
    // The lower sprite, then the overlay; nothing while hidden.
    void draw() override;

    // A member, not a child: updated and drawn by the pointer. Owns its
    // SpriteRectSkin on "mousePointer:1".
    Renderable overlay;
    // Loaded fraction last shown; 1.0 once finished (no more trimming).
    float shownFraction = 0.0f;
    // Most background loads seen queued at once.
    std::int32_t peakPending = 0;
};
