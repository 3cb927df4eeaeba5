#pragma once
// The minimal theme: every visible style shares one generic texture.

#include "engine/render/gui/GUItheme.h"

class GUIthemeMinimal : public GUItheme {
public:
    // font: the game's "[tiny]" font.
    explicit GUIthemeMinimal(FontQuad2* font);
    ~GUIthemeMinimal() override;

    void makeSkin(GUIthemeTarget& target, std::int32_t style) override;
};
