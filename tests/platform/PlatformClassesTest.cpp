// The platform services' class records exist once their library's list has
// run, whether or not the program has built one of the services yet.

#include <gtest/gtest.h>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/VekBase.h"
#include "engine/platform/PlatformClasses.h"

TEST(PlatformClassesTest, ListRegistersEveryPlatformClass) {
    registerPlatformClasses();
    const ClassRegistry& registry = ClassRegistry::instance();
    for (const char32_t* root : {U"VekInput", U"FileManager", U"VekAudio", U"VekGraphics", U"ResourceManager"}) {
        const ClassInfo* record = registry.findByName(root);
        ASSERT_NE(nullptr, record) << toUtf8(root);
        EXPECT_EQ(nullptr, record->parent) << toUtf8(root);
    }
    const ClassInfo* channel = registry.findByName(U"SoundChannel");
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(&VekBase::staticClassInfo(), channel->parent);
}
