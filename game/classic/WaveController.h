#pragma once
// The waves of one game: the enemies of the current wave are its children.
// What is here is what the enemies and the fighters read and write: the
// formation's sway and bounds, the one-bonus-per-wave flag, the system
// number and the state; the wave sequence itself comes with the game screen.

#include <cstdint>

#include "game/classic/ClassicStateBase.h"
#include "game/classic/PingPong.h"
#include "game/classic/VekListOwner.h"

class WaveController : public VekListOwner, public ClassicStateBase {
public:
    WaveController();

    using ClassicStateBase::state;
    using ClassicStateBase::stateChanged;
    using ClassicStateBase::stateGoto;
    using ClassicStateBase::stateLeft;
    using ClassicStateBase::timeInState;

    // A formation chicken reports its x for the sway's turning points.
    void reportFormationX(std::int32_t x);

    std::int32_t minX = 640;
    std::int32_t maxX = 0;
    PingPong formation;
    std::uint8_t bonusDropped = 0;
    std::int32_t waveCount = 0;
    std::int32_t stage = 0;
    std::int32_t system = 0;
};
