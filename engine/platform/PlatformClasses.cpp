#include "engine/platform/PlatformClasses.h"

#include "engine/platform/FileManager.h"
#include "engine/platform/ResourceManager.h"

void registerPlatformClasses() {
    FileManager::staticClassInfo();
    ResourceManager::staticClassInfo();
}
