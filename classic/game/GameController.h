#pragma once

#include <cstdint>
#include <string>

#include "classic/engine/VekListOwner.h"
#include "classic/game/StateBase.h"

namespace classic {

class Background;
class Player;
class WaveController;

// The root of the game: the sky, the object layers, the current wave controller and up to two
// fighters, in that processing (and drawing) order. A state machine of the title with its
// high-score table, play and the name entry; it lets players join, keeps their final scores, holds
// the table of five high scores with the score file, the cheat mode and the detail switch.
class GameController : public VekListOwner, public StateBase {
public:
    enum State { constructed, title, highScoreEntry, play };
    static constexpr const char* scoreFileName = "Vornak.hst";

    // Loads the score file at scorePath when it exists; the destructor saves it there, as does the
    // name entry each time it stores a name.
    explicit GameController(DisplayContext* display, std::string scorePath = scoreFileName);
    ~GameController() override;

    void process() override;
    void stateChanged() override;
    void joinPlayer(int i);
    int playerCount() const;

    // Enters a name and score into the table; rows whose score is equal or better stay above it.
    void insertHighScore(const std::string& name, int score);
    // Writes the table through a temporary file renamed over the old one; false when any step
    // fails, which leaves the previous file as it was and tells the player (a log line and a run
    // notice), or when the file may not be written (scoreFileWritable).
    bool saveHighScores();
    // Takes the table from the score file: a missing file leaves the defaults, a damaged one is
    // copied aside and only its sound rows are taken, and one that cannot be read is reported and
    // not written over in this run.
    void loadHighScores();

    Background* background = nullptr;
    VekListOwner* trailLayer = nullptr;
    VekListOwner* eggLayer = nullptr;
    VekListOwner* shotLayer = nullptr;
    VekListOwner* bonusLayer = nullptr;
    VekListOwner* legLayer = nullptr;
    VekListOwner* featherLayer = nullptr;
    VekListOwner* explosionLayer = nullptr;
    VekListOwner* editorLayer = nullptr;
    Player* players[2] = {nullptr, nullptr};
    std::uint8_t joined[2] = {0, 0};
    WaveController* waveController = nullptr;
    std::int32_t finalScore[2] = {0, 0};
    std::int32_t titleCounter = 0;
    std::string highScoreNames[5];
    std::int32_t highScoreValues[5];
    std::uint8_t cheatMode = 0;
    std::uint8_t highDetail = 1;
    std::string scorePath;
    // Cleared when the score file could not be read: it then stays as it is for the whole run.
    bool scoreFileWritable = true;

private:
    VekListOwner* addLayer();
    void removePlayer(int i);
    void drawTitle();
    void drawHighScoreTable();
    void joinOnFire();
    void playSlots();
    void drawCheatReadout();
    void handleSwitches();
    void handleEscape();
    void drawTiny(int x, int y, const std::string& text, int align);
};

} // namespace classic
