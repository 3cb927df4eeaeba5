/*
 * Runs the classic game through its title, play and high-score states. Each frame ticks the state,
 * processes the child layers and then handles the current state, whose texts are drawn after the
 * layers. A fire press leads to joinPlayer(), which sets up a new wave controller when nobody is
 * playing, and losing the last player sends that controller to its game-over state. The joined
 * flags and final scores outlive the Player objects, so the high-score state can judge them before
 * the title clears them.
 */
#include "game/classic/GameController.h"

#include <string>

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/ClassicText.h"
#include "game/classic/Directions.h"
#include "game/classic/HighScoreEditor.h"
#include "game/classic/HighScoreEntry.h"
#include "game/classic/Player.h"
#include "game/classic/PlayerControls.h"
#include "game/classic/Surface.h"
#include "game/classic/TitleHelpPanels.h"
#include "game/classic/WaveController.h"

namespace {

constexpr std::uint32_t kWhiteArgb = 0xffffffffu;

// Blinking texts show for eight frames and hide for eight.
bool blinkOn() { return (vek->frameNumber / 8) % 2 == 0; }

// The name has to be zero-terminated, as it is read up to its first zero byte.
VString nameOf(const HighScoreEntry& row) {
    return fromUtf8(std::string(reinterpret_cast<const char*>(row.name.bytes)), false);
}

}  // namespace

// The append order is the order of the child list, from background to editor. The insert methods
// below depend on it to put the wave controller after the eggs and the players after the legs.
GameController::GameController() {
    appendChild(&background);
    appendChild(&trailLayer);
    appendChild(&eggLayer);
    appendChild(&shotLayer);
    appendChild(&bonusLayer);
    appendChild(&legLayer);
    appendChild(&featherLayer);
    appendChild(&explosionLayer);
    appendChild(&editorLayer);
    gotoState(kTitle, 1);
    fillDirectionTables();
}

// The layers are members: each leaves the tree (deleting its objects) before
// the base deletes the heap children, the wave controller and the players.
GameController::~GameController() = default;

std::int32_t GameController::playerCount() const {
    return (players[0] != nullptr ? 1 : 0) + (players[1] != nullptr ? 1 : 0);
}

void GameController::insertWaveController(WaveController* controller) {
    waveController = controller;
    insertChildAfter(controller, &eggLayer);
}

// A second player lands directly after the leg layer too, and so ahead of the first in the list.
void GameController::insertPlayer(std::int32_t i, Player* player) {
    players[i] = player;
    insertChildAfter(player, &legLayer);
}

void GameController::process() {
    // Ticking first lets a due change of state delete players or add editors before the children
    // are processed.
    tick();
    VekListOwner::process();
    titleCounter += 1;
    switch (state) {
    case kTitle: processTitle(); break;
    case kHighScoreEntry:
        // stateChanged() has added the editors by now. If nobody qualified, the layer is empty at
        // once and the title follows on the next tick.
        if (editorLayer.childCount == 0) {
            gotoState(kTitle, 1);
        }
        break;
    case kPlay: processPlay(); break;
    default: break;
    }
}

void GameController::processTitle() {
    ClassicGameState& game = classicGame();
    game.logoSmallSurface->draw(320, 75);
    TitleHelpPanels::draw();
    // The table and the prompt take turns every 100 frames, the table first.
    if ((titleCounter / 100) % 2 == 0) {
        drawHighScoreTable();
    } else if (blinkOn()) {
        drawClassicText(game.fontMediumHandle, 10, kWhiteArgb, 320, 250, U"press fire to start");
    }
    for (std::int32_t i = 0; i < 2; ++i) {
        if (PlayerControls::firePressed(i, i == 0)) {
            // Both players can start on the same frame: the second request finds kPlay already
            // scheduled and is ignored, while each join happens at once.
            gotoState(kPlay, 1);
            joinPlayer(i);
        }
    }
}

