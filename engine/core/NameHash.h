#pragma once
// The djb2 name hash that identifies class names and archive entries.

#include <cstdint>

inline constexpr std::uint32_t kNameHashSeed = 5381;

// h = h * 33 + c over the code units up to the NUL, modulo 2^32. Seeding each
// call with the previous result hashes pieces as if they were one text.
std::uint32_t hashVString(const char32_t* text, std::uint32_t seed);
