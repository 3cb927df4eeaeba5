/*
 * Builds the three-button pause menu and turns button presses into closing flags or a pushed
 * screen. The constructor makes the buttons once and keeps pointers to them; onUpdate polls those
 * pointers after the children have updated. Closing is requested through bFinished, here and, for
 * quit, on the screen linked just before this one too. onActivate and onDeactivate work as a pair
 * around pausedPointer.
 */
#include "game/ClassicPausePanel.h"

#include "engine/core/Vek.h"
#include "engine/platform/VekAudio.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/MenuScreenParts.h"

namespace {

MenuButton* iconButton(float x, float y, std::int32_t textKey, const char32_t* icon) {
    auto* button = new MenuButton(x, y, 0.0f);
    button->font = game->fontSmall;
    button->setContent(ClassicPausePanel::kButtonWidth, ClassicPausePanel::kButtonHeight,
                       vek->textTable->text(textKey), requiredSkin(icon), MenuButton::kIconAboveCaption);
    return button;
}

} // namespace

ClassicPausePanel::ClassicPausePanel() {
    setUpMenuScreen(*this);
    const auto r = float(menuRowOffset());
    addScreenTitle(*this, vek->textTable->text(TextKey::GAMEPAUSED));
    // The two upper buttons stand 144 units apart, from -72 to 72, which leaves a gap of 4 beside
    // a width of 140.
    pResumeButton = iconButton(-72.0f, r, TextKey::RESUME, U"ui-icons32x32:14");
    addChild(pResumeButton);
    pQuitButton = iconButton(72.0f, r, TextKey::QUIT, U"ui-icons32x32:15");
    pQuitButton->bNeedsConfirm = 1; // selected twice while the profile asks to confirm
    addChild(pQuitButton);
    pOptionsButton = iconButton(0.0f, r - 144.0f, TextKey::OPTIONS, U"ui-icons32x32:12");
    addChild(pOptionsButton);
}

ClassicPausePanel::~ClassicPausePanel() = default;

void ClassicPausePanel::onActivate(std::uint8_t rebuild) {
    // A return from Options must not store the pointer again, or the position from the pause would
    // be lost.
    if (rebuild != 0 && vek->input != nullptr)
        pausedPointer = vek->input->mousePosition;
    if (VekAudio* audio = vek->audio) {
        if (game->profile.inGameMusic != 0)
            playMenuMusic();
        else
            audio->stopMusic(kMusicFadeOut);
    }
    // Comes last because it may place the pointer, which has to be stored first.
    MenuScreenContext::onActivate(rebuild);
}

void ClassicPausePanel::onDeactivate(std::uint8_t closing) {
    // Runs before the pointer is put back, so that the menu screen saves its own position and not
    // the game's.
    MenuScreenContext::onDeactivate(closing);
    if (closing != 0 && vek->input != nullptr)
        vek->input->setMousePosition(pausedPointer);
}

void ClassicPausePanel::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    if (takeActivation(pResumeButton))
        bFinished = 1;
    if (takeActivation(pQuitButton)) {
        bFinished = 1;
        // The game screen beneath goes too: the main menu is on top again.
        if (auto* gameScreen = dynamic_cast<Context*>(prev))
            gameScreen->bFinished = 1;
    }
    // The panel does not finish here, so it stays below Options and is activated again afterwards.
    if (takeActivation(pOptionsButton))
        game->contextManager->push(new ContextOptions);
}
