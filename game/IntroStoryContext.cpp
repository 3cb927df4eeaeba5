/*
 * Runs a fixed timeline that builds, moves and removes the pictures, captions and balloons of the
 * story. onUpdate stores the frame's clock and step, then works down a list of moments: at() fires
 * one-off events that add children, while during() and spanProgress() move the Earth and the
 * burger joint along ten-second paths. The pointers to the Earth, the joint and the fighter stay
 * null until their events have run. Each event stands before the movement that uses its object, so
 * a new object is placed in the frame that creates it.
 */
#include "game/IntroStoryContext.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Format.h"
#include "engine/platform/VekGraphics.h"
#include "engine/render/Easing.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/FadingTextLabel.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/IrisWipe.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "engine/core/FatalError.h"
#include "game/EarthLogo.h"
#include "game/GameBase.h"
#include "game/GameLogo.h"
#include "game/PuppetChicken.h"
#include "game/SpeechBubble.h"
#include "game/StarfieldBackground.h"
#include "game/TextScrollerContext.h"

namespace {

constexpr std::uint32_t kCentred = FontQuad2::kCentre | FontQuad2::kMiddle;
constexpr std::uint32_t kCentredOnBottomEdge = FontQuad2::kCentre | FontQuad2::kBottom;
constexpr VColor kBlack{0, 0, 0, 255};
// White at 0xC0 = 192 of 255 opacity, about three quarters, so it reads as grey over a dark sky.
constexpr VColor kLegalGrey{255, 255, 255, 0xC0};

// The stars' cruising and rushing speeds, in units per second.
constexpr float kCruise = 8.0f;
constexpr float kRush = 100.0f;
constexpr float kSlowChange = 0.25f;
constexpr float kFastChange = 0.5f;
// Every movement of the timeline takes ten seconds.
constexpr double kSpanSeconds = 10.0;
constexpr std::int32_t kQuadraticIn = 2;
constexpr std::int32_t kQuadraticOut = 3;
constexpr float kStoryLineSpeed = 40.0f;
constexpr double kPresentsSeconds = 3.0;
constexpr double kPresentsFade = 0.5;
constexpr double kLogoSeconds = 5.0;
constexpr float kLogoY = -24.0f;
constexpr float kLegalAboveBottom = 10.0f;
constexpr double kLegalSeconds = 4.0;
constexpr double kLegalFadeIn = 1.0;
constexpr double kLegalFadeOut = 0.5;
constexpr float kEarthScale = 0.75f;
// Offsets in view units. With the joint at rest at the origin the fighter sits at (-80, -80), its
// balloon's tail at (-120, -60) and the joint's at (70, 40).
const Vec3f kFighterFromJoint{-80.0f, -80.0f, 0.0f};
const Vec3f kFighterMouth{-40.0f, 20.0f, 0.0f};
const Vec3f kJointMouth{70.0f, 40.0f, 0.0f};
constexpr float kFighterTilt = -std::numbers::pi_v<float> / 32.0f;
// The burger joint's sign changes every half second.
constexpr double kSignFramesPerSecond = 2.0;

float screenHeight() { return float(gameViewHeight()); }

// Position alone is not enough: updateTransform has to follow each change so that the renderable's
// matrix takes it in.
void setPosition(Renderable& renderable, const Vec3f& at) {
    renderable.position = at;
    renderable.updateTransform();
}

FadingTextLabel* fadingLabel(const Vec3f& at, const VString& text, FontQuad2* font, VColor colour,
                             std::uint32_t flags, double seconds, double fadeIn, double fadeOut) {
    auto* label = new FadingTextLabel(at.x, at.y, at.z, text, font, colour, flags);
    label->duration = seconds;
    label->fadeIn = fadeIn;
    label->fadeOut = fadeOut;
    label->updateTransform();
    return label;
}

} // namespace

IntroStoryContext::IntroStoryContext() {
    bDeleteWhenClosed = 1;
    bCloseOnAnyInput = 1;
    bShowPointer = 0;
    // First child, so that everything added later lies in front of the stars.
    starfield = new StarfieldBackground;
    starfield->speed.setTarget(kCruise, 0.0f);
    addChild(starfield);
}

IntroStoryContext::~IntroStoryContext() = default;

