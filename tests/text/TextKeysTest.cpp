// The key vocabulary: names both ways, the constants, and the built-in
// English texts.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/text/TextTableFixture.h"

namespace {

std::string utf8(const VString& text) { return toUtf8(text); }

// Walks from index to name and back to the index. If two keys had the same name, the lookup could
// return only one of them and the comparison would fail for the other.
TEST_F(TextTableTest, EveryKeyNameMapsBothWays) {
    ASSERT_EQ(table->keyIndexByName.size(), 340u);
    for (std::int32_t k = 0; k < TextTable::kKeyCount; ++k) {
        ASSERT_NE(table->keyNames[k], nullptr) << k;
        const VString name = table->keyNames[k];
        ASSERT_FALSE(name.empty()) << k;
        for (char32_t c : name) {
            // Names use only capital letters, digits and the underscore, all of them ASCII.
            EXPECT_TRUE((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U'_') << utf8(name);
        }
        const auto found = table->keyIndexByName.find(name);
        ASSERT_NE(found, table->keyIndexByName.end()) << utf8(name);
        EXPECT_EQ(found->second, k) << utf8(name);
    }
}

// Ties three things together for each key: the constant used in code, the name in the table and
// the fixed position. NULL_ has its underscore because NULL is a macro in C++; the key itself is
// named NULL.
TEST_F(TextTableTest, ConstantsNameTheirKeys) {
    // The first and last key of every group, and the keys the toolkit asks for.
    const struct {
        std::int32_t key;
        const char32_t* name;
        // Written out as a literal so that a shift shows. A key inserted before DIK_UP, for
        // example, would move it from 138 to 139 and break this row and the later ones.
        std::int32_t number;
    } cases[] = {
        {TextKey::NULL_, U"NULL", 0},
        {TextKey::LANGUAGEREADINGORDER, U"LANGUAGEREADINGORDER", 3},
        {TextKey::THOUSANDSEPARATOR, U"THOUSANDSEPARATOR", 5},
        {TextKey::DECIMALSEPARATOR, U"DECIMALSEPARATOR", 6},
        {TextKey::NUMERICDIGITS, U"NUMERICDIGITS", 7},
        {TextKey::PLACEHOLDER3, U"PLACEHOLDER3", 15},
        {TextKey::DIK_NONE, U"DIK_NONE", 16},
        {TextKey::DIK_UNKNOWN, U"DIK_UNKNOWN", 17},
        {TextKey::DIK_ESCAPE, U"DIK_ESCAPE", 18},
        {TextKey::DIK_DECIMAL, U"DIK_DECIMAL", 100},
        {TextKey::DIK_UP, U"DIK_UP", 138},
        {TextKey::DIK_MEDIASELECT, U"DIK_MEDIASELECT", 161},
        {TextKey::DIK_JOYUP, U"DIK_JOYUP", 162},
        {TextKey::DIK_JOYBUTTON0, U"DIK_JOYBUTTON0", 166},
        {TextKey::DIK_JOYBUTTON31, U"DIK_JOYBUTTON31", 197},
        {TextKey::CONTROLLER_JOYSTICK_DPAD, U"CONTROLLER_JOYSTICK_DPAD", 198},
        {TextKey::CONTROLLER_TOUCH_TAP, U"CONTROLLER_TOUCH_TAP", 209},
        {TextKey::CONFIRM, U"CONFIRM", 210},
        {TextKey::SELECTAGAINTOCONFIRM, U"SELECTAGAINTOCONFIRM", 211},
        {TextKey::YES, U"YES", 212},
        {TextKey::NO, U"NO", 213},
        {TextKey::OK, U"OK", 214},
        {TextKey::EMDASH, U"EMDASH", 236},
        {TextKey::BANDWIDTH_OUT, U"BANDWIDTH_OUT", 241},
        {TextKey::STARTGAME, U"STARTGAME", 242},
        {TextKey::CONTROLSMOUSEBUTTONSHINT, U"CONTROLSMOUSEBUTTONSHINT", 295},
        {TextKey::JOYSTICKIGNORE, U"JOYSTICKIGNORE", 304},
        {TextKey::DEVICE_KEYBOARD, U"DEVICE_KEYBOARD", 305},
        {TextKey::DEVICE_CUSTOMIZE_PLAYER2, U"DEVICE_CUSTOMIZE_PLAYER2", 310},
        {TextKey::ERRORSERVERISFULL, U"ERRORSERVERISFULL", 311},
        {TextKey::QUITUNKNOWN, U"QUITUNKNOWN", 324},
        {TextKey::HVPRESENTS, U"HVPRESENTS", 325},
        {TextKey::CREDITS2B1, U"CREDITS2B1", 337},
        {TextKey::GAMEPAUSED, U"GAMEPAUSED", 338},
        {TextKey::RESUME, U"RESUME", 339},
    };
    for (const auto& c : cases) {
        // The constant and the table are each compared with the number, not with each other, so a
        // failure tells which of the two has moved.
        EXPECT_EQ(c.key, c.number) << utf8(c.name);
        EXPECT_EQ(VString(table->keyNames[c.number]), c.name) << c.number;
    }
    // RESUME must stay the last key: 339 + 1 = 340, the size expected of the name index. A key
    // added after it has to be reflected here.
    EXPECT_EQ(kTextKeyCount, TextKey::RESUME + 1);
}

// Code may compute a key by adding an enumeration value to the first key, so the keys of one
// enumeration must be consecutive and in the order of its values.
TEST_F(TextTableTest, EnumerationValuesAreTheFirstKeyPlusTheValue) {
    table->selectTextSet(0);
    EXPECT_EQ(TextKey::ENUMCONTROLSMOUSEBUTTON0 + 6, TextKey::ENUMCONTROLSMOUSEBUTTON6);
    EXPECT_EQ(table->text(TextKey::ENUMCONTROLSMOUSEBUTTON0 + 6), U"Mouse wheel down");
    const struct {
        // The key for value 0; the text at position v of the list belongs to firstKey + v.
        std::int32_t firstKey;
        std::vector<VString> values;
    } enums[] = {
        {TextKey::ENUMMOUSEPREDICTOR0, {U"Cross", U"Triangle", U"Circle", U"Ghost"}},
        {TextKey::ENUMDETAIL0, {U"Low", U"High"}},
        {TextKey::ENUMDISPLAY0, {U"Window", U"Borderless", U"Full screen"}},
        {TextKey::ENUMSOUNDQUALITY0, {U"Low", U"High", U"Very high"}},
        {TextKey::ENUMCONTROLSMOUSEBUTTON0,
         {U"Left-click", U"Right-click", U"Middle-click", U"Thumb-1-click", U"Thumb-2-click", U"Mouse wheel up",
          U"Mouse wheel down"}},
    };
    for (const auto& e : enums) {
        for (std::size_t v = 0; v < e.values.size(); ++v) {
            // For the display enumeration v = 2 gives ENUMDISPLAY0 + 2, which must read "Full
            // screen".
            EXPECT_EQ(table->text(e.firstKey + static_cast<std::int32_t>(v)), e.values[v]) << e.firstKey << "+" << v;
        }
    }
}

TEST_F(TextTableTest, LanguageParametersAndNumberFormat) {
    // text() answers from the selected set, so the set is chosen first. The tests that call
    // textInSet name the set themselves and need no selection.
    table->selectTextSet(0);
    EXPECT_EQ(table->text(TextKey::NULL_), U"");
    EXPECT_EQ(table->text(TextKey::LANGUAGENAME), U"English");
    EXPECT_EQ(table->text(TextKey::LANGUAGEISOCODE), U"en");
    EXPECT_EQ(table->text(TextKey::LANGUAGEREADINGORDER), U"LLL");
    EXPECT_EQ(table->text(TextKey::THOUSANDSEPARATOR), U",");
    EXPECT_EQ(table->text(TextKey::DECIMALSEPARATOR), U".");
    // The digit n stands at index n, so the order matters as much as the presence of all ten.
    EXPECT_EQ(table->text(TextKey::NUMERICDIGITS), U"0123456789");
    // A VString holds whole code points, so size() counts characters here, not bytes: ten digits
    // and one character for each separator.
    EXPECT_EQ(table->text(TextKey::NUMERICDIGITS).size(), 10u);
    EXPECT_EQ(table->text(TextKey::THOUSANDSEPARATOR).size(), 1u);
    EXPECT_EQ(table->text(TextKey::DECIMALSEPARATOR).size(), 1u);
    // A caret marks the place of an inserted value, so this format takes two of them. HAT is the
    // text that consists of the caret alone.
    EXPECT_EQ(table->text(TextKey::COLONFORMAT), U"^: ^");
    EXPECT_EQ(table->text(TextKey::HAT), U"^");
    // These keys exist and have names, yet their English text is empty; a lookup must return the
    // empty text rather than fail.
    for (std::int32_t k : {TextKey::PLACEHOLDER0, TextKey::PLACEHOLDER1, TextKey::PLACEHOLDER2,
                           TextKey::PLACEHOLDER3, TextKey::DIK_NONE}) {
        EXPECT_EQ(table->text(k), U"") << k;
    }
    // The input names use this text as the start of their fallback, as in UNKNOWN-84 for code 84.
    EXPECT_EQ(table->text(TextKey::DIK_UNKNOWN), U"UNKNOWN");
}

// Samples each group of keys, with both kinds of keyboard text: those that equal the key name
// without its prefix and those worded differently, such as "Esc" for DIK_ESCAPE.
TEST_F(TextTableTest, EnglishSpotChecks) {
    const struct {
        std::int32_t key;
        const char32_t* text;
    } cases[] = {
        // Keyboard: the name without "DIK_", or a text of its own.
        {TextKey::DIK_Q, U"Q"},
        {TextKey::DIK_F13, U"F13"},
        {TextKey::DIK_YEN, U"YEN"},
        {TextKey::DIK_ABNT_C2, U"ABNT_C2"},
        {TextKey::DIK_OEM_102, U"OEM 102"},
        {TextKey::DIK_RWIN, U"RWIN"},
        {TextKey::DIK_MEDIASELECT, U"MEDIASELECT"},
        {TextKey::DIK_ESCAPE, U"Esc"},
        {TextKey::DIK_GRAVE, U"\u0060"},
        {TextKey::DIK_BACKSLASH, U"\u005C"},
        {TextKey::DIK_APOSTROPHE, U"'"},
        {TextKey::DIK_DECIMAL, U"Num Del"},
        {TextKey::DIK_SYSRQ, U"Prnt Scrn"},
        {TextKey::DIK_LWIN, U"Left Windows"},
        {TextKey::DIK_APPS, U"Application"},
        // The arrows are single glyph code points.
        {TextKey::DIK_UP, U"\u0005"},
        {TextKey::DIK_LEFT, U"\u0003"},
        {TextKey::DIK_RIGHT, U"\u0004"},
        {TextKey::DIK_DOWN, U"\u0006"},
        // Joysticks.
        {TextKey::DIK_JOYUP, U"JOYUP"},
        {TextKey::DIK_JOYRIGHT, U"JOYRIGHT"},
        {TextKey::DIK_JOYBUTTON0, U"XBOX A"},
        {TextKey::DIK_JOYBUTTON4, U"XBOX SHOULDER L"},
        {TextKey::DIK_JOYBUTTON7, U"XBOX START"},
        {TextKey::DIK_JOYBUTTON8, U"JOYBUTTON8"},
        {TextKey::DIK_JOYBUTTON31, U"JOYBUTTON31"},
        {TextKey::CONTROLLER_JOYSTICK_LEFT_STICK, U"Left Analogue Stick"},
        {TextKey::CONTROLLER_TOUCH_DRAG, U"Drag"},
        // Words, prompts, menus.
        {TextKey::CONFIRM, U"Are you sure?"},
        {TextKey::SELECTAGAINTOCONFIRM, U"(select button again to confirm)"},
        {TextKey::YES, U"Yes"},
        {TextKey::NO, U"No"},
        {TextKey::OK, U"OK"},
        {TextKey::PLEASEWAIT, U"Please wait..."},
        {TextKey::EMDASH, U"\u2014"},
        {TextKey::STARTGAME, U"Save the World"},
        {TextKey::HIGHSCORES, U"Hall of Fame"},
        {TextKey::VISITVNWEBSITE, U"Visit Vornak website"},
        {TextKey::VSYNC, U"V-Sync"},
        {TextKey::CONTROLSHINT, U"Press the new key or joystick button for this control, or press ESC to cancel."},
        {TextKey::CONTROLSINGAMEMENUHINT, U"\u001E{sc:ui-icons16x16:2} You can also press \u001E{g}ESC\u001E{/g}"},
        {TextKey::DEVICE_CUSTOMIZE_PLAYER2, U"Customize Player 2"},
        {TextKey::ERRORVERSIONMISMATCH, U"Host has a different version of the game (^ vs your own ^)."},
        {TextKey::ERRORMINVERSIONSERVER, U"Server must be at least version ^ of the game (it's ^)."},
        {TextKey::QUITUNKNOWN, U"Quit for an unknown reason."},
        {TextKey::HVPRESENTS, U"^ presents"},
        {TextKey::CREDITS1A1, U"Game Design,"},
        {TextKey::CREDITS1A3, U"and Artwork"},
        {TextKey::GAMEPAUSED, U"Game Paused"},
        {TextKey::RESUME, U"Resume"},
    };
    for (const auto& c : cases) {
        // The key name goes into the failure message, because all rows share this one line.
        EXPECT_EQ(table->textInSet(c.key, 0), c.text) << utf8(table->keyNames[c.key]);
    }
    // An arrow must stay one control code point, which is drawn as one glyph; an escape sequence
    // stored as plain characters would make the text longer.
    EXPECT_EQ(table->textInSet(TextKey::DIK_UP, 0).size(), 1u);
    EXPECT_EQ(table->textInSet(TextKey::EMDASH, 0).size(), 1u);
}

TEST_F(TextTableTest, NoticesWithMarkupAndLineBreaks) {
    // U+001E stands before the opening tag and before the closing one, and both belong to the
    // stored text.
    EXPECT_EQ(table->textInSet(TextKey::REDIRECTTOWEBSITE, 0),
              U"You will now be taken to \u001E{em}www.vornak.example\u001E{/em}. Proceed?");
    // Two carets take the free and the required amount of memory, in that order, and the double
    // line break separates the two paragraphs.
    EXPECT_EQ(table->textInSet(TextKey::LOWMEMORY, 0),
              U"Your device has insufficient free memory (^). This game requires at least ^.\n\nYou may experience "
              U"poor performance, instability, or crashes. Close unnecessary applications to free up memory.");
}

TEST_F(TextTableTest, OurOwnTitleAndLegalTexts) {
    EXPECT_EQ(table->textInSet(TextKey::VORNAK, 0), U"Vornak");
    EXPECT_EQ(table->textInSet(TextKey::HALVORN, 0), U"Halvorn");
    // Compares two entries with each other instead of with a literal, so the name can change as
    // long as both change together.
    EXPECT_EQ(table->textInSet(TextKey::QUORLIN, 0), table->textInSet(TextKey::CREDITS1B, 0));
    const VString copyright = table->textInSet(TextKey::COPYRIGHTDATE, 0);
    EXPECT_EQ(copyright.front(), U'\u00A9');
    // The number of carets has to match the number of values that are filled in, so a reworded
    // text must keep both.
    EXPECT_EQ(std::count(copyright.begin(), copyright.end(), U'^'), 2);
    const VString legal = table->textInSet(TextKey::LEGALBLURB, 0);
    // The wording of the legal text is left open, but its five places for values are fixed.
    EXPECT_EQ(std::count(legal.begin(), legal.end(), U'^'), 5);
    // Names and notices carry no control characters, symbols or tags that the
    // translation aids would have to protect.
    for (std::int32_t k = TextKey::HVPRESENTS; k <= TextKey::CREDITS2B1; ++k) {
        // The range runs from key 325 to 337, thirteen texts in all. It depends on the credits
        // keys staying together between these two constants.
        const VString& text = table->textInSet(k, 0);
        EXPECT_FALSE(text.empty()) << k;
        // HVPRESENTS reads "^ presents" and lies in this range, so a caret alone must not count as
        // a special token.
        EXPECT_TRUE(table->specialTokens[k].empty()) << k;
        EXPECT_EQ(text.find(U'{'), VString::npos) << k;
    }
}

}  // namespace
