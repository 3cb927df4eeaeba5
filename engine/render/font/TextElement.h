#pragma once
// One measured piece of a laid-out paragraph: a word, a space (also made by a
// tab), an inline skin or a group box whose children are its own elements.

#include <cstdint>

#include "engine/core/VColor.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class Skin;

class TextElement : public VekBase {
public:
    static constexpr std::int32_t kWord = 0;
    static constexpr std::int32_t kSpace = 1;
    static constexpr std::int32_t kInlineSkin = 2;
    static constexpr std::int32_t kGroup = 3;

    // The colour slots the renderer resolves: blue 1, 2 or 3, all else 0.
    static constexpr VColor kSlotText{0, 0, 1, 0};
    static constexpr VColor kSlotEmphasis{0, 0, 2, 0};
    static constexpr VColor kSlotGroup{0, 0, 3, 0};

    explicit TextElement(std::int32_t kind) : kind(kind) {}

    std::int32_t kind = kWord;
    VString text;
    // Layout units: pixels times scale.
    float width = 0.0f;
    VColor color = kSlotText;
    float scale = 1.0f;
    std::uint8_t bItalic = 0;
    std::uint8_t bSuper = 0;
    std::uint8_t bSub = 0;
    std::uint8_t bSmall = 0;
    // Not owned: the resource manager keeps the skin.
    Skin* pSkin = nullptr;
};
