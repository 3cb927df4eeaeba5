#pragma once
// The clickable entry every menu is built of: a framed panel that flashes and
// clicks when pressed, optionally asks for confirmation (select again while a
// callout shows, or a dialog), then activates: the virtual activate runs and
// bActivated is raised for the owner to poll and clear. It
// carries an optional caption and three layers of renderables (recoloured
// with the content colour, with half of it, or left alone) that it positions
// with itself. It reacts to the oldest pointer tracker: a press on the item
// claims it, a release on the item selects it. Main thread only.

#include <cstdint>

#include "engine/core/ObjectRef.h"
#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/render/gui/MenuPanel.h"
#include "engine/render/gui/Packable.h"

class Context;
class FontQuad2;
class Skin;
class Sound;
class TextLabel;

class MenuItem : public MenuPanel {
public:
    // Sides of the confirmation callout.
    static constexpr std::int32_t kHintAbove = 0;
    static constexpr std::int32_t kHintBelow = 1;
    static constexpr std::int32_t kHintLeft = 2;
    static constexpr std::int32_t kHintRight = 3;
    // The answers a dialog writes into dialogResult.
    static constexpr std::int32_t kNoAnswer = -1;
    static constexpr std::int32_t kFirstButton = 0;
    // The confirmation callout's panel, text and emphasis colours.
    static constexpr VColor kCalloutPanel{96, 192, 0, 255};
    static constexpr VColor kCalloutText{48, 96, 0, 255};
    static constexpr VColor kCalloutEmphasis{192, 255, 128, 255};
    // Times the "select again" hint is shown after a profile is selected.
    static constexpr std::int32_t kSelectAgainHints = 3;

    MenuItem(float x, float y, float z);
    ~MenuItem() override;

    // The panel (filled, border style 1) at this size; innerRect becomes the
    // panel less 2 units on each side.
    void setPanel(std::int32_t width, std::int32_t height, std::int32_t panelType, std::int32_t borderSize);
    // A caption at one of nine places around or on the panel (0 above, 1
    // below, 2 left, 3 right, 4 on it, 5-8 above or below flush with an
    // edge); a positive maxWidth squeezes a longer caption horizontally. A
    // second caption is an assertion failure.
    void addCaption(const VString& text, std::int32_t place, float maxWidth);
    // A callout on one side of the item, appended to host.
    void showCallout(std::int32_t side, Context* host, const VString& text, VColor panelColour, VColor textColour,
                     VColor emphasisColour);

    void update(double time, double dt) override;
    void draw() override;
    bool onEvent(EngineEvent* event) override;
    void updateTransform() override;
    // The default plays the click sound.
    virtual void activate();

    std::uint8_t bDisabled = 0;
    std::uint8_t bNeedsConfirm = 0;
    std::uint8_t bConfirmWithDialog = 0;
    Packable innerRect;
    VColor disabledPanel;
    VColor disabledContent;
    VColor panel;
    VColor content;
    VColor flashPanel;
    VColor flashContent;
    Sound* pClickSound = nullptr; // not owned
    VColor contentColor{255, 255, 255, 255};
    FontQuad2* pFont = nullptr; // not owned
    TextLabel* pCaption = nullptr; // owned by labelLayer
    VekBase contentLayer;
    VekBase dimLayer;
    VekBase labelLayer;
    float flash = 0.0f;
    std::uint8_t bPassive = 0;
    std::int32_t selectCount = 0;
    std::uint8_t bActivated = 0;
    std::int32_t hintSide = kHintAbove;
    Context* pHintHost = nullptr; // not owned
    VString promptText;
    VString dialogFirstCaption;
    VString dialogSecondCaption;
    Skin* pDialogCheckIcon = nullptr; // not owned
    Skin* pDialogCrossIcon = nullptr; // not owned
    std::int32_t dialogResult = kNoAnswer;
    ObjectRef calloutRef;
    // The open confirmation dialog: an item that goes before its dialog
    // closes it, so the dialog never writes into a dead item.
    ObjectRef dialogRef;

private:
    void copyColours();
    bool isHovered() const;
    void followPointer();
    void selected();
    void countSelection();
    void activation();
    void openDialog();
    void closeCallout();
    void applyColours();
    // Where callouts and dialogs go: pHintHost, else the item's own screen.
    Context* hintHost();
};

// The two interface sounds screens play around confirmations.
void playMenuQuerySound();
void playMenuConfirmSound();
