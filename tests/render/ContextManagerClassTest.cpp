// The GUI library's list registers the context manager's record before the
// registry is finalised, whether or not a manager has been built yet.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/render/Context.h"
#include "engine/render/gui/GuiClasses.h"

namespace {

[[noreturn]] void registerAndCheck() {
    registerGuiClasses();
    const ClassInfo* record = ClassRegistry::instance().findByName(U"ContextManager");
    const bool ok = record != nullptr && record->parent == &Context::staticClassInfo() && record->factory == nullptr;
    std::exit(ok ? 0 : 1);
}

} // namespace

TEST(ContextManagerClassTest, RegisteredByTheGuiList) {
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerAndCheck(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
