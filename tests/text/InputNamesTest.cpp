// The display names of the 448 input codes, in the English set and in an
// empty set.

#include <set>
#include <string>

#include "engine/core/Format.h"
#include "tests/text/TextTableFixture.h"

namespace {

struct CodeName {
    std::int32_t code;
    const char32_t* name;
};

// Every keyboard scan code that has a name, with the English name it shows.
const CodeName kKeyboardNames[] = {
    {0x01, U"Esc"},  // DIK_ESCAPE
    {0x02, U"1"},  // DIK_1
    {0x03, U"2"},  // DIK_2
    {0x04, U"3"},  // DIK_3
    {0x05, U"4"},  // DIK_4
    {0x06, U"5"},  // DIK_5
    {0x07, U"6"},  // DIK_6
    {0x08, U"7"},  // DIK_7
    {0x09, U"8"},  // DIK_8
    {0x0A, U"9"},  // DIK_9
    {0x0B, U"0"},  // DIK_0
    {0x0C, U"-"},  // DIK_MINUS
    {0x0D, U"="},  // DIK_EQUALS
    {0x0E, U"Backspace"},  // DIK_BACK
    {0x0F, U"Tab"},  // DIK_TAB
    {0x10, U"Q"},  // DIK_Q
    {0x11, U"W"},  // DIK_W
    {0x12, U"E"},  // DIK_E
    {0x13, U"R"},  // DIK_R
    {0x14, U"T"},  // DIK_T
    {0x15, U"Y"},  // DIK_Y
    {0x16, U"U"},  // DIK_U
    {0x17, U"I"},  // DIK_I
    {0x18, U"O"},  // DIK_O
    {0x19, U"P"},  // DIK_P
    {0x1A, U"["},  // DIK_LBRACKET
    {0x1B, U"]"},  // DIK_RBRACKET
    {0x1C, U"Enter"},  // DIK_RETURN
    {0x1D, U"Ctrl"},  // DIK_LCONTROL
    {0x1E, U"A"},  // DIK_A
    {0x1F, U"S"},  // DIK_S
    {0x20, U"D"},  // DIK_D
    {0x21, U"F"},  // DIK_F
    {0x22, U"G"},  // DIK_G
    {0x23, U"H"},  // DIK_H
    {0x24, U"J"},  // DIK_J
    {0x25, U"K"},  // DIK_K
    {0x26, U"L"},  // DIK_L
    {0x27, U";"},  // DIK_SEMICOLON
    {0x28, U"'"},  // DIK_APOSTROPHE
    {0x29, U"`"},  // DIK_GRAVE
    {0x2A, U"Left Shift"},  // DIK_LSHIFT
    {0x2B, U"\\"},  // DIK_BACKSLASH
    {0x2C, U"Z"},  // DIK_Z
    {0x2D, U"X"},  // DIK_X
    {0x2E, U"C"},  // DIK_C
    {0x2F, U"V"},  // DIK_V
    {0x30, U"B"},  // DIK_B
    {0x31, U"N"},  // DIK_N
    {0x32, U"M"},  // DIK_M
    {0x33, U","},  // DIK_COMMA
    {0x34, U"."},  // DIK_PERIOD
    {0x35, U"/"},  // DIK_SLASH
    {0x36, U"Right Shift"},  // DIK_RSHIFT
    {0x37, U"*"},  // DIK_MULTIPLY
    {0x38, U"Alt"},  // DIK_LMENU
    {0x39, U"Space"},  // DIK_SPACE
    {0x3A, U"Caps Lock"},  // DIK_CAPITAL
    {0x3B, U"F1"},  // DIK_F1
    {0x3C, U"F2"},  // DIK_F2
    {0x3D, U"F3"},  // DIK_F3
    {0x3E, U"F4"},  // DIK_F4
    {0x3F, U"F5"},  // DIK_F5
    {0x40, U"F6"},  // DIK_F6
    {0x41, U"F7"},  // DIK_F7
    {0x42, U"F8"},  // DIK_F8
    {0x43, U"F9"},  // DIK_F9
    {0x44, U"F10"},  // DIK_F10
    {0x45, U"Num Lock"},  // DIK_NUMLOCK
    {0x46, U"Scroll Lock"},  // DIK_SCROLL
    {0x47, U"Num 7"},  // DIK_NUMPAD7
    {0x48, U"Num 8"},  // DIK_NUMPAD8
    {0x49, U"Num 9"},  // DIK_NUMPAD9
    {0x4A, U"-"},  // DIK_SUBTRACT
    {0x4B, U"Num 4"},  // DIK_NUMPAD4
    {0x4C, U"Num 5"},  // DIK_NUMPAD5
    {0x4D, U"Num 6"},  // DIK_NUMPAD6
    {0x4E, U"+"},  // DIK_ADD
    {0x4F, U"Num 1"},  // DIK_NUMPAD1
    {0x50, U"Num 2"},  // DIK_NUMPAD2
    {0x51, U"Num 3"},  // DIK_NUMPAD3
    {0x52, U"Num 0"},  // DIK_NUMPAD0
    {0x53, U"Num Del"},  // DIK_DECIMAL
    {0x56, U"OEM 102"},  // DIK_OEM_102
    {0x57, U"F11"},  // DIK_F11
    {0x58, U"F12"},  // DIK_F12
    {0x64, U"F13"},  // DIK_F13
    {0x65, U"F14"},  // DIK_F14
    {0x66, U"F15"},  // DIK_F15
    {0x70, U"KANA"},  // DIK_KANA
    {0x73, U"ABNT_C1"},  // DIK_ABNT_C1
    {0x79, U"CONVERT"},  // DIK_CONVERT
    {0x7B, U"NOCONVERT"},  // DIK_NOCONVERT
    {0x7D, U"YEN"},  // DIK_YEN
    {0x7E, U"ABNT_C2"},  // DIK_ABNT_C2
    {0x8D, U"NUMPADEQUALS"},  // DIK_NUMPADEQUALS
    {0x90, U"PREVTRACK"},  // DIK_PREVTRACK
    {0x91, U"AT"},  // DIK_AT
    {0x92, U"COLON"},  // DIK_COLON
    {0x93, U"UNDERLINE"},  // DIK_UNDERLINE
    {0x94, U"KANJI"},  // DIK_KANJI
    {0x95, U"STOP"},  // DIK_STOP
    {0x96, U"AX"},  // DIK_AX
    {0x97, U"UNLABELED"},  // DIK_UNLABELED
    {0x99, U"NEXTTRACK"},  // DIK_NEXTTRACK
    {0x9C, U"Num Enter"},  // DIK_NUMPADENTER
    {0x9D, U"Right Ctrl"},  // DIK_RCONTROL
    {0xA0, U"MUTE"},  // DIK_MUTE
    {0xA1, U"CALCULATOR"},  // DIK_CALCULATOR
    {0xA2, U"PLAYPAUSE"},  // DIK_PLAYPAUSE
    {0xA4, U"MEDIASTOP"},  // DIK_MEDIASTOP
    {0xAE, U"VOLUMEDOWN"},  // DIK_VOLUMEDOWN
    {0xB0, U"VOLUMEUP"},  // DIK_VOLUMEUP
    {0xB2, U"WEBHOME"},  // DIK_WEBHOME
    {0xB3, U"NUMPADCOMMA"},  // DIK_NUMPADCOMMA
    {0xB5, U"Num /"},  // DIK_DIVIDE
    {0xB7, U"Prnt Scrn"},  // DIK_SYSRQ
    {0xB8, U"Right Alt"},  // DIK_RMENU
    {0xC5, U"Pause"},  // DIK_PAUSE
    {0xC7, U"Home"},  // DIK_HOME
    {0xC8, U"\u0005"},  // DIK_UP
    {0xC9, U"Page Up"},  // DIK_PRIOR
    {0xCB, U"\u0003"},  // DIK_LEFT
    {0xCD, U"\u0004"},  // DIK_RIGHT
    {0xCF, U"End"},  // DIK_END
    {0xD0, U"\u0006"},  // DIK_DOWN
    {0xD1, U"Page Down"},  // DIK_NEXT
    {0xD2, U"Insert"},  // DIK_INSERT
    {0xD3, U"Delete"},  // DIK_DELETE
    {0xDB, U"Left Windows"},  // DIK_LWIN
    {0xDC, U"RWIN"},  // DIK_RWIN
    {0xDD, U"Application"},  // DIK_APPS
    {0xDE, U"POWER"},  // DIK_POWER
    {0xDF, U"SLEEP"},  // DIK_SLEEP
    {0xE3, U"WAKE"},  // DIK_WAKE
    {0xE5, U"WEBSEARCH"},  // DIK_WEBSEARCH
    {0xE6, U"WEBFAVORITES"},  // DIK_WEBFAVORITES
    {0xE7, U"WEBREFRESH"},  // DIK_WEBREFRESH
    {0xE8, U"WEBSTOP"},  // DIK_WEBSTOP
    {0xE9, U"WEBFORWARD"},  // DIK_WEBFORWARD
    {0xEA, U"WEBBACK"},  // DIK_WEBBACK
    {0xEB, U"MYCOMPUTER"},  // DIK_MYCOMPUTER
    {0xEC, U"MAIL"},  // DIK_MAIL
    {0xED, U"MEDIASELECT"},  // DIK_MEDIASELECT
};

const char32_t* const kDirectionNames[] = {U"JOYUP", U"JOYDOWN", U"JOYLEFT", U"JOYRIGHT"};
const char32_t* const kButtonNames[] = {
    U"XBOX A",      U"XBOX B",      U"XBOX X",      U"XBOX Y",      U"XBOX SHOULDER L", U"XBOX SHOULDER R",
    U"XBOX BACK",   U"XBOX START",  U"JOYBUTTON8",  U"JOYBUTTON9",  U"JOYBUTTON10",     U"JOYBUTTON11",
    U"JOYBUTTON12", U"JOYBUTTON13", U"JOYBUTTON14", U"JOYBUTTON15", U"JOYBUTTON16",     U"JOYBUTTON17",
    U"JOYBUTTON18", U"JOYBUTTON19", U"JOYBUTTON20", U"JOYBUTTON21", U"JOYBUTTON22",     U"JOYBUTTON23",
    U"JOYBUTTON24", U"JOYBUTTON25", U"JOYBUTTON26", U"JOYBUTTON27", U"JOYBUTTON28",     U"JOYBUTTON29",
    U"JOYBUTTON30", U"JOYBUTTON31",
};
const char32_t* const kJoystickSuffixes[] = {U"", U" (2)", U" (3)", U" (4)"};

class InputNamesTest : public TextTableTest {
protected:
    VString names[TextTable::kInputCodeCount];

