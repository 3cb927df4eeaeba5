// The player's fighter: speed and limits, volleys by weapon level, missiles,
// the shield, pickups, losing a fighter, and the switch to mouse steering.

#include <gtest/gtest.h>

#include "engine/platform/ButtonEvent.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Context.h"
#include "game/classic/Bonus.h"
#include "game/classic/Bullet.h"
#include "game/classic/Chicken.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/Egg.h"
#include "game/classic/Messenger.h"
#include "game/classic/Missile.h"
#include "game/classic/Player.h"
#include "game/classic/SurfaceChain.h"
#include "tests/game/ClassicFixture.h"
#include "tests/platform/InputTestFixture.h"

namespace classictest {
namespace {

// Runs a fighter against a started game, but one fighter at a time through Player::process(). The
// controller's layers stand still unless a test runs them itself, so eggs, legs and shots stay
// where they were put.
class ClassicPlayerTest : public ClassicFixture {
protected:
    void SetUp() override {
        ClassicFixture::SetUp();
        host::setInputDevices(&devices);
        inputtest::scriptedViewport() = PointerViewport();
        VekInput::viewportSource = &inputtest::readScriptedViewport;
        input = std::make_unique<VekInput>();
        vek->input = input.get();
        // Mode 0 makes player 1 start without mouse steering. The mode has to be set before a
        // Player is built, as the constructor decides the steering from it.
        input->setInputMode(0);
        startGame();
        messenger = std::make_unique<Messenger>();
        // The game state only borrows the messenger; the fixture owns it and clears this pointer
        // before freeing it.
        state.messenger = messenger.get();
    }

    void TearDown() override {
        // The controller goes first, while the input and the messenger that its objects may use
        // still exist.
        delete state.gameController;
        state.gameController = nullptr;
        vek->input = nullptr;
        input.reset();
        // The viewport source and the device pointer outlive the test, and the devices are a
        // member of this fixture, so both are set back before it is destroyed.
        VekInput::viewportSource = &VekInput::engineViewport;
        host::setInputDevices(nullptr);
        state.messenger = nullptr;
        messenger.reset();
        ClassicFixture::TearDown();
    }

    // The controller takes the fighter over, so tests use the reference and do not delete it. It
    // joins with three lives and its shield up.
    Player& join(int i) {
        auto* player = new Player(i);
        controller().insertPlayer(i, player);
        return *player;
    }

    // An input code that went down in this frame (pressed) or is held from before.
    void code(int c, bool wentDown) {
        auto* event = new CodeEvent();
        event->code = c;
        // Steering works from a held code, but firing needs one that went down in this frame, so
        // fire is sent with wentDown true except where a test checks that holding does not repeat.
        event->pressed = wentDown ? 1 : 0;
        event->held = 1;
        input->codeEvents.appendChild(event);
    }
    void click(int button) {
        auto* event = new ButtonEvent(button);
        event->justPressed = 1;
        event->down = 1;
        input->buttonEvents.appendChild(event);
    }
    void releaseAll() {
        input->codeEvents.deleteChildren();
        input->buttonEvents.deleteChildren();
    }
    // One frame of the fighter with the given inputs, then they are let go.
    void frame(Player& player) {
        player.process();
        releaseAll();
    }
    // Counts bullets and missiles alike. frame() does not run this layer, so shots pile up and
    // tests compare the count before and after.
    int shots() { return controller().shotLayer.childCount; }