void IntroStoryContext::onActivate(std::uint8_t) {
    // Setting amount as well as target shuts the iris at once; closeIris sets the target alone and
    // leaves amount to follow.
    IrisWipe* iris = game->contextManager->pIris;
    iris->amount = 1.0f;
    iris->target = 1.0f;
}

// True in the one frame whose step crosses eventTime. With eventTime 2.0 and a step of 0.02, clock
// 2.01 passes (1.99 < 2.0) and clock 2.03 does not (2.01). A long frame that crosses several
// moments fires them all, in the order of onUpdate.
bool IntroStoryContext::at(double eventTime) const { return clock >= eventTime && clock - step < eventTime; }

bool IntroStoryContext::during(double from, double to) const { return from <= clock && clock <= to; }

// For from = 16, clock 21 gives 0.5; the clamp holds times outside the span at 0 or 1.
float IntroStoryContext::spanProgress(double from) const {
    return float(std::clamp((clock - from) / kSpanSeconds, 0.0, 1.0));
}

void IntroStoryContext::onUpdate(double t, double dt) {
    clock = t;
    step = dt;
    if (at(2.0)) {
        showPresents();
    }
    if (at(6.0)) {
        showLogoAndLegalCaption();
    }
    if (at(11.0)) {
        addStoryText({U"A long time ago", U"in a galaxy far away..."}, true);
        changeStarfieldSpeed(kRush, kSlowChange);
    }
    if (at(16.0)) {
        bringInEarth();
    }
    // The Earth rises from one full screen height below the centre, y pointing up, and slows down
    // as it arrives there.
    if (during(16.0, 26.0) && earthLogo != nullptr) {
        setPosition(*earthLogo, easeVec3(Vec3f{0.0f, -screenHeight(), 0.0f}, Vec3f{}, kQuadraticOut,
                                         spanProgress(16.0)));
    }
    if (at(22.0)) {
        changeStarfieldSpeed(kCruise, kSlowChange);
    }
    if (at(26.0)) {
        spawnPuppets();
        addStoryText({U"The", U"chicken invasion", U"begins!"}, true);
    }
    if (at(41.0)) {
        changeStarfieldSpeed(kRush, kFastChange);
        // The two empty title lines leave a gap of two title lines.
        addStoryText({U"Meanwhile...", U"", U"", U"a couple of light years away"}, false);
    }
    if (during(41.0, 51.0) && earthLogo != nullptr) {
        setPosition(*earthLogo, easeVec3(Vec3f{}, Vec3f{0.0f, screenHeight(), 0.0f}, kQuadraticIn,
                                         spanProgress(41.0)));
    }
    if (at(49.0)) {
        addStoryText({U"Our hero is faced with", U"problems of his own..."}, true);
    }
    if (at(53.0)) {
        sendEarthAway();
        bringInBurgerJoint();
    }
    if (during(53.0, 63.0) && burgerJoint != nullptr) {
        setPosition(*burgerJoint, easeVec3(Vec3f{0.0f, -screenHeight(), 0.0f}, Vec3f{}, kQuadraticOut,
                                           spanProgress(53.0)));
        // The fighter is a sibling of the joint, not its child, so it is carried along by hand,
        // after the joint has its new position.
        setPosition(*fighterPuppet, burgerJoint->position + kFighterFromJoint);
    }
    if (at(59.0)) {
        starfield->speed.setTarget(kCruise, kSlowChange);
    }
    // The balloons' times do not overlap: 63 + 2.5 = 65.5 ends before 66, 66 + 3.5 = 69.5 before
    // 70, and 70 + 4 = 74 before the iris closes at 75.
    if (at(63.0)) {
        say(1, U"I'll have the chicken burger.", 2.5, fighterPuppet->position + kFighterMouth);
    }
    if (at(66.0)) {
        say(0, U"Would you like fries with that?", 3.5, burgerJoint->position + kJointMouth);
    }
    if (at(70.0)) {
        say(1, U"Uhh...", 4.0, fighterPuppet->position + kFighterMouth);
    }
    if (at(75.0)) {
        closeIris();
    }
    // The iris has had 1.5 seconds since 75.0 to close. With bDeleteWhenClosed set, finishing also
    // ends this object's life.
    if (clock > kLength) {
        bFinished = 1;
    }
    // Has to run after the event at 53, which creates the joint without a skin; this call gives it
    // one in the same frame.
    animateBurgerJoint();
    Context::onUpdate(t, dt);
}

