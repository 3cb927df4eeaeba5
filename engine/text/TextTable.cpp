#include "engine/text/TextTable.h"

#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/platform/VekInput.h"
#include "engine/text/TextTableData.h"

namespace {

// The English texts as engine strings, made once and kept for the whole run so
// that every reference the table hands out stays valid.
const std::array<VString, kTextKeyCount>& englishTextStore() {
    static const std::array<VString, kTextKeyCount> store = [] {
        std::array<VString, kTextKeyCount> texts;
        for (std::int32_t k = 0; k < kTextKeyCount; ++k) {
            texts[k] = englishTexts[k];
        }
        return texts;
    }();
    return store;
}

const VString& emptyText() {
    static const VString empty;
    return empty;
}

// Keyboard text keys are named after scan-code constants, and the scan codes
// have gaps. Rather than one entry per key the map stores runs: within a run,
// key firstKey + k stands for code firstCode + k.
struct KeyRun {
    std::int32_t firstKey;
    std::int32_t lastKey;
    std::int32_t firstCode;
};

constexpr KeyRun kKeyboardRuns[] = {
    {TextKey::DIK_ESCAPE, TextKey::DIK_DECIMAL, 0x01},
    {TextKey::DIK_OEM_102, TextKey::DIK_F12, 0x56},
    {TextKey::DIK_F13, TextKey::DIK_F15, 0x64},
    {TextKey::DIK_KANA, TextKey::DIK_KANA, 0x70},
    {TextKey::DIK_ABNT_C1, TextKey::DIK_ABNT_C1, 0x73},
    {TextKey::DIK_CONVERT, TextKey::DIK_CONVERT, 0x79},
    {TextKey::DIK_NOCONVERT, TextKey::DIK_NOCONVERT, 0x7B},
    {TextKey::DIK_YEN, TextKey::DIK_ABNT_C2, 0x7D},
    {TextKey::DIK_NUMPADEQUALS, TextKey::DIK_NUMPADEQUALS, 0x8D},
    {TextKey::DIK_PREVTRACK, TextKey::DIK_UNLABELED, 0x90},
    {TextKey::DIK_NEXTTRACK, TextKey::DIK_NEXTTRACK, 0x99},
    {TextKey::DIK_NUMPADENTER, TextKey::DIK_RCONTROL, 0x9C},
    {TextKey::DIK_MUTE, TextKey::DIK_PLAYPAUSE, 0xA0},
    {TextKey::DIK_MEDIASTOP, TextKey::DIK_MEDIASTOP, 0xA4},
    {TextKey::DIK_VOLUMEDOWN, TextKey::DIK_VOLUMEDOWN, 0xAE},
    {TextKey::DIK_VOLUMEUP, TextKey::DIK_VOLUMEUP, 0xB0},
    {TextKey::DIK_WEBHOME, TextKey::DIK_NUMPADCOMMA, 0xB2},
    {TextKey::DIK_DIVIDE, TextKey::DIK_DIVIDE, 0xB5},
    {TextKey::DIK_SYSRQ, TextKey::DIK_RMENU, 0xB7},
    {TextKey::DIK_PAUSE, TextKey::DIK_PAUSE, 0xC5},
    {TextKey::DIK_HOME, TextKey::DIK_PRIOR, 0xC7},
    {TextKey::DIK_LEFT, TextKey::DIK_LEFT, 0xCB},
    {TextKey::DIK_RIGHT, TextKey::DIK_RIGHT, 0xCD},
    {TextKey::DIK_END, TextKey::DIK_DELETE, 0xCF},
    {TextKey::DIK_LWIN, TextKey::DIK_SLEEP, 0xDB},
    {TextKey::DIK_WAKE, TextKey::DIK_WAKE, 0xE3},
    {TextKey::DIK_WEBSEARCH, TextKey::DIK_MEDIASELECT, 0xE5},
};

// Joystick j owns the 48 codes from 256 + 48 j: directions at offsets 0 to 3,
// buttons 0 to 31 at offsets 16 to 47.
constexpr std::int32_t kFirstJoystickCode = 256;
constexpr std::int32_t kCodesPerJoystick = 48;
constexpr std::int32_t kJoystickButtonOffset = 16;
constexpr std::int32_t kJoystickDirections = 4;
constexpr std::int32_t kJoystickButtons = 32;
constexpr const char32_t* kJoystickTemplates[] = {U"^", U"^ (2)", U"^ (3)", U"^ (4)"};

// Flag 1: keys a translator leaves as they are (language code, placeholders,
// arrow glyphs, the dash, the title and the legal names); flag 2: the number
// separators, whose exact character matters.
constexpr std::int32_t kUntranslatedKeys[] = {
    TextKey::NULL_, TextKey::LANGUAGEISOCODE, TextKey::HAT, TextKey::DUMMYTEXT, TextKey::PLACEHOLDER0,
    TextKey::PLACEHOLDER1, TextKey::PLACEHOLDER2, TextKey::PLACEHOLDER3, TextKey::DIK_NONE, TextKey::DIK_UP,
    TextKey::DIK_LEFT, TextKey::DIK_RIGHT, TextKey::DIK_DOWN, TextKey::EMDASH, TextKey::VORNAK,
    TextKey::COPYRIGHTDATE, TextKey::QUORLIN, TextKey::HALVORN, TextKey::ORSENTASA, TextKey::LEGALBLURB,
};
constexpr std::int32_t kSeparatorKeys[] = {TextKey::THOUSANDSEPARATOR, TextKey::DECIMALSEPARATOR};

// Keys whose texts only make sense next to the text of another key.
struct ContextPair {
    std::int32_t key;
    std::int32_t contextKey;
};

constexpr ContextPair kContextPairs[] = {
    {TextKey::ENUMCONTROLSMOUSEBUTTON0, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON1, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON2, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON3, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON4, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON5, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::ENUMCONTROLSMOUSEBUTTON6, TextKey::CONTROLSMOUSEBUTTONSHINT},
    {TextKey::DEVICE_CUSTOMIZE_PLAYER1, TextKey::DEVICE_KEYBOARD},
    {TextKey::DEVICE_CUSTOMIZE_PLAYER2, TextKey::DEVICE_KEYBOARD},
};

constexpr char32_t kTagStart = U'\u001E';

// The characters a translation must keep as they are: every control code point
// but LF (which the masked text shows as '|'), the trademark sign and the
// beamed notes. U+001E starts a markup tag.
const std::vector<VString>& specialCharacters() {
    static const std::vector<VString> list = [] {
        std::vector<VString> chars;
        for (char32_t c = 0x01; c <= 0x1F; ++c) {
            if (c != U'\n') {
                chars.emplace_back(1, c);
            }
        }
        chars.emplace_back(1, U'\u2122');
        chars.emplace_back(1, U'\u266B');
        return chars;
    }();
    return list;
}

std::uint32_t currentFrameNumber() {
    return vek != nullptr ? static_cast<std::uint32_t>(vek->frameNumber) : 0;
}

bool keyInRange(std::int32_t key) { return key >= 0 && key < kTextKeyCount; }

}  // namespace

