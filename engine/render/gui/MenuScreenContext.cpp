#include "engine/render/gui/MenuScreenContext.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/gui/ContextManager.h"

namespace {

constexpr std::int32_t kTouchInputMode = 2;

} // namespace

ClassInfo& MenuScreenContext::staticClassInfo() {
    // Registered by its hash alone, a constant rather than the hash of a name.
    static ClassInfo record(ClassInfo::ByHash{}, kClassHash, &Context::staticClassInfo(),
                            sizeof(MenuScreenContext), &createAs<MenuScreenContext, BasicLink>);
    return record;
}

ClassInfo* MenuScreenContext::classInfo() const { return &staticClassInfo(); }

MenuScreenContext::MenuScreenContext() {
    // Until the screen is first covered, keys start from the middle of the
    // top edge of the view.
    savedPointer = pCamera->worldToScreen(Vec3f{0.0f, static_cast<float>(gameViewHeight() / 2), 0.0f});
    savedPointer.z = 0.0f;
}

MenuScreenContext::~MenuScreenContext() = default;

void MenuScreenContext::onActivate(std::uint8_t) {
    // Screens sit under the context manager, directly or inside another context.
    ContextManager* manager = ContextManager::above(this);
    VekInput* in = vek != nullptr ? vek->input : nullptr;
    const bool keys = manager != nullptr && manager->navigationMode == ContextManager::kKeyNavigation;
    if (in != nullptr && (keys || in->inputMode == kTouchInputMode))
        in->setMousePosition(savedPointer);
    // Snapped after this update's items have published their targets, and
    // once more in the next update.
    if (keys)
        manager->snapCounter = 2;
}

void MenuScreenContext::onDeactivate(std::uint8_t) {
    refreshPointer();
    const float worldZ = pointerPosition.z;
    savedPointer = pCamera->worldToScreen(pointerPosition);
    savedPointer.z = worldZ;
}
