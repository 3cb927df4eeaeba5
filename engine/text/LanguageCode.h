#pragma once
// One row of the language-code table that lies beside the text table for
// translators: an ISO 639-1 two-letter code and the language's English name.

#include <cstddef>

struct LanguageCode {
    const char32_t* code;
    const char32_t* name;
};

inline constexpr std::size_t kLanguageCodeCount = 176;

// Alphabetical by code, from "aa" (Afar) to "zu" (Zulu).
extern const LanguageCode languageCodes[kLanguageCodeCount];
