#pragma once
// Root object of a running classic game, owning the sky, the object layers
// (in draw order), the wave controller and up to two fighters. It cycles
// through three states: title (logo, high scores or "press fire", control
// panels), play, and name entry for a new high score. During play a free
// player slot lets a second player join, and losing the last fighter ends
// only that player's game.

#include <cstdint>

#include "game/classic/Background.h"
#include "game/classic/ClassicStateBase.h"
#include "game/classic/VekListOwner.h"

class Player;
class WaveController;

class GameController : public VekListOwner, public ClassicStateBase {
public:
    // States: 0 construction only, then these.
    static constexpr std::int32_t kTitle = 1;
    static constexpr std::int32_t kHighScoreEntry = 2;
    static constexpr std::int32_t kPlay = 3;

    // The sky and the layers as children in processing order; the title is
    // scheduled for the first frame; the direction tables are filled.
    GameController();
    ~GameController() override;

    using ClassicStateBase::state;
    using ClassicStateBase::stateGoto;
    using ClassicStateBase::stateLeft;
    using ClassicStateBase::timeInState;

    // One frame of the game: the state machine, every child in drawing order,
    // then what the current state shows and reacts to.
    void process() override;
    // Entering the title clears the last game's players and scores; entering
    // the high-score entry opens an editor for each qualifying player.
    void stateChanged() override;
    // Player i (0 or 1) joins: a new game when nobody plays, else the running one.
    void joinPlayer(std::int32_t i);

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

private:
    void processTitle();
    void drawHighScoreTable();
    void processPlay();
    // Player i's last fighter is lost: its score is kept and the slot emptied.
    void removePlayer(std::int32_t i);
    // A player's final score beats the table's fifth row in a game without cheats.
    bool qualifies(std::int32_t i) const;
};
