#pragma once

#include <cstdint>

#include "classic/engine/VekBase.h"
#include "classic/game/ParticleBurst.h"

namespace classic {

// A burst of sparks, each drawn by its flight direction and age. It ends itself once every
// particle is spent.
class Explosion : public VekBase {
public:
    Explosion(DisplayContext* display, int x, int y, int count, int maxSpeed, int direction, int spread,
              std::uint8_t gravity);

    void process() override;
    // The spark frame of a particle: its flight direction in 32 steps, and its age row (0 to 3)
    // from the energy it had before this frame.
    static int frameIndex(double velX, double velY, int energy);

    ParticleBurst burst;
};

} // namespace classic
