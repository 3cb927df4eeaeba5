#pragma once

#include <cstdint>

#include "classic/engine/VekBase.h"
#include "classic/game/ParticleBurst.h"

namespace classic {

// A cloud of smoke puffs, each drawn larger and fainter as its energy runs down. It ends itself
// once every particle is spent.
class Smoke : public VekBase {
public:
    Smoke(DisplayContext* display, int x, int y, int count, int maxSpeed, int direction, int spread,
          std::uint8_t gravity);

    void process() override;
    // The puff frame from the energy before this frame: 20 for the weakest, down to 1.
    static int frameIndex(int energy);

    ParticleBurst burst;
};

} // namespace classic