void IntroStoryContext::showPresents() {
    const VString presents = format(textOf(TextKey::HVPRESENTS).c_str(), textOf(TextKey::HALVORN));
    // A black copy two units lower lifts the white text off the stars.
    addChild(fadingLabel(Vec3f{0.0f, -2.0f, 0.0f}, presents, game->fontMedium, kBlack, kCentred, kPresentsSeconds,
                         kPresentsFade, kPresentsFade));
    addChild(fadingLabel(Vec3f{}, presents, game->fontMedium, kWhite, kCentred, kPresentsSeconds, kPresentsFade,
                         kPresentsFade));
}

void IntroStoryContext::showLogoAndLegalCaption() {
    auto* logo = new GameLogo(kLogoSeconds);
    setPosition(*logo, Vec3f{0.0f, kLogoY, 0.0f});
    addChild(logo);
    const VString legal =
        format(textOf(TextKey::COPYRIGHTDATE).c_str(), textOf(TextKey::QUORLIN), textOf(TextKey::HALVORN));
    // y counts upwards from the screen's centre: at a height of 600 the bottom edge is -300 and
    // the caption sits at -290.
    const Vec3f above{0.0f, kLegalAboveBottom - screenHeight() / 2.0f, 0.0f};
    addChild(fadingLabel(above, legal, game->fontSmall, kLegalGrey, kCentredOnBottomEdge, kLegalSeconds,
                         kLegalFadeIn, kLegalFadeOut));
}

void IntroStoryContext::addStoryText(std::initializer_list<const char32_t*> titleLines, bool blankLineAfter) {
    auto* scroller = new TextScrollerContext(Vec3f{0.0f, kStoryLineSpeed, 0.0f}, 0);
    for (const char32_t* line : titleLines) {
        scroller->addTitleLine(line);
    }
    if (blankLineAfter) {
        scroller->addLine(VString(), VString());
    }
    addChild(scroller);
}

void IntroStoryContext::changeStarfieldSpeed(float target, float rate) {
    starfield->speed.setTarget(target, rate);
}

void IntroStoryContext::bringInEarth() {
    earthLogo = new EarthLogo;
    earthLogo->scale = Vec3f{kEarthScale, kEarthScale, 1.0f};
    earthLogo->updateTransform();
    addChild(earthLogo);
}

void IntroStoryContext::spawnPuppets() {
    if (earthLogo != nullptr) {
        spawnPuppetChickens(earthLogo);
    }
}

void IntroStoryContext::sendEarthAway() {
    if (earthLogo != nullptr) {
        earthLogo->destroy(); // the puppets with it
        // Cleared because onUpdate and spawnPuppets test this pointer before they use the Earth.
        earthLogo = nullptr;
    }
}

// Both objects are made together, so onUpdate's test of burgerJoint covers fighterPuppet too.
void IntroStoryContext::bringInBurgerJoint() {
    burgerJoint = new Renderable;
    addChild(burgerJoint);
    fighterPuppet = new Renderable;
    fighterPuppet->setSkin(requiredTexture(U"puppet_fighter")->skinAt(0.5f));
    fighterPuppet->rotation.z = kFighterTilt;
    fighterPuppet->updateTransform();
    addChild(fighterPuppet);
}

void IntroStoryContext::say(std::uint8_t mirrored, const char32_t* words, double seconds, const Vec3f& tailTip) {
    auto* bubble = new SpeechBubble(mirrored);
    bubble->setText(words, seconds);
    setPosition(*bubble, tailTip);
    addChild(bubble);
    playSoundNamed(U"speechBeep");
}

void IntroStoryContext::closeIris() { game->contextManager->pIris->target = 1.0f; }

void IntroStoryContext::animateBurgerJoint() {
    if (burgerJoint == nullptr) {
        return;
    }
    const Texture* texture = requiredTexture(U"bmp_burgerjoint");
    // Clock 53.2 gives trunc(106.4) = 106, frame 0; clock 53.7 gives trunc(107.4) = 107, frame 1.
    // The texture therefore needs two skins.
    const auto frame = std::size_t(std::int64_t(std::trunc(kSignFramesPerSecond * clock)) % 2);
    VEK_ASSERT(frame < texture->skins.size());
    burgerJoint->setSkin(texture->skins[frame]);
}
