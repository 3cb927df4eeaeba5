#include "game/SpeechBubble.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/VekGraphics.h"
#include "engine/render/GridSkin.h"
#include "engine/render/Quad.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/gui/GUIcolorScheme.h"
#include "engine/render/gui/GuiResources.h"

namespace {

// The balloon with its tail at the lower left; the other frames put the tail
// elsewhere.
constexpr std::int32_t kPanelFrame = 3;
constexpr std::int32_t kGridLines = 4;
constexpr std::uint32_t kBubbleCentred = FontQuad2::kCentre | FontQuad2::kMiddle;
constexpr double kSecondsPerCharacter = 0.1;
// Room for one line of text (with the margins: a 68-unit-high balloon).
constexpr float kMinimumTextHeight = 48.0f;


// v + 4 rounded down to an even number.
float evenPart(float v) { return 2.0f * std::trunc((v + 4.0f) / 2.0f); }

} // namespace

SpeechBubble::SpeechBubble(std::uint8_t mirrored)
    : text(requiredFont(U"fontSmall"), GUIcolors.content, kBubbleCentred) {
    const Quad& panel = *requiredAtlasFrame(U"ui-panel-speech", kPanelFrame);
    auto* grid = new GridSkin;
    grid->setGrid(kGridLines, kGridLines);
    // The image's corners and borders map one to one onto the panel's.
    grid->columnFractions[1] = borderLeft / panel.width;
    grid->columnFractions[2] = 1.0f - border / panel.width;
    grid->rowFractions[1] = border / panel.height;
    grid->rowFractions[2] = 1.0f - border / panel.height;
    grid->setImage(panel, false, false, false);
    ownsSkin = 1;
    setSkin(grid);
    if (mirrored != 0) {
        scale = Vec3f{-1.0f, 1.0f, 1.0f};
        updateTransform();
    }
    color = GUIcolors.panel;
    text.emphasisColor = GUIcolors.pale;
    setText(VString(), 0.0);
}

SpeechBubble::~SpeechBubble() = default;

void SpeechBubble::setText(const VString& newText, double seconds) {
    if (newText.empty()) {
        timeLeft = 0.0;
        return;
    }
    timeLeft = seconds > 0.0 ? seconds
                             : std::clamp(kSecondsPerCharacter * double(newText.size()), kShortestShow, kLongestShow);
    const float wrapWidth = searchWrapWidth(newText);
    text.bDirty = 1;
    text.build();
    shapePanel(wrapWidth);
    updateTransform();
}

float SpeechBubble::searchWrapWidth(const VString& newText) {
    const std::int32_t screen = gameViewWidth();
    // The last step stops at half the screen even when that is no multiple
    // of the step.
    const auto widest = float(screen / 2);
    for (float w = kWidthStep;; w += kWidthStep) {
        w = std::min(w, widest);
        text.wrapWidth = w;
        text.maxHeight = -1.0f;
        text.layoutOptions = 0;
        text.bDirty = 1;
        text.setText(newText);
        if (widest <= w) {
            return w;
        }
        text.build();
        if (float(screen) <= text.contentWidth || text.contentHeight <= w / 2.0f) {
            return w;
        }
    }
}

void SpeechBubble::shapePanel(float wrapWidth) {
    const float width = evenPart(wrapWidth) + 2.0f * margin;
    const float height = std::max(evenPart(text.contentHeight), kMinimumTextHeight) + 2.0f * margin;
    auto& grid = static_cast<GridSkin&>(*pSkin);
    grid.setSize(width, height);
    // The borders keep the image's sizes however large the panel grows.
    for (std::int32_t j = 0; j < kGridLines; ++j) {
        grid.vertexAt(j, 1).x = grid.vertexAt(j, 0).x + borderLeft;
        grid.vertexAt(j, 2).x = grid.vertexAt(j, 3).x - border;
    }
    for (std::int32_t i = 0; i < kGridLines; ++i) {
        grid.vertexAt(1, i).y = grid.vertexAt(0, i).y - border;
        grid.vertexAt(2, i).y = grid.vertexAt(3, i).y + border;
    }
    grid.translate(-width / 2.0f, 0.0f, 0.0f);
    // Tail tip sits on the bottom edge, inset by margin from the left.
    grid.origin = Vec3f{margin - width / 2.0f, -height / 2.0f, 0.0f};
    grid.vertexBuffer.dirty = true;
}

void SpeechBubble::update(double time, double dt) {
    Renderable::update(time, dt);
    timeLeft -= dt;
    if (timeLeft <= 0.0 && deleteWhenExpired != 0) {
        pendingDelete = 1;
    }
}

void SpeechBubble::draw() {
    if (timeLeft <= 0.0) {
        return;
    }
    Renderable::draw();
    if (hidden == 0) {
        text.draw();
    }
}

void SpeechBubble::updateTransform() {
    Renderable::updateTransform();
    text.position = boundsCentre;
    text.updateTransform();
}
