#include "game/menu/MenuButtonExit.h"

#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GuiResources.h"
#include "game/GameBase.h"

void closeTopScreen() {
    // The button never asks which screen it belongs to: whenever the user can
    // reach it, its own screen is the top one.
    if (auto* top = static_cast<Context*>(game->contextManager->lastChild)) {
        top->bFinished = 1;
    }
}

MenuButtonExit::MenuButtonExit(float x, float y, float z) : MenuButton(x, y, z) {
    font = game->fontSmall;
    setContent(kSize, kSize, VString(), requiredSkin(U"ui-icons32x32:3"), kIconAboveCaption);
}

void MenuButtonExit::activate() {
    MenuItem::activate();
    closeTopScreen();
}
