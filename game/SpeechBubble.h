#pragma once
// The comic speech balloon of the intro story: a nine-slice panel cut from
// "ui-panel-speech" around a word-wrapped text. It sizes itself to its text
// (kept wider than tall), sits with the tip of its tail on its position, can
// be mirrored so that the tail points the other way, and flags itself for
// deletion when its show time has run out. The text is a member, not a child:
// the balloon places it at the panel's centre and draws it unmirrored.

#include <cstdint>

#include "engine/core/VString.h"
#include "engine/render/Renderable.h"
#include "engine/render/gui/RenderableParagraph2.h"

class SpeechBubble : public Renderable {
public:
    // The wrap width grows in these steps while the text is too tall.
    static constexpr float kWidthStep = 48.0f;
    // Automatic show time: 0.1 s per character within these bounds.
    static constexpr double kShortestShow = 2.5;
    static constexpr double kLongestShow = 6.0;

    // mirrored: the panel extends to the left of the tail tip.
    explicit SpeechBubble(std::uint8_t mirrored);
    ~SpeechBubble() override;

    // Shows a text for a time (0 or less: by its length); an empty text only
    // ends the showing.
    void setText(const VString& newText, double seconds);

    void update(double time, double dt) override;
    // Nothing once expired; the panel, then the text unless hidden.
    void draw() override;
    // Puts the text at the panel's centre in world coordinates.
    void updateTransform() override;

    std::uint8_t deleteWhenExpired = 1;
    RenderableParagraph2 text;
    double timeLeft = 0.0;
    // Around the text on each side; also the tail tip's distance from the
    // panel's left edge.
    float margin = 10.0f;
    // The tail side's border, in the image and on screen.
    float borderLeft = 28.0f;
    // The other three borders.
    float border = 19.0f;

private:
    // The narrowest wrap width (steps of 48, up to half the screen) at which
    // the text is at most half as tall as wide.
    float searchWrapWidth(const VString& newText);
    // Panel of the laid-out text's size, tail tip at the local origin.
    void shapePanel(float wrapWidth);
};
