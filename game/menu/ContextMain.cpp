/*
 * Builds the main menu once and afterwards replaces only its five layered buttons. The constructor
 * sets up what stays: the rocket layer, the Earth and logo, an empty button layer, the exit button
 * and the build line. Each activation saves the profile, refills the button layer and starts the
 * music, so the button pointers are null until the first one. An update runs the fireworks
 * schedule if it was enabled at construction, then the children and the crash key, and finally
 * turns button presses into new screens or a call to startGame.
 */
#include "game/menu/ContextMain.h"

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Pcg32.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/EarthLogo.h"
#include "game/GameBase.h"
#include "game/GameLogo.h"
#include "game/PuppetChicken.h"
#include "game/menu/ContextCredits.h"
#include "game/menu/ContextOptions.h"
#include "game/menu/ContextUpsell.h"
#include "game/menu/FireworkLaunch.h"
#include "game/menu/LegalScreen.h"
#include "game/menu/MenuButtonExit.h"
#include "game/menu/MenuButtonText.h"
#include "game/menu/MenuScreenParts.h"

namespace {

constexpr std::int32_t kRowHeight = 48;
// The logo stays for about eleven days: in practice it never fades out.
constexpr double kMenuLogoSeconds = 999999.0;
constexpr float kMenuLogoY = 24.0f;
constexpr float kLargeButtonsX = 144.0f;
constexpr float kLargeButtonsRow = 192.0f;
constexpr float kExitX = 294.0f;
constexpr float kExitRow = 216.0f;
constexpr float kLeftEdge = -316.0f;
constexpr float kBuildLineRow = 240.0f;
constexpr float kLinksRow = 206.0f;
constexpr std::int32_t kLinkGap = 2;
constexpr std::uint32_t kLeftTop = FontQuad2::kLeft | FontQuad2::kTop;
constexpr float kGameMusicFade = 1.0f;
constexpr std::int32_t kCrashLine = 309;

// The new button has no parent yet; the caller adds it to a layer.
MenuButton* largeButton(float x, float y, const VString& caption, const char32_t* icon) {
    auto* button = new MenuButton(x, y, 0.0f);
    button->font = game->fontSmall;
    button->setContent(ContextMain::kLargeButtonWidth, ContextMain::kLargeButtonHeight, caption, requiredSkin(icon),
                       MenuButton::kIconAboveCaption);
    return button;
}

// A link is centred on its position; it is placed by its left edge.
void placeByLeftEdge(MenuButtonText* link, std::int32_t left, float y) {
    link->position = Vec3f{float(left + link->width / 2), y, 0.0f};
    link->updateTransform();
}

// Halves the width as the placement does, so both round alike. A link 61 wide placed at -316 has
// its centre at -286 and its right edge at -256, and the next link starts at -254.
std::int32_t rightEdge(const MenuButtonText* link, std::int32_t left) { return left + 2 * (link->width / 2); }

} // namespace

// All in whole numbers: a view height of 480 gives 240 mod 48 = 0, and 540 gives 270 mod 48 = 30.
// For heights from 480 to 575, r + 240 is exactly half the height, so rows counted from r keep
// their distance from the top edge.
std::int32_t menuRowOffset() {
    return (gameViewHeight() / 2) % kRowHeight;
}

// The three factors stand side by side without separators: 2, 3 and 4 read as 234x after the build
// string.
VString buildLineText() {
    return format(U"^ ^^^x", getBuildString(), vek->hq2x_generic, vek->hq2x_ui, vek->hq2x_font);
}

ContextMain::ContextMain() {
    // A random fraction of 0.5 gives a first delay of 1.55. The limits 0.1 and 3.0 equal the
    // defaults of launchDelayMin and launchDelayMax.
    launchDelay = static_cast<double>(0.1f + 2.9f * globalRandom.nextFloat());
    bDeleteWhenClosed = 1;
    bConfirmClose = 1;
    pBackground = game->menuBackdrop;
    pForeground = game->menuOverlay;

    pRocketLayer = new VekBase;
    addChild(pRocketLayer);
    addDecorations();
    // The buttons get their own layer so that they can be cleared and rebuilt without touching the
    // decorations, the exit button or the build line.
    pButtonLayer = new VekBase;
    addChild(pButtonLayer);
    const auto r = float(menuRowOffset());
    addChild(new MenuButtonExit(kExitX, r + kExitRow, 0.0f));
    addChild(new TextLabel(kLeftEdge, r + kBuildLineRow, 0.0f, game->fontSmall, kWhite, kLeftTop, buildLineText()));

    // Decided once: a menu built on the day keeps its fireworks after midnight.
    bFireworks = fireworksToday() ? 1 : 0;
}

