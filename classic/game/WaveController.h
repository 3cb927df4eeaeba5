#pragma once

#include <cstdint>

#include "classic/engine/VekListOwner.h"
#include "classic/game/PingPong.h"
#include "classic/game/StateBase.h"

namespace classic {

// The waves of one game, in systems of ten: announces each wave, spawns its enemies as its own
// children, notices when they are gone, warps to the next system after the boss and plays the game
// over before handing back to the game controller. It also holds the formation's sway and the flag
// that allows one gift box per wave.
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
