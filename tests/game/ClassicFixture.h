#pragma once
// The classic game mode's surroundings for tests: the generated data archive
// (one unit per pixel), every classic image and sound registered under the
// names loading gives them, the game object's classic part with its assets,
// default controls, a game controller with a wave controller, and a seeded
// generator. Graphics start only for the tests that draw.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Pcg32.h"
#include "engine/core/PlatformUtils.h"
#include "engine/platform/ResourceManager.h"
#include "engine/platform/Sound.h"
#include "engine/render/Texture.h"
#include "game/classic/ClassicAssets.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/GameController.h"
#include "game/classic/WaveController.h"
#include "tests/platform/GraphicsFixture.h"

namespace classictest {

// Resource name and file of every classic image and sound.
struct ClassicFile {
    const char32_t* name;
    const char32_t* path;
};

inline const ClassicFile kClassicImages[] = {
    {U"bmp_sky", U"gfx/starfield-vn1.jpg"},
    {U"bmp_chickenFlap", U"gfx/vn1/chickenB.tga"},
    {U"bmp_chickenAttack", U"gfx/vn1/chicken-attack.tga"},
    {U"bmp_fighter", U"gfx/vn1/fighter.tga"},
    {U"bmp_sparc", U"gfx/vn1/sparc.tga"},
    {U"bmp_crystal", U"gfx/vn1/crystal.tga"},
    {U"bmp_smoke", U"gfx/vn1/smoke.tga"},
    {U"bmp_missile", U"gfx/vn1/missile.tga"},
    {U"bmp_exhaust", U"gfx/vn1/exhaust.tga"},
    {U"bmp_shield", U"gfx/vn1/shield.tga"},
    {U"bmp_egg", U"gfx/vn1/egg.tga"},
    {U"bmp_chickenLeg", U"gfx/vn1/chickenleg.tga"},
    {U"bmp_giftbox", U"gfx/vn1/giftbox.tga"},
    {U"bmp_asteroidBigRock", U"gfx/vn1/asteroid-big-rock.tga"},
    {U"bmp_asteroidSmallRock", U"gfx/vn1/asteroid-small-rock.tga"},
    {U"bmp_asteroidBigFire", U"gfx/vn1/asteroid-big-fire.tga"},
    {U"bmp_asteroidSmallFire", U"gfx/vn1/asteroid-small-fire.tga"},
    {U"bmp_feather", U"gfx/vn1/feather.tga"},
    {U"bmp_planet", U"gfx/vn1/earth.tga"},
    {U"bmp_heart", U"gfx/vn1/heart.tga"},
    {U"bmp_logoSmall", U"gfx/vn1/logo-small.tga"},
    {U"bmp_chickenBoss", U"gfx/vn1/chicken-boss.tga"},
    {U"bmp_mouse_predictor", U"gfx/vn1/mouse_predictor.tga"},
    {U"bmp_highscore_box", U"gfx/vn1/highscore_box.tga"},
};

inline const ClassicFile kClassicSounds[] = {
    {U"wav_getBonus", U"sfx/vn1/space.ogg"},       {U"wav_bonewah", U"sfx/vn1/bonewah.ogg"},
    {U"wav_fanfare", U"sfx/vn1/fanfar1.ogg"},      {U"wav_eggSplat", U"sfx/vn1/FX11.ogg"},
    {U"wav_eggDrop", U"sfx/vn1/Fx110.ogg"},        {U"wav_chicken", U"sfx/vn1/RDFX31.ogg"},
    {U"wav_chickenBoss", U"sfx/vn1/Rdfx31-boss.ogg"}, {U"wav_shot", U"sfx/vn1/tr3_239.ogg"},
    {U"wav_boom", U"sfx/vn1/cannonfire.ogg"},      {U"wav_explosion", U"sfx/vn1/FX113.ogg"},
    {U"wav_chomp", U"sfx/vn1/Chomp.ogg"},          {U"wav_missile", U"sfx/vn1/gpolice_12.ogg"},
    {U"wav_harley", U"sfx/vn1/harley1.ogg"},
};

class ClassicFixture : public platformtest::GraphicsFixture {
protected:
    void SetUp() override {
        GraphicsFixture::SetUp();
        vek->hq2x_generic = 1;
        vek->hq2x_ui = 1;
        vek->hq2x_font = 1;
        try {
            loadAssets();
        } catch (const VekException& error) {
            FAIL() << toUtf8(error.message);
        }
    }

    void loadAssets() {
        // The data archive the build generated, beside the programs.
        const char* programDir = std::getenv("VEK_PROGRAM_DIR");
        ASSERT_NE(programDir, nullptr) << "VEK_PROGRAM_DIR names the program folder";
        const VString archive = fromUtf8(std::string(programDir) + "/VN1.dat", false);
        newFileManager(FileManager::kModeArchive).loadWad(archive);
        startDevice(archive);
        vek->resourceManager = &resources;
        owner = std::make_unique<VekBase>();
        for (const ClassicFile& image : kClassicImages) {
            add(image.name, new Texture(image.path, vek->hq2x_generic, 0));
        }
        for (const ClassicFile& sound : kClassicSounds) {
            add(sound.name, new Sound(sound.path, 0, 2));
        }
        classicGameState = &state;
        classicProfileState = &profile;
        loadClassicAssets(state, nullptr, nullptr, nullptr, nullptr);
        globalRandom.seed(42, 54);
    }

    void TearDown() override {
        delete state.gameController;
        releaseClassicAssets(state);
        classicGameState = nullptr;
        classicProfileState = nullptr;
        owner.reset();
        vek->resourceManager = nullptr;
        GraphicsFixture::TearDown();
    }

    // A windowed device whose back buffer is the 640 x 480 play field, with
    // the generated shader archive.
    void startDevice(const VString& archive) {
        window.work = IntRect(0, 0, 1312, 1100);
        settings->setInt(U"VekGraphics", U"presentation_desired.screenMode", 0);
        settings->setDouble(U"VekGraphics", U"presentation_desired.windowed_windowSizeA", 0.0);
        settings->setBool(U"VekGraphics", U"presentation_desired.bBilinearFilter", false);
        VekGraphics& g = start();
        g.dataArchiveBase = archive;
        g.presentationChanged(1, 2);
    }

    void add(const char32_t* name, VekBase* resource) {
        owner->appendChild(resource);
        resources.add(name, resource);
    }

    // A game controller with a wave controller, as a game in progress has them.
    // Both stand still in their states (play, wave in progress) unless a
    // test schedules a change.
    GameController& startGame() {
        state.gameController = new GameController();
        state.gameController->insertWaveController(new WaveController());
        holdState(*state.gameController, GameController::kPlay);
        holdState(*state.gameController->waveController, WaveController::kWaveInProgress);
        return *state.gameController;
    }
    static void holdState(ClassicStateBase& machine, std::int32_t s) {
        machine.state = s;
        machine.stateGoto = s;
        machine.stateLeft = 0;
    }
    GameController& controller() { return *state.gameController; }
    WaveController& wave() { return *state.gameController->waveController; }

    ResourceManager resources;
    std::unique_ptr<VekBase> owner;
    ClassicGameState state;
    ClassicProfile profile;
};

}  // namespace classictest
