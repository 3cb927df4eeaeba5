#pragma once
// Scrolling text for the intro's story blocks and the credits: each line
// drifts up at a steady pace, fading in near the bottom and out near the top,
// and deletes itself once it is off screen. It is a child context of the
// screen that shows it (never pushed on the context manager) and never closes
// itself; its owner watches the line container and decides. Local
// coordinates: y = 0 at the top edge, y = -h at the bottom, x = 0 in the
// middle. Main thread only.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/render/Context.h"

class TextScrollerContext : public Context {
public:
    // While fast-forward is on and any input is held, lines move this much
    // faster.
    static constexpr float kFastForwardFactor = 10.0f;
    // Lines fade out over this many units below the top edge and are deleted
    // once this far above it.
    static constexpr float kFadeOutBand = 128.0f;
    static constexpr float kDeleteAbove = 64.0f;
    // Lines are invisible up to kFadeInStart above the bottom edge and fully
    // shown from kFadeInEnd.
    static constexpr float kFadeInStart = 32.0f;
    static constexpr float kFadeInEnd = 160.0f;
    // Line pitch in line heights of the line's font.
    static constexpr double kLinePitch = 1.15;

    // Lines are added right after construction; the owner appends the
    // scroller as its child.
    TextScrollerContext(const Vec3f& velocity, std::uint8_t fastForward);
    ~TextScrollerContext() override;

    // One large title line with a receding glow of four blurred copies.
    void addTitleLine(const VString& text);
    // One medium line: blank (both empty), centred (right empty) or two
    // columns around the centre; with a grey shadow copy at high detail.
    void addLine(const VString& left, const VString& right);
    // One label of a medium line at nextLineY (addLine's work).
    void addLabel(const VString& left, const VString& right, VColor colour, float depth);

    // Children first, then every line moves and takes its alpha.
    void onUpdate(double time, double dt) override;

    // The label alpha for a line at y, between top and bottom edges.
    static std::int32_t alphaAt(float y, float top, float bottom);

    VekBase* lineContainer = nullptr; // first child
    Vec3f velocity;
    float nextLineY = 0.0f;
    std::uint8_t fastForward = 0;

private:
    bool anyInputHeld() const;
};

// The credits: title, copyright line, design and music lines.
void fillCreditsText(TextScrollerContext* scroller);