void GameController::drawHighScoreTable() {
    ClassicGameState& game = classicGame();
    const HighScoreEntry* rows = classicProfile().highScores;
    if (rows == nullptr) {
        return;
    }
    for (std::int32_t i = 0; i < 5; ++i) {
        const double y = 200 + 25 * i;
        // Flags 12, 10 and 9 are right, centre and left, each with top (8), so names end at x 310
        // and scores begin at 330.
        drawClassicText(game.fontMediumHandle, 12, kWhiteArgb, 310, y, nameOf(rows[i]));
        drawClassicText(game.fontMediumHandle, 10, kWhiteArgb, 320, y, U"...");
        drawClassicText(game.fontMediumHandle, 9, kWhiteArgb, 330, y, format(U"^", rows[i].score));
    }
}

void GameController::processPlay() {
    ClassicGameState& game = classicGame();
    for (std::int32_t i = 0; i < 2; ++i) {
        const double x0 = 30 + 580 * i;
        if (players[i] == nullptr) {
            if (blinkOn()) {
                // The flag stays set after a player's last life, which tells a finished seat from
                // one still free to join.
                if (joined[i] != 0) {
                    drawClassicText(game.fontSmallHandle, 10, kWhiteArgb, x0, 5, U"game over!");
                } else {
                    drawClassicText(game.fontSmallHandle, 10, kWhiteArgb, x0, 5, U"press fire");
                    drawClassicText(game.fontSmallHandle, 10, kWhiteArgb, x0, 19, U"to join in");
                }
            }
            if (PlayerControls::firePressed(i, i == 0)) {
                joinPlayer(i);
            }
            continue;
        }
        // Drawn before the test for lives, because removePlayer() deletes the object.
        players[i]->drawHud();
        if (players[i]->lives < 1) {
            removePlayer(i);
        }
    }
}

void GameController::removePlayer(std::int32_t i) {
    // Saved before the delete, as qualifies() needs the score after the player is gone.
    finalScore[i] = players[i]->score;
    unlinkChild(players[i]);
    delete players[i];
    players[i] = nullptr;
    if (playerCount() == 0 && waveController != nullptr) {
        waveController->gotoState(WaveController::kGameOver, 1);
    }
}

bool GameController::qualifies(std::int32_t i) const {
    const HighScoreEntry* rows = classicProfile().highScores;
    // Equalling the fifth row is not enough. Both players are measured against that same row.
    return joined[i] != 0 && cheated == 0 && rows != nullptr && finalScore[i] > rows[4].score;
}

void GameController::stateChanged() {
    if (state == kTitle) {
        joined[0] = joined[1] = 0;
        for (std::int32_t i = 0; i < 2; ++i) {
            if (players[i] != nullptr) {
                unlinkChild(players[i]);
                delete players[i];
                players[i] = nullptr;
            }
        }
        finalScore[0] = finalScore[1] = 0;
        titleCounter = 0;
    } else if (state == kHighScoreEntry) {
        for (std::int32_t i = 0; i < 2; ++i) {
            if (qualifies(i)) {
                editorLayer.appendChild(new HighScoreEditor(i, finalScore[i], i == 0 && mouseInUse != 0));
            }
        }
    }
}

void GameController::joinPlayer(std::int32_t i) {
    // Each seat joins once per game, until the title clears its flag, and nobody joins while the
    // wave controller is in game over.
    if ((waveController != nullptr && waveController->state == WaveController::kGameOver) || joined[i] != 0) {
        return;
    }
    if (playerCount() == 0) {
        // The previous game's controller stays in the tree until a new game replaces it here.
        if (waveController != nullptr) {
            unlinkChild(waveController);
            delete waveController;
            waveController = nullptr;
        }
        insertWaveController(new WaveController());
        // Eggs live in their own layer, not under the wave controller, so deleting that did not
        // remove them.
        eggLayer.destroyChildren();
        // A cheat bars the entry of the game it was used in, not of later ones.
        cheated = 0;
    }
    insertPlayer(i, new Player(i));
    joined[i] = 1;
    playSoundCentred(classicGame().sndFanfare);
}
