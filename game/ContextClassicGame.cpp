#include "game/ContextClassicGame.h"

#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/gui/ContextManager.h"
#include "game/ClassicPausePanel.h"
#include "game/GameBase.h"
#include "game/classic/GameController.h"
#include "game/classic/Messenger.h"

namespace {

// Escape always pauses or leaves, besides the bound keys.
constexpr std::int32_t kEscapeCode = 1;

}  // namespace

ContextClassicGame::ContextClassicGame() {
    bCloseOnBack = 0;
    bShowPointer = 0;
    bDeleteWhenClosed = 1;
    bFinished = 0;
    // The 640 x 480 play field fills the view, whatever its size.
    pCamera->eye = Vec3f{0.0f, 0.0f, -320.0f};
    pCamera->aspect = 0.75f;
}

// Through the classic game state rather than the game object: when the
// program ends during a game, the game object is already going (its classic
// part has deleted both and is gone) by the time its screens are deleted.
ContextClassicGame::~ContextClassicGame() {
    if (ClassicGameState* state = classicGameState) {
        delete state->gameController;
        state->gameController = nullptr;
        delete state->messenger;
        state->messenger = nullptr;
    }
}

void ContextClassicGame::onActivate(std::uint8_t /*pending*/) { useClassicTiming(); }

void ContextClassicGame::onDeactivate(std::uint8_t closing) {
    useNormalTiming();
    if (closing != 0) {
        onClosed();
    }
}

void ContextClassicGame::drawContents() {
    VekBase::draw();
    frame();
}

void ContextClassicGame::classicMouse(float x, float y, std::int32_t& mouseX, std::int32_t& mouseY) {
    mouseX = static_cast<std::int32_t>(x);
    mouseY = static_cast<std::int32_t>(480.0f - y);
}

void ContextClassicGame::frame() {
    if (vek->input != nullptr) {
        const Vec3f& pointer = vek->input->mousePosition;
        classicMouse(pointer.x, pointer.y, game->mouseX, game->mouseY);
    }
    game->gameController->process();
    game->messenger->process();
    if (!menuKeyWentDown()) {
        return;
    }
    if (game->gameController->state == GameController::kTitle) {
        bFinished = 1;
        return;
    }
    // In play and in the name entry the key pauses: the panel on top stops
    // the game until it closes.
    game->contextManager->push(new ClassicPausePanel);
}

bool ContextClassicGame::menuKeyWentDown() {
    VekInput* input = vek->input;
    if (input == nullptr) {
        return false;
    }
    const PlayerProfile& profile = game->profile;
    for (const std::int32_t code : {kEscapeCode, profile.keyMenu, profile.joyMenu[0], profile.joyMenu[1]}) {
        if (input->claimCodeEvent(this, code, VekInput::kAnyModifiers)) {
            return true;
        }
    }
    return false;
}

void ContextClassicGame::useClassicTiming() {
    if (vek->input != nullptr) {
        vek->input->setMouseCapture(game->profile.mouseCapture != 0);
    }
    setFramePeriod(kFramePeriod);
}

void ContextClassicGame::useNormalTiming() {
    if (vek->input != nullptr) {
        vek->input->setMouseCapture(false);
    }
    setFramePeriod(1.0 / game->profile.maximumFps);
}

void ContextClassicGame::onClosed() {}

void ContextClassicGame::setFramePeriod(double seconds) {
    const double now = vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0;
    vek->timer.lastFrameTime = now;
    vek->timer.previousFrameTime = now;
    vek->timer.interval = seconds;
}
