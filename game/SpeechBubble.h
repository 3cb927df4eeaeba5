#pragma once
// Comic speech balloon for the intro story: word-wrapped text in a nine-slice
// panel cut from "ui-panel-speech", sized to the text (wider than tall). Its
// position is the tip of the tail; mirroring flips the tail to the other
// side. It marks itself for deletion once its show time is over. The text is a
// member rather than a child, so mirroring does not flip it: the balloon
// centres it on the panel and draws it itself.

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
    // Padding around the text, and also the tail tip's inset from the left
    // edge.
    float margin = 10.0f;
    // The tail side's border, in the image and on screen.
    float borderLeft = 28.0f;
    // The other three borders.
    float border = 19.0f;

private:
    // Smallest wrap width that keeps the text's height within half its width;
    // widths go up by 48 and stop at half the screen.
    float searchWrapWidth(const VString& newText);
    // Panel of the laid-out text's size, tail tip at the local origin.
    void shapePanel(float wrapWidth);
};
