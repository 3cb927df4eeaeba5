#pragma once
// The waves of one game, in systems of ten: each wave is announced through
// the messenger, its enemies (chosen by the wave's stage, made harder by the
// system number) become this object's children, and once they are all gone
// the next wave starts, after the boss wave with a warp to the next system.
// When the last fighter is lost it plays the game over and hands back to the
// game controller's high-score entry. It also keeps the formation's sway and
// the one-gift-box-per-wave flag that the enemies share.

#include <cstdint>

#include "game/classic/ClassicStateBase.h"
#include "game/classic/PingPong.h"
#include "game/classic/VekListOwner.h"

class WaveController : public VekListOwner, public ClassicStateBase {
public:
    // States: 0 construction, then the wave sequence below.
    static constexpr std::int32_t kWaveStart = 1;
    static constexpr std::int32_t kAnnouncement = 2;
    static constexpr std::int32_t kSystemClear = 3;
    static constexpr std::int32_t kWaveInProgress = 4;
    static constexpr std::int32_t kGameOver = 5;
    static constexpr std::int32_t kEnd = 6;
    // The skip-wave cheat's key (F6).
    static constexpr std::int32_t kSkipWaveCode = 64;

    // The first wave starts 40 frames later.
    WaveController();

    using ClassicStateBase::state;
    using ClassicStateBase::stateGoto;
    using ClassicStateBase::stateLeft;
    using ClassicStateBase::timeInState;

    // One frame: the state machine, the formation's sway, the enemies, the end
    // of a cleared wave and the skip-wave cheat.
    void process() override;
    // The wave sequence's actions on entering each state.
    void stateChanged() override;

    // A formation chicken reports its x for the sway's turning points.
    void reportFormationX(std::int32_t x);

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
    void spawnEnemies();
    void spawnFormation();
    void spawnAsteroidField();
    void spawnPlanetEscort();
    void spawnAsteroidRain();
    void spawnDiveLine();
    void spawnSweeps();
    void spawnAsteroidCrossfire();
    // Destroys every enemy of the wave.
    void clearEnemies();
    // 2 (rock) in even systems, 3 (fire) in odd ones.
    std::int32_t material() const;
};
