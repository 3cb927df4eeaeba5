/*
 * Gives particles random headings and speeds in throwOut(), then moves and draws them call by call
 * in fly(). Headings run in 256 steps round a circle. The speed drawn at birth also becomes the
 * energy, so fast particles live longer: a speed of 100 lasts four frames (100, 68, 36, 4). A new
 * throwOut() overwrites a burst still in flight.
 */
#include "classic/game/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classic/engine/Sprite.h"
#include "classic/game/Direction.h"

namespace classic {

void ParticleBurst::throwOut(int x, int y, int particleCount, int maxSpeed, int direction, int spread,
                             std::uint8_t withGravity) {
    gravity = withGravity;
    if (spread == 0)
        spread = 2;
    count = std::clamp(particleCount, 0, capacity);
    const int half = spread / 2;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[i];
        p.posX = x;
        p.posY = y;
        // A spread of 32 gives offsets from -16 to 15; -16 is the edge that scales to speed 0
        // below.
        const int offset = std::rand() % spread - half;
        int heading = direction + offset;
        if (heading < 0)
            heading += 256;
        if (heading >= 256)
            heading -= 256;
        const int range = maxSpeed - 1;
        // Gives 1 to maxSpeed - 1; the zero check keeps a maxSpeed of 1 from taking a remainder by
        // zero.
        int s = (range != 0 ? std::rand() % range : 0) + 1;
        // Particles towards the edges of a cone are slower; one on the very edge never shows.
        if (spread != 256)
            s = static_cast<int>(std::trunc((1.0 - std::abs(offset) / static_cast<double>(half)) * s));
        p.energy = s;
        p.velX = s * dirX[heading & 255];
        p.velY = s * dirY[heading & 255];
    }
}

bool ParticleBurst::fly(DisplayContext* display,
                        const std::function<Surface*(const Particle&, int energy)>& frameOf) {
    Sprite sprite(display, 0, 0, nullptr);
    bool moved = false;
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[i];
        if (p.energy <= 0)
            continue;
        moved = true;
        p.posX += p.velX / 256;
        p.posY += p.velY / 256;
        // Added after the move, so gravity first shows in the next frame, as 1/16 pixel per frame
        // more.
        if (gravity)
            p.velY += 16;
        const int energy = p.energy;
        p.energy -= 32;
        sprite.x = static_cast<int>(std::trunc(p.posX));
        sprite.y = static_cast<int>(std::trunc(p.posY));
        sprite.surface = frameOf(p, energy);
        sprite.frameCounter = 0;
        sprite.process();
    }
    return moved;
}

} // namespace classic
