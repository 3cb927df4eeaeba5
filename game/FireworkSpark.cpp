/*
 * Defines the constructor and destructor of FireworkSpark, both defaulted.
 */
#include "game/FireworkSpark.h"

FireworkSpark::FireworkSpark() = default;

FireworkSpark::~FireworkSpark() = default;
