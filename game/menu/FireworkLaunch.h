#pragma once
// When and how the main menu launches fireworks: the date test, and the
// schedule of volleys that the menu runs every frame while it is on top on
// that day. The rockets become children of the menu's rocket layer.

#include <cstdint>

class VekBase;

// Writes today's local month (1-12) and day of the month. Tests replace it to
// pick a day.
using LocalDateReader = void (*)(std::int32_t* month, std::int32_t* day);
extern LocalDateReader readLocalDate;

// Whether today (by readLocalDate) is the day of the fireworks, 24 July.
bool fireworksToday();

// One frame of the launch schedule: launchTimer counts up; once it reaches
// launchDelay a volley of one to three rockets leaves the centre of the
// screen for rocketLayer, one launch sound plays, the timer restarts and the
// next delay is drawn between the two bounds. Returns the rockets launched.
std::int32_t runFireworkLaunchSchedule(double& launchTimer, double& launchDelay, double launchDelayMin,
                                       double launchDelayMax, VekBase* rocketLayer, double dt);
