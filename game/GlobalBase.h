#pragma once
// The game's global object, first of its three classes: the part every game
// needs. It owns the player profile and profile set, the GUI colour record,
// the five fonts, the stack of screens, the menus' shared backdrop and
// overlay, the two GUI themes, the owner of every loaded resource and the web
// address to open after the program ends. It starts the game in two halves
// (initialise shows the loading screen; createContexts, run by the last
// loading step, builds the screens), pushes the profile's settings into the
// engine and saves profile and settings on request. The program shell makes
// exactly one, right after the engine has started. Main thread only.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/gui/GUIcolorSet.h"
#include "game/PlayerProfile.h"
#include "game/ProfileSet.h"

class Context;
class ContextBlender;
class ContextManager;
class FontQuad2;
class GUIthemeMinimal;
class GUIthemeStandard;
class VekBase;

class GlobalBase {
public:
    // Loads the profile, then the profile set, then sets the defaults.
    GlobalBase();
    // Deletes what it owns (screens last but one, resources last), saves the
    // profile set and ends the profile's run (which saves it).
    virtual ~GlobalBase();
    GlobalBase(const GlobalBase&) = delete;
    GlobalBase& operator=(const GlobalBase&) = delete;

    virtual void onStartup() = 0;
    // The game's own screens, built at the end of loading.
    virtual void createGameContexts() = 0;
    // Checks of the engine's utilities before anything is loaded.
    virtual void selfTest() = 0;

    // Class registry, self-test, archive, loading screen (in this order).
    void initialise();
    // Themes, menu backdrop and overlay, the game's screens, the intro and
    // the maker's logo; logs the end of start-up.
    void createContexts();
    // Frame rate, sound, volumes, presentation and input from the profile.
    void applySettings();
    // Logs "Saving." and writes profile set, profile and engine settings;
    // then the screens' and the game part's copies of the profile follow it.
    void save();

    PlayerProfile profile;
    ProfileSet profileSet;
    GUIcolorSet guiColors;
    FontQuad2* fontTiny = nullptr;
    FontQuad2* fontSmall = nullptr;
    FontQuad2* fontMedium = nullptr;
    FontQuad2* fontLarge = nullptr;
    FontQuad2* fontLargeBlurred = nullptr;
    ContextManager* contextManager = nullptr;
    ContextBlender* menuBackdrop = nullptr;
    Context* menuOverlay = nullptr;
    GUIthemeStandard* themeStandard = nullptr;
    GUIthemeMinimal* themeMinimal = nullptr;
    VekBase* resourceOwner = nullptr;
    VString exitUrl;

protected:
    // What a game part keeps of the settings, brought up to date; called at
    // the end of applySettings.
    virtual void onSettingsApplied();

private:
    void deleteScreens();
    // The context manager's copy of what it reads of the profile.
    void shareProfileWithScreens();
};

// The data archive's base name: the program folder + "VN1.dat" (the file
// manager adds the scale set; the graphics service adds ".shaders").
VString dataArchivePath();

// The menu music at once: the current music plays on when it is the menu's,
// stopped music starts again. Nothing without an audio service.
void playMenuMusic();
