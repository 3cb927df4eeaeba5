/*
 * Ties the global game object to the classic game. It publishes itself and a copy of the profile
 * through two global pointers, refills that copy whenever settings are applied or saved, and
 * pushes the classic main menu once the assets are loaded. The destructor withdraws all this
 * before the base class deletes the screens.
 */
#include "game/GameBase.h"

#include <algorithm>

#include "engine/core/VekBase.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ContextManager.h"
#include "game/ContextMainClassic.h"
#include "game/classic/ClassicAssets.h"
#include "game/classic/GameController.h"
#include "game/classic/Messenger.h"

GameBase* game = nullptr;

GameBase::GameBase() {
    // Fills the profile copy before its address is published. In a constructor this virtual call
    // runs GameBase's own version, even for a derived object.
    onSettingsApplied();
    classicGameState = this;
    classicProfileState = &classicProfileFields;
}

GameBase::~GameBase() {
    // A closing ContextClassicGame deletes these two as well and clears the pointers, so here they
    // may already be null, which delete accepts.
    delete messenger;
    messenger = nullptr;
    delete gameController;
    gameController = nullptr;
    releaseClassicAssets(*this);
    // The base destructor deletes the remaining screens after this, and ContextClassicGame's
    // destructor skips its clean-up when it finds null here.
    if (classicGameState == this) {
        classicGameState = nullptr;
    }
    if (classicProfileState == &classicProfileFields) {
        classicProfileState = nullptr;
    }
}

void GameBase::createGameContexts() { loadClassicAssets(); }

void GameBase::loadClassicAssets() {
    ::loadClassicAssets(*this, fontLarge, fontMedium, fontSmall, fontTiny);
    // Above the finished loading screen, below the intro and the maker's
    // logo: the menu is on top once they have closed.
    contextManager->push(new ContextMainClassic);
}

void GameBase::onSettingsApplied() {
    ClassicProfile& fields = classicProfileFields;
    fields.mousePredictor = profile.mousePredictor;
    fields.allowCheats = profile.allowCheats;
    // Taking the arrays by reference to exactly two elements makes any other size a compile error.
    const auto pair = [](const std::int32_t (&from)[2], std::int32_t (&to)[2]) { std::copy(from, from + 2, to); };
    pair(profile.keyLeft, fields.keyLeft);
    pair(profile.keyRight, fields.keyRight);
    pair(profile.keyUp, fields.keyUp);
    pair(profile.keyDown, fields.keyDown);
    pair(profile.keyFire, fields.keyFire);
    pair(profile.keyMissile, fields.keyMissile);
    pair(profile.joystickIndex, fields.joystickIndex);
    pair(profile.joyFire, fields.joyFire);
    pair(profile.joyMissile, fields.joyMissile);
    fields.mouseFireButton = profile.mouseFireButton;
    fields.mouseMissileButton = profile.mouseMissileButton;
    pair(profile.joyMenu, fields.joyMenu);
    fields.keyMenu = profile.keyMenu;
    fields.highScores = profile.highScores;
    fields.saveProfile = [this] { save(); };
}
