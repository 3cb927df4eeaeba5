/*
 * Holds the spark's constructor and destructor, both defaulted out of line.
 */
#include "game/menu/FireworkSpark.h"

FireworkSpark::FireworkSpark() = default;

FireworkSpark::~FireworkSpark() = default;
