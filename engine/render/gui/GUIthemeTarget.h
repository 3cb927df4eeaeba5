#pragma once
// What a GUI theme dresses: four border insets (texture pixels) and three
// owned nine-slice skins cut from one theme texture (atlas skins 1, 2 and 0;
// the widget picks which to show for its normal, active and framed looks).

#include <cstdint>

class NineSlicePanelSkin;
class Texture;

class GUIthemeTarget {
public:
    GUIthemeTarget() = default;
    GUIthemeTarget(const GUIthemeTarget&) = delete;
    GUIthemeTarget& operator=(const GUIthemeTarget&) = delete;
    virtual ~GUIthemeTarget();

    void setInsets(std::int32_t left, std::int32_t top, std::int32_t bottom, std::int32_t right);
    // Replaces the three skins by new nine-slice skins on the texture's atlas
    // skins 1, 2 and 0, each with the current insets.
    void setThemeTexture(Texture* texture);

    std::int32_t insetLeft = 0;
    std::int32_t insetTop = 0;
    std::int32_t insetBottom = 0;
    std::int32_t insetRight = 0;
    // Owned.
    NineSlicePanelSkin* firstSkin = nullptr;
    NineSlicePanelSkin* secondSkin = nullptr;
    NineSlicePanelSkin* thirdSkin = nullptr;

private:
    NineSlicePanelSkin* panelOn(Texture* texture, std::size_t atlasSkin) const;
    void destroySkins();
};
