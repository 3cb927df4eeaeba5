// The GUI library's list registers the context manager's and the menu
// screen's records before the registry is finalised, whether or not one has
// been built yet. The menu screen is known by a given hash alone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/render/Context.h"
#include "engine/render/gui/GuiClasses.h"
#include "engine/render/gui/MenuScreenContext.h"

namespace {

[[noreturn]] void registerAndCheck() {
    registerGuiClasses();
    const ClassInfo* record = ClassRegistry::instance().findByName(U"ContextManager");
    bool ok = record != nullptr && record->parent == &Context::staticClassInfo() && record->factory == nullptr;
    const ClassInfo* menu = ClassRegistry::instance().findByName(U"_2d933d1f");
    ok = ok && menu == &MenuScreenContext::staticClassInfo() && menu->nameHash == 0x2d933d1fu &&
         menu->nameHash != classNameHash(U"MenuScreenContext") && menu->parent == &Context::staticClassInfo() &&
         menu->factory != nullptr;
    // Second in the engine's class table, after the context manager.
    ok = ok && menu->registrationRank == 1 && ClassRegistry::tableRank(0x2d933d1fu) == 1;
    ClassRegistry::instance().finalize();
    ok = ok && ClassRegistry::instance().findByHash(0x2d933d1fu) == menu;
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(ContextManagerClassTest, RegisteredByTheGuiList) {
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerAndCheck(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
