#pragma once
// One control's row on the binding screens: its name as a caption, then a
// box naming the key or joypad button bound to it. Activating it opens a
// ContextKeyCapture prompt; the press that prompt takes comes back through
// pendingCode and becomes the control's code, after the same code has been
// taken from every other control of both players, so that one key never
// drives two controls. Escape (code 1) is never stored; mouse buttons are
// never captured.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/gui/MenuItem.h"

class PlayerProfile;

class MenuKeyBinding : public MenuItem {
public:
    static constexpr std::int32_t kBoxWidth = 188;
    static constexpr std::int32_t kBoxHeight = 44;
    static constexpr std::int32_t kBorder = 3;
    // Input codes 0 (unbound) and 1 (Escape).
    static constexpr std::int32_t kUnbound = 0;
    static constexpr std::int32_t kEscape = 1;

    // piBoundCode must outlive the item; a positive captionWidth squeezes a
    // longer caption.
    MenuKeyBinding(float x, float y, float z, const VString& caption, std::int32_t* piBoundCode, float captionWidth);
    ~MenuKeyBinding() override;

    // The item's update, the name's colour, the prompt opened on activation,
    // a captured code stored, the name shown.
    void update(double time, double dt) override;

    // Unbinds code from every control of the profile that holds it, then
    // binds it to *target.
    static void bindExclusively(PlayerProfile& profile, std::int32_t* target, std::int32_t code);
    // The display name of a code; a code outside the input codes shows as
    // unbound.
    static const VString& codeName(std::int32_t code);

    TextLabel* pValueLabel = nullptr; // owned by labelLayer
    std::int32_t* piBoundCode = nullptr; // not owned
    std::int32_t pendingCode = kUnbound;

private:
    void openPrompt();
};
