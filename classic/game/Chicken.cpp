/*
 * Runs a chicken from its waiting time to its death. Once delay has run out, process lets move
 * choose a goal by mode and ease x and y towards it, then passes the returned facing to
 * chooseFrame. In mode 1 the chickens also work through the wave: they widen its minX and maxX and
 * follow its shared formation value. Shots and collisions both end in hit, which alone gives the
 * points and the debris.
 */
#include "classic/game/Chicken.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "classic/engine/SurfaceChain.h"
#include "classic/game/Bonus.h"
#include "classic/game/ChickenLeg.h"
#include "classic/game/Direction.h"
#include "classic/game/Egg.h"
#include "classic/game/GameAccess.h"
#include "classic/game/GameController.h"
#include "classic/game/Player.h"
#include "classic/game/Smoke.h"
#include "classic/game/TruncInt.h"
#include "classic/game/WaveController.h"

namespace classic {

namespace {

// The attack chain is indexed as facing * 8 + flap, so flap must stay below 8 for this look or it
// would run into the next facing's pictures.
constexpr int attackLook = 3;

} // namespace

Chicken::Chicken(DisplayContext* display, int tx, int ty, int chickenLook, int chickenMode, int wait)
    : Enemy(display, wait), targetX(tx), targetY(ty), prevX(tx), prevY(ty), mode(chickenMode), look(chickenLook) {
    flap.init(0, look == attackLook ? 7 : 9, -1, 0);
    // Formation chickens fly in from far away, each from its own side.
    x = (tx - 288) * 10;
    // A target of (100, 100) starts at (-1880, -400), one of (500, 100) at (2120, -400).
    y = -4 * ty;
    surface = form().chickenbChain->getSurf(0);
    hitPoints = currentSystem() + 1;
    angle1 = std::rand() % 256;
    angle2 = std::rand() % 256;
    radius = std::rand() % 200 + 100;
    // Divers start right at their target instead of flying in. Their angles lie 16 steps to either
    // side of straight down (128): 112 leans right, 144 left.
    if (mode == 5 || mode == 6) {
        x = tx;
        y = ty;
        radius = currentSystem() + 5; // the dive speed
        angle1 = mode == 5 ? 112 : 144;
    }
}

int Chicken::move() {
    int goalX = targetX;
    int facing = 0;
    switch (mode) {
    case 1:
        if (WaveController* wave = currentWave()) {
            // The unshifted target is recorded, so the formation's own swing does not widen the
            // range.
            wave->minX = std::min(wave->minX, targetX);
            wave->maxX = std::max(wave->maxX, targetX);
            goalX += wave->formation.value;
        }
        facing = 128;
        break;
    case 2:
        // Both angles advance together, so their random starting difference fixes the shape of the
        // path, which repeats after 256 frames.
        angle1 = (angle1 + 1) % 256;
        angle2 = (angle2 + 1) % 256;
        targetX = truncInt(dirX[angle1] * 300 + 320);
        targetY = truncInt(dirY[angle2] * 160 + 200);
        goalX = targetX;
        // process has just stored the old position in prevX and prevY, so this faces from there to
        // the new target.
        facing = directionOf(targetX - prevX, targetY - prevY);
        break;
    case 3:
        angle1 = (angle1 + 1) % 256;
        targetX = truncInt(dirX[angle1] * 300 + 320);
        targetY += 1;
        goalX = targetX;
        facing = angle1 + 64;
        break;
    case 4:
        angle1 = (angle1 + 1) % 256;
        targetX = truncInt(radius * dirX[angle1] + 320);
        targetY = truncInt(radius * dirY[angle1] * 0.5 + 200);
        goalX = targetX;
        facing = angle1 + 64;
        break;
    case 5:
    case 6:
        // The target itself moves, losing its fraction each frame. With radius 5, mode 5 adds 1.91
        // and 4.62, so (200, 100) becomes (201, 104).
        targetX = truncInt(radius * dirX[angle1] + targetX);
        targetY = truncInt(radius * dirY[angle1] + targetY);
        goalX = targetX;
        facing = angle1;
        break;
    default:
        break;
    }
    // Half-way on whole pixels, the quotient truncated towards zero.
    x = (goalX + x) / 2;
    // With a target of 100, a y of 101 reaches 100, but 99 stays at 99.
    y = (targetY + y) / 2;
    return facing;
}

void Chicken::chooseFrame(int facing) {
    TForm1& f = form();
    switch (look) {
    case 0:
        surface = f.chickenbChain->getSurf(flap.value);
        break;
    case attackLook: {
        // Adding 4 rounds to the nearest of 32 facings. move may return up to 319, which gives 40
        // and is brought back to 8.
        int g = (facing + 4) / 8;
        if (g < 0)
            g += 32;
        if (g >= 32)
            g -= 32;
        surface = f.chickenAttackChain->getSurf(g * 8 + flap.value);
        break;
    }
    default: {
        // Looks 1 and 2 have no pictures: such a chicken flies unseen.
        SurfaceChain* spare = look == 1 ? f.chickenChain2 : f.chickenChain3;
        // Bullet skips enemies without a surface, so an unseen chicken cannot be shot either.
        surface = spare != nullptr ? spare->getSurf(flap.value) : nullptr;
        break;
    }
    }
}

void Chicken::process() {
    if (delay > 0) {
        --delay;
        return;
    }
    prevX = x;
    prevY = y;
    const int facing = move();
    // Leaving at the bottom gives no points and no debris.
    if (y > 500)
        dead = 1;
    flap.advance();
    chooseFrame(facing);
    Sprite::process();
    if (std::rand() % 500 == 0) {
        const int fallSpeed = std::rand() % (currentSystem() + 5) + 2;
        addTo(&GameController::eggLayer, new Egg(display, x, y, fallSpeed));
        form().playSound(form().sndFx110, x);
    }
}

void Chicken::hit(int playerIndex, int damage) {
    if (hitPoints < 1 || delay >= 1)
        return;
    // Here y is the running position, so the kick carries into the next move, which halves the
    // distance to the target again.
    y -= 5; // every hit knocks the chicken back up
    hitPoints -= damage;
    if (hitPoints > 0)
        return;
    form().playSound(form().sndRdfx31, x);
    addTo(&GameController::legLayer, new ChickenLeg(display, x, y));
    addTo(&GameController::explosionLayer, new Smoke(display, x, y, 50, 512, 0, 256, 1));
    givePoints(playerIndex, (currentSystem() + 10) * 100);
    dead = 1;
    WaveController* wave = currentWave();
    if (wave != nullptr && !wave->bonusDropped && std::rand() % 50 == 0) {
        addTo(&GameController::bonusLayer, new Bonus(display, x, y));
        wave->bonusDropped = 1;
    }
}

void Chicken::touchPlayer(int playerIndex) {
    // 100 damage outweighs the system + 1 hit points; a chicken already dead ignores it, but the
    // player still dies.
    hit(playerIndex, 100);
    if (GameController* g = game(); g != nullptr && g->players[playerIndex] != nullptr)
        g->players[playerIndex]->die();
}

} // namespace classic
