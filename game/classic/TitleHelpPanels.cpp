#include "game/classic/TitleHelpPanels.h"

#include <algorithm>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Quad.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/RenderableParagraph2.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/classic/ClassicGameState.h"
#include "game/classic/ResourceHandle.h"

namespace TitleHelpPanels {

namespace {

// Escape, which always opens the in-game menu besides the bound key.
constexpr std::int32_t kEscapeCode = 1;

// The key boxes: black names on blue (0, 128, 255), as colour words 0xAABBGGRR.
constexpr std::uint32_t kKeyBoxColour = 0xffff8000u;
constexpr std::uint32_t kKeyTextColour = 0xff000000u;

VString label(std::int32_t key) { return vek->textTable->text(key); }

// A bound name in a key box: markup start, a blank, the name, a blank, markup end.
VString boxed(const VString& name) { return VString(1, U'\x1e') + U"{g} " + name + U" " + VString(1, U'\x1e') + U"{/g}"; }

VString code(std::int32_t inputCode) {
    const bool known = inputCode >= 0 && inputCode < VekInput::kInputCodeCount;
    return boxed(known ? vek->input->inputNames[inputCode] : VString());
}

VString mouseButton(std::int32_t button) { return boxed(label(TextKey::ENUMCONTROLSMOUSEBUTTON0 + button)); }

// The width the panels may span together (the play field less 10 pixels on
// each side) and the least gap between two of them.
constexpr float kFieldWidth = 620.0f;
constexpr float kPanelGap = 8.0f;

struct Placement {
    float x;
    std::uint32_t flags;
};

// Anchored bottom-left, bottom-right and bottom-centre (alignment bits: 1
// left, 2 centre, 4 right; 0x20 bottom) at the play field's bottom edge, 10
// pixels in from the sides.
constexpr Placement kPlacements[3] = {{-310.0f, 0x21}, {310.0f, 0x24}, {0.0f, 0x22}};

}  // namespace

VString panelText(std::int32_t panel) {
    const ClassicProfile& p = classicProfile();
    using namespace TextKey;
    if (panel == 0) {
        return format(U"^ : ^\n^ : ^\n^ : ^ or ^ or ^\n^ : ^ or ^ or ^", label(CONTROLSLEFT), code(p.keyLeft[0]),
                      label(CONTROLSRIGHT), code(p.keyRight[0]), label(CONTROLSFIRE), mouseButton(p.mouseFireButton),
                      code(p.keyFire[0]), code(p.joyFire[0]), label(CONTROLSMISSILE),
                      mouseButton(p.mouseMissileButton), code(p.keyMissile[0]), code(p.joyMissile[0]));
    }
    if (panel == 1) {
        return format(U"^ : ^\n^ : ^\n^ or ^ : ^\n^ or ^ : ^", code(p.keyLeft[1]), label(CONTROLSLEFT),
                      code(p.keyRight[1]), label(CONTROLSRIGHT), code(p.keyFire[1]), code(p.joyFire[1]),
                      label(CONTROLSFIRE), code(p.keyMissile[1]), code(p.joyMissile[1]), label(CONTROLSMISSILE));
    }
    return format(U"^: ^ or ^ or ^", label(CONTROLSINGAMEMENU), code(kEscapeCode), code(p.keyMenu),
                  code(p.joyMenu[0]));
}

void draw() {
    auto* font = static_cast<FontQuad2*>(classicGame().fontTinyHandle->resource);
    Quad* panelSkin = dynamic_cast<Quad*>(requiredSkin(U"ui-panel-simple:2"));
    std::unique_ptr<RenderableParagraph2> panels[3];
    for (std::int32_t panel = 0; panel < 3; ++panel) {
        auto& paragraph = panels[panel];
        paragraph = std::make_unique<RenderableParagraph2>(font, VColor{255, 255, 255, 255}, kPlacements[panel].flags);
        paragraph->pGroupSkin = panelSkin;
        for (std::int32_t& border : paragraph->groupBorders) {
            border = 4;
        }
        paragraph->groupBoxColor = VColor::fromWord(kKeyBoxColour);
        paragraph->groupTextColor = VColor::fromWord(kKeyTextColour);
        paragraph->position = Vec3f{kPlacements[panel].x, -230.0f, 0.0f};
        paragraph->setText(panelText(panel));
        paragraph->build();
    }
    // The three share the bottom line: long key names and a wide font would
    // run them into each other, so then all three shrink alike.
    const float needed = 2.0f * std::max(panels[0]->contentWidth, panels[1]->contentWidth) +
                         panels[2]->contentWidth + 2.0f * kPanelGap;
    const float shrink = std::min(1.0f, kFieldWidth / needed);
    for (auto& paragraph : panels) {
        paragraph->baseScale = Vec3f{shrink, shrink, 1.0f};
        paragraph->bDirty = 1;
        paragraph->updateTransform();
        paragraph->draw();
    }
}

}  // namespace TitleHelpPanels
