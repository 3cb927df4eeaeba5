/*
 * Fills a given menu screen with a title, one checkbox and a back button. The checkbox receives
 * the address of the profile's flag, so nothing here has to read it back.
 */
#include "game/menu/GameplayScreen.h"

#include "engine/core/Vek.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/MenuCheckbox.h"
#include "game/menu/MenuScreenParts.h"

namespace {

// Left of the box, right-aligned.
constexpr std::int32_t kCheckboxCaptionLeft = 2;
// The checkbox keeps its place whatever the screen height.
constexpr float kCheckboxRow = 24.0f;

} // namespace

// The screen is dereferenced at once, so it must not be null; the same pointer is returned so that
// creation and push fit in one expression.
MenuScreenContext* buildGameplayScreen(MenuScreenContext* screen) {
    setUpMenuScreen(*screen);
    TextTable& texts = *vek->textTable;
    addScreenTitle(*screen, texts.text(TextKey::GAMEPLAY));
    screen->addChild(new MenuCheckbox(0.0f, kCheckboxRow, 0.0f, texts.text(TextKey::ALLOWCHEATS),
                                      &game->profile.allowCheats, kCheckboxCaptionLeft, -1.0f));
    addBackButton(*screen);
    return screen;
}
