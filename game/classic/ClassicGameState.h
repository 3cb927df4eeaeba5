#pragma once
// The classic game mode's part of the game object: the running game's
// controllers, the play field's scroll and mouse position, and the fixed
// handles of every classic image, sound and font, filled once when loading
// ends (loadClassicAssets). Game objects reach it through classicGame().

#include <cstdint>
#include <functional>

class FontQuad2;
class GameController;
struct HighScoreEntry;
class Messenger;
class ResourceHandle;
class Surface;
class SurfaceChain;
class VekBase;

struct ClassicGameState {
    GameController* gameController = nullptr;
    Messenger* messenger = nullptr;
    // Owns every handle, surface and chain below.
    VekBase* classicResources = nullptr;
    ResourceHandle* fontLargeHandle = nullptr;
    ResourceHandle* fontMediumHandle = nullptr;
    ResourceHandle* fontSmallHandle = nullptr;
    ResourceHandle* fontTinyHandle = nullptr;
    double scrollX = 0.0;
    double scrollY = 0.0;
    std::int32_t mouseX = 0;
    std::int32_t mouseY = 0;

    Surface* skySurface = nullptr;
    SurfaceChain* chickenFlapChain = nullptr;
    SurfaceChain* chickenChain2 = nullptr;  // never loaded
    SurfaceChain* chickenChain3 = nullptr;  // never loaded
    SurfaceChain* chickenAttackChain = nullptr;
    SurfaceChain* fighterChain = nullptr;
    SurfaceChain* sparcChain = nullptr;
    SurfaceChain* crystalChain = nullptr;
    SurfaceChain* smokeChain = nullptr;
    SurfaceChain* missileChain = nullptr;
    SurfaceChain* exhaustChain = nullptr;
    SurfaceChain* shieldChain = nullptr;
    SurfaceChain* eggChain = nullptr;
    SurfaceChain* chickenLegChain = nullptr;
    SurfaceChain* giftboxChain = nullptr;
    SurfaceChain* asteroidBigRockChain = nullptr;
    SurfaceChain* asteroidSmallRockChain = nullptr;
    SurfaceChain* asteroidBigFireChain = nullptr;
    SurfaceChain* asteroidSmallFireChain = nullptr;
    SurfaceChain* featherChain = nullptr;
    Surface* planetSurface = nullptr;
    Surface* heartSurface = nullptr;
    Surface* logoSmallSurface = nullptr;
    SurfaceChain* chickenBossChain = nullptr;
    SurfaceChain* mousePredictorChain = nullptr;
    SurfaceChain* highscoreBoxChain = nullptr;

    ResourceHandle* sndGetBonus = nullptr;
    ResourceHandle* sndBonewah = nullptr;
    ResourceHandle* sndFanfare = nullptr;
    ResourceHandle* sndEggSplat = nullptr;
    ResourceHandle* sndEggDrop = nullptr;
    ResourceHandle* sndChicken = nullptr;
    ResourceHandle* sndChickenBoss = nullptr;
    ResourceHandle* sndShot = nullptr;
    ResourceHandle* sndBoom = nullptr;
    ResourceHandle* sndExplosion = nullptr;
    ResourceHandle* sndChomp = nullptr;
    ResourceHandle* sndMissile = nullptr;
    ResourceHandle* sndHarley = nullptr;
};

// The game object's classic part; set while a game object exists.
extern ClassicGameState* classicGameState;
inline ClassicGameState& classicGame() { return *classicGameState; }

// What the classic game reads of the player profile, under the profile's
// field names and defaults.
struct ClassicProfile {
    std::int32_t mousePredictor = 2;
    std::uint8_t allowCheats = 0;
    std::int32_t keyLeft[2] = {203, 30};
    std::int32_t keyRight[2] = {205, 32};
    std::int32_t keyUp[2] = {200, 17};
    std::int32_t keyDown[2] = {208, 31};
    std::int32_t keyFire[2] = {57, 42};
    std::int32_t keyMissile[2] = {28, 15};
    std::int32_t joystickIndex[2] = {0, 1};
    std::int32_t joyFire[2] = {272, 320};
    std::int32_t joyMissile[2] = {274, 322};
    std::int32_t mouseFireButton = 0;
    std::int32_t mouseMissileButton = 1;
    std::int32_t joyMenu[2] = {279, 327};
    std::int32_t keyMenu = 25;
    // The profile's five high-score rows, best first, written in place by the
    // name entry; and how the profile is saved once a name has been entered.
    HighScoreEntry* highScores = nullptr;
    std::function<void()> saveProfile;
};

extern ClassicProfile* classicProfileState;
inline ClassicProfile& classicProfile() { return *classicProfileState; }
