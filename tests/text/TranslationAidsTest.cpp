// The data kept for translators: comments, flags, context keys, special
// tokens, masked texts and the language-code table.

#include <set>
#include <string>

#include "engine/text/LanguageCode.h"
#include "tests/text/TextTableFixture.h"

namespace {

TEST_F(TextTableTest, TranslatorComments) {
    std::int32_t withComment = 0;
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        withComment += table->translatorComments[k] != nullptr ? 1 : 0;
    }
    // The total covers the whole table, so a comment gained or lost on a key outside the sample
    // below still shows up, and this number has to change with it.
    EXPECT_EQ(withComment, 208);

    const struct {
        std::int32_t key;
        const char32_t* comment;
    } cases[] = {
        {TextKey::LANGUAGEREADINGORDER, U"Language reading order. Enter LLL for left-to-right, or RRR for right-to-left"},
        {TextKey::DECIMALSEPARATOR, U"Character used to separate decimal points in numbers (eg. \".\" for 3.14)"},
        {TextKey::COLONFORMAT,
         U"How a colon is formatted when it separates two values. For example: \"Speed: 100\". Some languages "
         U"require spaces on either side of the colon."},
        {TextKey::DIK_NONE, U"Keyboard key DIK_NONE"},
        {TextKey::DIK_UNKNOWN, U"Keyboard key DIK_UNKNOWN"},
        {TextKey::DIK_ESCAPE, U"Keyboard key DIK_ESCAPE"},
        {TextKey::DIK_MEDIASELECT, U"Keyboard key DIK_MEDIASELECT"},
        {TextKey::DIK_JOYUP, U"Joystick direction DIK_JOYUP"},
        {TextKey::DIK_JOYRIGHT, U"Joystick direction DIK_JOYRIGHT"},
        {TextKey::DIK_JOYBUTTON0, U"Joystick button DIK_JOYBUTTON0"},
        {TextKey::DIK_JOYBUTTON31, U"Joystick button DIK_JOYBUTTON31"},
        {TextKey::CONTROLLER_MOUSE_CLICK, U"For mouse controller"},
        {TextKey::CONTROLLER_TOUCH_TAP, U"For touch controller"},
        {TextKey::CONTROLLER_TOUCH_PINCH, U"For touch controller. \"Pinch to zoom\" gesture"},
        {TextKey::OPTIONS, U"Menu title (no dots)"},
        {TextKey::ERRORMINVERSIONSERVER, U"^ will be substituted with version numbers"},
        {TextKey::DISCONNECTEDFROM, U"^ will be substituted with network address"},
        {TextKey::HVPRESENTS, U"^ will be substituted with \"Halvorn\""},
    };
    for (const auto& c : cases) {
        // ASSERT leaves the test before the next line would build a VString from a null pointer.
        ASSERT_NE(table->translatorComments[c.key], nullptr) << c.key;
        EXPECT_EQ(VString(table->translatorComments[c.key]), c.comment) << c.key;
    }
    // Only the beginning of these two is compared, up to the scheme of the web address.
    EXPECT_TRUE(startsWith(table->translatorComments[TextKey::PLURALIZATIONMETHOD],
                           U"How words are pluralized. Please check forum for details. https://"));
    EXPECT_TRUE(startsWith(table->translatorComments[TextKey::LETTERBOX], U"See https://"));
    // A key without a comment holds a null pointer, not an empty string, which is what the count
    // above relies on.
    for (std::int32_t k : {TextKey::NULL_, TextKey::LANGUAGEISOCODE, TextKey::CONTROLLER_JOYSTICK_DPAD,
                           TextKey::CONTROLLER_JOYSTICK_SHOULDER, TextKey::CONFIRM, TextKey::VORNAK, TextKey::RESUME}) {
        EXPECT_EQ(table->translatorComments[k], nullptr) << k;
    }
}

