// The render library's class records exist once its list has run, whether or
// not the program has built one of the classes yet.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/render/RenderClasses.h"

namespace {

// Exits 0 when every render record is registered.
[[noreturn]] void registerRenderClassesAndCheck() {
    registerRenderClasses();
    const ClassRegistry& registry = ClassRegistry::instance();
    bool complete = true;
    for (const char32_t* name : {U"Context", U"Camera", U"VertexBuffer", U"Skin", U"Quad", U"Renderable", U"Texture"})
        complete = complete && registry.findByName(name) != nullptr;
    std::exit(complete ? 0 : 1);
}

} // namespace

TEST(RenderClassesTest, ListRegistersEveryRenderClass) {
    // Other tests build these objects, which creates their records on the way:
    // the check runs in a fresh copy of the program where nothing has.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerRenderClassesAndCheck(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
