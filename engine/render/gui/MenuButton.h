#pragma once
// A menu item with an optional icon and an optional caption laid out on its
// filled panel: layout 0 puts the icon in a square at the left and the caption
// in the rest, layout 1 the caption along the bottom edge and the icon above
// it. Icon and caption sit in the item's content layer, so they take its
// content colour every frame. setContent is called once.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/gui/MenuItem.h"

class FontQuad2;
class Renderable;
class Skin;
class TextLabel;

class MenuButton : public MenuItem {
public:
    static constexpr std::int32_t kIconBesideCaption = 0;
    static constexpr std::int32_t kIconAboveCaption = 1;

    MenuButton(float x, float y, float z);

    // The panel at this size (filled, border 3), then the icon (may be null)
    // and the caption (may be empty) by the layout.
    void setContent(std::int32_t width, std::int32_t height, const VString& captionText, Skin* iconSkin,
                    std::int32_t layout);

    FontQuad2* font = nullptr;      // not owned; the game's small font
    Renderable* icon = nullptr;     // owned by contentLayer
    TextLabel* caption = nullptr;   // owned by contentLayer

private:
    Renderable* makeIcon(Skin* skin);
    TextLabel* makeCaption(const VString& text);
};
