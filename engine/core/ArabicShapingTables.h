#pragma once
// The two fixed tables behind shapeArabic, generated from the Unicode Character
// Database (version 13.0) by engine/core/gen/gen_arabic.py into
// ArabicShapingTables.cpp.

#include <cstddef>
#include <cstdint>

// Joining types as the Unicode Character Database names them.
enum ArabicJoiningType : std::uint8_t {
    kJoiningL = 0, // left-joining
    kJoiningR = 1, // right-joining
    kJoiningD = 2, // dual-joining
    kJoiningT = 3, // transparent
    kJoiningU = 4, // non-joining
    kJoiningC = 5, // join-causing
};

// Positional forms of a presentation-form row.
enum ArabicForm : std::uint8_t {
    kFormInitial = 0,
    kFormMedial = 1,
    kFormFinal = 2,
    kFormIsolated = 3,
};

struct ArabicJoiningEntry {
    char32_t codePoint;
    std::uint8_t joiningType;
};

struct ArabicFormRow {
    char32_t letter;
    char32_t presentationForm;
    std::uint8_t form;
};

// Every ArabicShaping.txt entry below U+10000, in ascending code point order.
inline constexpr std::size_t kArabicJoiningTableSize = 547;
extern const ArabicJoiningEntry kArabicJoiningTable[kArabicJoiningTableSize];

// Every single-letter positional form of U+FB50..U+FBFF and U+FE80..U+FEF4,
// ordered by the presentation form's code point.
inline constexpr std::size_t kArabicFormTableSize = 242;
extern const ArabicFormRow kArabicFormTable[kArabicFormTableSize];
