#pragma once
// One row of one string-cache page: shows a whole short string, or the part
// of a longer one that fits, as a single quad. A chain of entries (pNext)
// holds a string too long for one row; only the head carries the text.

#include <cstdint>

#include "engine/core/IntRect.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class FontQuad2;
class Quad;

class FontCacheEntry : public VekBase {
public:
    FontCacheEntry() = default;
    ~FontCacheEntry() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    // The next value of the class-wide id counter: every new entry and every
    // release draws one, so a label can tell its entry was given away.
    static std::uint32_t nextId();

    // Draws as many leading characters of text as fit into the row and
    // returns how many.
    std::int32_t render(const VString& text, FontQuad2& font);
    // Frees this entry and the rest of its chain.
    void release(std::uint8_t clearToWhite);

    std::uint8_t bHead = 1;
    FontCacheEntry* pNext = nullptr;
    std::int32_t lastUsedFrame = -999;
    VString text;
    Quad* pQuad = nullptr;
    float width = 0.0f;
    std::uint32_t id = 0;
    IntRect rect;
    std::int32_t scale = 1;
};
