/*
 * Sets up the back button's look and makes its activation close the top screen. Closing only marks
 * that screen as finished, so the button is not destroyed inside its own activate call.
 */
#include "game/menu/MenuButtonBack.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/MenuButtonExit.h"

MenuButtonBack::MenuButtonBack(float x, float y, float z) : MenuButton(x, y, z) {
    font = game->fontSmall;
    setContent(kWidth, kHeight, vek->textTable->text(TextKey::BACK), requiredSkin(U"ui-icons32x32:4"),
               kIconBesideCaption);
}

MenuButtonBack::~MenuButtonBack() = default;

void MenuButtonBack::activate() {
    MenuItem::activate();
    closeTopScreen();
}
