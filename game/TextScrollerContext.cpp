/*
 * Lays out lines downwards from under the screen's middle and then moves the finished labels
 * through the view. Adding a line places its labels at nextLineY and lowers that value for the
 * next line, so the order of the calls is the reading order. From then on each frame shifts the
 * labels in the container and derives their alpha purely from height. Copies of one line share the
 * same y, so they move and fade together.
 */
#include "game/TextScrollerContext.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekGraphics.h"
#include "engine/platform/VekInput.h"
#include "engine/render/Camera.h"
#include "engine/render/font/FontQuad2.h"
#include "engine/render/font/TextLabel.h"
#include "engine/text/TextKeys.h"
#include "engine/text/TextTable.h"
#include "game/GameBase.h"

namespace {

// Centred on the position both ways; centred horizontally only; left edge
// and vertical centre.
constexpr std::uint32_t kScrollerCentred = FontQuad2::kCentre | FontQuad2::kMiddle;
constexpr std::uint32_t kCentredHorizontally = FontQuad2::kCentre;
constexpr std::uint32_t kLeftMiddle = FontQuad2::kLeft | FontQuad2::kMiddle;

const VColor kShadowGrey{128, 128, 128, 255};
constexpr float kShadowDepth = 5.0f;
constexpr std::int32_t kHighDetail = 1;

// The title's glow, farthest first: the copies farther from the camera look
// slightly smaller, so the white title seems to recede into its glow.
struct GlowLayer {
    float depth;
    VColor colour;
    bool blurred;
};
constexpr GlowLayer kTitleLayers[] = {
    {8.0f, VColor{0, 0, 64, 255}, true},       {6.0f, VColor{64, 64, 64, 255}, true},
    {4.0f, VColor{128, 128, 128, 255}, true},  {2.0f, VColor{160, 160, 160, 255}, true},
    {0.0f, VColor{255, 255, 255, 255}, false},
};


} // namespace

TextScrollerContext::TextScrollerContext(const Vec3f& lineVelocity, std::uint8_t fastForwardFlag)
    : velocity(lineVelocity), fastForward(fastForwardFlag) {
    bDeleteWhenClosed = 1;
    const std::int32_t h = gameViewHeight();
    // Start the first line half a large-font line under the screen's middle.
    nextLineY = float(-(h / 2) - (game->fontLarge->height / 2));
    // Top edge at y = 0, bottom edge at y = -h.
    pCamera->eye.y = pCamera->target.y = float(-(h / 2));
    // The camera is updated at once so that the moved eye and target take effect before the first
    // regular frame.
    pCamera->update(0.0, 0.0);
    lineContainer = new VekBase;
    addChild(lineContainer);
}

TextScrollerContext::~TextScrollerContext() = default;

void TextScrollerContext::addTitleLine(const VString& text) {
    for (const GlowLayer& layer : kTitleLayers) {
        FontQuad2* font = layer.blurred ? game->fontLargeBlurred : game->fontLarge;
        lineContainer->addChild(
            new TextLabel(0.0f, nextLineY, layer.depth, font, layer.colour, kScrollerCentred, text));
    }
    // The pitch is taken once, after the whole stack of glow copies: a font height of 40 lowers
    // the next line by 46.
    nextLineY -= float(kLinePitch * double(game->fontLarge->height));
}

void TextScrollerContext::addLine(const VString& left, const VString& right) {
    // The shadow uses the same nextLineY as the white text and is added before it; only the second
    // label is followed by a step down.
    if (game->profile.detailLevel >= kHighDetail)
        addLabel(left, right, kShadowGrey, kShadowDepth);
    addLabel(left, right, kWhite, 0.0f);
    nextLineY = float(double(nextLineY) - kLinePitch * double(game->fontMedium->height));
}

