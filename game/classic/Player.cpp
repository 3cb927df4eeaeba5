/*
 * Runs one fighter's frame in a fixed order: steering changes speed and bank, firing uses the
 * current position, friction then moves the target, and the drawn position follows it halfway.
 * Drawing comes next and collisions last, so they test the position just shown. Hits, pickups and
 * weapons work through the layers of the game controller, by adding objects or marking them for
 * deletion. A lost fighter stays the same object, with die resetting its state; the HUD is drawn
 * by a separate call.
 */
#include "game/classic/Player.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Format.h"
#include "engine/core/Pcg32.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "game/classic/Bullet.h"
#include "game/classic/ClassicLayers.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/ClassicText.h"
#include "game/classic/Enemy.h"
#include "game/classic/Explosion.h"
#include "game/classic/Messenger.h"
#include "game/classic/Missile.h"
#include "game/classic/PlayerControls.h"
#include "game/classic/Smoke.h"
#include "game/classic/Surface.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

using namespace PlayerControls;

namespace {

// One bullet of a volley: offset from the fighter, direction, and the weapon
// levels that fire it; a volley fires the rows in this order.
struct VolleyBullet {
    std::int32_t dx, dy, direction;
    bool (*firesAt)(std::int32_t level);
};

bool centreFires(std::int32_t level) { return level != 1 && level != 4 && level != 6; }
bool twinFires(std::int32_t level) { return level == 1 || level == 2; }
bool innerFires(std::int32_t level) { return level >= 3; }
bool outerFires(std::int32_t level) { return level >= 4; }
bool narrowFires(std::int32_t level) { return level >= 6; }

// Directions wrap at 256, so 248 mirrors 8 on the other side of straight ahead. The level tests
// combine into 1, 2, 3, 3, 4, 5, 6 and 7 bullets for levels 0 to 7, and higher levels stay at 7.
const VolleyBullet kVolley[] = {
    {0, -20, 0, centreFires},     {-10, -10, 0, twinFires},     {10, -10, 0, twinFires},
    {-10, -15, 248, innerFires},  {10, -15, 8, innerFires},     {-20, -10, 240, outerFires},
    {20, -10, 16, outerFires},    {-5, -18, 252, narrowFires},  {5, -18, 4, narrowFires},
};

const char32_t* const kRemarks[] = {U"oops!", U"doh!", U"ouch!"};

std::int32_t towards(std::int32_t value, std::int32_t goal) {
    return value < goal ? value + 1 : value > goal ? value - 1 : value;
}

// A frame drawn once, at a play-field position, through a temporary sprite.
void drawOnce(Surface* surface, double x, double y) {
    Sprite sprite(surface, x, y);
    sprite.process();
}

// The first object of a layer that touches the fighter, or null.
template <typename T>
T* firstTouching(const Player& player, VekBase& layer) {
    // Only the first match is returned, so each collision check handles at most one object per
    // frame.
    for (ChildIterator it(&layer, 0); it.next();) {
        auto* object = dynamic_cast<T*>(it.current);
        if (object != nullptr && player.collides(*object)) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace

// Starts at y 500, below the target height of 400, so a new fighter glides into view. Only player
// 1 can begin with mouse control, and without an input object the keys are used.
Player::Player(std::int32_t index) : Sprite(nullptr, 320.0, 500.0), index(index) {
    shieldAnim.init(0, 10, false);
    surface = classicGame().fighterChain->getSurf(4);
    const std::int32_t mode = vek->input != nullptr ? vek->input->inputMode : 0;
    mouseControl = index == 0 && (mode == 1 || mode == 2) ? 1 : 0;
}

// Sums the speeds left after each frame of friction: 5 gives 4 + 3 + 2 + 1 = 10. The sign follows
// v, so the result compares directly with a signed distance.
std::int32_t Player::brakingDistance(std::int32_t v) {
    const std::int32_t a = std::abs(v);
    const std::int32_t d = a > 1 ? (a - 1) * a / 2 : 0;
    return v < 0 ? -d : d;
}

void Player::process() {
    // Returning here means a frozen fighter is not steered, drawn or hit. Its shield does not
    // count down either, so the full protection remains for when it reappears.
    if (freeze > 0) {
        freeze -= 1;
        return;
    }
    if (index == 0) {
        switchMouseControl();
    }
    if (mouseControl != 0) {
        steerByMouse();
    }
    steerByKeys();
    fire();
    launchMissile();
    cheatKeys();
    applyFriction();
    // Halving the gap smooths the motion: from 500 towards 400, y goes to 450, then 425.
    x = (targetX + x) * 0.5;
    y = (targetY + y) * 0.5;
    drawExhaust();
    drawShield();
    Sprite::process();
    warpFlames();
    collideBonuses();
    // drawShield has already counted this frame, so the frame in which the shield reaches 0 is
    // open to hits again. Bonuses and legs are collected with or without a shield.
    if (shield == 0) {
        collideEnemies();
        collideEggs();
    }
    collideLegs();
    std::int32_t s = (shownScore + score) / 2;
    // Integer halving would stop one short of the score. From 198 towards 200 the average is 199,
    // which this step lifts to 200.
    if (s == score - 1) {
        s = score;
    }
    shownScore = s;
}

void Player::switchMouseControl() {
    if (mouseControl == 0) {
        // The mouse takes over when fire is reported only with the mouse included; holding left or
        // right hands control back to the keys.
        if (!firePressed(0, false) && firePressed(0, true)) {
            mouseControl = 1;
            // The pointer is moved to the fighter, both in the game's copy and on screen, so that
            // taking over does not send it towards an old pointer position.
            classicGame().mouseX = targetX;
            classicGame().mouseY = targetY;
            Context* screen = vek->currentContext;
            if (screen != nullptr && screen->pCamera != nullptr && vek->input != nullptr) {
                // Converts from play-field pixels to a view centred on the field with y pointing
                // up: (320, 400) becomes (0, -160).
                const Vec3f view{static_cast<float>(targetX - 320), static_cast<float>(240 - targetY), 0.0f};
                vek->input->setMousePosition(screen->pCamera->worldToScreen(view));
            }
        }
    } else if (leftHeld(0) || rightHeld(0)) {
        mouseControl = 0;
    }
    gameController().mouseInUse = mouseControl;
}

void Player::steerByMouse() {
    const std::int32_t m = std::clamp(classicGame().mouseX, 20, 620);
    const std::int32_t d = m - targetX;
    // Accelerate towards the pointer only while the fighter can still stop in time.
    if (d > 0 && brakingDistance(vx + 2) < d) {
        vx += 3;
        bank += 2;
    }
    if (d < 0 && brakingDistance(vx - 2) > d) {
        vx -= 3;
        bank -= 2;
    }
    // Frame 0 of this chain is the pointer drawn by the name editor, so the predictor setting is
    // offset by one.
    drawOnce(classicGame().mousePredictorChain->getSurf(classicProfile().mousePredictor + 1), m, 400);
}

void Player::steerByKeys() {
    if (leftHeld(index)) {
        vx -= 3;
        bank -= 2;
    }
    if (rightHeld(index)) {
        vx += 3;
        bank += 2;
    }
}

void Player::fire() {
    const bool pressed = firePressed(index, mouseControl != 0);
    // Only a new press fires; holding the button does nothing until it has been released.
    if (pressed && fireHeld == 0) {
        playSoundPanned(classicGame().sndShot, static_cast<std::int32_t>(x));
        // The recoil pushes the fighter down before the volley, so the bullets start from the
        // lowered position. The averaging in process brings it back up.
        y += 10;
        fireVolley();
    }
    fireHeld = pressed ? 1 : 0;
}

void Player::fireVolley() {
    const auto fx = static_cast<std::int32_t>(x);
    const auto fy = static_cast<std::int32_t>(y);
    for (const VolleyBullet& b : kVolley) {
        if (b.firesAt(weaponLevel)) {
            addTo(gameController().shotLayer, new Bullet(index, fx + b.dx, fy + b.dy, b.direction));
        }
    }
}

void Player::launchMissile() {
    if (missilePressed(index, mouseControl != 0) && missiles > 0) {
        addTo(gameController().shotLayer,
              new Missile(index, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        playSoundPanned(classicGame().sndMissile, static_cast<std::int32_t>(x));
        missiles -= 1;
    }
}

void Player::cheatKeys() {
    if (classicProfile().allowCheats == 0) {
        return;
    }
    if (codeWentDown(65)) {  // F7
        // Each cheat marks the whole game, which keeps its scores out of the high-score table.
        gameController().cheated = 1;
        weaponLevel += 1;
        missiles += 1;
    }
    if (codeWentDown(66)) {  // F8
        gameController().cheated = 1;
        lives += 1;
    }
}

void Player::applyFriction() {
    // Friction comes before the limit, so a held key settles at full speed: 10 + 3 - 1 is cut back
    // to 10. Bank returns to its level value 4 in the same way and stays within the frames 0 to 8.
    vx = std::clamp(towards(vx, 0), -10, 10);
    bank = std::clamp(towards(bank, 4), 0, 8);
    targetX = std::clamp(targetX + vx, 20, 620);
    surface = classicGame().fighterChain->getSurf(bank);
}

void Player::drawExhaust() {
    // Banking brings the two flames closer.
    const std::int32_t v = 10 - std::abs(4 - bank) / 2;
    // The flames sit 10 pixels out in level flight and 8 at full bank. Each player flickers
    // between two frames of the chain, 0 and 1 for the first, 2 and 3 for the second.
    Surface* flame = classicGame().exhaustChain->getSurf(vek->frameNumber % 2 + 2 * index);
    drawOnce(flame, x - v, y + 12);
    drawOnce(flame, x + v, y + 12);
}

void Player::drawShield() {
    if (shield > 0) {
        shield -= 1;
        shieldAnim.advance();
        drawOnce(classicGame().shieldChain->getSurf(shieldAnim.value), x, y);
    }
}

void Player::warpFlames() {
    if (waveController().state != 3) {
        return;
    }
    for (const std::int32_t side : {-10, 10}) {
        // Heading 128 is the opposite of the bullets' straight-ahead 0, so the sparks leave from
        // the tail.
        addTo(gameController().trailLayer, new Explosion(static_cast<std::int32_t>(x + side),
                                                         static_cast<std::int32_t>(y + 18), 10, 1280, 128, 32));
    }
}

void Player::collideEnemies() {
    if (auto* enemy = firstTouching<Enemy>(*this, waveController())) {
        // The enemy decides what the contact does; unlike an egg hit, die is not called from here.
        enemy->touchPlayer(index);
    }
}

void Player::collideEggs() {
    if (Sprite* egg = firstTouching<Sprite>(*this, gameController().eggLayer)) {
        egg->pendingDelete = 1;
        die();
    }
}

void Player::collideBonuses() {
    if (Sprite* box = firstTouching<Sprite>(*this, gameController().bonusLayer)) {
        playSoundCentred(classicGame().sndGetBonus);
        box->pendingDelete = 1;
        weaponLevel = std::max(weaponLevel + 1, 0);
    }
}

void Player::collideLegs() {
    if (Sprite* leg = firstTouching<Sprite>(*this, gameController().legLayer)) {
        playSoundPanned(classicGame().sndChomp, static_cast<std::int32_t>(x));
        leg->pendingDelete = 1;
        score += 200;
        legs += 1;
        // Legs rise by one at a time, so the equality test cannot be skipped over. The count
        // restarts with each missile earned.
        if (legs == 25) {
            legs = 0;
            playSoundCentred(classicGame().sndGetBonus);
            missiles += 1;
        }
    }
}

void Player::die() {
    playSoundPanned(classicGame().sndExplosion, static_cast<std::int32_t>(x));
    const auto ex = static_cast<std::int32_t>(x);
    const auto ey = static_cast<std::int32_t>(y);
    addTo(gameController().explosionLayer, new Smoke(ex, ey, 100, 768, 0, 256));
    addTo(gameController().explosionLayer, new Explosion(ex, ey, 100, 768, 0, 256));
    const std::int32_t remark = globalRandom.nextBounded(3);
    if (classicGame().messenger != nullptr) {
        classicGame().messenger->setMessage(kRemarks[remark], 0, 50, 0);
    }
    lives -= 1;
    // Only the drawn height is reset; the target stays, so the fighter rises again in the column
    // where it was lost.
    y = 500.0;
    // Integer halving, so level 5 drops to 2 and level 1 to 0.
    weaponLevel /= 2;
    freeze = 50;
    shield = 50;
    gameController().background.shake = 10;
}

void Player::drawHud() {
    // Player 1's icons grow rightwards from x 10 and player 2's leftwards from x 630, mirroring
    // each other.
    const std::int32_t x0 = 620 * index + 10;
    const std::int32_t step = index == 0 ? 12 : -12;
    ClassicGameState& game = classicGame();
    if (lives <= 3) {
        for (std::int32_t j = 0; j < lives; ++j) {
            drawOnce(game.heartSurface, x0 + step * j, 15);
        }
    } else {
        // Above three lives one heart and a number replace the row, which keeps the width bounded.
        // Player 2's number comes before the heart to keep the mirrored layout.
        drawOnce(game.heartSurface, x0, 15);
        const VString count = format(U"^", lives);
        const VString heart(1, U'\r');
        if (index == 0) {
            drawClassicText(game.fontSmallHandle, 9, 0xff0000ffu, 17, 9, heart + count);
        } else {
            drawClassicText(game.fontSmallHandle, 12, 0xff0000ffu, 623, 9, count + heart);
        }
    }
    for (std::int32_t j = 0; j < missiles; ++j) {
        drawOnce(game.missileChain->getSurf(0), x0 + step * j, 460);
    }
    drawClassicText(game.fontMediumHandle, index == 0 ? 9 : 12, 0xffffffffu, 540 * index + 50, 4,
                    format(U"^", shownScore));
}
