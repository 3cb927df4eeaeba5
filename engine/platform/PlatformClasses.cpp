/*
 * Calls staticClassInfo on six platform classes in a fixed order, from input to sound channels, so
 * one call covers them all and needs no instances.
 */
#include "engine/platform/PlatformClasses.h"

#include "engine/platform/FileManager.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/SoundChannel.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"

void registerPlatformClasses() {
    VekInput::staticClassInfo();
    FileManager::staticClassInfo();
    VekAudio::staticClassInfo();
    VekGraphics::staticClassInfo();
    ResourceManager::staticClassInfo();
    SoundChannel::staticClassInfo();
}
