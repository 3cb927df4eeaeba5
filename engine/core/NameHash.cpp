/*
 * Hashes UTF-32 text by multiply-and-add; null text returns the seed unchanged, just as empty text
 * does.
 */
#include "engine/core/NameHash.h"

std::uint32_t hashVString(const char32_t* text, std::uint32_t seed) {
    std::uint32_t hash = seed;
    if (text == nullptr) {
        return hash;
    }
    for (const char32_t* unit = text; *unit != U'\0'; ++unit) {
        hash = hash * 33u + static_cast<std::uint32_t>(*unit);
    }
    return hash;
}