    inputtest::ScriptedDevices devices;
    std::unique_ptr<VekInput> input;
    std::unique_ptr<Messenger> messenger;
};

TEST_F(ClassicPlayerTest, SpeedRampsToTenAndTheFighterStaysInside) {
    Player& p = join(0);
    p.shield = 0;
    // The speed gains 2 each frame and stops at 10.
    const int speeds[] = {2, 4, 6, 8, 10, 10};
    for (int v : speeds) {
        code(profile.keyRight[0], false);
        frame(p);
        EXPECT_EQ(p.vx, v);
    }
    // Bank 4 is level, 8 is full right and 0 full left, so six frames are enough to tilt all the
    // way from level.
    EXPECT_EQ(p.bank, 8);
    // 60 frames at speed 10 cover 600 units, the whole width from 20 to 620, so the limit is
    // reached and then pushed against.
    for (int i = 0; i < 60; ++i) {
        code(profile.keyRight[0], false);
        frame(p);
        EXPECT_LE(p.targetX, 620);
    }
    EXPECT_EQ(p.targetX, 620);
    for (int i = 0; i < 200; ++i) {
        code(profile.keyLeft[0], false);
        frame(p);
        EXPECT_GE(p.targetX, 20);
    }
    EXPECT_EQ(p.targetX, 20);
    EXPECT_EQ(p.bank, 0);
    // The bank is the index into the fighter's pictures: 0 shows the first of the chain.
    EXPECT_EQ(p.surface, state.fighterChain->getSurf(0));
    // Released, friction brings it to rest and level.
    for (int i = 0; i < 12; ++i) frame(p);
    EXPECT_EQ(p.vx, 0);
    EXPECT_EQ(p.bank, 4);
    // The tolerance is there because y approaches its target bit by bit instead of being set to
    // it.
    EXPECT_NEAR(p.y, 400, 1e-3) << "glided up to the fighter line";
}

TEST_F(ClassicPlayerTest, EveryWeaponLevelFiresItsVolleyOncePerPress) {
    Player& p = join(1);
    // Indexed by weapon level. Levels 2 and 3 both fire three bullets, and level 8 fires the same
    // seven as level 7.
    const int bullets[] = {1, 2, 3, 3, 4, 5, 6, 7, 7};
    for (int level = 0; level <= 8; ++level) {
        p.weaponLevel = level;
        const int before = shots();
        code(profile.keyFire[1], true);
        frame(p);
        EXPECT_EQ(shots() - before, bullets[level]) << "level " << level;
        frame(p);  // fire let go
    }
    // Level 7: the bullets in table order, left before right.
    controller().shotLayer.deleteChildren();
    p.weaponLevel = 7;
    // Position and target are set alike so that gliding does not shift the fighter before the
    // volley and the bullet positions come out exact.
    p.x = 300;
    p.y = 400;
    p.targetX = 300;
    p.targetY = 400;
    code(profile.keyFire[1], true);
    frame(p);
    // Offset in x, offset in y and direction of each bullet. Directions wrap at 256, so the two of
    // a mirrored pair add up to it: 248 and 8, 240 and 16, 252 and 4.
    const int expected[][3] = {{0, -20, 0}, {-10, -15, 248}, {10, -15, 8}, {-20, -10, 240}, {20, -10, 16},
                               {-5, -18, 252}, {5, -18, 4}};
    int k = 0;
    for (ChildIterator it(&controller().shotLayer, 0); it.next(); ++k) {
        auto* b = dynamic_cast<Bullet*>(it.current);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->posX, 300 + expected[k][0]) << k;
        // Firing first pushes the fighter from 400 down to 410, so the middle bullet starts at 410
        // - 20 = 390.
        EXPECT_EQ(b->posY, 410 + expected[k][1]) << "recoil first, then the volley; " << k;
        EXPECT_EQ(b->direction, expected[k][2]) << k;
        EXPECT_EQ(b->owner, 1);
    }
    EXPECT_EQ(k, 7);

