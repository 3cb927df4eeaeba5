/*
 * Builds the classic surfaces, chains and handles and hangs each of them on one root object,
 * classicResources, so that a single delete frees the whole set. Loading creates the root first,
 * then wraps the fonts, then fills the image and sound members by resource name. Releasing deletes
 * the root and resets the state, so no member is left pointing at a deleted object.
 */
#include "game/classic/ClassicAssets.h"

#include "engine/core/Vek.h"
#include "engine/platform/ResourceManager.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/Texture.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ResourceHandle.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"

namespace {

// Appends the object to the root and returns it with its own type, so creating, owning and storing
// it fit in one expression. The root must already exist.
template <typename T>
T* own(ClassicGameState& game, T* object) {
    game.classicResources->appendChild(object);
    return object;
}

Surface* surface(ClassicGameState& game, const char32_t* name) {
    return own(game, new Surface(requiredTexture(name), 0));
}

// Leaves the collision scale at the chain's own default; the overload below is for images that
// need another one.
SurfaceChain* chain(ClassicGameState& game, const char32_t* name) {
    return own(game, new SurfaceChain(requiredTexture(name)));
}

SurfaceChain* chain(ClassicGameState& game, const char32_t* name, double collisionScale) {
    SurfaceChain* c = chain(game, name);
    c->setCollisionScale(collisionScale);
    return c;
}

// Chains that spin or twinkle for ever from a random start frame.
SurfaceChain* loop(ClassicGameState& game, const char32_t* name) {
    SurfaceChain* c = chain(game, name);
    c->link(2, 0);
    return c;
}

// Only the handle is appended to the root; the resource it refers to is not.
ResourceHandle* handle(ClassicGameState& game, VekBase* resource) {
    return own(game, new ResourceHandle(resource));
}

// The handle stores a plain VekBase, so nothing here checks that the name belongs to a sound.
// playSoundPanned and playSoundCentred later cast it without a test.
ResourceHandle* sound(ClassicGameState& game, const char32_t* name) {
    return handle(game, vek->resourceManager->find(name, true));
}

void loadImages(ClassicGameState& game) {
    game.skySurface = surface(game, U"bmp_sky");
    // The sky is drawn from its top-left corner.
    game.skySurface->hotX = 0;
    game.skySurface->hotY = 0;
    game.chickenFlapChain = chain(game, U"bmp_chickenFlap", 0.75);
    // These two have no image and stay null, so a user has to test them before calling into them.
    game.chickenChain2 = nullptr;
    game.chickenChain3 = nullptr;
    game.chickenAttackChain = chain(game, U"bmp_chickenAttack", 0.75);
    game.fighterChain = chain(game, U"bmp_fighter", 0.5);
    game.sparcChain = chain(game, U"bmp_sparc");
    game.crystalChain = chain(game, U"bmp_crystal", 0.25);
    game.smokeChain = chain(game, U"bmp_smoke");
    game.missileChain = chain(game, U"bmp_missile");
    game.exhaustChain = chain(game, U"bmp_exhaust");
    game.shieldChain = chain(game, U"bmp_shield");
    game.eggChain = chain(game, U"bmp_egg");
    // Frame 0 falls (repeating itself); the splash from frame 1 holds its last frame.
    game.eggChain->link(1, 1);
    game.chickenLegChain = chain(game, U"bmp_chickenLeg");
    game.giftboxChain = loop(game, U"bmp_giftbox");
    game.asteroidBigRockChain = loop(game, U"bmp_asteroidBigRock");
    game.asteroidSmallRockChain = loop(game, U"bmp_asteroidSmallRock");
    game.asteroidBigFireChain = loop(game, U"bmp_asteroidBigFire");
    game.asteroidSmallFireChain = loop(game, U"bmp_asteroidSmallFire");
    game.featherChain = chain(game, U"bmp_feather");
    game.planetSurface = surface(game, U"bmp_planet");
    game.heartSurface = surface(game, U"bmp_heart");
    game.logoSmallSurface = surface(game, U"bmp_logoSmall");
    game.chickenBossChain = chain(game, U"bmp_chickenBoss", 0.25);
    game.mousePredictorChain = chain(game, U"bmp_mouse_predictor");
    game.highscoreBoxChain = chain(game, U"bmp_highscore_box");
}

void loadSounds(ClassicGameState& game) {
    game.sndGetBonus = sound(game, U"wav_getBonus");
    game.sndBonewah = sound(game, U"wav_bonewah");
    game.sndFanfare = sound(game, U"wav_fanfare");
    game.sndEggSplat = sound(game, U"wav_eggSplat");
    game.sndEggDrop = sound(game, U"wav_eggDrop");
    game.sndChicken = sound(game, U"wav_chicken");
    game.sndChickenBoss = sound(game, U"wav_chickenBoss");
    game.sndShot = sound(game, U"wav_shot");
    game.sndBoom = sound(game, U"wav_boom");
    game.sndExplosion = sound(game, U"wav_explosion");
    game.sndChomp = sound(game, U"wav_chomp");
    game.sndMissile = sound(game, U"wav_missile");
    game.sndHarley = sound(game, U"wav_harley");
}

}  // namespace

// Has to be paired with releaseClassicAssets: a second call in a row would overwrite the root
// pointer, and the earlier set could no longer be deleted through it.
void loadClassicAssets(ClassicGameState& game, VekBase* fontLarge, VekBase* fontMedium, VekBase* fontSmall,
                       VekBase* fontTiny) {
    // Comes before everything else because own() appends to it from the first handle on.
    game.classicResources = new VekBase();
    game.fontLargeHandle = handle(game, fontLarge);
    game.fontMediumHandle = handle(game, fontMedium);
    game.fontSmallHandle = handle(game, fontSmall);
    game.fontTinyHandle = handle(game, fontTiny);
    loadImages(game);
    loadSounds(game);
}

void releaseClassicAssets(ClassicGameState& game) {
    // Deleting a null root does nothing, so a state that was never loaded, or is already released,
    // can pass through here too.
    delete game.classicResources;
    // Starts from the defaults and carries over the members that do not point into the deleted
    // set: the two controllers, the scroll and the mouse position. A new member that has to
    // survive a release must be copied here as well, or it falls back to its default.
    ClassicGameState cleared;
    cleared.gameController = game.gameController;
    cleared.messenger = game.messenger;
    cleared.scrollX = game.scrollX;
    cleared.scrollY = game.scrollY;
    cleared.mouseX = game.mouseX;
    cleared.mouseY = game.mouseY;
    game = cleared;
}