ContextMain::~ContextMain() = default;

void ContextMain::addDecorations() {
    auto* earth = new EarthLogo;
    earth->position = Vec3f{0.0f, kMenuLogoY, 0.0f};
    earth->updateTransform();
    addChild(earth);
    spawnPuppetChickens(earth);
    auto* logo = new GameLogo(kMenuLogoSeconds);
    logo->position = Vec3f{0.0f, kMenuLogoY, 0.0f};
    logo->updateTransform();
    addChild(logo);
}

void ContextMain::onActivate(std::uint8_t first) {
    MenuScreenContext::onActivate(first);
    game->save();
    buildButtons();
    playMenuMusic();
}

// Looks up the captions again on every activation, so text changed by a screen above shows on
// return.
void ContextMain::buildButtons() {
    // lastChild is read anew each round, so the loop relies on destroy taking the child off the
    // layer. The old button pointers are stale from here until they are reassigned below.
    while (pButtonLayer->lastChild != nullptr) {
        static_cast<VekBase*>(pButtonLayer->lastChild)->destroy();
    }
    const auto r = float(menuRowOffset());
    // The negated offset measures from the bottom edge instead. At height 480 the centre is at
    // -192 and at 540 it is at -222, both 48 above the edge, which leaves 2 units under a button
    // 92 high.
    const float y = -(r + kLargeButtonsRow);
    pStartButton = largeButton(-kLargeButtonsX, y, textOf(TextKey::STARTGAME), U"ui-icons32x32:11");
    pButtonLayer->addChild(pStartButton);
    pOptionsButton = largeButton(0.0f, y, textOf(TextKey::OPTIONS), U"ui-icons32x32:12");
    pButtonLayer->addChild(pOptionsButton);
    // The follow-up game's name is the same in every language.
    pUpsellButton = largeButton(kLargeButtonsX, y, U"Zavo Dezizode!", U"ui-icons32x32:13");
    pButtonLayer->addChild(pUpsellButton);

    const auto left = std::int32_t(kLeftEdge);
    pLegalButton = new MenuButtonText(textOf(TextKey::LEGAL), kLinkMaximumWidth);
    placeByLeftEdge(pLegalButton, left, r + kLinksRow);
    pButtonLayer->addChild(pLegalButton);
    pCreditsButton = new MenuButtonText(textOf(TextKey::CREDITS), kLinkMaximumWidth);
    // Depends on the width of the Legal link, which varies with its caption, so that link has to
    // exist first.
    placeByLeftEdge(pCreditsButton, rightEdge(pLegalButton, left) + kLinkGap, r + kLinksRow);
    pButtonLayer->addChild(pCreditsButton);
}

void ContextMain::onUpdate(double time, double dt) {
    if (bFireworks != 0) {
        runFireworkLaunchSchedule(launchTimer, launchDelay, launchDelayMin, launchDelayMax, pRocketLayer, dt);
    }
    MenuScreenContext::onUpdate(time, dt);
    if (vek->input != nullptr && vek->input->claimCodeEvent(this, kCrashKey, kCrashModifiers)) {
        errorFailed(U"Crash requested.", U"???", U"ContextMain", kCrashLine, kErrorTemplate);
    }
    handleButtons();
}

void ContextMain::handleButtons() {
    if (takeActivation(pStartButton)) {
        // The menu music is faded out only if the player has in-game music switched off; otherwise
        // it is left playing here. This happens before startGame, and is skipped when there is no
        // audio service.
        if (game->profile.inGameMusic == 0 && vek->audio != nullptr) {
            vek->audio->stopMusic(kGameMusicFade);
        }
        startGame();
    }
    if (takeActivation(pOptionsButton)) {
        game->contextManager->push(new ContextOptions);
    }
    if (takeActivation(pUpsellButton)) {
        game->contextManager->push(new ContextUpsell);
    }
    if (takeActivation(pLegalButton)) {
        game->contextManager->push(buildLegalScreen(new MenuScreenContext));
    }
    if (takeActivation(pCreditsButton)) {
        game->contextManager->push(new ContextCredits);
    }
}
