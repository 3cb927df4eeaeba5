#pragma once
// The front end's modal question box: an optional title, a message (with
// markup) and zero, one or two buttons over a modal backdrop. The first
// button (check mark) answers 0, the second (cross) 1; the answer goes into
// an integer the opener owns (-1 until answered) and the dialog closes
// itself. Pushed on the context manager it draws the screen beneath it first,
// so that screen stays visible under the veil. With no button it closes on
// any fire key or pointer press.
//
// Use: construct, set the texts, icons and pResult, build once, then push it
// on the context manager or append it to a host screen.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/gui/MenuScreenContext.h"

class MenuButton;
class Skin;

class ConfirmDialog : public MenuScreenContext {
public:
    // The box is laid out in cells of this many units.
    static constexpr std::int32_t kCell = 48;
    static constexpr std::int32_t kButtonHeight = 44;
    static constexpr std::int32_t kNoAnswer = -1;
    static constexpr std::int32_t kFirstButton = 0;
    static constexpr std::int32_t kSecondButton = 1;

    ConfirmDialog();
    ~ConfirmDialog() override;

    // Writes -1 into the answer, then makes the box, message, title and
    // buttons.
    void build();

    void onActivate(std::uint8_t pending) override;
    // The children's update, then the buttons' answers.
    void onUpdate(double time, double dt) override;
    // The context beneath first when pushed on the manager with no clear
    // colour; then the children.
    void drawContents() override;

    VString title;
    VString message;
    VString firstCaption;
    VString secondCaption;
    Skin* pCheckIcon = nullptr;  // not owned
    Skin* pCrossIcon = nullptr;  // not owned
    std::int32_t* pResult = nullptr; // not owned; may be null
    MenuButton* pFirstButton = nullptr;
    MenuButton* pSecondButton = nullptr;

private:
    void answerFrom(MenuButton* button, std::int32_t answer);
};