TEST_F(TextTableTest, KeyFlags) {
    // Keys are raw numbers here, so inserting a key before them shifts them and this set has to
    // follow. For example, key 2 expects 1, key 5 expects 2 and key 3 expects 0.
    const std::set<std::int32_t> flagOne = {0, 2, 10, 11, 12, 13, 14, 15, 16, 138, 140,
                                            141, 143, 236, 326, 327, 328, 329, 330, 331};
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        const std::int32_t expected = flagOne.count(k) != 0 ? 1 : (k == 5 || k == 6) ? 2 : 0;
        EXPECT_EQ(table->keyFlags[k], expected) << k;
    }
}

TEST_F(TextTableTest, ContextKeys) {
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        std::vector<std::int32_t> expected;
        // The ranges include both ends: 296 to 302 point to key 295, while 309 and 310 point to
        // 305. A key such as 303 keeps the empty list.
        if (k >= 296 && k <= 302) {
            expected = {295};
        } else if (k == 309 || k == 310) {
            expected = {305};
        }
        EXPECT_EQ(table->contextKeys[k], expected) << k;
    }
    // These two tie the raw numbers to names: the first key has to lie in 296 to 302, the only
    // range that gives 295, and the second outside both ranges.
    EXPECT_EQ(table->contextKeys[TextKey::ENUMCONTROLSMOUSEBUTTON3], std::vector<std::int32_t>{295});
    EXPECT_TRUE(table->contextKeys[TextKey::DEVICE_KEYBOARD].empty());
}

TEST_F(TextTableTest, TokensAndMaskedTextsOfTheEnglishSet) {
    // Each arrow's text is a single control character, so its one token is the whole text and the
    // mask shrinks to "$". The two arrays are paired by index: up, left, right, down.
    const std::vector<VString> arrow[] = {{U"\u0005"}, {U"\u0003"}, {U"\u0004"}, {U"\u0006"}};
    const std::int32_t arrows[] = {TextKey::DIK_UP, TextKey::DIK_LEFT, TextKey::DIK_RIGHT, TextKey::DIK_DOWN};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(table->specialTokens[arrows[i]], arrow[i]) << arrows[i];
        EXPECT_EQ(table->maskedTexts[arrows[i]], U"$") << arrows[i];
    }

    // Both tags become tokens of their own, while the address between them stays readable in the
    // masked text: each "$" replaces one token, in order.
    EXPECT_EQ(table->specialTokens[TextKey::REDIRECTTOWEBSITE],
              (std::vector<VString>{U"\u001E{em}", U"\u001E{/em}"}));
    EXPECT_EQ(table->maskedTexts[TextKey::REDIRECTTOWEBSITE],
              U"You will now be taken to $www.vornak.example$. Proceed?");

    EXPECT_EQ(table->specialTokens[TextKey::CONTROLSINGAMEMENUHINT],
              (std::vector<VString>{U"\u001E{sc:ui-icons16x16:2}", U"\u001E{g}", U"\u001E{/g}"}));
    EXPECT_EQ(table->maskedTexts[TextKey::CONTROLSINGAMEMENUHINT], U"$ You can also press $ESC$");

    // This key has no tokens, yet its masked text differs from its text: a line feed is written as
    // "|", so two in a row show as "||". The "^" is not a token and stays.
    const VString& lowMemory = table->maskedTexts[TextKey::LOWMEMORY];
    EXPECT_TRUE(table->specialTokens[TextKey::LOWMEMORY].empty());
    EXPECT_EQ(lowMemory.find(U'\n'), VString::npos);
    EXPECT_NE(lowMemory.find(U"at least ^.||You may"), VString::npos);

    // Every other key: no tokens, and the masked text is the text itself.
    const std::set<std::int32_t> special = {TextKey::DIK_UP,           TextKey::DIK_LEFT,
                                            TextKey::DIK_RIGHT,        TextKey::DIK_DOWN,
                                            TextKey::REDIRECTTOWEBSITE, TextKey::CONTROLSINGAMEMENUHINT,
                                            TextKey::LOWMEMORY};
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        if (special.count(k) == 0) {
            EXPECT_TRUE(table->specialTokens[k].empty()) << k;
            // Equality also means that these texts hold no line feed and no token. An English text
            // that gains either has to join the set above and get its own checks.
            EXPECT_EQ(table->maskedTexts[k], table->textInSet(k, 0)) << k;
        }
    }
    EXPECT_EQ(table->maskedTexts[TextKey::NULL_], U"");
}

