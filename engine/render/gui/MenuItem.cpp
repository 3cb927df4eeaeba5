/*
 * Runs a menu item from pointer press to action. update() fades the flash, follows the pointer and
 * recolours the layers; a press claims the tracker, and a release over the same item goes to
 * selected(), which opens a dialog or counts the selection toward activation(). The dialog answers
 * later through dialogResult, which update() polls. Callout and dialog are children of a host
 * context, so the item keeps references to them and lets go of both in its destructor. Colours are
 * copied from GUIcolors, and copied again when the scheme announces a change.
 */
#include "engine/render/gui/MenuItem.h"

#include <algorithm>

#include "engine/core/EngineEvent.h"
#include "engine/core/FatalError.h"
#include "engine/core/Vek.h"
#include "engine/platform/PointerFocus.h"
#include "engine/platform/PointerTracker.h"
#include "engine/platform/Sound.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/render/gui/ContextManager.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"
#include "engine/render/gui/ItemConfirmDialog.h"
#include "engine/render/gui/MenuCallout.h"
#include "engine/render/gui/ViewRect.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"

namespace {

// The press flash fades out in a quarter of a second.
constexpr double kFlashFade = 4.0;
// A caption keeps this gap to the panel.
constexpr std::int32_t kCaptionGap = 4;
// The panel less this on each side is free for icons and captions.
constexpr float kInnerMargin = 2.0f;

// The nearest context above an object, or null.
Context* contextAbove(const VekBase* object) {
    for (VekBase* up = object->parentObject(); up != nullptr; up = up->parentObject())
        if (auto* context = dynamic_cast<Context*>(up))
            return context;
    return nullptr;
}

// The world point at depth z that a camera shows at a screen position: the
// inverse of Camera::worldToScreen.
Vec3f screenToWorld(const Camera& camera, const Vec3f& screen, float z) {
    // Screen positions are scaled by distance over half the view width. With a view 1280 wide,
    // eye.z -640 and target.z 0, the scale at z 0 is 1, so screen x 640 maps to eye.x.
    const float depth = camera.target.z - camera.eye.z;
    const float scale = (z - camera.eye.z) / (float(gameViewWidth()) * 0.5f);
    return Vec3f{screen.x * scale + camera.eye.x - depth, screen.y * scale + camera.eye.y - depth * camera.aspect, z};
}

struct CaptionPlace {
    std::uint32_t flags;
    float x;
    float y;
};

CaptionPlace captionPlace(std::int32_t place, float hw, float hh) {
    const auto gap = float(kCaptionGap);
    // hw and hh are half the panel's size. A panel 40 high has hh 20, so place 0 puts the
    // caption's anchor at y 24 and place 1 at -24.
    switch (place) {
    case 0: return {34, 0.0f, hh + gap};
    case 1: return {10, 0.0f, -hh - gap};
    case 2: return {20, -hw - gap, 0.0f};
    case 3: return {17, hw + gap, 0.0f};
    case 4: return {18, 0.0f, 0.0f};
    case 5: return {33, -hw, hh + gap};
    case 6: return {36, hw, hh + gap};
    case 7: return {9, -hw, -hh - gap};
    case 8: return {12, hw, -hh - gap};
    default: return {0, 0.0f, 0.0f};
    }
}

template <class Visit>
void forEachRenderable(VekBase& layer, Visit visit) {
    for (ChildIterator it(&layer, 0); it.next();)
        if (auto* r = dynamic_cast<Renderable*>(it.current))
            visit(*r);
}

} // namespace

void playMenuQuerySound() { playSoundNamed(U"ui_beeps_1"); }

void playMenuConfirmSound() { playSoundNamed(U"ui_beeps_4"); }

MenuItem::MenuItem(float x, float y, float z) : calloutRef(this), dialogRef(this) {
    copyColours();
    pClickSound = requiredSound(U"ui_beeps_2");
    pFont = requiredFont(U"fontMedium");
    promptText = textOf(TextKey::CONFIRM);
    position = Vec3f{x, y, z};
    pickable = 1;
    MenuItem::updateTransform();
}

MenuItem::~MenuItem() {
    closeCallout();
    if (auto* dialog = dynamic_cast<ConfirmDialog*>(dialogRef.get())) {
        // The dialog can outlive this item and would otherwise write its answer into the freed
        // dialogResult; finishing it also makes it flag itself for deletion.
        dialog->pResult = nullptr;
        dialog->bFinished = 1;
    }
}

void MenuItem::copyColours() {
    disabledPanel = GUIcolors.disabledPanel;
    disabledContent = GUIcolors.disabledContent;
    panel = GUIcolors.panel;
    content = GUIcolors.content;
    flashPanel = GUIcolors.flashPanel;
    flashContent = GUIcolors.flashContent;
}

