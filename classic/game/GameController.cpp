/*
 * Runs the whole game one frame at a time: the state machine and all child objects go first, then
 * the texts and key checks of the current state. Fire on the title starts play and joins a player;
 * play watches each slot and, when the last fighter is lost, sends the wave controller to its game
 * over state. Name entry lasts as long as the editor layer holds an editor, then the title
 * returns. The joined flags and final scores outlive the players, because name entry reads them
 * after the fighters are gone.
 */
#include "classic/game/GameController.h"

#include <string>

#include "classic/engine/Sound.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekInput.h"
#include "classic/game/Background.h"
#include "classic/game/GameAccess.h"
#include "classic/game/HighScoreEditor.h"
#include "classic/game/HighScoreFile.h"
#include "classic/game/Messenger.h"
#include "classic/game/Player.h"
#include "classic/game/PlayerKeys.h"
#include "classic/game/RunNotices.h"
#include "classic/game/WaveController.h"

namespace classic {

namespace {

constexpr int keyEscape = 1;
constexpr int keyF1 = 59;
constexpr int keyF2 = 60;
constexpr int keyF3 = 61;
constexpr int keyF5 = 63;
constexpr int alignLeft = 0;
// The run notices of the score file: reading it at the start, and the latest save.
constexpr const char* scoreLoadTopic = "score file";
constexpr const char* scoreSaveTopic = "score save";

bool wentDown(int code) {
    const VekInput* input = gameInput();
    return input != nullptr && input->isNewlyPressed(code);
}

// Blinking texts show in frames where (frame number / 8) is even: 8 frames on, 8 off.
bool blinkOn() { return (frameNumber() / 8) % 2 == 0; }

// Does nothing without a form or messenger, so switches work even where no text can be shown.
void setMessage(const char* text) {
    if (Form1 != nullptr && Form1->messenger != nullptr)
        Form1->messenger->setMessage(text, 0, 50, 0);
}

void setSubMessage(const char* text) {
    if (Form1 != nullptr && Form1->messenger != nullptr)
        Form1->messenger->setSubMessage(text, 0, 50, 0);
}

} // namespace

GameController::GameController(DisplayContext* display, std::string path)
    : VekListOwner(display), StateBase(constructed), scorePath(std::move(path)) {
    background = new Background(display, -1, -1, 0, 0);
    children.append(background);
    // The order of these calls is the order in which the layers are processed and drawn;
    // joinPlayer later places the wave and the fighters relative to eggLayer and legLayer.
    trailLayer = addLayer();
    eggLayer = addLayer();
    shotLayer = addLayer();
    bonusLayer = addLayer();
    legLayer = addLayer();
    featherLayer = addLayer();
    explosionLayer = addLayer();
    editorLayer = addLayer();
    gotoState(title, 1);
    static const std::int32_t defaults[5] = {100000, 90000, 80000, 70000, 60000};
    for (int i = 0; i < 5; ++i) {
        highScoreNames[i] = "empty";
        highScoreValues[i] = defaults[i];
    }
    // Must follow the defaults, because a missing or damaged file leaves some or all of them in
    // the table.
    loadHighScores();
}

// The form's pointer is cleared only if it still names this controller, so a successor is left
// alone. From then on game() gives null rather than an object being destroyed.
GameController::~GameController() {
    saveHighScores();
    if (Form1 != nullptr && Form1->gameController == this)
        Form1->gameController = nullptr;
}

VekListOwner* GameController::addLayer() {
    auto* layer = new VekListOwner(display);
    children.append(layer);
    return layer;
}

int GameController::playerCount() const { return (players[0] != nullptr) + (players[1] != nullptr); }

// The player leaves the child list before being deleted, so the list never holds a dangling
// pointer. The null slot is what playerCount and playSlots read as "not in the game".
void GameController::removePlayer(int i) {
    if (players[i] == nullptr)
        return;
    children.remove(players[i]);
    delete players[i];
    players[i] = nullptr;
}

void GameController::process() {
    update();
    // The children come before the state's texts, so the title, the prompts and the readouts are
    // drawn over them.
    VekListOwner::process();
    ++titleCounter;
    if (state == title) {
        drawTitle();
        joinOnFire();
    } else if (state == highScoreEntry) {
        // Each editor ends itself when its name is done; an empty layer, also when nobody
        // qualified, leads back to the title.
        if (editorLayer->children.head == nullptr)
            gotoState(title, 1);
    } else if (state == play) {
        playSlots();
        drawCheatReadout();
    }
    handleSwitches();
    handleEscape();
}

void GameController::drawTiny(int x, int y, const std::string& text, int align) {
    Surface* back = display->backSurface();
    if (Form1 != nullptr && Form1->fontTiny != nullptr && back != nullptr)
        Form1->fontTiny->draw(*back, x, y, text, align);
}

void GameController::drawTitle() {
    TForm1& f = form();
    Surface* back = display->backSurface();
    if (back == nullptr)
        return;
    f.logoSmallSurface->blitTo(*back, 320, 75);
    drawTiny(10, 440, "a-d move left-right", alignLeft);
    drawTiny(10, 450, "left shift fires", alignLeft);
    drawTiny(10, 460, "left control or s fires missile", alignLeft);
    drawTiny(630, 440, "arrows move left-right", SpriteFont::alignRight);
    drawTiny(630, 450, "right shift fires", SpriteFont::alignRight);
    drawTiny(630, 460, "right control or enter fires missile", SpriteFont::alignRight);
    drawTiny(320, 460, "f1 toggles detail level", SpriteFont::alignCentre);
    // The table and the prompt take turns every 100 frames, the table first.
    if ((titleCounter / 100) % 2 == 0)
        drawHighScoreTable();
    else if (blinkOn())
        f.fontSmall->draw(*back, 320, 250, "press fire to start", SpriteFont::alignCentre);
}

void GameController::drawHighScoreTable() {
    SpriteFont* font = form().fontSmall;
    Surface& back = *display->backSurface();
    for (int i = 0; i < 5; ++i) {
        const int y = 200 + 25 * i;
        font->draw(back, 310, y, highScoreNames[i], SpriteFont::alignRight);
        font->draw(back, 320, y, "...", SpriteFont::alignCentre);
        font->draw(back, 330, y, std::to_string(highScoreValues[i]), alignLeft);
    }
}

// Both slots are checked even after the first one joins, so two players pressing fire in the same
// frame both get in.
void GameController::joinOnFire() {
    for (int i = 0; i < 2; ++i) {
        if (PlayerKeys::wentDown(gameInput(), i, PlayerKeys::fire)) {
            gotoState(play, 1);
            joinPlayer(i);
        }
    }
}

void GameController::playSlots() {
    for (int i = 0; i < 2; ++i) {
        if (players[i] == nullptr) {
            if (blinkOn()) {
                // The joined flag stays set after a player is lost, which tells a finished slot
                // from one that was never taken. The texts start at x = 8 for slot 0 and 598 for
                // slot 1.
                if (joined[i]) {
                    drawTiny(8 + 590 * i, 5, "game over!", alignLeft);
                } else {
                    drawTiny(8 + 590 * i, 5, "press fire", alignLeft);
                    drawTiny(10 + 592 * i, 13, "to join in", alignLeft);
                }
            }
            // Also runs for a finished slot; joinPlayer turns that request down.
            if (PlayerKeys::wentDown(gameInput(), i, PlayerKeys::fire))
                joinPlayer(i);
            continue;
        }
        players[i]->drawHud();
        if (players[i]->lives < 1) {
            // The score must be copied before removePlayer deletes its owner, since name entry
            // needs it later.
            finalScore[i] = players[i]->score;
            removePlayer(i);
            // Only the loss of the last fighter ends the wave; with one left, play goes on.
            if (playerCount() == 0 && waveController != nullptr)
                waveController->gotoState(WaveController::gameOver, 1);
        }
    }
}

void GameController::drawCheatReadout() {
    if (!cheatMode || waveController == nullptr)
        return;
    drawTiny(320, 8, "wave " + std::to_string(waveController->waveCount), SpriteFont::alignCentre);
    drawTiny(320, 16, "stage " + std::to_string(waveController->stage), SpriteFont::alignCentre);
    drawTiny(320, 24, "system " + std::to_string(waveController->system), SpriteFont::alignCentre);
}

void GameController::handleSwitches() {
    // Both keys must count as newly pressed in the same frame; holding one and then pressing the
    // other does not toggle the mode.
    if (wentDown(keyF2) && wentDown(keyF3)) {
        cheatMode = !cheatMode;
        setSubMessage(cheatMode ? "cheat on" : "cheat off");
        if (VekDX* dx = gameDisplay())
            dx->debugLevel_ = cheatMode; // the timing bars
    }
    const VekInput* input = gameInput();
    if (cheatMode && input != nullptr && input->isDown(keyF5)) {
        drawTiny(10, 50, "f6: skip wave", alignLeft);
        drawTiny(10, 60, "f7: more weapons", alignLeft);
        drawTiny(10, 70, "f8: extra life", alignLeft);
    }
    if (wentDown(keyF1)) {
        highDetail = !highDetail;
        setMessage(highDetail ? "high detail" : "low detail");
    }
}

void GameController::handleEscape() {
    // The order of the tests matters: confirmQuit is asked only after escape went down, not every
    // frame.
    if (!wentDown(keyEscape) || Form1 == nullptr || !Form1->confirmQuit())
        return;
    if (state == title) {
        Form1->quit = 1;
    } else if (state == play) {
        gotoState(title, 1);
    } else if (state == highScoreEntry) {
        // The entries are dropped unwritten; with no editor left the title follows.
        editorLayer->children.deleteAll();
    }
}

// Does the entry work of a state. Leaving play by escape skips name entry, so the title also has
// to remove fighters that are still alive.
void GameController::stateChanged() {
    TForm1& f = form();
    if (state == title) {
        // Music that is already running is not started over.
        if (!f.snd2001->isPlaying())
            f.snd2001->playLooping();
        // Cleared here and not at the end of play, because name entry still needs the flags and
        // scores. Without this reset joinPlayer would refuse both players in the next game.
        joined[0] = joined[1] = 0;
        removePlayer(0);
        removePlayer(1);
        finalScore[0] = finalScore[1] = 0;
        titleCounter = 0;
    } else if (state == highScoreEntry) {
        for (int i = 0; i < 2; ++i)
            if (joined[i] && finalScore[i] > highScoreValues[4])
                editorLayer->children.append(new HighScoreEditor(display, i, finalScore[i]));
    } else if (state == play) {
        f.snd2001->stop();
    }
}

// Refuses a player once the wave is in game over, and one who has already joined in this game, so
// a lost fighter cannot come back.
void GameController::joinPlayer(int i) {
    if ((waveController != nullptr && waveController->state == WaveController::gameOver) || joined[i])
        return;
    // The first fighter in an empty game starts a fresh wave controller. The old one is kept until
    // this point, and has to leave the child list before it is deleted.
    if (playerCount() == 0) {
        if (waveController != nullptr) {
            children.remove(waveController);
            delete waveController;
        }
        waveController = new WaveController(display);
        children.insertAfter(waveController, eggLayer);
        eggLayer->children.deleteAll();
    }
    players[i] = new Player(display, i);
    // Placed right behind the legs, so a fighter is drawn over them but under feathers and
    // explosions.
    children.insertAfter(players[i], legLayer);
    joined[i] = 1;
    form().sndFanfar1->playOnce();
}

// Works upwards from the last row, moving each lower score down one place; the old last row drops
// out. With the default table, 85000 moves 60000 out, 70000 to row 4 and 80000 to row 3, stops at
// 90000 and lands in row 2.
void GameController::insertHighScore(const std::string& name, int score) {
    // Can happen although an editor was opened: the other player's entry may have raised the last
    // row in the meantime.
    if (score < highScoreValues[4])
        return;
    int n = 4;
    while (n >= 0 && highScoreValues[n] < score) {
        if (n < 4) {
            highScoreNames[n + 1] = highScoreNames[n];
            highScoreValues[n + 1] = highScoreValues[n];
        }
        --n;
    }
    // A score equal to the last row moves nothing, so n + 1 is 5; the limit makes it replace row 4
    // instead of writing past the table.
    const int row = n + 1 < 4 ? n + 1 : 4;
    highScoreNames[row] = name;
    highScoreValues[row] = score;
}

bool GameController::saveHighScores() {
    // A file that could not be read is the player's only copy of their scores: it was reported
    // when it was loaded and is never written over.
    if (!scoreFileWritable)
        return false;
    std::string error;
    if (HighScoreFile::write(scorePath, highScoreNames, highScoreValues, error)) {
        // A successful save takes back the notice of an earlier failed one.
        RunNotices::withdraw(scoreSaveTopic);
        return true;
    }
    const std::string line = "Cannot save the high scores: " + error;
    if (display != nullptr)
        display->log(line);
    RunNotices::post(scoreSaveTopic, line);
    return false;
}

void GameController::loadHighScores() {
    const HighScoreFile::LoadResult result = HighScoreFile::load(scorePath, highScoreNames, highScoreValues);
    // A damaged file that was repaired stays writable, since a copy of it was kept; only an
    // unreadable one blocks saveHighScores.
    scoreFileWritable = result.outcome != HighScoreFile::Outcome::unreadable;
    if (result.problem.empty())
        return;
    if (display != nullptr)
        display->log(result.problem);
    RunNotices::post(scoreLoadTopic, result.problem);
}

} // namespace classic