TextTable::TextTable() {
    keyNames.fill(nullptr);
    translatorComments.fill(nullptr);
    keyFlags.fill(0);
    lastUseFrame.fill(0);
    currentSet = 0;
    rightToLeft = 0;
    for (auto& set : texts) {
        set.fill(nullptr);
    }
    registerAllKeys();
    setKeyFlags();
    setTranslatorComments();
    setDefaultTexts();
    clearExtraSets();
    // Both read the set-0 texts; the masking reads the tokens.
    collectSpecialTokens();
    buildMaskedTexts();
}

TextTable::~TextTable() = default;

void TextTable::registerKey(std::int32_t key, const char32_t* name) {
    keyNames[key] = name;
    keyIndexByName.emplace(VString(name), key);
}

void TextTable::registerAllKeys() {
    for (std::int32_t k = 0; k < kKeyCount; ++k) {
        registerKey(k, textKeyNames[k]);
    }
}

void TextTable::setKeyFlags() {
    for (std::int32_t key : kUntranslatedKeys) {
        keyFlags[key] = 1;
    }
    for (std::int32_t key : kSeparatorKeys) {
        keyFlags[key] = 2;
    }
}

void TextTable::setTranslatorComments() {
    for (std::int32_t k = 0; k < kKeyCount; ++k) {
        translatorComments[k] = translatorCommentTexts[k];
    }
    for (const ContextPair& pair : kContextPairs) {
        contextKeys[pair.key].push_back(pair.contextKey);
    }
}

void TextTable::setDefaultTexts() {
    const auto& english = englishTextStore();
    for (std::int32_t k = 0; k < kKeyCount; ++k) {
        texts[0][k] = &english[k];
    }
}

