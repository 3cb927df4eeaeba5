// One of every object of the classic game on the play field, drawn through
// the engine headless; the frame is written to the build folder as
// "frames/classic-scene.png". The players' displays are checked pixel by pixel.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/Context.h"
#include "engine/render/font/FontQuad2.h"
#include "game/classic/Asteroid.h"
#include "game/classic/Bonus.h"
#include "game/classic/Boss.h"
#include "game/classic/Bullet.h"
#include "game/classic/Chicken.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/Egg.h"
#include "game/classic/Explosion.h"
#include "game/classic/Feather.h"
#include "game/classic/Missile.h"
#include "game/classic/Planet.h"
#include "game/classic/Player.h"
#include "game/classic/ResourceHandle.h"
#include "game/classic/Smoke.h"
#include "tests/game/ClassicFixture.h"
#include "tests/game/PngFile.h"

namespace classictest {
namespace {

// The game's screen: the play field through the standard 640 x 480 camera;
// the game controller's objects, then (when asked) the players' displays.
class PlayFieldContext : public Context {
public:
    void drawContents() override {
        classicGame().gameController->VekListOwner::process();
        if (withHud) {
            for (Player* player : classicGame().gameController->players) {
                if (player != nullptr) player->drawHud();
            }
        }
    }
    bool withHud = true;
};

class ClassicSceneTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        smallFont = font(12);
        mediumFont = font(16);
        state.fontSmallHandle->resource = smallFont.get();
        state.fontMediumHandle->resource = mediumFont.get();
        screen = std::make_unique<PlayFieldContext>();
    }

    void TearDown() override {
        delete state.gameController;
        state.gameController = nullptr;
        screen.reset();
        smallFont.reset();
        mediumFont.reset();
        ClassicFixture::TearDown();
    }

    static std::unique_ptr<FontQuad2> font(int size) {
        auto f = std::make_unique<FontQuad2>(U"[classic]");
        f->addProviderGDI(size, 0);
        f->init();
        return f;
    }

    template <typename T>
    T* put(VekBase& layer, T* object) {
        layer.appendChild(object);
        return object;
    }

    // Places one of each object where it shows well.
    void buildScene() {
        GameController& game = startGame();
        Player* one = new Player(0);
        game.insertPlayer(0, one);
        one->x = one->targetX = 200;
        one->y = 400;
        one->lives = 5;
        one->missiles = 3;
        one->score = one->shownScore = 12340;
        one->shield = 30;
        Player* two = new Player(1);
        game.insertPlayer(1, two);
        two->x = two->targetX = 460;
        two->y = 400;
        two->lives = 2;
        two->missiles = 1;
        two->weaponLevel = 3;
        two->shield = 0;

        Chicken* formation = put(wave(), new Chicken(100, 100, 0, 1, 0));
        formation->x = 100;
        formation->y = 100;
        Chicken* diver = put(wave(), new Chicken(180, 120, 3, 5, 0));
        diver->x = 180;
        Asteroid* rock = put(wave(), new Asteroid(520, 240, 128, Asteroid::kRock, 0, 1, 1));
        rock->velX = rock->velY = 0;
        Asteroid* fire = put(wave(), new Asteroid(580, 300, 96, Asteroid::kFire, 1, 1, 1));
        fire->velX = fire->velY = 0;
        Boss* boss = put(wave(), new Boss(0));
        boss->posX = 400;
        boss->posY = 110;
        boss->heading = 64;
        Planet* planet = put(wave(), new Planet(300, 230));
        planet->y = 230;

        put(game.shotLayer, new Bullet(0, 200, 350, 0));
        put(game.shotLayer, new Bullet(0, 215, 345, 16));
        put(game.shotLayer, new Missile(1, 460, 330));
        put(game.eggLayer, new Egg(120, 300, 2));
        put(game.eggLayer, new Egg(60, 455, 0))->y = 455;
        put(game.bonusLayer, new Bonus(330, 380));
        put(game.legLayer, new ChickenLeg(380, 440));
        put(game.featherLayer, new Feather(420, 170));
        put(game.explosionLayer, new Explosion(100, 200, 100, 768, 0, 256));
        put(game.explosionLayer, new Smoke(560, 200, 60, 512, 0, 256));
        // Let the bursts spread before the picture.
        for (int i = 0; i < 6; ++i) {
            game.explosionLayer.process();
        }
    }

    // The scene afresh from the same draws, with the sky at rest, as one frame.
    std::unique_ptr<MemoryImageFile> drawScene(bool withHud) {
        delete state.gameController;
        state.gameController = nullptr;
        globalRandom.seed(42, 54);
        buildScene();
        controller().background.speed = 0;
        controller().background.targetSpeed = 0;
        globalRandom.seed(7, 7);
        screen->withHud = withHud;
        EXPECT_TRUE(graphics->beginFrame());
        screen->draw();
        return std::unique_ptr<MemoryImageFile>(graphics->captureBackBuffer());
    }

    static std::uint32_t pixel(const MemoryImageFile& image, int x, int y) { return image.row(y)[x]; }

    std::unique_ptr<FontQuad2> smallFont;
    std::unique_ptr<FontQuad2> mediumFont;
    std::unique_ptr<PlayFieldContext> screen;
};

TEST_F(ClassicSceneTest, EveryObjectOnThePlayFieldWithThePlayersDisplays) {
    // The same frame twice, the second with the players' displays.
    auto withoutHud = drawScene(false);
    ASSERT_TRUE(withoutHud);
    ASSERT_EQ(withoutHud->width, 640);
    ASSERT_EQ(withoutHud->height, 480);
    auto frame = drawScene(true);
    ASSERT_TRUE(frame);

    const char* programDir = std::getenv("VEK_PROGRAM_DIR");
    ASSERT_NE(programDir, nullptr);
    const auto path = std::filesystem::path(programDir).parent_path() / "frames" / "classic-scene.png";
    ASSERT_TRUE(pngfile::write(*frame, path));

    auto changed = [&](int x, int y) { return pixel(*frame, x, y) != pixel(*withoutHud, x, y); };
    // Player 1 has five lives: one heart and the count; three missiles.
    EXPECT_TRUE(changed(10, 15));
    EXPECT_FALSE(changed(46, 15)) << "a second and third heart would stand at 22 and 34; the count begins at 17";
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(changed(10 + 12 * j, 460)) << "missile " << j;
    EXPECT_FALSE(changed(46, 460));
    // Player 2 has two lives and one missile, from the right edge leftwards.
    EXPECT_TRUE(changed(630, 15));
    EXPECT_TRUE(changed(618, 15));
    EXPECT_FALSE(changed(606, 15));
    EXPECT_TRUE(changed(630, 460));
    EXPECT_FALSE(changed(618, 460));
    // The heart is red.
    const std::uint32_t heart = pixel(*frame, 10, 15);
    EXPECT_GT(heart & 0xFF, 150u);
    EXPECT_LT((heart >> 8) & 0xFF, 100u);
    // Outside the displays the two frames are the same picture.
    EXPECT_FALSE(changed(320, 240));
    EXPECT_FALSE(changed(100, 100));
}

}  // namespace
}  // namespace classictest
