#pragma once
// One spark of a firework burst: the small flare "flareSmall:0", drawn
// additively and never culled. Sparks are elements of their burst's array, not
// objects of the tree; the burst moves, colours, scales and draws them.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/render/Renderable.h"

class FireworkSpark : public Renderable {
public:
    FireworkSpark();
    ~FireworkSpark() override;

    // Units per second.
    float vx = 0.0f;
    float vy = 0.0f;
    // What is left of the spark's life: it shows while above 0.
    float speed = 0.0f;
    // Its colour at full strength.
    VColor sparkColour;
};
