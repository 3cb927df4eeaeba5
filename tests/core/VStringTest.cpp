/*
 * Compares exact results of the VString conversions to and from UTF-8 and UTF-16, the text helpers
 * and the number parsers. Malformed input runs in two modes: strict, where the call throws, and
 * lenient, where it returns the text decoded so far plus a marker. One table of bad UTF-8 feeds
 * both modes, so a new row is checked twice. The tests share nothing but that constant table and
 * the error helper, and can run in any order.
 */
#include "engine/core/VString.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Runs f and returns the message of the std::runtime_error it throws ("" when none).
template <class F>
std::string vstringErrorOf(F&& f) {
    try {
        // An exception of another type is not caught here and fails the calling test instead of
        // being mistaken for a message.
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(VStringUtf8, DecodesEverySequenceLength) {
    EXPECT_EQ(fromUtf8("", false), U"");
    EXPECT_EQ(fromUtf8("Az~", false), U"Az~");
    // The lead byte gives the high bits and the follower the low six: C3 AE is (3 << 6) | 0x2E =
    // 0xEE.
    EXPECT_EQ(fromUtf8("\xC3\xAE\xC3\x9F", false), U"\u00EE\u00DF");
    EXPECT_EQ(fromUtf8("\xE6\xB0\xB4", false), U"\u6C34");
    EXPECT_EQ(fromUtf8("\xF0\x9F\x98\x80", false), U"\U0001F600");
    EXPECT_EQ(fromUtf8("\xF4\x8F\xBF\xBF", false), U"\U0010FFFF");
    // The explicit length 3 is needed on both sides, because a constructor from a plain literal
    // would stop at the embedded NUL and compare just "a".
    EXPECT_EQ(fromUtf8(std::string("a\0b", 3), false), VString(U"a\0b", 3));
}

// One malformed input with its outcome in each mode: the exact exception text when strict, and the
// returned text when lenient.
struct BadUtf8Case {
    std::string bytes;
    const char* message;
    // Holds what was decoded before the error, then one U+0001. For "ab", F4 90 80 80, "cd" the
    // four bytes give 0x100000 + 0x10000 = 0x110000, one above the limit, so the result is "ab"
    // and the marker, without "cd". That literal is split in two because "\x80cd" would be read as
    // a single hex escape.
    VString lenientResult;
};

// Truncations and values above U+10FFFF keep their own messages; every byte
// that cannot take its place (including overlong forms, encoded surrogates
// and followers without the 10xxxxxx pattern) reports line 3156.
const std::vector<BadUtf8Case> kBadUtf8 = {
    {"A\xC3", "Bad UTF8 string (line 3051).", U"A\x01"},
    {"x\xE6", "Bad UTF8 string (line 3069).", U"x\x01"},
    {"x\xE6\xB0", "Bad UTF8 string (line 3083).", U"x\x01"},
    {"\xF0", "Bad UTF8 string (line 3101).", U"\x01"},
    {"\xF0\x9F", "Bad UTF8 string (line 3115).", U"\x01"},
    {"\xF0\x9F\x98", "Bad UTF8 string (line 3129).", U"\x01"},
    {"ab\xF4\x90\x80\x80" "cd", "Bad UTF8 string (line 3143).", U"ab\x01"},
    {"\xF7\xBF\xBF\xBF", "Bad UTF8 string (line 3143).", U"\x01"},
    {"\x80\x41", "Bad UTF8 string (line 3156).", U"\x01"},
    {"ok\xBF", "Bad UTF8 string (line 3156).", U"ok\x01"},
    {"\xF8\x80\x80\x80\x80", "Bad UTF8 string (line 3156).", U"\x01"},
    {"\xFF", "Bad UTF8 string (line 3156).", U"\x01"},
    {"\xC0\x80", "Bad UTF8 string (line 3156).", U"\x01"},         // overlong NUL
    {"\xC1\xBF", "Bad UTF8 string (line 3156).", U"\x01"},         // overlong 0x7F
    {"\xE0\x80\xAF", "Bad UTF8 string (line 3156).", U"\x01"},     // overlong '/'
    {"\xF0\x8F\xBF\xBF", "Bad UTF8 string (line 3156).", U"\x01"}, // overlong U+FFFF
    {"\xED\xA0\x80", "Bad UTF8 string (line 3156).", U"\x01"},     // encoded U+D800
    {"\xED\xBF\xBF", "Bad UTF8 string (line 3156).", U"\x01"},     // encoded U+DFFF
    {"A\xC3\x41", "Bad UTF8 string (line 3156).", U"A\x01"},       // follower is ASCII
    {"\xE6\xB0\xC3", "Bad UTF8 string (line 3156).", U"\x01"},     // follower is a lead
    {"\xF0\x9F\x98\x41", "Bad UTF8 string (line 3156).", U"\x01"},
};

TEST(VStringUtf8, StrictModeThrowsTheMessageOfEachError) {
    // The helper returns a std::string, so the texts are compared and not the pointers. A row that
    // fails to throw shows up as an empty message.
    for (const BadUtf8Case& c : kBadUtf8)
        EXPECT_EQ(vstringErrorOf([&] { fromUtf8(c.bytes, false); }), c.message) << "bytes of length " << c.bytes.size();
}

TEST(VStringUtf8, LenientModeAppendsU0001AndStops) {
    // The marker appears once per call, however many bytes are left: F8 80 80 80 80 gives a single
    // U+0001, and the valid 'A' after a stray 80 is dropped.
    for (const BadUtf8Case& c : kBadUtf8) EXPECT_EQ(fromUtf8(c.bytes, true), c.lenientResult) << c.message;
}

TEST(VStringUtf8, EncodesShortestForms) {
    EXPECT_EQ(toUtf8(U"A"), "A");
    // The expected value is built by count, since the literal "\0" would compare as an empty
    // string.
    EXPECT_EQ(toUtf8(VString(1, 0)), std::string(1, '\0'));
    // Both sides of each length border: 7F takes one byte, 80 and 7FF take two, 800 and FFFF take
    // three.
    EXPECT_EQ(toUtf8(U"\u007F\u0080\u07FF\u0800\uFFFF"), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");
    EXPECT_EQ(toUtf8(U"\U00010000"), "\xF0\x90\x80\x80");
    EXPECT_EQ(toUtf8(U"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
    // The encoder is more tolerant than the decoder here: the same three bytes are a row of
    // kBadUtf8, so this text does not survive a strict round trip.
    EXPECT_EQ(toUtf8(VString(1, 0xD800)), "\xED\xA0\x80");  // a surrogate value is still encoded
}

TEST(VStringUtf8, CodeUnitAboveUnicodeThrows) {
    // The valid "ok" in front does not help: the call throws and returns no partial text.
    EXPECT_EQ(vstringErrorOf([] { toUtf8(VString(U"ok") + char32_t(0x110000)); }), "Bad VString (line 3203).");
    // The largest char32_t must also fail; a range check done in signed arithmetic would see -1
    // and let it through.
    EXPECT_EQ(vstringErrorOf([] { toUtf8(VString(1, 0xFFFFFFFF)); }), "Bad VString (line 3203).");
}

// Every scalar value survives both encodings unchanged.
TEST(VStringConversions, EveryScalarValueRoundTrips) {
    VString all;
    // The bound is inclusive, and the surrogates D800 to DFFF are skipped because strict decoding
    // rejects them in both encodings. That leaves 0x110000 - 0x800 = 1,112,064 values in one
    // string.
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) all += cp;
    EXPECT_EQ(fromUtf8(toUtf8(all), false), all);
    EXPECT_EQ(fromWString(toWString(all), false), all);
}

TEST(VStringUtf16, PairsHighWithFollowingLowSurrogate) {
    EXPECT_EQ(fromWString(u"", false), U"");
    // A pair is decoded as 0x10000 + ((high - D800) << 10) + (low - DC00): here 0x10000 + 0xF400 +
    // 0x200 = 0x1F600.
    EXPECT_EQ(fromWString(std::u16string{0xD83D, 0xDE00}, false), U"\U0001F600");
    // In the expected literal \U takes exactly eight digits, so the final B is the letter after
    // the pair and not part of the code point.
    EXPECT_EQ(fromWString(std::u16string{0x0041, 0xD852, 0xDF62, 0x0042}, false), U"A\U00024B62B");
    EXPECT_EQ(fromWString(std::u16string{0xDBFF, 0xDFFF}, false), U"\U0010FFFF");
    // E000 is the first unit above the surrogate range and must stand alone, so a range check that
    // is off by one fails here.
    EXPECT_EQ(fromWString(std::u16string{0xFFFF, 0xE000}, false), U"\uFFFF\uE000");
}

TEST(VStringUtf16, UnpairedSurrogatesAreErrors) {
    const std::vector<std::u16string> bad = {
        {0x0041, 0xD800},          // high surrogate at the end
        {0xDC00, 0x0041},          // low surrogate first
        {0xD800, 0x0041},          // high surrogate before a non-surrogate
        {0xD800, 0xD800, 0xDC00},  // high before high
        {0xDE00, 0xD83D},          // pair in the wrong order
    };
    // Each input is tried in both modes. Strict mode gives the same message wherever the pairing
    // breaks.
    for (const std::u16string& units : bad) {
        EXPECT_EQ(vstringErrorOf([&] { fromWString(units, false); }), "Bad wstring surrogate pair.");
        // Lenient mode keeps the text before the error, adds the marker and stops. Just the first
        // input begins with 'A', hence the choice on units[0]; in D800 D800 DC00 the valid pair at
        // the end is not decoded.
        EXPECT_EQ(fromWString(units, true), (units[0] == 0x0041 ? U"A<badUTF16>" : U"<badUTF16>"));
    }
}

TEST(VStringUtf16, Encodes) {
    EXPECT_EQ(toWString(U"A\u6C34\U0001F600"), (std::u16string{0x0041, 0x6C34, 0xD83D, 0xDE00}));
    // The two ends of the pair range: 0x10000 leaves 0 after the offset is taken off, giving D800
    // DC00, and 0x10FFFF leaves 0xFFFFF, ten set bits for each half.
    EXPECT_EQ(toWString(U"\U00010000\U0010FFFF"), (std::u16string{0xD800, 0xDC00, 0xDBFF, 0xDFFF}));
    // A lone surrogate value is passed through as one unit, although strict fromWString would
    // reject the result.
    EXPECT_EQ(toWString(VString(1, 0xDC00)), std::u16string(1, 0xDC00));
    // No pair can carry a value above U+10FFFF: it becomes the replacement character.
    EXPECT_EQ(toWString(VString(1, 0x110000)), std::u16string(1, 0xFFFD));
}

TEST(VStringText, PrefixAndSuffix) {
    struct Case {
        VString text, part;
        bool starts, ends;
    };
    // An empty part matches at both ends, even in an empty text. A part longer than the text
    // matches at neither, although "abc1" agrees with "abc" for its whole length.
    const Case cases[] = {
        {U"abcdef", U"abc", true, false}, {U"abcdef", U"def", false, true}, {U"abc", U"abc1", false, false},
        {U"abc", U"1abc", false, false},  {U"abc", U"", true, true},        {U"", U"", true, true},
        {U"abc", U"abc", true, true},     {U"", U"a", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(startsWith(c.text, c.part), c.starts) << toUtf8(c.text) << " / " << toUtf8(c.part);
        EXPECT_EQ(endsWith(c.text, c.part), c.ends) << toUtf8(c.text) << " / " << toUtf8(c.part);
    }
}

TEST(VStringText, Replace) {
    struct Case {
        // The last two fields are the expected texts after replaceFirst and after replaceAll.
        VString text, pattern, replacement, first, all;
    };
    // Inserted text is not searched again: "aaa" with a -> aa stops at six letters instead of
    // growing for ever, and "abab" becomes "baba" although that contains a new "ab" at index 1. An
    // empty pattern leaves the text unchanged.
    const Case cases[] = {
        {U"aaa", U"a", U"aa", U"aaaa", U"aaaaaa"},
        {U"a-b-c", U"-", U"", U"ab-c", U"abc"},
        {U"abc", U"x", U"y", U"abc", U"abc"},
        {U"abc", U"", U"y", U"abc", U"abc"},
        {U"abab", U"ab", U"ba", U"baab", U"baba"},
        {U"", U"a", U"b", U"", U""},
    };
    for (const Case& c : cases) {
        // Both functions edit their argument in place, so each gets its own copy.
        VString first = c.text, all = c.text;
        replaceFirst(first, c.pattern, c.replacement);
        replaceAll(all, c.pattern, c.replacement);
        EXPECT_EQ(first, c.first) << toUtf8(c.text);
        EXPECT_EQ(all, c.all) << toUtf8(c.text);
    }
}

TEST(VStringText, FindFirstOfAny) {
    const std::vector<VString> needles = {U"b", U"a"};
    // The earliest position in the text wins, not the order of the needles: 'a' at 1 beats 'b' at
    // 2 although 'b' is listed first.
    EXPECT_EQ(findFirstOfAny(U"cab", needles, 0), 1u);
    EXPECT_EQ(findFirstOfAny(U"cab", needles, 2), 2u);
    // A start equal to the length is allowed and finds nothing.
    EXPECT_EQ(findFirstOfAny(U"cab", needles, 3), kVStringNotFound);
    EXPECT_EQ(findFirstOfAny(U"cab", {}, 0), kVStringNotFound);
    EXPECT_EQ(findFirstOfAny(U"ccc", needles, 0), kVStringNotFound);
    // The 'y' at 1 lies before the start, so "zx" at 2 wins over the 'y' at 4.
    EXPECT_EQ(findFirstOfAny(U"xyzxy", {U"zx", U"y"}, 2), 2u);
    EXPECT_EQ(kVStringNotFound, static_cast<std::size_t>(-1));
}

TEST(VStringText, TrimRemovesOnlySpaceTabCrLf) {
    struct Case {
        VString text, trimmed;
    };
    // Inner spaces stay, and so do the no-break space and the vertical tab, which a general
    // whitespace test might remove. A text of nothing but trimmed characters becomes empty.
    const Case cases[] = {
        {U" \t\r\nab c\n\r\t ", U"ab c"}, {U" \t\r\n", U""}, {U"", U""},
        {U"\u00A0a\u00A0", U"\u00A0a\u00A0"}, {U"\va\v", U"\va\v"}, {U"x", U"x"},
    };
    for (const Case& c : cases) {
        VString text = c.text;
        trim(text);
        EXPECT_EQ(text, c.trimmed);
    }
}

TEST(VStringText, ReversedAndFileName) {
    // The emoji is one element of a VString, so it moves whole; reversing UTF-16 units would break
    // its pair.
    EXPECT_EQ(reversed(U"ab\U0001F600c"), U"c\U0001F600ba");
    EXPECT_EQ(reversed(U""), U"");
    EXPECT_EQ(fileNameOfPath(U"C:\\src\\engine\\Vek.cpp"), U"Vek.cpp");
    // Slash and backslash both separate, and the last of either kind decides. Without one the
    // whole text is the name; with one at the end the name is empty.
    EXPECT_EQ(fileNameOfPath(U"a/b\\c/d.txt"), U"d.txt");
    EXPECT_EQ(fileNameOfPath(U"plain.txt"), U"plain.txt");
    EXPECT_EQ(fileNameOfPath(U"dir/"), U"");
    EXPECT_EQ(fileNameOfPath(U""), U"");
}

TEST(VStringText, SplitLines) {
    struct Case {
        VString text;
        std::vector<VString> lines;
    };
    // A line feed ends a line rather than separating two, so a final one adds no empty line, and
    // an empty text has no lines at all. A carriage return is removed just when a line feed
    // follows directly; elsewhere it stays in the line.
    const Case cases[] = {
        {U"a\r\n\r\nb\n", {U"a", U"", U"b"}},
        {U"", {}},
        {U"\n", {U""}},
        {U"a", {U"a"}},
        {U"a\r", {U"a\r"}},
        {U"a\rb\nc", {U"a\rb", U"c"}},
        {U"\r\n", {U""}},
        {U"a\n\nb", {U"a", U"", U"b"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << toUtf8(c.text);
}

TEST(VStringParse, ThirtyTwoBit) {
    // Leading white space is skipped and reading stops at the first character that is no digit.
    // Without a digit the result is 0, also when a space parts the sign from the number.
    EXPECT_EQ(parseInt(U" 42x"), 42);
    EXPECT_EQ(parseInt(U"x"), 0);
    EXPECT_EQ(parseInt(U""), 0);
    EXPECT_EQ(parseInt(U"\t\n-17"), -17);
    EXPECT_EQ(parseInt(U"+8"), 8);
    EXPECT_EQ(parseInt(U"- 8"), 0);
    EXPECT_EQ(parseInt(U"2147483647"), 2147483647);
    EXPECT_EQ(parseInt(U"-2147483648"), std::numeric_limits<std::int32_t>::min());
    // Above the signed range a decimal wraps modulo 2^32.
    EXPECT_EQ(static_cast<std::uint32_t>(parseInt(U"2882382797")), 0xABCDABCDu);
    // This is exactly 2^32, so nothing remains after wrapping.
    EXPECT_EQ(parseInt(U"4294967296"), 0);
    EXPECT_EQ(parseUInt(U"2882382797"), 0xABCDABCDu);
    EXPECT_EQ(parseUInt(U"4294967295"), 0xFFFFFFFFu);
    // The unsigned parser accepts a minus sign and negates modulo 2^32.
    EXPECT_EQ(parseUInt(U"-1"), 0xFFFFFFFFu);
    EXPECT_EQ(parseHex32(U"ff"), 255u);
    EXPECT_EQ(parseHex32(U"abcdabcd"), 0xABCDABCDu);
    EXPECT_EQ(parseHex32(U"abcdabcd"), 0xABCDABCDu);  // no state kept between calls
    EXPECT_EQ(parseHex32(U"0x1F!"), 0x1Fu);
    EXPECT_EQ(parseHex32(U"FFg"), 0xFFu);
    EXPECT_EQ(parseHex32(U"g"), 0u);
    // Nine digits: the low 32 bits are kept and the leading 1 is lost. parseHex64 differs and
    // saturates on a digit too many.
    EXPECT_EQ(parseHex32(U"123456789"), 0x23456789u);
}

TEST(VStringParse, SixtyFourBit) {
    EXPECT_EQ(parseInt64(U"9223372036854775800"), 9223372036854775800LL);
    EXPECT_EQ(parseInt64(U"-9223372036854775800"), -9223372036854775800LL);
    EXPECT_EQ(parseInt64(U"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    // The signed parser saturates; the unsigned one takes all 64 bits.
    EXPECT_EQ(parseInt64(U"12379739850550389709"), std::numeric_limits<std::int64_t>::max());
    // One below the minimum, so this saturates, while the line for ...808 above is an exact
    // result.
    EXPECT_EQ(parseInt64(U"-9223372036854775809"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(parseInt64(U"99999999999999999999999"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parseUInt64(U"12379739850550389709"), 0xABCDABCDABCDABCDull);
    EXPECT_EQ(parseUInt64(U"18446744073709551615"), ~0ull);
    // This is 2^64, one more than fits: it saturates and does not wrap to 0 as parseInt does at
    // 2^32.
    EXPECT_EQ(parseUInt64(U"18446744073709551616"), ~0ull);
    EXPECT_EQ(parseUInt64(U"zz"), 0ull);
    EXPECT_EQ(parseHex64(U"7FFFFFFFFFFFFFF8"), 0x7FFFFFFFFFFFFFF8ull);
    // The sign negates modulo 2^64: 2^64 - 0x7FFFFFFFFFFFFFF8 = 0x8000000000000008.
    EXPECT_EQ(parseHex64(U"-7FFFFFFFFFFFFFF8"), 0x8000000000000008ull);
    EXPECT_EQ(parseHex64(U"abcdabcdabcdabcd"), 0xABCDABCDABCDABCDull);
    EXPECT_EQ(parseHex64(U"abcdabcdabcdabcd"), 0xABCDABCDABCDABCDull);
    EXPECT_EQ(parseHex64(U"1abcdabcdabcdabcd"), ~0ull);
}

TEST(VStringParse, Double) {
    EXPECT_DOUBLE_EQ(parseDouble(U"1.5"), 1.5);
    EXPECT_DOUBLE_EQ(parseDouble(U"  -2.25e2xyz"), -225.0);
    EXPECT_DOUBLE_EQ(parseDouble(U".5"), 0.5);
    EXPECT_DOUBLE_EQ(parseDouble(U"3."), 3.0);
    // An exponent without digits is ignored and the number before it still counts.
    EXPECT_DOUBLE_EQ(parseDouble(U"7e"), 7.0);
    EXPECT_DOUBLE_EQ(parseDouble(U"7e+"), 7.0);
    // Hexadecimal floating point: 0x1.8 is 1.5, and p1 doubles it.
    EXPECT_DOUBLE_EQ(parseDouble(U"0x1.8p1"), 3.0);
    EXPECT_DOUBLE_EQ(parseDouble(U"abc"), 0.0);
    EXPECT_DOUBLE_EQ(parseDouble(U"."), 0.0);
    EXPECT_DOUBLE_EQ(parseDouble(U"-"), 0.0);
    EXPECT_EQ(parseDouble(U"inf"), std::numeric_limits<double>::infinity());
    // Overflow gives infinity and underflow gives 0; neither raises an error.
    EXPECT_EQ(parseDouble(U"1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(parseDouble(U"1e-999"), 0.0);
}

}  // namespace
