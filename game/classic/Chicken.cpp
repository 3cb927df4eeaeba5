/*
 * Moves one chicken of a wave by letting it chase a target point that its mode shifts every frame.
 * A frame first waits out the delay, then records the old position, moves, picks the picture for
 * the new facing and perhaps lays an egg. Since the chicken only closes half the gap to its target
 * each time, entry flights and knocks smooth themselves out. Death comes through hit, whether from
 * a shot or from ramming a fighter.
 */
#include "game/classic/Chicken.h"

#include "engine/core/Pcg32.h"
#include "game/classic/Bonus.h"
#include "game/classic/ChickenLeg.h"
#include "game/classic/ClassicLayers.h"
#include "game/classic/ClassicSound.h"
#include "game/classic/Directions.h"
#include "game/classic/Egg.h"
#include "game/classic/Player.h"
#include "game/classic/Smoke.h"
#include "game/classic/SurfaceChain.h"
#include "game/classic/WaveController.h"

Chicken::Chicken(std::int32_t tx, std::int32_t ty, std::int32_t look, std::int32_t mode, std::int32_t delay)
    : Enemy(delay), targetX(tx), targetY(ty), prevX(tx), prevY(ty), mode(mode), look(look) {
    // Look 3 has eight pictures per direction, so its flap must stay within 0 to 7 to match the
    // index built in showFrame.
    flap.init(0, look == 3 ? 7 : 9, true);
    // The start lies far outside the target: a target of (100, 50) starts at (-1880, -200) and
    // sweeps in from the left.
    x = (tx - 288) * 10;
    y = -4 * ty;
    surface = classicGame().chickenFlapChain->getSurf(0);
    hitPoints = currentSystem() + 1;
    angle1 = globalRandom.nextBounded(256);
    angle2 = globalRandom.nextBounded(256);
    radius = globalRandom.nextBounded(200) + 100;
    // These two modes begin right at their spot, and here radius is the step length per frame, not
    // the size of an orbit.
    if (mode == 5 || mode == 6) {
        x = tx;
        y = ty;
        radius = currentSystem() + 5;
        angle1 = mode == 5 ? 112 : 144;
    }
}

std::int32_t Chicken::move() {
    std::int32_t facing = 0;
    double goalX = targetX;
    switch (mode) {
    case 1:
        // The unshifted column is reported, and the common formation shift is added only to the
        // goal, so targetX does not drift.
        waveController().reportFormationX(targetX);
        goalX = targetX + waveController().formation.value;
        facing = 128;
        break;
    case 2:
        // Both angles advance together, so their random difference at the start sets the shape of
        // the path for life. The path stays within x 20 to 620 and y 40 to 360.
        angle1 = (angle1 + 1) & 255;
        angle2 = (angle2 + 1) & 255;
        targetX = static_cast<std::int32_t>(dirX[angle1] * 300 + 320);
        targetY = static_cast<std::int32_t>(dirY[angle2] * 160 + 200);
        goalX = targetX;
        facing = directionOf(targetX - prevX, targetY - prevY);
        break;
    case 3:
        angle1 = (angle1 + 1) & 255;
        targetX = static_cast<std::int32_t>(dirX[angle1] * 300 + 320);
        // The target sinks a pixel per frame, so this mode ends by leaving at the bottom.
        targetY += 1;
        goalX = targetX;
        facing = angle1 + 64;
        break;
    case 4:
        angle1 = (angle1 + 1) & 255;
        targetX = static_cast<std::int32_t>(radius * dirX[angle1] + 320);
        // Half the height makes the orbit an ellipse: radius 200 reaches 200 pixels sideways but
        // 100 up and down.
        targetY = static_cast<std::int32_t>(radius * dirY[angle1] * 0.5 + 200);
        goalX = targetX;
        facing = angle1 + 64;
        break;
    case 5:
    case 6:
        targetX = static_cast<std::int32_t>(radius * dirX[angle1] + targetX);
        targetY = static_cast<std::int32_t>(radius * dirY[angle1] + targetY);
        goalX = targetX;
        facing = angle1;
        break;
    default: break;
    }
    // A gap of 80 pixels shrinks to 40, then 20, so the chicken trails a moving target slightly.
    x = (goalX + x) * 0.5;
    y = (targetY + y) * 0.5;
    return facing;
}

void Chicken::showFrame(std::int32_t facing) {
    flap.advance();
    switch (look) {
    case 0: surface = classicGame().chickenFlapChain->getSurf(flap.value); break;
    case 1: surface = classicGame().chickenChain2 != nullptr ? classicGame().chickenChain2->getSurf(flap.value) : nullptr; break;
    case 2: surface = classicGame().chickenChain3 != nullptr ? classicGame().chickenChain3->getSurf(flap.value) : nullptr; break;
    // Pictures are stored direction by direction, eight each: direction frame 3 with flap 2 is
    // picture 26.
    case 3: surface = classicGame().chickenAttackChain->getSurf(directionFrame(facing) * 8 + flap.value); break;
    default: break;
    }
}

void Chicken::process() {
    // While the delay runs the chicken is neither moved nor drawn and lays nothing.
    if (delay > 0) {
        delay -= 1;
        return;
    }
    prevX = static_cast<std::int32_t>(x);
    prevY = static_cast<std::int32_t>(y);
    const std::int32_t facing = move();
    if (y > 500) {
        pendingDelete = 1;
    }
    showFrame(facing);
    Sprite::process();
    if (globalRandom.nextBounded(500) == 0) {
        addTo(gameController().eggLayer, new Egg(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                                                 globalRandom.nextBounded(currentSystem() + 5) + 2));
        playSoundPanned(classicGame().sndEggDrop, static_cast<std::int32_t>(x));
    }
}

void Chicken::hit(std::int32_t playerIndex, std::int32_t damage) {
    if (hitPoints < 1 || delay >= 1) {
        return;
    }
    // A surviving chicken sinks back from this knock, as each move halves the remaining offset.
    y -= 5;
    hitPoints -= damage;
    if (hitPoints <= 0) {
        die(playerIndex);
    }
}

void Chicken::die(std::int32_t playerIndex) {
    playSoundPanned(classicGame().sndChicken, static_cast<std::int32_t>(x));
    addTo(gameController().legLayer, new ChickenLeg(x, y));
    addTo(gameController().explosionLayer,
          new Smoke(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), 50, 512, 0, 256));
    addScore(playerIndex, (currentSystem() + 10) * 100);
    pendingDelete = 1;
    WaveController& wave = waveController();
    if (wave.bonusDropped == 0 && globalRandom.nextBounded(50) == 0) {
        addTo(gameController().bonusLayer, new Bonus(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)));
        wave.bonusDropped = 1;
    }
}

void Chicken::touchPlayer(std::int32_t playerIndex) {
    // Ramming goes through hit, so the player gets the points and drops of a normal kill before
    // the fighter dies.
    hit(playerIndex, 100);
    if (Player* player = gameController().players[playerIndex]) {
        player->die();
    }
}
