#pragma once
// A frame-animated picture at a play-field position: the base of every
// visible object of the classic game. It draws its current surface when on
// screen and moves on to the surface's successor after the surface's delay;
// a surface without successor ends the sprite.

#include <cstdint>

#include "game/classic/ClassicObject.h"

class Surface;

class Sprite : public ClassicObject {
public:
    Sprite() = default;
    Sprite(Surface* surface, double x, double y);

    // Draws (when on screen) and animates; nothing when hidden or without a surface.
    void process() override;
    // Either horizontal edge and either vertical edge of the frame lies on the screen.
    bool isOnScreen() const;
    // The frames' circles overlap (touching circles do not).
    bool collides(const Sprite& other) const;

    Surface* surface = nullptr;
    double x = 0.0;
    double y = 0.0;
    std::uint8_t hidden = 0;
    std::uint8_t absolute = 0;
    std::int32_t frameCounter = 0;
};