void MenuItem::setPanel(std::int32_t w, std::int32_t h, std::int32_t type, std::int32_t border) {
    width = w;
    height = h;
    panelType = type;
    borderStyle = 1;
    borderSize = border;
    rebuildSkin();
    // Integer halves: a 101 by 40 panel gives hw 50 and hh 20, hence an inner area from -48 to 48
    // and from 18 down to -18.
    const auto hw = float(w / 2), hh = float(h / 2);
    innerRect.set(-hw + kInnerMargin, hh - kInnerMargin, hw - kInnerMargin, -hh + kInnerMargin);
}

void MenuItem::addCaption(const VString& text, std::int32_t place, float maxWidth) {
    if (pCaption != nullptr)
        assertFailed(U"Assertion failed.", U"???", U"???", U"MenuItem", 343, kAssertionTemplate);
    const CaptionPlace at = captionPlace(place, float(width / 2), float(height / 2));
    auto* label = new TextLabel(at.x, at.y, 0.0f, pFont, kWhite, at.flags, text);
    if (maxWidth > 0.0f) {
        label->bKeepAspect = 0;
        label->bDirty = 1;
        label->maxWidth = std::int32_t(maxWidth);
    }
    pCaption = label;
    labelLayer.addChild(label);
    rebuildSkin(); // which places the caption with the item
}

void MenuItem::updateTransform() {
    Renderable::updateTransform();
    // Pieces in the layers take the item's matrix directly, so worldMatrix must be brought up to
    // date first.
    for (VekBase* layer : {&contentLayer, &dimLayer, &labelLayer}) {
        forEachRenderable(*layer, [this](Renderable& r) {
            r.parentMatrix = worldMatrix;
            r.updateTransform();
        });
    }
}

bool MenuItem::isHovered() const {
    return vek->pointerFocus != nullptr && vek->pointerFocus->hovered.get() == this;
}

void MenuItem::update(double time, double dt) {
    SelectableRenderable::update(time, dt);
    // From 1, a step of 0.05 s leaves 0.8; the clamp stops the fade at 0.
    flash = std::clamp(float(double(flash) - kFlashFade * dt), 0.0f, 1.0f);
    // Moving off the item cancels a half-done confirmation.
    if (hidden != 0 || !isHovered()) {
        selectCount = 0;
        closeCallout();
    }
    if (bPassive == 0 && hidden == 0) {
        followPointer();
        // The open dialog writes here through pResult. Clearing the answer first makes one answer
        // activate the item once; any other answer does nothing.
        if (dialogResult == kFirstButton) {
            dialogResult = kNoAnswer;
            activation();
        }
    }
    applyColours();
}

void MenuItem::followPointer() {
    VekInput* in = vek->input;
    if (in == nullptr)
        return;
    PointerTracker* tracker = nullptr;
    for (ChildIterator it(&in->pointerTrackers, 0); it.next() && tracker == nullptr;)
        tracker = dynamic_cast<PointerTracker*>(it.current);
    // A tracker that is free or already claimed by this item passes; the claim made at the press
    // is what ties the later release to it.
    if (tracker == nullptr || (tracker->claimedBy != nullptr && tracker->claimedBy != this))
        return; // another item's press
    if (tracker->justPressed != 0 && isHovered()) {
        tracker->claimedBy = this;
        flash = 1.0f;
    } else if (tracker->justReleased != 0 && tracker->claimedBy == this && isHovered()) {
        // Reached when press and release both fell on this item; dragging off it before letting go
        // selects nothing.
        selected();
    }
}

void MenuItem::selected() {
    if (bDisabled != 0)
        return;
    if (bNeedsConfirm != 0 && bConfirmWithDialog != 0)
        openDialog();
    else
        countSelection();
}

void MenuItem::countSelection() {
    ContextManager::Profile& profile = ContextManager::profileFor(this);
    const bool twoStep = bNeedsConfirm != 0 && profile.bConfirmChoices != 0;
    // Two-step items go from 0 to 1, which shows the prompt, then from 1 to 2, which activates.
    // Others jump from 0 to 2 and activate at once.
    selectCount += twoStep ? 1 : 2;
    if (selectCount != 1) {
        closeCallout();
        activation();
        return;
    }
    VString prompt = promptText;
    // A reference into the profile, so the count outlasts this call and the extra line stops after
    // kSelectAgainHints prompts.
    std::int32_t& hints = profile.selectAgainHintCount();
    if (hints < kSelectAgainHints) {
        prompt += U"\n\x1E{small}" + textOf(TextKey::SELECTAGAINTOCONFIRM) + U"\x1E{/small}";
        ++hints;
    }
    showCallout(hintSide, hintHost(), prompt, kCalloutPanel, kCalloutText, kCalloutEmphasis);
    playMenuQuerySound();
}

void MenuItem::activation() {
    bActivated = 1;
    // Reset before activate(), so the next selection starts a new confirmation.
    selectCount = 0;
    activate();
}

