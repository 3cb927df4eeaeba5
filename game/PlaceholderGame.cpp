/*
 * Registers five groups of engine classes, closes the registry and then honours the crash switch.
 */
#include "game/PlaceholderGame.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/CrashHandler.h"
#include "engine/core/EngineClasses.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/platform/PlatformClasses.h"
#include "engine/render/RenderClasses.h"
#include "engine/render/font/FontClasses.h"
#include "engine/render/gui/GuiClasses.h"

PlaceholderGame::~PlaceholderGame() = default;

void PlaceholderGame::initialise() {
    registerEngineClasses();
    registerPlatformClasses();
    registerRenderClasses();
    registerFontClasses();
    registerGuiClasses();
    // Must follow the last registration, so that the numbering covers every group; a new group's
    // call belongs above it.
    ClassRegistry::instance().finalize();
    if (hasCommandLineArgument(U"-crash")) {
        Vek::log(U"Crash requested on the command line.");
        crashOnPurpose();
    }
}
