#include "engine/core/ArabicShaping.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/core/ArabicShapingTables.h"

TEST(ArabicShaping, TablesHaveTheUnicode13Sizes) {
    std::set<char32_t> letters;
    for (const ArabicFormRow& row : kArabicFormTable)
        letters.insert(row.letter);
    EXPECT_EQ(letters.size(), 76u);
    for (std::size_t i = 1; i < kArabicJoiningTableSize; ++i)
        ASSERT_LT(kArabicJoiningTable[i - 1].codePoint, kArabicJoiningTable[i].codePoint);
    for (std::size_t i = 1; i < kArabicFormTableSize; ++i)
        ASSERT_LT(kArabicFormTable[i - 1].presentationForm, kArabicFormTable[i].presentationForm);
    EXPECT_EQ(kArabicJoiningTable[0].codePoint, U'\u0600');
    EXPECT_EQ(kArabicJoiningTable[kArabicJoiningTableSize - 1].codePoint, U'\uA873');
    EXPECT_EQ(kArabicFormTable[0].presentationForm, U'\uFB50');
    EXPECT_EQ(kArabicFormTable[kArabicFormTableSize - 1].presentationForm, U'\uFEF4');
}

TEST(ArabicShaping, JoiningTypes) {
    EXPECT_EQ(arabicJoiningType(U'\u0628'), kJoiningD); // beh
    EXPECT_EQ(arabicJoiningType(U'\u0627'), kJoiningR); // alef
    EXPECT_EQ(arabicJoiningType(U'\u0640'), kJoiningC); // tatweel
    EXPECT_EQ(arabicJoiningType(U'\u200D'), kJoiningC); // zero width joiner
    EXPECT_EQ(arabicJoiningType(U'\u064E'), kJoiningU); // fatha is not listed
    EXPECT_EQ(arabicJoiningType(U'A'), kJoiningU);
    EXPECT_EQ(arabicJoiningType(0), kJoiningU);
    EXPECT_EQ(arabicJoiningType(U'\u0870'), kJoiningU); // assigned after 13.0
}

TEST(ArabicShaping, ShapesByNeighbours) {
    const struct {
        VString input, expected;
    } cases[] = {
        {U"\u0628", U"\uFE8F"},
        {U"\u0628\u0628", U"\uFE91\uFE90"},
        {U"\u0628\u0628\u0628", U"\uFE91\uFE92\uFE90"},
        {U"\u0627\u0628", U"\uFE8D\uFE8F"},         // alef cannot join a following letter
        {U"\u0628\u0627", U"\uFE91\uFE8E"},         // but joins a preceding one
        {U"\u0628\u064E\u0628", U"\uFE8F\u064E\uFE8F"}, // the vowel sign breaks the joining
        {U"\u0628 \u0628", U"\uFE8F \uFE8F"},
        {U"\u0628\u0640", U"\uFE8F\u0640"}, // tatweel (C) does not connect here
        {U"Hello, 42", U"Hello, 42"},
        {U"", U""},
    };
    for (const auto& c : cases) {
        const VString input = c.input;
        EXPECT_EQ(shapeArabic(input), c.expected);
        EXPECT_EQ(input, c.input);
    }
}

TEST(ArabicShaping, LetterWithoutTheNeededFormKeepsItsCodePoint) {
    // Noon ghunna is dual-joining but has only isolated and final forms: between
    // two behs it stays as it is while its neighbours still join it.
    EXPECT_EQ(shapeArabic(U"\u0628\u06BA\u0628"), VString(U"\uFE91\u06BA\uFE90"));
    // Hamza (U) breaks the joining on both sides.
    EXPECT_EQ(shapeArabic(U"\u0628\u0621\u0628"), VString(U"\uFE8F\uFE80\uFE8F"));
    // Lam (dual-joining) has all four forms; a word lam-beh-alef: initial, medial, final.
    EXPECT_EQ(shapeArabic(U"\u0644\u0628\u0627"), VString(U"\uFEDF\uFE92\uFE8E"));
}
