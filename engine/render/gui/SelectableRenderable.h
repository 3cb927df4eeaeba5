#pragma once
// A renderable that keyboard and joystick navigation can reach: while it is
// selectable and shown, each of its updates publishes its screen position as a
// navigation target (through the camera of the context being updated). The
// base of every menu panel and item.

#include <cstdint>

#include "engine/render/Renderable.h"

class SelectableRenderable : public Renderable {
public:
    SelectableRenderable();
    ~SelectableRenderable() override;

    // The engine object's update (state timer and children), then the
    // publication of this frame's navigation target.
    void update(double time, double dt) override;

    // Publishes the bounding-sphere centre's screen position unless the
    // renderable is not selectable or hidden, or no context with a camera is
    // being updated.
    void publishNavigationTarget();

    std::uint8_t selectable = 0;
};