void TextTable::clearExtraSets() {
    for (std::int32_t s = 1; s < kSetCount; ++s) {
        texts[s].fill(&emptyText());
    }
}

std::vector<VString> TextTable::collectTokens(const VString& text) {
    std::vector<VString> tokens;
    std::size_t p = 0;
    while (true) {
        const std::size_t at = findFirstOfAny(text, specialCharacters(), p);
        if (at == kVStringNotFound) {
            break;
        }
        if (text[at] != kTagStart) {
            tokens.emplace_back(1, text[at]);
            p = at + 1;
            continue;
        }
        const std::size_t close = text.find(U'}', at);
        if (close == VString::npos) {
            // A tag that is never closed: the rest of the text is the token, so
            // the broken tag is kept away from the translator, and the scan ends.
            tokens.push_back(text.substr(at));
            break;
        }
        tokens.push_back(text.substr(at, close - at + 1));
        p = close + 1;
    }
    return tokens;
}

void TextTable::collectSpecialTokens() {
    for (std::int32_t k = 0; k < kKeyCount; ++k) {
        specialTokens[k] = collectTokens(textInSet(k, 0));
    }
}

VString TextTable::maskText(std::int32_t key, const VString& text) const {
    VString masked = text;
    replaceAll(masked, U"\n", U"|");
    if (!keyInRange(key)) {
        return masked;
    }
    for (const VString& token : specialTokens[key]) {
        replaceFirst(masked, token, U"$");
    }
    return masked;
}

void TextTable::buildMaskedTexts() {
    for (std::int32_t k = 0; k < kKeyCount; ++k) {
        maskedTexts[k] = maskText(k, textInSet(k, 0));
    }
}

void TextTable::selectTextSet(std::int32_t set) {
    currentSet = (set < 0 || set >= kSetCount) ? 0 : set;
    rightToLeft = 0;
    // Only the exact marker turns the set around; the English set says "LLL".
    if (text(TextKey::LANGUAGEREADINGORDER) == U"RRR") {
        rightToLeft = 1;
    }
    buildInputNames();
}

const VString& TextTable::text(std::int32_t key) {
    if (!keyInRange(key)) {
        return emptyText();
    }
    lastUseFrame[key] = currentFrameNumber();
    return *texts[currentSet][key];
}

const VString& TextTable::textInSet(std::int32_t key, std::int32_t set) const {
    if (!keyInRange(key) || set < 0 || set >= kSetCount) {
        return emptyText();
    }
    return *texts[set][key];
}

bool TextTable::isRightToLeftText(const VString& text) const {
    return rightToLeft == 1 && text.find(U'\U0001F3C1') == VString::npos;
}

void TextTable::buildInputNames() {
    if (vek == nullptr || vek->input == nullptr) {
        return;
    }
    buildInputNames(vek->input->inputNames);
}

void TextTable::buildInputNames(VString (&names)[kInputCodeCount]) const {
    const std::int32_t s = currentSet;
    // Every code first gets the fallback "UNKNOWN-<code>"; the named ones
    // below overwrite it.
    const VString& unknown = textInSet(TextKey::DIK_UNKNOWN, s);
    for (std::int32_t code = 0; code < kInputCodeCount; ++code) {
        formatInto(names[code], U"^-^", unknown, code);
    }
    // Code 0 is "not bound".
    names[0].clear();
    for (const KeyRun& run : kKeyboardRuns) {
        for (std::int32_t key = run.firstKey; key <= run.lastKey; ++key) {
            names[run.firstCode + key - run.firstKey] = textInSet(key, s);
        }
    }
    for (std::int32_t j = 0; j < 4; ++j) {
        const std::int32_t base = kFirstJoystickCode + kCodesPerJoystick * j;
        const char32_t* suffixTemplate = kJoystickTemplates[j];
        for (std::int32_t d = 0; d < kJoystickDirections; ++d) {
            formatInto(names[base + d], suffixTemplate, textInSet(TextKey::DIK_JOYUP + d, s));
        }
        for (std::int32_t b = 0; b < kJoystickButtons; ++b) {
            formatInto(names[base + kJoystickButtonOffset + b], suffixTemplate,
                       textInSet(TextKey::DIK_JOYBUTTON0 + b, s));
        }
    }
}

const VString& textOf(std::int32_t key) {
    if (vek == nullptr || vek->textTable == nullptr) {
        return emptyText();
    }
    return vek->textTable->text(key);
}
