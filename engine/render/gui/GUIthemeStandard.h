#pragma once
// The standard theme: a texture of its own for each style, thick frames
// remembered in frameWeight.

#include "engine/render/gui/GUItheme.h"

class GUIthemeStandard : public GUItheme {
public:
    // font: the game's "[small]" font.
    explicit GUIthemeStandard(FontQuad2* font);
    ~GUIthemeStandard() override;

    void makeSkin(GUIthemeTarget& target, std::int32_t style) override;
};
