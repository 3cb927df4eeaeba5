/*
 * Runs one fighter's frame: keys change speed, bank and shots, the position eases towards its
 * target, the sprites are drawn, and collisions are settled last. Steering moves targetX rather
 * than x, which gives the slide its inertia. New shots, smoke and explosions are handed to the
 * game controller's layers. A lost fighter sets freeze, and while that counts down process() does
 * nothing else, so the shield and position wait too. drawHud() is separate from process() and
 * shows the smoothed score, not the real one.
 */
#include "classic/game/Player.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "classic/engine/Sound.h"
#include "classic/engine/SpriteFont.h"
#include "classic/engine/Surface.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/engine/VekDX.h"
#include "classic/engine/VekInput.h"
#include "classic/game/Background.h"
#include "classic/game/Bullet.h"
#include "classic/game/Enemy.h"
#include "classic/game/Explosion.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Messenger.h"
#include "classic/game/Missile.h"
#include "classic/game/PlayerKeys.h"
#include "classic/game/Smoke.h"
#include "classic/game/WaveController.h"

namespace classic {

namespace {

constexpr int keyF7 = 65;
constexpr int keyF8 = 66;

const VekInput* keys() {
    VekDX* dx = gameDisplay();
    return dx != nullptr ? dx->input : nullptr;
}

struct Shot {
    int dx, dy, direction;
};

// The bullets of one volley by weapon level, in the order they are made (left before right).
std::vector<Shot> volley(int level) {
    std::vector<Shot> shots;
    if (level != 1 && level != 4 && level != 6)
        shots.push_back({0, -20, 0});
    if (level == 1 || level == 2) {
        shots.push_back({-10, -10, 0});
        shots.push_back({10, -10, 0});
    }
    if (level >= 3) {
        shots.push_back({-10, -15, 248});
        shots.push_back({10, -15, 8});
    }
    if (level >= 4) {
        shots.push_back({-20, -10, 240});
        shots.push_back({20, -10, 16});
    }
    if (level >= 6) {
        shots.push_back({-5, -18, 252});
        shots.push_back({5, -18, 4});
    }
    return shots;
}

// Moves one unit towards the goal and stays there once reached, so it cannot overshoot.
int towards(int value, int goal) { return value < goal ? value + 1 : value > goal ? value - 1 : value; }

} // namespace

Player::Player(DisplayContext* display, int playerIndex) : Sprite(display, 320, 500, nullptr), index(playerIndex) {
    // Start 0 puts the value at the lower bound, so whichever step is drawn at random, the first
    // advance() turns it upwards. The shield frames then run from 0 to 10 and back.
    shieldAnim.init(0, 10, 0, 0);
    surface = form().fighterChain->getSurf(4);
}

// Works against applyFriction(), which takes 1 back in the same frame: a held key gains 2 of speed
// and 1 of bank per frame, so full speed 10 takes five frames from rest and full bank four.
// Holding both directions cancels out.
void Player::steer() {
    if (PlayerKeys::held(keys(), index, PlayerKeys::left)) {
        vx -= 3;
        bank -= 2;
    }
    if (PlayerKeys::held(keys(), index, PlayerKeys::right)) {
        vx += 3;
        bank += 2;
    }
}

void Player::fireVolley() {
    const bool fire = PlayerKeys::wentDown(keys(), index, PlayerKeys::fire);
    // A press reported in two successive frames, say from the main and then the alternate key,
    // fires once; a frame without a press must come between volleys.
    if (fire && !fireHeld) {
        form().playSound(form().sndTr3_239, x);
        y += 10; // recoil: the fighter eases back to its line
        for (const Shot& s : volley(weaponLevel))
            addTo(&GameController::shotLayer, new Bullet(display, index, x + s.dx, y + s.dy, s.direction));
    }
    fireHeld = fire;
}

void Player::launchMissile() {
    if (missiles <= 0 || !PlayerKeys::wentDown(keys(), index, PlayerKeys::missile))
        return;
    addTo(&GameController::shotLayer, new Missile(display, index, x, y));
    form().playSound(form().sndGpolice12, x);
    --missiles;
}

void Player::useCheatKeys() {
    GameController* g = game();
    const VekInput* input = keys();
    if (g == nullptr || !g->cheatMode || input == nullptr)
        return;
    if (input->isNewlyPressed(keyF7)) {
        ++weaponLevel;
        ++missiles;
    }
    if (input->isNewlyPressed(keyF8))
        ++lives;
}

void Player::applyFriction() {
    // Bank 4 is level flight, and 0 to 8 are also the fighter's frame numbers, so the clamp must
    // come before the frame is fetched.
    vx = std::clamp(towards(vx, 0), -10, 10);
    bank = std::clamp(towards(bank, 4), 0, 8);
    targetX = std::clamp(targetX + vx, 20, 620);
    surface = form().fighterChain->getSurf(bank);
}

void Player::drawOnce(Surface* frame, int atX, int atY) {
    Sprite flame(display, atX, atY, frame);
    flame.process();
}

void Player::drawExhaustAndShield() {
    // The two flames sit 10 pixels either side in level flight and 8 at full bank, following the
    // narrower look of a banked fighter.
    const int spread = 10 - std::abs(4 - bank) / 2;
    // Each player has two flame frames that alternate: 0 and 1 for index 0, 2 and 3 for index 1.
    Surface* flame = form().exhaustChain->getSurf(frameNumber() % 2 + 2 * index);
    drawOnce(flame, x - spread, y + 12);
    drawOnce(flame, x + spread, y + 12);
    // The count drops before collide() runs in the same frame, so a shield of 50 keeps enemies and
    // eggs off for 49 frames and the 50th is already open to them.
    if (shield > 0) {
        --shield;
        shieldAnim.advance();
        drawOnce(form().shieldChain->getSurf(shieldAnim.value), x, y);
    }
}

void Player::process() {
    if (freeze > 0) {
        --freeze;
        return;
    }
    steer();
    fireVolley();
    launchMissile();
    useCheatKeys();
    applyFriction();
    // Halves the distance each frame. Integer division rounds down, so a fighter coming from the
    // left rests one pixel short of its target: (399 + 400) / 2 is 399.
    x = (x + targetX) / 2;
    y = (y + targetY) / 2;
    drawExhaustAndShield();
    Sprite::process();
    WaveController* wave = currentWave();
    if (wave != nullptr && wave->state == WaveController::systemClear) {
        addTo(&GameController::trailLayer, new Explosion(display, x - 10, y + 18, 10, 1280, 128, 32, 1));
        addTo(&GameController::trailLayer, new Explosion(display, x + 10, y + 18, 10, 1280, 128, 32, 1));
    }
    collide();
    // Halves the gap to the real score. Rounding down would leave it stuck one short, (199 + 200)
    // / 2 being 199, so that last point is added outright.
    int shown = (shownScore + score) / 2;
    if (shown == score - 1)
        shown = score;
    shownScore = shown;
}

// Boxes and legs are collected even behind the shield; only enemies and eggs are held off by it.
// Each check settles at most one object per frame, the first in list order.
void Player::collide() {
    collideBonuses();
    if (shield == 0) {
        collideEnemies();
        collideEggs();
    }
    collideLegs();
}

namespace {

// The first member of a list that the fighter touches, or null.
template <class T>
T* firstTouching(const Player& player, VekListOwner* list) {
    if (list == nullptr || player.surface == nullptr)
        return nullptr;
    for (VekBase* member = list->children.head; member != nullptr; member = member->next) {
        auto* object = static_cast<T*>(member);
        if (object->surface != nullptr && player.collides(*object))
            return object;
    }
    return nullptr;
}

} // namespace

bool Player::collideEnemies() {
    auto* enemy = firstTouching<Enemy>(*this, currentWave());
    if (enemy == nullptr)
        return false;
    enemy->touchPlayer(index);
    return true;
}

bool Player::collideEggs() {
    GameController* g = game();
    auto* egg = g != nullptr ? firstTouching<Sprite>(*this, g->eggLayer) : nullptr;
    if (egg == nullptr)
        return false;
    egg->dead = 1;
    die();
    return true;
}

bool Player::collideBonuses() {
    GameController* g = game();
    auto* box = g != nullptr ? firstTouching<Sprite>(*this, g->bonusLayer) : nullptr;
    if (box == nullptr)
        return false;
    form().sndSpace->playOnce();
    box->dead = 1;
    weaponLevel = std::max(weaponLevel + 1, 0);
    return true;
}

bool Player::collideLegs() {
    GameController* g = game();
    auto* leg = g != nullptr ? firstTouching<Sprite>(*this, g->legLayer) : nullptr;
    if (leg == nullptr)
        return false;
    form().playSound(form().sndChomp, x);
    leg->dead = 1;
    score += 200;
    // Every 25th leg earns a missile and starts the count again.
    if (++legs == 25) {
        legs = 0;
        form().sndSpace->playOnce();
        ++missiles;
    }
    return true;
}

void Player::die() {
    form().playSound(form().sndFx113, x);
    addTo(&GameController::explosionLayer, new Smoke(display, x, y, 100, 768, 0, 256, 1));
    addTo(&GameController::explosionLayer, new Explosion(display, x, y, 100, 768, 0, 256, 1));
    static const char* const remarks[] = {"oops!", "doh!", "ouch!"};
    const char* remark = remarks[std::rand() % 3];
    if (Form1 != nullptr && Form1->messenger != nullptr)
        Form1->messenger->setMessage(remark, 0, 50, 0);
    --lives;
    // targetY stays at 400, so after the freeze y runs 450, 425, 412 and on up to the line.
    y = 500; // the next fighter glides up from below
    weaponLevel /= 2;
    freeze = 50;
    // Does not run down during the freeze, because process() returns before the shield is counted;
    // the new fighter gets its full length.
    shield = 50;
    if (GameController* g = game())
        g->background->shake = 10;
}

void Player::drawHud() {
    Surface* back = display != nullptr ? display->backSurface() : nullptr;
    if (back == nullptr)
        return;
    TForm1& f = form();
    // Hearts run rightwards for both players, from x 10 or x 600. The missiles below start at x 10
    // or x 630 and run inwards from either side.
    for (int j = 0; j < lives; ++j)
        f.heartSurface->blitTo(*back, 10 + 590 * index + 12 * j, 15);
    const int pitch = index == 0 ? 10 : -10;
    Surface* rocket = f.missileChain->getSurf(0);
    for (int j = 0; j < missiles; ++j)
        rocket->blitTo(*back, 10 + 620 * index + pitch * j, 460);
    const std::string shown = std::to_string(shownScore);
    // Player 2's score ends at x 590.
    const int left = index == 0 ? 50 : 590 - f.fontSmall->textWidth(shown);
    f.fontSmall->draw(*back, left, 8, shown, 0);
}

} // namespace classic
