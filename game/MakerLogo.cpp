/*
 * Builds a black screen that closes and deletes itself, and hands it to the caller with a timed
 * mark already attached.
 */
#include "game/MakerLogo.h"

#include "engine/core/Vek.h"
#include "engine/render/Context.h"
#include "engine/render/Skin.h"
#include "engine/render/TimedRenderable.h"
#include "engine/render/gui/GuiResources.h"

namespace {

constexpr double kScreenSeconds = 3.5;
// One second less than the screen's 3.5 s, so the mark's time is over before the screen's.
constexpr double kMarkSeconds = 2.5;
constexpr double kFadeInSeconds = 0.25;
constexpr double kMakerFadeOutSeconds = 0.5;
// Scaled by the display's aspect, so the mark keeps its shape.
constexpr std::int32_t kAspectCorrectedScale = 1;

} // namespace

Context* createMakerLogoContext() {
    auto* screen = new Context;
    screen->bDeleteWhenClosed = 1;
    screen->bCloseOnAnyInput = 1;
    screen->bShowPointer = 0;
    screen->duration = kScreenSeconds;
    screen->clearColor = VColor{0, 0, 0, 255};
    auto* mark = new TimedRenderable;
    mark->setSkin(requiredSkin(U"halvornmark:0"));
    mark->position = Vec3f{0.0f, 0.0f, 0.0f};
    mark->scaleMode = kAspectCorrectedScale;
    mark->delay = 0.0;
    mark->duration = kMarkSeconds;
    mark->fadeIn = kFadeInSeconds;
    mark->fadeOut = kMakerFadeOutSeconds;
    mark->bDeleteWhenDone = 1;
    // Comes after position and scale mode are set, so that the transform takes them in.
    mark->updateTransform();
    screen->addChild(mark);
    return screen;
}
