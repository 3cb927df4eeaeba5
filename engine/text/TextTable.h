#pragma once
// All user-visible texts, each under a fixed key number. Of the three sets,
// set 0 is the built-in English and sets 1 and 2 are empty. There is a single
// table, owned by the engine object and reached as `vek->textTable`. Selecting
// a set also settles its reading order and pushes the names of the 448 input
// codes to the input service. Translator aids sit beside each English text:
// comment, flags, context keys, its special tokens and a masked copy.
//
// Main thread only: `text` stamps the frame of its last use.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/VString.h"
#include "engine/text/TextKeys.h"

class TextTable {
public:
    static constexpr std::int32_t kKeyCount = kTextKeyCount;
    static constexpr std::int32_t kSetCount = 3;
    static constexpr std::int32_t kInputCodeCount = 448;

    // Builds the complete table; selects nothing (the engine calls
    // selectTextSet(0) right after).
    TextTable();
    TextTable(const TextTable&) = delete;
    TextTable& operator=(const TextTable&) = delete;
    // Defaulted, so members go in reverse declaration order: key map, masked
    // texts, tokens, contexts. The texts are static and stay.
    ~TextTable();

    // Selects a set (anything outside 0..2 selects 0), takes its reading order
    // and rewrites the input-code names from it.
    void selectTextSet(std::int32_t set);

    // The text of `key` in the current set, valid for the whole run; stamps
    // the engine frame into lastUseFrame. A key outside 0..339 gives the empty
    // text and stamps nothing.
    const VString& text(std::int32_t key);
    // The text of `key` in `set` without stamping; the empty text for a key or
    // set out of range.
    const VString& textInSet(std::int32_t key, std::int32_t set) const;

    std::int32_t isRightToLeft() const { return rightToLeft; }
    // True when the selected set reads right-to-left, unless the text holds
    // the chequered flag U+1F3C1, which keeps it left-to-right.
    bool isRightToLeftText(const VString& text) const;

    // Writes the 448 input-code names of the engine's input service from the
    // current set; does nothing while there is no input service.
    void buildInputNames();
    // The same into a given array (index = input code).
    void buildInputNames(VString (&names)[kInputCodeCount]) const;

    // The special tokens of a text, in text order: each special character as a
    // one-code-point text, each markup tag from its U+001E through the next '}'.
    static std::vector<VString> collectTokens(const VString& text);
    // `text` with every LF written as '|' and the first occurrence of each of
    // the key's special tokens, in list order, written as '$'.
    VString maskText(std::int32_t key, const VString& text) const;

    // Per-key data; k is a key number. Names and comments are static texts.
    std::array<const char32_t*, kKeyCount> keyNames;
    std::array<const char32_t*, kKeyCount> translatorComments;  // null: none
    std::array<std::int32_t, kKeyCount> keyFlags;
    std::array<std::vector<std::int32_t>, kKeyCount> contextKeys;
    std::array<std::vector<VString>, kKeyCount> specialTokens;
    std::array<VString, kKeyCount> maskedTexts;
    std::array<std::uint32_t, kKeyCount> lastUseFrame;
    // texts[s][k]: the text of key k in set s; static, never freed.
    std::array<std::array<const VString*, kKeyCount>, kSetCount> texts;
    std::unordered_map<VString, std::int32_t> keyIndexByName;
    std::int32_t currentSet = 0;
    std::int32_t rightToLeft = 0;

private:
    void registerKey(std::int32_t key, const char32_t* name);
    void registerAllKeys();
    void setKeyFlags();
    void setTranslatorComments();
    void setDefaultTexts();
    void clearExtraSets();
    void collectSpecialTokens();
    void buildMaskedTexts();
};

// The engine's text of `key` in the current set, as TextTable::text; the empty
// text while there is no engine or no table (widgets built before start-up
// has made one, or without an engine at all).
const VString& textOf(std::int32_t key);
