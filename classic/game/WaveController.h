#pragma once

#include <cstdint>

#include "classic/engine/VekListOwner.h"
#include "classic/game/PingPong.h"
#include "classic/game/StateBase.h"

namespace classic {

// Runs one game's waves, grouped ten to a system. For each wave it shows the announcement, spawns
// the enemies as its children and waits for them to be gone; after a boss it warps to the next
// system, and at the end it plays the game over, then returns control to the game controller. The
// formation's sway and the one-gift-box-per-wave flag live here too.
class WaveController : public VekListOwner, public StateBase {
public:
    enum State { constructed, waveStart, announcement, systemClear, inProgress, gameOver, end };

    explicit WaveController(DisplayContext* display);

    void process() override;
    void stateChanged() override;

    std::int32_t minX = 640;
    std::int32_t maxX = 0;
    PingPong formation;
    std::uint8_t bonusDropped = 0;
    std::int32_t waveCount = 0;
    std::int32_t stage = 0;
    std::int32_t system = 0;

private:
    void startWave();
    void announce();
    void clearSystem();
    void spawn();
    void spawnAsteroidRain(bool small, int count, int speed, int range, int direction);
    void spawnHighSpeedAsteroids();
    void spawnAsteroidStorm();
    int material() const;
};

} // namespace classic
