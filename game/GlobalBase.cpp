/*
 * Runs the shared part of the game from start-up to tear-down. initialise registers the classes,
 * opens the data archive, creates the screen manager and pushes the loading screen; createContexts
 * needs that manager and the fonts, and adds themes, backdrop and first screens. The profile is
 * the source of the settings: applySettings hands it to timer, audio, graphics and input, and both
 * applySettings and save refresh the copies held by the screens and the derived class.
 */
#include "game/GlobalBase.h"

#include <algorithm>

#include "engine/core/ClassRegistry.h"
#include "engine/core/FatalError.h"
#include "engine/core/EngineClasses.h"
#include "engine/core/Format.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/TimeKeeper.h"
#include "engine/core/Vek.h"
#include "engine/platform/FileManager.h"
#include "engine/platform/PlatformClasses.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/SoundStream.h"
#include "engine/platform/VekAudio.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/RenderClasses.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontClasses.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIthemeMinimal.h"
#include "engine/render/gui/GUIthemeStandard.h"
#include "engine/render/gui/GuiClasses.h"
#include "game/Loader.h"
#include "game/IntroStoryContext.h"
#include "game/LoadingContext.h"
#include "game/MakerLogo.h"
#include "game/StarfieldBackground.h"
#include "host/audio/Bass.h"

namespace {

// The colour record's words are 0xAABBGGRR, as the engine's colours.
VColor colourWord(std::uint32_t word) {
    // Each cast keeps the low eight bits after the shift: 0x80402010 gives 0x10, 0x20, 0x40 and an
    // alpha of 0x80.
    return VColor{static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                  static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
}

constexpr std::uint32_t kDefaultGuiColours[GUIcolorSet::kColorCount] = {
    0xFF804000, 0xFF40C2FF, 0xFFFF8000, 0xFFFFFF00, 0xFFBF8F30,
    0xFFFFFFFF, 0xFFBF8F30, 0xFFFFFFFF, 0xFFC68038, 0xFF764424};

// The menus' starfield scrolls at this speed from the start.
constexpr float kMenuStarfieldSpeed = 8.0f;
// Indexed by the profile's soundQuality; the clamp in applySettings must match the number of
// entries.
constexpr std::int32_t kFrequencies[] = {11025, 22050, 44100};

// Without a time keeper the time is 0, so callers need no test of their own.
double monotonicNow() { return vek->timeKeeper != nullptr ? vek->timeKeeper->getMonotonicTime() : 0.0; }

// Maps a whole-number setting to a fraction: 0 gives 0 and kSteps gives 1. It does not clamp, so
// callers that need a bounded result do so themselves.
float steps(std::int32_t value) { return static_cast<float>(value) / PlayerProfile::kSteps; }

template <class T>
void deleteAndClear(T*& pointer) {
    delete pointer;
    pointer = nullptr;
}

} // namespace

VString dataArchivePath() { return getProgramDirectoryWithSlash() + U"VN1" + U".dat"; }

void playMenuMusic() {
    // The resource is registered by initialise, so this must not be called earlier. The cast gives
    // null if the name belongs to another type, which the assertion catches.
    auto* music = dynamic_cast<SoundStream*>(vek->resourceManager->find(U"musicMenu", true));
    VEK_ASSERT(music != nullptr);
    if (vek->audio != nullptr) {
        vek->audio->playMusic(music, 0.0f);
    }
}

GlobalBase::GlobalBase() {
    for (std::int32_t i = 0; i < GUIcolorSet::kColorCount; ++i) {
        guiColors.colors[i] = colourWord(kDefaultGuiColours[i]);
    }
    guiColors.styleMode = 1;
    guiColors.unused1 = 2;
    guiColors.unused2 = 19;
    guiColors.alphaStep = 19;
}

// The screens go while the manager still exists, because deleteScreens walks and edits its child
// list.
GlobalBase::~GlobalBase() {
    deleteAndClear(menuBackdrop);
    deleteAndClear(menuOverlay);
    deleteAndClear(themeStandard);
    deleteAndClear(themeMinimal);
    if (contextManager != nullptr) {
        deleteScreens();
    }
    deleteAndClear(contextManager);
    deleteAndClear(resourceOwner);
    // The profile set, then the profile, save themselves as they end.
}

void GlobalBase::deleteScreens() {
    // The manager leaves its screens to whoever pushed them: the game did.
    while (contextManager->lastChild != nullptr) {
        auto* screen = static_cast<VekBase*>(contextManager->lastChild);
        // Unlinking moves lastChild on to the next screen, which lets the loop end and keeps a
        // deleted screen out of the list.
        contextManager->unlinkChild(screen);
        delete screen;
    }
}

// The order matters: classes are registered before the registry is finalized, and the archive is
// loaded before the textures and music are created.
void GlobalBase::initialise() {
    registerEngineClasses();
    registerPlatformClasses();
    registerRenderClasses();
    registerFontClasses();
    registerGuiClasses();
    ClassRegistry::instance().finalize();
    selfTest();
    onStartup();
    resourceOwner = new VekBase;
    vek->fileManager->loadWad(dataArchivePath());
    if (vek->pointerFocus != nullptr) {
        vek->pointerFocus->useBestScore = 1;
    }
    addAtlasResource(U"gui-game-loadingBar", new Texture(U"gfx/gui/loadingBar.tga", vek->hq2x_ui, 2));
    addAtlasResource(U"mousePointer", new Texture(U"gfx/gui/mousepointer.tga", vek->hq2x_ui, 2));
    // In load mode 0 the stream opens at once; otherwise the file is only checked.
    addResource(U"musicMenu", new SoundStream(U"music/theme-VN1.ogg", 3));
    contextManager = new ContextManager;
    // Has to follow the creation of the manager, as it returns without doing anything while there
    // is none.
    shareProfileWithScreens();
    contextManager->push(new LoadingContext);
}

void GlobalBase::createContexts() {
    // The themes receive the fonts as they are at this moment, so fontSmall and fontTiny must be
    // set before this method runs.
    themeStandard = new GUIthemeStandard(fontSmall);
    themeMinimal = new GUIthemeMinimal(fontTiny);
    menuBackdrop = new ContextBlender;
    auto* starfield = new StarfieldBackground;
    // Value, start and target are all equal, so there is no change of speed to play out.
    starfield->speed.value = kMenuStarfieldSpeed;
    starfield->speed.start = kMenuStarfieldSpeed;
    starfield->speed.target = kMenuStarfieldSpeed;
    starfield->speed.progress = 0.0f;
    menuBackdrop->addChild(starfield);
    menuOverlay = new Context;
    // GameBase pushes the classic main menu in this call, so it must come before the two pushes
    // below to lie beneath them.
    createGameContexts();
    // The last pushed shows first: the maker's logo, then the intro, then the
    // game's screens.
    contextManager->push(new IntroStoryContext);
    contextManager->push(createMakerLogoContext());
    DoubleArg seconds(3, monotonicNow());
    seconds.trimZeros = true;
    Vek::log(format(U"Global initialization complete at t=^ sec.", seconds));
}

void GlobalBase::applySettings() {
    const double now = monotonicNow();
    // A maximum of 50 frames per second gives an interval of 0.02 s. Both time stamps restart at
    // now, so that the time before the change does not count towards the next frame.
    vek->timer.interval = 1.0 / profile.maximumFps;
    vek->timer.lastFrameTime = now;
    vek->timer.previousFrameTime = now;

    // The clamped value is written back to the profile, so it is also what a later save stores. It
    // keeps the index into kFrequencies within 0 to 2.
    profile.soundQuality = std::clamp(profile.soundQuality, 0, 2);
    if (VekAudio* audio = vek->audio) {
        audio->frequency = kFrequencies[profile.soundQuality];
        audio->bStereoPanning = profile.stereoPanning;
        // Muting sets the output to zero but leaves the profile's volumes alone, so they return
        // when it is switched off.
        audio->sampleVolume = profile.muteAudio != 0 ? 0.0f : steps(profile.soundVolume);
        audio->streamVolume = profile.muteAudio != 0 ? 0.0f : steps(profile.musicVolume);
        // BASS takes global volumes from 0 to 10000, so half volume is passed as 5000.
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_SAMPLE, static_cast<std::uint32_t>(audio->sampleVolume * 10000.0f));
        host::BASS_SetConfig(host::BASS_CONFIG_GVOL_STREAM, static_cast<std::uint32_t>(audio->streamVolume * 10000.0f));
    }

