#pragma once
// The intro story that plays once at every start, between the maker's logo
// and the main menu: 76.5 seconds of captions, the game logo, rising story
// text, the Earth ringed by its chicken puppets and the hero's fighter
// ordering at a burger joint in speech balloons, over a starfield that speeds
// up and slows down. One timeline in the per-frame update drives it all; the
// context manager cuts it short on fire, a pointer press or Escape, deleting
// it with everything it shows.

#include "engine/render/Context.h"

class EarthLogo;
class Renderable;
class StarfieldBackground;

class IntroStoryContext : public Context {
public:
    // Its length in seconds: it closes itself once its clock has passed this.
    static constexpr double kLength = 76.5;

    // Starfield first; the stars speed up towards 8 units per second.
    IntroStoryContext();
    ~IntroStoryContext() override;

    // Starts behind a closed iris, which the manager then opens.
    void onActivate(std::uint8_t pending) override;
    // The timeline, then the children.
    void onUpdate(double time, double dt) override;

    StarfieldBackground* starfield = nullptr;
    EarthLogo* earthLogo = nullptr;
    Renderable* fighterPuppet = nullptr;
    Renderable* burgerJoint = nullptr;

private:
    // The clock of the current frame and its step.
    bool at(double eventTime) const;
    bool during(double from, double to) const;
    // Progress of the ten-second span that started at from.
    float spanProgress(double from) const;

    void showPresents();
    void showLogoAndLegalCaption();
    void addStoryText(std::initializer_list<const char32_t*> titleLines, bool blankLineAfter);
    void changeStarfieldSpeed(float target, float rate);
    void bringInEarth();
    void spawnPuppets();
    void sendEarthAway();
    void bringInBurgerJoint();
    void say(std::uint8_t mirrored, const char32_t* words, double seconds, const Vec3f& tailTip);
    void closeIris();
    void animateBurgerJoint();

    double clock = 0.0;
    double step = 0.0;
};
