/*
 * Shows an endlessly scrolling picture with a button that ends the program and leaves a web
 * address to open. Two renderables with the same skin sit one picture width apart, and both are
 * placed from the single scrollOffset. The constructor picks a random start and places them once;
 * after that onUpdate advances them each frame before it checks the button.
 */
#include "game/menu/ContextUpsell.h"

#include <cmath>

#include "engine/core/Pcg32.h"
#include "engine/core/Vek.h"
#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/MenuButton.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"
#include "game/menu/ContextMain.h"
#include "game/menu/MenuScreenParts.h"

namespace {

constexpr std::int32_t kVisitWidth = 212;
constexpr std::int32_t kVisitHeight = 44;
constexpr float kVisitRow = -216.0f;

Renderable* picture() {
    auto* r = new Renderable();
    r->setSkin(requiredSkin(U"upsell:0"));
    return r;
}

} // namespace

ContextUpsell::ContextUpsell() {
    setUpMenuScreen(*this);
    // May lie many widths to the left; the scroll call at the end of the constructor wraps it.
    scrollOffset = -(globalRandom.nextFloat() * kStartRange);
    pPictureA = picture();
    addChild(pPictureA);
    pPictureB = picture();
    addChild(pPictureB);
    pVisitButton = new MenuButton(0.0f, float(menuRowOffset()) + kVisitRow, 0.0f);
    pVisitButton->font = game->fontSmall;
    pVisitButton->setContent(kVisitWidth, kVisitHeight, vek->textTable->text(TextKey::VISITVNWEBSITE),
                             requiredSkin(U"ui-icons32x32:13"), MenuButton::kIconBesideCaption);
    addChild(pVisitButton);
    addBackButton(*this);
    // A step of 0 moves nothing but wraps the start and places both pictures, so they must exist
    // by now.
    scroll(0.0);
}

ContextUpsell::~ContextUpsell() = default;

float ContextUpsell::wrapOffset(float offset, float width) {
    // For offset -12300 and width 1024 the inner fmod gives -12, adding the width makes it 1012,
    // and the result is -12. An offset of 0 becomes -1024. The width must not be 0, as fmod would
    // then give NaN.
    return std::fmod(std::fmod(offset + width, width) + width, width) - width;
}

void ContextUpsell::scroll(double dt) {
    scrollOffset = float(double(scrollOffset) - double(kScrollSpeed) * dt);
    const float w = pPictureA->pSkin->width;
    scrollOffset = wrapOffset(scrollOffset, w);
    pPictureA->position = Vec3f{scrollOffset, 0.0f, 0.0f};
    pPictureA->updateTransform();
    // When A wraps from the left end back to just below 0, it lands where B was, so the jump does
    // not show.
    pPictureB->position = Vec3f{scrollOffset + w, 0.0f, 0.0f};
    pPictureB->updateTransform();
}

void ContextUpsell::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    scroll(dt);
    if (takeActivation(pVisitButton)) {
        // The program quits normally; the shell opens the address afterwards.
        game->exitUrl = kMakerWebAddress;
        game->contextManager->bFinished = 1;
    }
}
