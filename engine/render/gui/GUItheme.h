#pragma once
// A GUI theme: a factory that dresses a theme target in the nine-slice skins
// of one of twelve styles, plus a few layout values and a font that it keeps
// for its users. A plain heap object, deleted through the virtual destructor.

#include <cstdint>

class FontQuad2;
class GUIthemeTarget;

class GUItheme {
public:
    GUItheme(std::int32_t metricA, std::int32_t metricB, std::int32_t frameWeight, std::int32_t inset,
             FontQuad2* font);
    GUItheme(const GUItheme&) = delete;
    GUItheme& operator=(const GUItheme&) = delete;
    virtual ~GUItheme();

    // Style 0 leaves the target alone; 1 to 11 pick a texture; anything else
    // is fatal "Unhandled style".
    virtual void makeSkin(GUIthemeTarget& target, std::int32_t style) = 0;

    std::int32_t metricA = 0;
    std::int32_t metricB = 0;
    std::int32_t frameWeight = 0;
    // Left, top, bottom, right.
    std::int32_t insets[4] = {0, 0, 0, 0};
    // Not owned.
    FontQuad2* themeFont = nullptr;
};
