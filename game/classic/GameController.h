#pragma once
// The root of one running classic game: the sky, the object layers in drawing
// order, the wave controller and up to two fighters. The game's states (title,
// high-score entry, play) and the joining of players come with the game
// screen; what is here lets the game objects find their layers, players and
// wave controller.

#include <cstdint>

#include "game/classic/Background.h"
#include "game/classic/ClassicStateBase.h"
#include "game/classic/VekListOwner.h"

class Player;
class WaveController;

class GameController : public VekListOwner, public ClassicStateBase {
public:
    // The sky and the layers as children in processing order; the title is
    // scheduled for the first frame; the direction tables are filled.
    GameController();
    ~GameController() override;

    using ClassicStateBase::state;
    using ClassicStateBase::stateChanged;
    using ClassicStateBase::stateGoto;
    using ClassicStateBase::stateLeft;
    using ClassicStateBase::timeInState;

    std::int32_t playerCount() const;
    // Inserts a wave controller right after the egg layer (new games).
    void insertWaveController(WaveController* controller);
    // Inserts player i's fighter right after the leg layer.
    void insertPlayer(std::int32_t i, Player* player);

    Background background;
    Player* players[2] = {nullptr, nullptr};
    std::uint8_t joined[2] = {0, 0};
    WaveController* waveController = nullptr;
    VekListOwner shotLayer;
    VekListOwner eggLayer;
    VekListOwner legLayer;
    VekListOwner featherLayer;
    VekListOwner explosionLayer;
    VekListOwner trailLayer;
    VekListOwner bonusLayer;
    VekListOwner editorLayer;
    std::uint8_t highDetail = 1;
    std::int32_t finalScore[2] = {0, 0};
    std::int32_t titleCounter = 0;
    std::uint8_t mouseInUse = 0;
    std::uint8_t cheated = 0;
};
