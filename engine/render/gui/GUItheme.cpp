/*
 * Stores a theme's layout values, spreading the one inset over all four sides.
 */
#include "engine/render/gui/GUItheme.h"

GUItheme::GUItheme(std::int32_t a, std::int32_t b, std::int32_t weight, std::int32_t inset, FontQuad2* font)
    : metricA(a), metricB(b), frameWeight(weight), insets{inset, inset, inset, inset}, themeFont(font) {}

GUItheme::~GUItheme() = default;