    if (VekGraphics* graphics = vek->graphics) {
        // This is a reference into the graphics object; the fields are filled first and take
        // effect together through the applySettings call below.
        Presentation& desired = graphics->presentation_desired;
        desired.screenMode = profile.screenMode;
        desired.fullscreen_videoModeWidth = profile.videoModeWidth;
        desired.fullscreen_videoModeHeight = profile.videoModeHeight;
        desired.borderless_whichMonitor = profile.monitor;
        desired.windowed_windowSizeA = std::clamp(steps(profile.windowSize), 0.0f, 1.0f);
        desired.borderless_qualityA = std::clamp(steps(profile.borderlessQuality), 0.0f, 1.0f);
        desired.bUseVSync = profile.vsync;
        desired.bBilinearFilter = profile.bilinearFilter;
        desired.bAllowLetterbox = profile.letterbox;
        graphics->applySettings();
    }

    if (VekInput* input = vek->input) {
        // The full setting gives a dead zone of 0.75, which leaves a quarter of the range usable.
        input->joystickDeadZone = steps(profile.joystickDeadZone) * 0.75;
        input->ignoreJoysticks = profile.ignoreJoysticks;
        // The setting runs from 0.5 at zero through 1.25 at half to 2.0 at full, so the mouse
        // never stops responding at the lowest step.
        input->mouseSensitivity = steps(profile.mouseSensitivity) * 1.5f + 0.5f;
    }

    shareProfileWithScreens();
    onSettingsApplied();
}

// Empty hook for derived classes that keep their own copy of profile values; GameBase refills the
// classic game's fields here.
void GlobalBase::onSettingsApplied() {}

void GlobalBase::shareProfileWithScreens() {
    if (contextManager == nullptr) {
        return;
    }
    ContextManager::Profile& shown = contextManager->profile;
    // The length comes from the profile's array, so the destination must have at least as many
    // elements.
    std::copy(std::begin(profile.keyFire), std::end(profile.keyFire), shown.fireKey);
    std::copy(std::begin(profile.joyFire), std::end(profile.joyFire), shown.fireButton);
    shown.bConfirmChoices = profile.confirmTwice;
    shown.bShowFrameRate = profile.showFps;
    // A pointer into the current profile of the set, not a copy. It must be shared again whenever
    // another profile becomes current.
    shown.pSelectAgainHints = &profileSet.current().confirmHintsShown;
}

// Writes the profiles and engine settings and then refreshes the copies. It does not itself pass
// values to audio, graphics or input; that is the work of applySettings.
void GlobalBase::save() {
    Vek::log(U"Saving.");
    profileSet.save();
    profile.save();
    vek->saveSettings();
    // The option screens edit the profile in place; the copies the screens
    // and the classic game read follow what was saved.
    shareProfileWithScreens();
    onSettingsApplied();
}
