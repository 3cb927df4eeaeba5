#pragma once
// Backdrop of the intro and every menu screen: a tiled starfield scrolling
// forever in a set direction, its speed animated. A single renderable is
// moved and drawn once per tile; culling is off.

#include "engine/core/Matrix4.h"
#include "engine/render/InterpolatedValue.h"
#include "engine/render/Renderable.h"

class StarfieldBackground : public Renderable {
public:
    // Skin "starfieldVN1:0" (its lower-left corner is the origin), at rest.
    StarfieldBackground();
    ~StarfieldBackground() override;

    // Speed and direction, then the scroll offset, quantised and wrapped.
    void update(double time, double dt) override;
    // Every tile that touches the view of the context being drawn.
    void draw() override;

    // Units per second.
    InterpolatedValue speed;
    // Radians; pi/2 moves the image down the screen.
    InterpolatedValue direction;
    // x and y kept within one tile.
    Vec3f scroll;
};