    // Checks all 448 names: keyboard keys and joystick directions and buttons
    // show the English names (or nothing, for an empty set) with the suffix of
    // their joystick; every other code but 0 shows the fallback.
    void expectAllNames(const VString& unknown, bool english) {
        std::set<std::int32_t> named = {0};
        EXPECT_EQ(names[0], U"");
        for (const CodeName& entry : kKeyboardNames) {
            EXPECT_EQ(names[entry.code], english ? VString(entry.name) : VString()) << entry.code;
            named.insert(entry.code);
        }
        for (std::int32_t j = 0; j < 4; ++j) {
            const std::int32_t base = 256 + 48 * j;
            for (std::int32_t d = 0; d < 4; ++d) {
                const VString expected = (english ? VString(kDirectionNames[d]) : VString()) + kJoystickSuffixes[j];
                EXPECT_EQ(names[base + d], expected) << base + d;
                named.insert(base + d);
            }
            for (std::int32_t b = 0; b < 32; ++b) {
                const VString expected = (english ? VString(kButtonNames[b]) : VString()) + kJoystickSuffixes[j];
                EXPECT_EQ(names[base + 16 + b], expected) << base + 16 + b;
                named.insert(base + 16 + b);
            }
        }
        ASSERT_EQ(named.size(), 1u + 144u + 4u * 36u);
        // Everything else keeps the fallback "<unknown>-<code>".
        for (std::int32_t code = 0; code < TextTable::kInputCodeCount; ++code) {
            if (named.count(code) == 0) {
                EXPECT_EQ(names[code], unknown + U"-" + format(U"^", code)) << code;
            }
        }
    }
};

TEST_F(InputNamesTest, EnglishNamesOfEveryCode) {
    for (VString& name : names) {
        name = U"stale";
    }
    table->selectTextSet(0);
    table->buildInputNames(names);
    expectAllNames(U"UNKNOWN", true);
}

TEST_F(InputNamesTest, EnglishSpotChecks) {
    table->buildInputNames(names);
    const CodeName cases[] = {
        {0, U""},
        {1, U"Esc"},
        {0x39, U"Space"},
        {0xC8, U"\u0005"},
        {0x54, U"UNKNOWN-84"},
        {0xFF, U"UNKNOWN-255"},
        {256, U"JOYUP"},
        {259, U"JOYRIGHT"},
        {260, U"UNKNOWN-260"},
        {271, U"UNKNOWN-271"},
        {272, U"XBOX A"},
        {279, U"XBOX START"},
        {303, U"JOYBUTTON31"},
        {304, U"JOYUP (2)"},
        {308, U"UNKNOWN-308"},
        {320, U"XBOX A (2)"},
        {352, U"JOYUP (3)"},
        {375, U"XBOX START (3)"},
        {400, U"JOYUP (4)"},
        {415, U"UNKNOWN-415"},
        {423, U"XBOX START (4)"},
        {447, U"JOYBUTTON31 (4)"},
    };
    for (const CodeName& c : cases) {
        EXPECT_EQ(names[c.code], c.name) << c.code;
    }
}

TEST_F(InputNamesTest, EmptySetLeavesOnlyNumbersAndSuffixes) {
    table->selectTextSet(1);
    table->buildInputNames(names);
    expectAllNames(U"", false);
    EXPECT_EQ(names[0x54], U"-84");
    EXPECT_EQ(names[1], U"");
    EXPECT_EQ(names[256], U"");
    EXPECT_EQ(names[304], U" (2)");
    EXPECT_EQ(names[447], U" (4)");
}

TEST_F(InputNamesTest, NamesFollowTheSelectedSetsTexts) {
    static const VString unknown = U"?";
    static const VString escape = U"Echap";
    static const VString fire = U"Feu";
    table->texts[2][TextKey::DIK_UNKNOWN] = &unknown;
    table->texts[2][TextKey::DIK_ESCAPE] = &escape;
    table->texts[2][TextKey::DIK_JOYBUTTON0] = &fire;
    table->selectTextSet(2);
    table->buildInputNames(names);
    EXPECT_EQ(names[1], U"Echap");
    EXPECT_EQ(names[0x54], U"?-84");
    EXPECT_EQ(names[0], U"");
    EXPECT_EQ(names[272], U"Feu");
    EXPECT_EQ(names[416], U"Feu (4)");
}

}  // namespace
