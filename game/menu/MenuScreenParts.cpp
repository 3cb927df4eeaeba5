/*
 * Builds the common pieces of the menu screens. A screen is set up first, then its title and
 * buttons are appended as children, with the Back button last. Afterwards the screen polls its
 * items with takeActivation. Title and Back button move together with the menu row offset, while
 * link buttons stay exactly where the caller puts them.
 */
#include "game/menu/MenuScreenParts.h"

#include "engine/core/Vek.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/render/gui/MenuScreenContext.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuButtonBack.h"

namespace {

constexpr float kTitleRow = 192.0f;
constexpr float kBackX = -270.0f;
constexpr float kBackRow = 216.0f;

} // namespace

void setUpMenuScreen(MenuScreenContext& screen) {
    // The screen must therefore be allocated with new, and no pointer to it may be used once it
    // has closed.
    screen.bDeleteWhenClosed = 1;
    screen.pBackground = game->menuBackdrop;
    screen.pForeground = nullptr;
}

TextLabel* addScreenTitle(MenuScreenContext& screen, const VString& text) {
    auto* title = new TextLabel(0.0f, float(menuRowOffset()) + kTitleRow, 0.0f, game->fontLarge, kWhite,
                                FontQuad2::kCentre | FontQuad2::kMiddle, text);
    screen.addChild(title);
    return title;
}

MenuButton* addLinkButton(MenuScreenContext& screen, float x, float y, const VString& caption,
                          const char32_t* iconName) {
    auto* button = new MenuButton(x, y, 0.0f);
    button->font = game->fontSmall;
    button->setContent(kLinkButtonWidth, kLinkButtonHeight, caption,
                       iconName != nullptr ? requiredSkin(iconName) : nullptr, MenuButton::kIconBesideCaption);
    screen.addChild(button);
    return button;
}

// This only fills in the button's settings; no pop-up is opened here. The button keeps a pointer
// to the screen, which must outlive that use. The captions are read from the text table now, not
// when the pop-up appears.
void askBeforeActivating(MenuButton& button, Context& screen) {
    button.bNeedsConfirm = 1;
    button.bConfirmWithDialog = 1;
    button.pHintHost = &screen;
    button.dialogFirstCaption = vek->textTable->text(TextKey::YES);
    button.dialogSecondCaption = vek->textTable->text(TextKey::CANCEL);
    button.pDialogCheckIcon = requiredSkin(U"ui-icons32x32:10");
    button.pDialogCrossIcon = requiredSkin(U"ui-icons32x32:3");
}

void addBackButton(MenuScreenContext& screen) {
    screen.addChild(new MenuButtonBack(kBackX, float(menuRowOffset()) + kBackRow, 0.0f));
}

// A null item counts as not activated, so a screen can poll a button it did not create. Clearing
// the flag makes each activation be reported once.
bool takeActivation(MenuItem* item) {
    if (item == nullptr || item->bActivated == 0)
        return false;
    item->bActivated = 0;
    return true;
}
