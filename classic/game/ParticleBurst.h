#pragma once

#include <cstdint>
#include <functional>

namespace classic {

class DisplayContext;
class Surface;

// The particles of one explosion or smoke cloud: thrown out in a cone from one point, flying with
// gravity while their energy (speed at birth, then life) runs down by 32 a frame. Velocities are in
// 1/256 pixel.
struct ParticleBurst {
    static constexpr int capacity = 250;

    struct Particle {
        double posX, posY, velX, velY;
        std::int32_t energy;
    };

    // A spread of 0 counts as 2; more than 250 particles are cut to 250.
    void throwOut(int x, int y, int particleCount, int maxSpeed, int direction, int spread, std::uint8_t withGravity);
    // Moves and draws every live particle with the frame `frameOf` picks from the particle and its
    // energy before this frame; false once none was left to move.
    bool fly(DisplayContext* display, const std::function<Surface*(const Particle&, int energy)>& frameOf);

    std::uint8_t gravity = 1;
    std::int32_t count = 0;
    Particle particles[capacity] = {};
};

} // namespace classic
