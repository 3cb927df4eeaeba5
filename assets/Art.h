#pragma once
#include <cairo.h>
#include <cstdint>
#include <string>

#include "assets/Image.h"

// Every picture of the game, drawn in units into a frame of w x h units. Poses and
// angles are parameters, so rotations and animation phases are generated.
namespace assets::art {

// Creatures
void chickenFront(cairo_t* cr, double w, double h, double wingDown); // wingDown 0 (up) .. 1 (down)
void chickenBoss(cairo_t* cr, double w, double h, double wingDown);
void chickenTop(cairo_t* cr, double w, double h, double wingPhase); // faces up; phase 0..1
void drumstick(cairo_t* cr, double w, double h);                    // bone pointing up-right
void egg(cairo_t* cr, double w, double h);
void eggSplat(cairo_t* cr, double w, double h, double t); // t 0..1 across the splat frames
void feather(cairo_t* cr, double w, double h);             // upright; the caller tilts it

// Craft and weapons
void fighterTop(cairo_t* cr, double w, double h, double bank); // bank -1 (left) .. +1 (right)
void fighterSide(cairo_t* cr, double w, double h);
void missile(cairo_t* cr, double w, double h); // points up
void exhaust(cairo_t* cr, double w, double h, int flicker, bool blue);
void crystal(cairo_t* cr, double w, double h); // points up
void shield(cairo_t* cr, double w, double h, double strength);
void mousePredictor(cairo_t* cr, double w, double h, int style);

// Space
void asteroid(cairo_t* cr, double w, double h, double angle, bool burning, uint32_t seed);
void sparc(cairo_t* cr, double w, double h, double angle, int age);
void smoke(cairo_t* cr, double w, double h, int age, int ages);
void flare(cairo_t* cr, double w, double h);
void circleBlur(cairo_t* cr, double w, double h);
void giftbox(cairo_t* cr, double w, double h, double spin);
Image planet(int sizePx, double radiusPx, uint32_t seed);
Image starfield(int widthPx, int heightPx, int pxPerUnit, uint32_t seed);
Image salmonSky(int widthPx, int heightPx);
Image upsell(int widthUnits, int heightUnits, int pxPerUnit);
void heart(cairo_t* cr, double w, double h, uint32_t rgb);

// Interface (white art: the code tints it)
enum class PanelStyle { Simple, Filled, Outline, Translucent, Glow };
void panel(cairo_t* cr, double w, double h, PanelStyle style);
void panelArrow(cairo_t* cr, double w, double h, bool withArrow);
void speechBalloon(cairo_t* cr, double w, double h, int variant);
void icon16(cairo_t* cr, double w, double h, int index);
void icon32(cairo_t* cr, double w, double h, int index);
void mousePointer(cairo_t* cr, double w, double h, bool bright);
void loadingBar(cairo_t* cr, double w, double h, bool full);
void scissorWidget(cairo_t* cr, double w, double h);
void highscoreBox(cairo_t* cr, double w, double h, bool cursor);

// Titles, cards and scenes with words
void logoTitle(cairo_t* cr, double w, double h, const std::string& title);
void logoStreak(cairo_t* cr, double w, double h);
void studioMark(cairo_t* cr, double w, double h);
void studioEmblem(cairo_t* cr, double cx, double cy, double r);
void presentsCard(cairo_t* cr, double w, double h);
void creditCard(cairo_t* cr, double w, double h, int which); // 0 engine, 1 and 2 co-credits, 3 sound
void burgerJoint(cairo_t* cr, double w, double h, bool firstNeonState);
void talkBubble(cairo_t* cr, double w, double h, const std::string& text, bool tailDownRight);
void followUpTitle(cairo_t* cr, double w, double h);

} // namespace assets::art
