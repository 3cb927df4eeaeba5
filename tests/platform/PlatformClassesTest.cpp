// The platform services' class records exist once their library's list has
// run, whether or not the program has built one of the services yet.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/VekBase.h"
#include "engine/platform/PlatformClasses.h"

namespace {

// Exits 0 when every platform record is registered with its parent.
[[noreturn]] void registerAndCheck() {
    registerPlatformClasses();
    const ClassRegistry& registry = ClassRegistry::instance();
    bool complete = true;
    for (const char32_t* root : {U"VekInput", U"FileManager", U"VekAudio", U"VekGraphics", U"ResourceManager"}) {
        const ClassInfo* record = registry.findByName(root);
        complete = complete && record != nullptr && record->parent == nullptr;
    }
    const ClassInfo* channel = registry.findByName(U"SoundChannel");
    complete = complete && channel != nullptr && channel->parent == &VekBase::staticClassInfo();
    std::exit(complete ? 0 : 1);
}

} // namespace

TEST(PlatformClassesTest, ListRegistersEveryPlatformClass) {
    // Other tests build the services, which creates their records on the way:
    // the check runs in a fresh copy of the program where nothing has.
    const std::string savedStyle = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(registerAndCheck(), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, savedStyle);
}
