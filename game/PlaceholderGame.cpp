#include "game/PlaceholderGame.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/CrashHandler.h"
#include "engine/core/EngineClasses.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/platform/PlatformClasses.h"
#include "engine/render/RenderClasses.h"

PlaceholderGame::~PlaceholderGame() = default;

void PlaceholderGame::initialise() {
    registerEngineClasses();
    registerPlatformClasses();
    registerRenderClasses();
    ClassRegistry::instance().finalize();
    if (hasCommandLineArgument(U"-crash")) {
        Vek::log(U"Crash requested on the command line.");
        crashOnPurpose();
    }
}