void TextScrollerContext::addLabel(const VString& left, const VString& right, VColor colour, float depth) {
    FontQuad2* font = game->fontMedium;
    TextLabel* label = nullptr;
    // A blank line still gets a label, so it scrolls and counts as a child of the container until
    // it is deleted like the others.
    if (left.empty() && right.empty()) {
        label = new TextLabel(0.0f, nextLineY, depth, font, colour, kScrollerCentred, VString());
    } else if (right.empty()) {
        label = new TextLabel(0.0f, nextLineY, depth, font, colour, kCentredHorizontally, left);
    } else {
        // Two columns whose gap of six spaces is centred on the screen.
        const bool swap = vek->textTable != nullptr && vek->textTable->isRightToLeft() != 0;
        // In a right-to-left language the two texts trade places, so the left text ends up in the
        // right column.
        const VString& first = swap ? right : left;
        const VString& second = swap ? left : right;
        // Half the gap is measured together with the first column. If that comes to 120, the label
        // starts at x = -120 and the middle of the gap falls on x = 0.
        const std::int32_t w = font->measure(first + U"   ").width;
        label = new TextLabel(float(-w), nextLineY, depth, font, colour, kLeftMiddle, first + U"      " + second);
    }
    lineContainer->addChild(label);
}

bool TextScrollerContext::anyInputHeld() const {
    const VekInput* in = vek->input;
    return in != nullptr && (in->pointerTrackers.firstChild != nullptr || in->codeEvents.firstChild != nullptr ||
                             in->buttonEvents.firstChild != nullptr);
}

std::int32_t TextScrollerContext::alphaAt(float y, float top, float bottom) {
    float share = 1.0f;
    // The upper band is tested first and wins if the bands overlap. With the top at 0, y = -32
    // gives a share of 0.25 and alpha 63; with the bottom at -720, y = -624 gives 0.5 and alpha
    // 127. The clamps hold lines outside the view at 0.
    if (y > top - kFadeOutBand)
        share = std::clamp((top - y) / kFadeOutBand, 0.0f, 1.0f);
    else if (y < bottom + kFadeInEnd)
        share = std::clamp((y - (bottom + kFadeInStart)) / (kFadeInEnd - kFadeInStart), 0.0f, 1.0f);
    return std::int32_t(255.0f * share);
}

void TextScrollerContext::onUpdate(double time, double dt) {
    Context::onUpdate(time, dt);
    const float boost = fastForward != 0 && anyInputHeld() ? kFastForwardFactor : 1.0f;
    const auto frame = float(dt);
    const Vec3f step{velocity.x * boost * frame, velocity.y * boost * frame, velocity.z * boost * frame};
    // eye.z is negative here, so subtracting it gives the upper edge and adding it the lower one.
    const float top = pCamera->eye.y - pCamera->eye.z * pCamera->aspect;
    const float bottom = pCamera->eye.y + pCamera->eye.z * pCamera->aspect;
    for (ChildIterator it(lineContainer, 0); it.next();) {
        auto* label = dynamic_cast<Renderable*>(it.current);
        if (label == nullptr)
            continue;
        label->position = label->position + step;
        label->updateTransform();
        const float y = label->position.y;
        const std::int32_t alpha = alphaAt(y, top, bottom);
        // This replaces the label's own alpha, so a translucent colour would not survive the first
        // frame.
        label->color.a = std::uint8_t(alpha);
        label->hidden = alpha == 0 ? 1 : 0;
        // Deletion is only marked while the children are being walked. The line has been invisible
        // since it reached the top edge, so nothing visibly vanishes.
        if (y - kDeleteAbove > top)
            label->pendingDelete = 1;
    }
}

void fillCreditsText(TextScrollerContext* scroller) {
    const VString copyright =
        format(textOf(TextKey::COPYRIGHTDATE).c_str(), textOf(TextKey::QUORLIN), textOf(TextKey::HALVORN));
    scroller->addTitleLine(textOf(TextKey::VORNAK));
    scroller->addLine(VString(), VString());
    scroller->addLine(copyright, VString());
    scroller->addLine(VString(), VString());
    // A single space as the right text keeps these left texts in the left
    // column, lined up with the two lines below.
    scroller->addLine(textOf(TextKey::CREDITS1A1), U" ");
    scroller->addLine(textOf(TextKey::CREDITS1A2), U" ");
    scroller->addLine(textOf(TextKey::CREDITS1A3), textOf(TextKey::CREDITS1B));
    scroller->addLine(textOf(TextKey::CREDITS2A), textOf(TextKey::CREDITS2B1));
}
