#pragma once
// Contextual shaping of Arabic-script text for a font system that draws one
// glyph per code point: each letter becomes its isolated, initial, medial or
// final presentation form, depending on whether it connects to its neighbours.

#include <cstdint>

#include "engine/core/VString.h"

// Joining type (ArabicJoiningType) of a code point; kJoiningU when unlisted.
std::uint8_t arabicJoiningType(char32_t codePoint);

// A shaped copy of the text; the length never changes and no ligatures form.
VString shapeArabic(const VString& text);