TEST_F(TextTableTest, TokenScanOfOtherTexts) {
    const struct {
        VString text;
        std::vector<VString> tokens;
        VString masked;
    } cases[] = {
        // The same character twice: two equal tokens, both masked in order.
        {U"a\u0005b\u0005c", {U"\u0005", U"\u0005"}, U"a$b$c"},
        {U"plain text", {}, U"plain text"},
        {U"", {}, U""},
        {U"one\ntwo", {}, U"one|two"},
        // Every special character but LF, and the two symbols.
        {U"\u0001\u0009\u000B\u001F", {U"\u0001", U"\u0009", U"\u000B", U"\u001F"}, U"$$$$"},
        {U"Brand\u2122 \u266B", {U"\u2122", U"\u266B"}, U"Brand$ $"},
        // A tag runs to the first '}', even past other special characters.
        {U"x\u001E{a\u0005b}y\u0003", {U"\u001E{a\u0005b}", U"\u0003"}, U"x$y$"},
        // A tag that is never closed ends the scan with the rest of the text.
        {U"a\u0005\u001E{open \u0003", {U"\u0005", U"\u001E{open \u0003"}, U"a$$"},
    };
    for (const auto& c : cases) {
        const std::vector<VString> tokens = TextTable::collectTokens(c.text);
        // The expected masked text labels a failure because it holds no control characters, so the
        // message stays readable.
        EXPECT_EQ(tokens, c.tokens) << toUtf8(c.masked);
        // maskText receives a key and a text but no tokens, so they are stored under that key
        // first. For the text with the closed tag, two are stored: the whole tag, including the
        // U+0005 inside it, and the final U+0003, which gives "x$y$".
        table->specialTokens[TextKey::DUMMYTEXT] = tokens;
        EXPECT_EQ(table->maskText(TextKey::DUMMYTEXT, c.text), c.masked) << toUtf8(c.masked);
    }
}

TEST(LanguageCodes, AlphabeticalTableOfTwoLetterCodes) {
    ASSERT_EQ(kLanguageCodeCount, 176u);
    EXPECT_EQ(VString(languageCodes[0].code), U"aa");
    EXPECT_EQ(VString(languageCodes[0].name), U"Afar");
    EXPECT_EQ(VString(languageCodes[kLanguageCodeCount - 1].code), U"zu");
    EXPECT_EQ(VString(languageCodes[kLanguageCodeCount - 1].name), U"Zulu");
    // Checked after the loop, so a table without "en" fails as well as one that gives it another
    // name.
    bool hasEnglish = false;
    for (std::size_t i = 0; i < kLanguageCodeCount; ++i) {
        const VString code = languageCodes[i].code;
        // The length has to hold before code[0] and code[1] are read below.
        ASSERT_EQ(code.size(), 2u) << i;
        EXPECT_TRUE(code[0] >= U'a' && code[0] <= U'z' && code[1] >= U'a' && code[1] <= U'z') << i;
        EXPECT_FALSE(VString(languageCodes[i].name).empty()) << i;
        if (i > 0) {
            // Strictly less rules out duplicates as well as wrong order: two equal neighbours
            // would fail.
            EXPECT_LT(VString(languageCodes[i - 1].code), code) << i;
        }
        if (code == U"en") {
            hasEnglish = VString(languageCodes[i].name) == U"English";
        }
    }
    EXPECT_TRUE(hasEnglish);
}

}  // namespace