    // Held: no repeat. A press of another binding in the frame after a shot: no volley either.
    const int before = shots();
    code(profile.keyFire[1], false);
    frame(p);
    EXPECT_EQ(shots(), before);
    code(profile.keyFire[1], true);
    frame(p);
    code(profile.joyFire[1], true);
    frame(p);
    // Two presses in consecutive frames give one volley of seven, even though they come from
    // different bindings.
    EXPECT_EQ(shots(), before + 7);
    // A frame without fire is what allows the next volley; the same joystick button that was
    // refused before now fires.
    frame(p);
    code(profile.joyFire[1], true);
    frame(p);
    EXPECT_EQ(shots(), before + 14);
}

TEST_F(ClassicPlayerTest, MissilesFromStockAndTheTwentyFifthLeg) {
    Player& p = join(0);
    code(profile.keyMissile[0], true);
    frame(p);
    EXPECT_EQ(shots(), 0) << "no missile in stock";
    // Two more legs make 25, which are exchanged for one missile and leave the count at 0.
    p.legs = 23;
    p.x = 320;
    p.y = 400;
    for (int i = 0; i < 2; ++i) {
        controller().legLayer.appendChild(new ChickenLeg(p.x, p.y));
        controller().legLayer.process();  // a leg takes its place in its first frame
        frame(p);
    }
    EXPECT_EQ(p.legs, 0);
    EXPECT_EQ(p.missiles, 1);
    EXPECT_EQ(p.score, 400);
    code(profile.joyMissile[0], true);
    frame(p);
    EXPECT_EQ(p.missiles, 0);
    // Fire was not pressed in this test, so the missile is the only shot and must be the first
    // child.
    ASSERT_EQ(shots(), 1);
    EXPECT_NE(dynamic_cast<Missile*>(controller().shotLayer.firstChild), nullptr);
}

TEST_F(ClassicPlayerTest, ShieldLetsEggsPassButPickupsAreCollected) {
    Player& p = join(0);
    // Puts the fighter level with the egg and the box at once, without waiting for it to glide up.
    p.y = 400;
    Egg* egg = new Egg(320, 400, 0);
    controller().eggLayer.appendChild(egg);
    Bonus* box = new Bonus(320, 400);
    controller().bonusLayer.appendChild(box);
    p.weaponLevel = 7;
    frame(p);
    EXPECT_EQ(p.lives, 3);
    EXPECT_EQ(egg->pendingDelete, 0);
    EXPECT_EQ(box->pendingDelete, 1);
    EXPECT_EQ(p.weaponLevel, 8) << "raised past 7, without another bullet";
    // The egg has not moved, as its layer is not run, so with the shield down the same egg now
    // hits and takes one of the three lives.
    p.shield = 0;
    frame(p);
    EXPECT_EQ(egg->pendingDelete, 1);
    EXPECT_EQ(p.lives, 2);
}

TEST_F(ClassicPlayerTest, AnEnemyAndAnEggInOneFrameCostOneFighter) {
    // Both passes run once the shield was found down, but the lost fighter
    // restarts below the field (y 500) before the egg pass, out of the egg's reach.
    Player& p = join(0);
    p.shield = 0;
    p.x = p.targetX = 320;
    p.y = 400;
    wave().appendChild(new Chicken(320, 400, 0, 1, 0));
    // The place is written directly so that the chicken touches the fighter in this very frame,
    // without the wave having to run first.
    static_cast<Chicken*>(wave().lastChild)->x = 320;
    static_cast<Chicken*>(wave().lastChild)->y = 400;
    controller().eggLayer.appendChild(new Egg(320, 400, 0));
    frame(p);
    EXPECT_EQ(p.lives, 2);
    EXPECT_EQ(p.score, 1000) << "the rammed chicken's points";
    EXPECT_EQ(controller().eggLayer.childCount, 1) << "the egg is still there";
}

TEST_F(ClassicPlayerTest, LosingAFighter) {
    Player& p = join(0);
    const struct {
        int before, after;
    } halves[] = {{7, 3}, {1, 0}, {0, 0}, {8, 4}};
    // The weapon level is halved and rounded down, 7 to 3 and 1 to 0. The four losses also take
    // the lives from 3 to -1: die() does not stop at zero.
    for (const auto& h : halves) {
        p.weaponLevel = h.before;
        p.die();
        EXPECT_EQ(p.weaponLevel, h.after);
    }
    EXPECT_EQ(p.lives, -1);
    EXPECT_EQ(p.y, 500);
    EXPECT_EQ(p.freeze, 50);
    EXPECT_EQ(p.shield, 50);
    EXPECT_EQ(controller().background.shake, 10);
    EXPECT_EQ(messenger->messageDuration, 50);
    // The word varies from one loss to the next, so any of the three is accepted.
    EXPECT_TRUE(messenger->message == U"oops!" || messenger->message == U"doh!" || messenger->message == U"ouch!");
    // Frozen: neither moved nor drawn for 50 frames.
    const int x = p.targetX;
    // The freeze of 50 falls by one per frame. Left is held throughout to show that steering has
    // no effect until it reaches 0, and the frame after that moves.
    for (int i = 0; i < 50; ++i) {
        code(profile.keyLeft[0], false);
        frame(p);
    }
    EXPECT_EQ(p.targetX, x);
    EXPECT_EQ(p.freeze, 0);
    code(profile.keyLeft[0], false);
    frame(p);
    EXPECT_LT(p.targetX, x);
}

TEST_F(ClassicPlayerTest, JoystickDirectionsAndButtonsByTheBoundJoystick) {
    Player& p = join(1);
    // A joystick code is 256 + 48 * joystick + input, so this is 256 + 48 + 2 = 306. Input 3 is
    // right.
    code(256 + 48 * 1 + 2, false);  // joystick 1 left
    frame(p);
    EXPECT_EQ(p.vx, -2);
    profile.joystickIndex[1] = 4;
    code(256 + 48 * 1 + 3, false);
    // Right is sent from joystick 1, which is no longer the bound one, and from joystick 4, which
    // is. Neither counts, so friction alone brings the speed from -2 to -1.
    code(256 + 48 * 4 + 3, false);
    frame(p);
    EXPECT_EQ(p.vx, -1) << "no joystick directions for index 4";
    code(profile.joyFire[1], true);
    frame(p);
    EXPECT_EQ(shots(), 1) << "the bound buttons still work";
}

TEST_F(ClassicPlayerTest, PlayerOneSwitchesToTheMouseAndBack) {
    Player& one = join(0);
    Player& two = join(1);
    EXPECT_EQ(one.mouseControl, 0);
    // The game's screen is the current context: the pointer is put on the fighter.
    Context screen;
    // Needed only while the two fighters run, and taken back below because the screen is a local
    // object.
    vek->currentContext = &screen;
    click(profile.mouseFireButton);
    one.process();
    // Player 2 sees the same click in the same frame, yet neither switches to the mouse nor fires.
    two.process();
    releaseAll();
    vek->currentContext = nullptr;
    EXPECT_FLOAT_EQ(input->mousePosition.x, 320.0f);
    // The pointer's y counts up from the bottom of the 480 high screen, the fighter's down from
    // the top, so 400 becomes 80.
    EXPECT_FLOAT_EQ(input->mousePosition.y, 480.0f - 400.0f);
    EXPECT_EQ(one.mouseControl, 1);
    EXPECT_EQ(two.mouseControl, 0) << "player 2 never steers with the mouse";
    EXPECT_EQ(controller().mouseInUse, 1);
    EXPECT_EQ(shots(), 1) << "the click also fired";
    // The game's own mouse position starts on the fighter too, so it does not head off somewhere
    // else right after the switch.
    EXPECT_EQ(state.mouseX, 320);
    // The fighter heads for the pointer and stops there.
    state.mouseX = 500;
    // Sixty frames leave ample time for the 180 units from 320; the fighter must brake so as to
    // stop on 500 and not swing past it.
    for (int i = 0; i < 60; ++i) frame(one);
    EXPECT_EQ(one.targetX, 500);
    EXPECT_EQ(one.vx, 0);
    // One steering key is enough to hand control back from the mouse.
    code(profile.keyLeft[0], false);
    frame(one);
    EXPECT_EQ(one.mouseControl, 0);
    EXPECT_EQ(controller().mouseInUse, 0);

    // Started in mouse or touch mode, player 1 steers with the mouse at once.
    input->setInputMode(1);
    // Built on the stack and not given to the controller, since only the constructor's choice of
    // steering is checked.
    Player mouse(0);
    EXPECT_EQ(mouse.mouseControl, 1);
    Player second(1);
    EXPECT_EQ(second.mouseControl, 0);
}

TEST_F(ClassicPlayerTest, BrakingDistance) {
    // The distance still covered when the speed drops by 1 each frame: from 4 it is 3 + 2 + 1 = 6,
    // from 10 it is 9 + 8 + ... + 1 = 45. The sign follows the direction of travel, and speeds of
    // 1 and -1 stop without moving further.
    const int cases[][2] = {{0, 0}, {1, 0}, {-1, 0}, {2, 1}, {4, 6}, {-4, -6}, {10, 45}};
    for (const auto& c : cases) {
        EXPECT_EQ(Player::brakingDistance(c[0]), c[1]) << c[0];
    }
}

}  // namespace
}  // namespace classictest
