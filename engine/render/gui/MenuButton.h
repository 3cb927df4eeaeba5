#pragma once
// Menu item that lays out an icon and/or a caption on its filled panel.
// Layout 0: icon in a left-hand square, caption beside it. Layout 1: caption
// across the bottom, icon on top. Both live in the item's content layer and so
// are recoloured with it every frame. Call setContent only once.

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
