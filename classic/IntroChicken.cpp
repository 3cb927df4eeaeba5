/*
 * Moves a particle along a shrinking spiral round the screen centre, using the direction tables
 * and the form's smoke pictures.
 */
#include "classic/IntroChicken.h"

#include <algorithm>
#include <cstdlib>

#include "classic/TForm1.h"
#include "classic/engine/SurfaceChain.h"
#include "classic/game/Direction.h"

namespace classic {

IntroChicken::IntroChicken(DisplayContext* owner) : Sprite(owner, 0, 0, nullptr) {
    angle = std::rand() % 256;
    distance = std::rand() % 5000 + 2000;
    if (Form1 != nullptr)
        chain = Form1->smokeChain;
}

void IntroChicken::process() {
    // The smoke puff grows over the last 300 pixels, from the distance before this step.
    const int frame = std::clamp(20 - distance / 50, 15, 20);
    angle = (angle + 1) % 256;
    // The step shrinks with the distance: 2000 loses 41, while below 50 the loss is one pixel, so
    // the particle slows down but still arrives.
    distance -= distance / 50 + 1;
    x = static_cast<std::int32_t>(distance * dirX[angle] + 320.0);
    y = static_cast<std::int32_t>(distance * dirY[angle] + 240.0);
    if (chain != nullptr) {
        surface = chain->getSurf(frame);
        Sprite::process();
    }
    if (distance < 20)
        dead = 1;
}

} // namespace classic