void MenuItem::openDialog() {
    auto* dialog = new ItemConfirmDialog();
    dialog->message = promptText;
    dialog->firstCaption = dialogFirstCaption;
    dialog->secondCaption = dialogSecondCaption;
    dialog->pCheckIcon = pDialogCheckIcon;
    dialog->pCrossIcon = pDialogCrossIcon;
    dialog->pResult = &dialogResult;
    dialog->build();
    hintHost()->addChild(dialog);
    dialogRef.assign(dialog);
    playMenuQuerySound();
}

Context* MenuItem::hintHost() {
    if (pHintHost != nullptr)
        return pHintHost;
    Context* own = contextAbove(this);
    VEK_ASSERT(own != nullptr);
    return own;
}

void MenuItem::closeCallout() {
    if (VekBase* callout = calloutRef.get())
        callout->pendingDelete = 1;
}

void MenuItem::showCallout(std::int32_t side, Context* host, const VString& text, VColor panelColour,
                           VColor textColour, VColor emphasisColour) {
    // calloutRef is about to be replaced, so an older callout has to be flagged while it can still
    // be reached.
    closeCallout();
    // The item's place on screen, carried into the host's world at the item's
    // depth.
    const Vec3f place{worldMatrix.at(3, 0), worldMatrix.at(3, 1), worldMatrix.at(3, 2)};
    Vec3f p = place;
    const Context* own = contextAbove(this);
    // Conversion is needed when item and callout live in contexts with cameras of their own; with
    // a camera missing, the item's own world position is used as it is.
    if (own != nullptr && own != host && own->pCamera != nullptr && host->pCamera != nullptr)
        p = screenToWorld(*host->pCamera, own->pCamera->worldToScreen(place), place.z);
    const float w = pSkin != nullptr ? pSkin->width : 0.0f;
    const float h = pSkin != nullptr ? pSkin->height : 0.0f;
    Vec3f anchor = p;
    float minimumWidth = w, minimumHeight = 0.0f;
    switch (side) {
    // Half sizes are cut to whole units toward zero: a height of 41 moves the anchor by 20 up or
    // down.
    case kHintAbove: anchor.y += float(std::int32_t(h * 0.5f)); break;
    case kHintBelow: anchor.y += float(std::int32_t(h * -0.5f)); break;
    case kHintLeft: anchor.x += float(std::int32_t(w * -0.5f)); break;
    case kHintRight: anchor.x += float(std::int32_t(w * 0.5f)); break;
    default: break;
    }
    if (side == kHintLeft || side == kHintRight) {
        minimumWidth = 0.0f;
        minimumHeight = h;
    }
    // The table gives the callout's edge that faces the item, opposite to the side the callout
    // stands on. A side outside 0 to 3 passes through unchanged and takes the default in
    // anchorOffset().
    static constexpr std::int32_t kArrowSide[4] = {MenuCallout::kBottom, MenuCallout::kTop, MenuCallout::kRight,
                                                   MenuCallout::kLeft};
    const std::int32_t arrow = side >= 0 && side < 4 ? kArrowSide[side] : side;
    const ViewRect bounds = host->pCamera != nullptr ? shownByCamera(*host->pCamera) : ViewRect{};
    auto* callout = new MenuCallout(anchor, 1, arrow, this, panelColour, textColour, emphasisColour, text,
                                    minimumWidth, minimumHeight, bounds);
    host->addChild(callout);
    calloutRef.assign(callout);
}

void MenuItem::applyColours() {
    if (bDisabled != 0) {
        color = disabledPanel;
        if (pCaption != nullptr)
            pCaption->color = disabledPanel;
        contentColor = disabledContent;
    } else {
        color = VColor::lerp(panel, flashPanel, flash);
        contentColor = VColor::lerp(content, flashContent, flash);
        if (pCaption != nullptr)
            pCaption->color = GUIcolors.caption;
    }
    forEachRenderable(contentLayer, [this](Renderable& r) { r.color = contentColor; });
    VColor dim = contentColor;
    // Half the content's alpha, fraction dropped: 255 becomes 127.
    dim.a = std::uint8_t(float(dim.a) * 0.5f);
    forEachRenderable(dimLayer, [dim](Renderable& r) { r.color = dim; });
}

void MenuItem::draw() {
    if (hidden != 0)
        return;
    // A passive item shows no panel of its own, but the view test still runs because the layers
    // below depend on inView.
    if (bPassive != 0)
        cullTest();
    else
        Renderable::draw();
    if (inView == 0)
        return;
    contentLayer.draw();
    dimLayer.draw();
    labelLayer.draw();
}

bool MenuItem::onEvent(EngineEvent* event) {
    if (event->kind == GUIcolorScheme::kColorsChangedEvent) {
        // The copies alone change here; applyColours() puts them on screen at the next update.
        copyColours();
        return true;
    }
    return VekBase::onEvent(event);
}

// The base action is the click sound alone; with a null pClickSound it is silent.
void MenuItem::activate() {
    if (pClickSound != nullptr)
        pClickSound->play();
}
