/*
 * Checks the two layers of text formatting: format, which fills carets in a template with strings,
 * characters, numbers or wrappers such as HexArg, and TTsprintf, a printf-style printer that
 * writes code points into a caller's buffer. Many tests are tables of results and wanted texts
 * compared in one loop, so a new case is one more row. Errors arrive as a runtime_error whose text
 * errorOf returns. A number that cannot be printed fails with TTsprintf's message even when the
 * call was to format.
 */
#include "engine/core/Format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Gives an empty string when nothing is thrown, so comparing the result with a message also fails
// if the call succeeds. Exceptions not derived from runtime_error pass through.
template <class F>
std::string errorOf(F&& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// Both sides of a comparison go through this, so that a failed one shows readable text.
std::string utf8(const VString& s) { return toUtf8(s); }

TEST(FormatCaret, FillsCaretsLeftToRight) {
    const VString x = U"x", y = U"y";
    EXPECT_EQ(format(U"a^b^c", x, y), U"axbyc");
    // The literal is split because a hex escape takes as many hex digits as follow it: "\x01c"
    // would be the single character U+001C.
    EXPECT_EQ(format(U"a^b^c", x), U"axb\x01" U"c");  // a missing argument shows as U+0001
    // One character of value 1, the same mark for a missing argument as above.
    EXPECT_EQ(format(U"^"), VString(1, 1));
    EXPECT_EQ(format(U""), U"");
    EXPECT_EQ(format(U"", x), U"");
    EXPECT_EQ(format(U"no carets", x, y), U"no carets");  // surplus arguments vanish
    EXPECT_EQ(format(U"^^", x, y), U"xy");
    EXPECT_EQ(format(U"^", U"^"), U"^");  // a caret only ever comes from an argument
}

TEST(FormatCaret, CoreOverwritesOutput) {
    VString out = U"old text";
    // The views carry their lengths, and there are two of them for three carets, so the third
    // caret shows U+0001. The old content of the output must be gone, not extended.
    const ArgView views[] = {{U"1", 1}, {U"23", 2}};
    formatCaret(out, U"<^|^|^>", views, 2);
    EXPECT_EQ(out, U"<1|23|\x01>");
    // With a count of 0 the array of views may be null.
    formatCaret(out, U"", nullptr, 0);
    EXPECT_EQ(out, U"");
}

TEST(FormatCaret, OutputMayAlsoBeAnArgumentOrTheTemplate) {
    VString text = U"abc";
    // The output is also both arguments. Emptying it before they are read would give "<>".
    formatInto(text, U"<^^>", text, text);
    EXPECT_EQ(text, U"<abcabc>");
    VString tmpl = U"[^]";
    // The template pointer leads into the output's own buffer, so the template has to be read to
    // its end before that buffer is changed.
    formatInto(tmpl, tmpl.c_str(), VString(U"inner"));
    EXPECT_EQ(tmpl, U"[inner]");
}

TEST(FormatArguments, EachKindPrintsItsText) {
    const VString text = U"abc";
    // A null pointer to a string and a null character pointer both print "{null}"; neither may be
    // followed.
    const VString* missing = nullptr;
    const char32_t* nullText = nullptr;
    struct Case {
        VString got;
        VString want;
    };
    // Some rows hide a rule. A padded width counts the sign, so -7 in width 3 is "-07". A digit
    // table also replaces the padding zeros. The negative error code is cast to 32 bits first;
    // widened directly to 64 bits it would print as ffffffff80070002. The rows with 1LL and 2ULL
    // are there because long long can be a different type from std::int64_t.
    const Case cases[] = {
        {format(U"^ ^", text, missing), U"abc {null}"},
        {format(U"^ ^", text, &text), U"abc abc"},
        {format(U"^", U"lit\u00E9ral"), U"lit\u00E9ral"},
        {format(U"^", nullText), U"{null}"},
        {format(U"^", std::u32string_view(U"view")), U"view"},
        {format(U"^^", U'\u6C34', U'\U0001F600'), U"\u6C34\U0001F600"},
        {format(U"^ ^", true, false), U"{true} {false}"},
        {format(U"^ ^", std::int32_t(-2147483647 - 1), std::int32_t(7)), U"-2147483648 7"},
        {format(U"^", std::uint32_t(4294967295u)), U"4294967295"},
        {format(U"^", std::int64_t(9223372036854775800LL)), U"9223372036854775800"},
        {format(U"^", std::int64_t(-9223372036854775800LL)), U"-9223372036854775800"},
        {format(U"^", std::uint64_t(18446744073709551615ULL)), U"18446744073709551615"},
        {format(U"^ ^", 1LL, 2ULL), U"1 2"},
        {format(U"^", 1.5), U"1.500000"},
        {format(U"^", -0.0), U"-0.000000"},
        {format(U"^", 0.1f), U"0.100000"},
        {format(U"^", DoubleArg(3, 1.5)), U"1.500"},
        {format(U"^", DoubleArg(-3, 0.05)), U"0.05"},
        {format(U"^", DoubleArg(1, 2.25)), U"2.2"},  // the binary value rounds down
        {format(U"^ ^", HexArg(255, 8), HexArg(255, 0)), U"000000ff ff"},
        {format(U"^", HexArg(0xABCDABCDABCDABCDull, 0)), U"abcdabcdabcdabcd"},
        {format(U"^ ^", PaddedIntArg(7, 3), PaddedIntArg(-7, 3)), U"007 -07"},
        {format(U"^", PaddedIntArg(12345, 3)), U"12345"},
        {format(U"^", PaddedIntArg(42, 4, U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669")),
         U"\u0660\u0660\u0664\u0662"},
        {format(U"^", FormatterIntThousands(-1234567)), U"-1,234,567"},
        {format(U"^", FormatterDoubleThousands(1234.5)), U"1,234.50000000"},
        {format(U"^ (0x^)", VString(U"Unknown"), HexArg(static_cast<std::uint32_t>(-2147024894), 8)),
         U"Unknown (0x80070002)"},
        {format(U"Cannot open \"^\" (^).", VString(U"a.txt"), 5), U"Cannot open \"a.txt\" (5)."},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(c.got), utf8(c.want));
}

TEST(FormatArguments, UpperCaseHexAndTrimmedDoubles) {
    HexArg upper(0xBEEF, 0);
    upper.upperCase = true;
    HexArg upperWide(0xBEEF, 6);
    upperWide.upperCase = true;
    // The flag changes the digits alone; the "0x" is template text and stays as written.
    EXPECT_EQ(format(U"^ (0x^)", upper, upperWide), U"BEEF (0x00BEEF)");

    struct Case {
        int precision;
        double value;
        const char32_t* text;
    };
    // Trimming works on the decimals: 1.500 becomes "1.5" and 2.000 becomes "2", losing the point
    // as well. The zeros of "20" and "100" belong to the whole number and have to stay.
    const Case cases[] = {
        {3, 1.5, U"1.5"}, {3, 2.0, U"2"},     {0, 20.0, U"20"}, {2, 100.0, U"100"},
        {4, 0.0, U"0"},   {2, -0.5, U"-0.5"}, {3, 0.125, U"0.125"},
    };
    for (const Case& c : cases) {
        DoubleArg arg(c.precision, c.value);
        arg.trimZeros = true;
        EXPECT_EQ(format(U"^", arg), c.text) << c.value;
    }
}

TEST(FormatArguments, NumbersShareOneScratchBufferPerCall) {
    // Each text fits alone, but together they exceed the 16384 units of one call.
    const DoubleArg wide(9000, 1.0);
    // One digit, the point and 9000 decimals make 9002 units. Two such texts need 18004, more than
    // the shared buffer holds.
    EXPECT_EQ(format(U"^", wide).size(), 9002u);
    EXPECT_EQ(errorOf([&] { format(U"^^", wide, wide); }), "TTsprintf: Failed.");
    // Many small numbers are printed one after another without disturbing each other.
    EXPECT_EQ(format(U"^,^,^,^,^", 1, 22, 333, HexArg(0x4444, 0), FormatterIntThousands(55555)), U"1,22,333,4444,55,555");
}

TEST(FormatHelpers, CharToString) {
    EXPECT_EQ(charToString(0xF34C), VString(1, 0xF34C));
    EXPECT_EQ(charToString(U'^'), U"^");
    // The result has length 1 for character 0 too; it is not taken for the end of a text.
    EXPECT_EQ(charToString(0), VString(1, 0));
}

TEST(FormatAutoPrecision, Table) {
    struct Case {
        int precision;
        double value;
        int result;
    };
    // A precision of 0 or more is returned unchanged. A negative one asks for enough decimals to
    // reach the first non-zero digit, up to one more than its size: with -3, 0.05 gives 2, while
    // 0.00001 would need 5 and is held at 4. Zero, NaN, infinity and the rows of size 1 or more
    // give 0.
    const Case cases[] = {
        {-3, 0.05, 2},   {-3, 0.00001, 4}, {-3, 2.5, 0},  {-3, -0.05, 2}, {-3, 0.0, 0},
        {-3, 1.0, 0},    {-3, 0.5, 1},     {-3, 0.001, 3}, {-8, 1e-9, 9},  {2, 0.00001, 2},
        {2, 12345.0, 2}, {0, 0.5, 0},      {-3, std::nan(""), 0},
        {-3, std::numeric_limits<double>::infinity(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(autoPrecision(c.precision, c.value), c.result) << c.precision << " " << c.value;
    // The constructor stores the resolved number of decimals, not the -3 it was given.
    EXPECT_EQ(DoubleArg(-3, 0.00001).precision, 4);
    EXPECT_FALSE(DoubleArg(-3, 0.00001).trimZeros);
}

// Ten digits in ascending order; a digit's value is its index in the table.
const char32_t* const kArabicIndic = U"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669";

TEST(FormatThousands, Integers) {
    struct Case {
        std::int64_t value;
        char32_t separator;
        const char32_t* digits;
        const char32_t* text;
    };
    // A separator stands between digits and never leads, so 100000 gives "100.000" and -1 stays
    // "-1". The smallest 64-bit value is here because its magnitude does not fit the signed type,
    // so a plain negation would overflow. With the table "abcdef", 5 becomes f while 6 to 9 have
    // no entry and stay.
    const Case cases[] = {
        {-1234567, U',', nullptr, U"-1,234,567"},
        {123, U',', nullptr, U"123"},
        {0, U',', nullptr, U"0"},
        {-1, U',', nullptr, U"-1"},
        {1000, U',', nullptr, U"1,000"},
        {100000, U'.', nullptr, U"100.000"},
        {12345, U',', U"", U"12,345"},
        {std::numeric_limits<std::int64_t>::min(), U',', nullptr, U"-9,223,372,036,854,775,808"},
        {9876543, U'\u066C', kArabicIndic, U"\u0669\u066C\u0668\u0667\u0666\u066C\u0665\u0664\u0663"},
        // A table shorter than ten digits only replaces the digits it holds.
        {56789, U',', U"abcdef", U"f6,789"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(format(U"^", FormatterIntThousands(c.value, c.separator, c.digits)), c.text) << c.value;
        char32_t buffer[64];
        const FormatterIntThousands arg(c.value, c.separator, c.digits);
        // Calls toText directly as well, since its return value is the length of the text in the
        // buffer.
        EXPECT_EQ(VString(buffer, arg.toText(buffer, 64)), c.text);
    }
    EXPECT_EQ(format(U"FormatterIntThousands(^)=^", -1, FormatterIntThousands(-1, U',')),
              U"FormatterIntThousands(-1)=-1");
}

TEST(FormatThousands, Doubles) {
    struct Case {
        double value;
        int decimals;
        char32_t separator, point;
        const char32_t* digits;
        bool trim;
        const char32_t* text;
    };
    // A precision of -8 picks the decimals from the value, so 0.004 gets three and 0.0 none.
    // Trimming stops at the point: 1000.000 becomes "1,000" and keeps its zeros. The 64-unit limit
    // applies to the plain text before grouping: 9.5e53 has 54 digits, a point and 8 decimals, 63
    // units plus the NUL, although its 17 separators make the final text longer. Infinity gets
    // neither separators nor decimals.
    const Case cases[] = {
        {1234.5, 2, U',', U'.', nullptr, false, U"1,234.50"},
        {1234.5, 2, U',', U'.', nullptr, true, U"1,234.5"},
        {1000.0, 3, U',', U'.', nullptr, true, U"1,000"},
        {-1234567.25, 1, U'.', U',', nullptr, false, U"-1.234.567,2"},
        {1234.6, 0, U',', U'.', nullptr, false, U"1,235"},
        {0.5, 3, U',', U'.', kArabicIndic, true, U"\u0660.\u0665"},
        {100.0, 2, U',', U'.', kArabicIndic, true, U"\u0661\u0660\u0660"},
        {0.0, -8, U',', U'.', nullptr, true, U"0"},
        {-0.0, -8, U',', U'.', nullptr, true, U"-0"},
        {0.004, -8, U',', U'.', nullptr, false, U"0.004"},
        {1e53, 8, U',', U'.', nullptr, false,  // 62 units of plain text still fit
         U"99,999,999,999,999,999,322,094,867,436,162,797,646,170,844,194,406,400.00000000"},
        {9.5e53, 8, U',', U'.', nullptr, false,  // 63 units: the largest that fits
         U"950,000,000,000,000,057,362,845,038,319,508,477,021,361,913,303,400,448.00000000"},
        {std::numeric_limits<double>::infinity(), 2, U',', U'.', nullptr, false, U"inf"},
        {-std::numeric_limits<double>::infinity(), 0, U',', U'.', nullptr, false, U"-inf"},
    };
    for (const Case& c : cases) {
        const FormatterDoubleThousands arg(c.value, c.decimals, c.separator, c.point, c.digits, c.trim);
        EXPECT_EQ(utf8(format(U"^", arg)), utf8(c.text)) << c.value;
    }
    // Fixes the default arguments, on which calls with just a value rely.
    const FormatterDoubleThousands plain(1234.5);
    EXPECT_EQ(plain.decimals, 8);
    EXPECT_EQ(plain.groupSeparator, U',');
    EXPECT_EQ(plain.decimalPoint, U'.');
    EXPECT_EQ(VString(plain.digitTable), U"0123456789");
    EXPECT_FALSE(plain.trimZeros);
    // The same value takes two paths: a plain double prints six decimals, while the wrapper
    // chooses none for zero.
    EXPECT_EQ(format(U"FormatterDoubleThousands(^)=^", 0.0, FormatterDoubleThousands(0.0, -8, U',', U'.', nullptr, true)),
              U"FormatterDoubleThousands(0.000000)=0");
}

TEST(FormatThousands, PlainTextOf64UnitsOrMoreFails) {
    // 10^54 with eight decimals needs 64 units plus the NUL.
    EXPECT_EQ(errorOf([] { format(U"^", FormatterDoubleThousands(1e54)); }), "TTsprintf: Failed.");
    char32_t small[4];
    // "12,345" does not fit in four units. The call throws and does not return a shortened text.
    EXPECT_EQ(errorOf([&] { FormatterIntThousands(12345).toText(small, 4); }), "TTsprintf: Failed.");
}

// Prints into a local buffer and returns the text as a VString. It accepts templates of char16_t,
// char32_t or wchar_t, and it also checks that a NUL stands at the returned length, so the count
// leaves the NUL out.
template <class CharT, class... Args>
VString printed(const CharT* format, const Args&... args) {
    char32_t buffer[512];
    const std::size_t n = TTsprintf(buffer, 512, format, args...);
    EXPECT_EQ(buffer[n], 0u);
    return VString(buffer, n);
}

TEST(FormatPrintf, IntegerConversions) {
    struct Case {
        VString got;
        const char32_t* want;
    };
    // The length prefix, not the type of the argument, decides how many bits count. Plain "%d"
    // reads the low 32, so 0x100000005 prints 5 and 2882382797 prints that number minus 2^32,
    // which is -1412584499. "%hd" turns 65535 into -1 and "%hhu" turns 257 into 1. A negative "*"
    // width aligns to the left, a zero with precision 0 prints nothing, and "%#x" puts no prefix
    // before 0.
    const Case cases[] = {
        {printed(u"%d", 42), U"42"},
        {printed(u"%d", 0x100000005LL), U"5"},  // plain "%d" takes 32 bits
        {printed(u"%d", 2882382797u), U"-1412584499"},
        {printed(u"%ld", -1L), U"-1"},
        {printed(u"%ld", 0x1FFFFFFFFLL), U"-1"},  // "l" is 32 bits too
        {printed(u"%u", -1), U"4294967295"},
        {printed(u"%hd", 65535), U"-1"},
        {printed(u"%hhu", 257), U"1"},
        {printed(u"%lld", std::numeric_limits<std::int64_t>::min()), U"-9223372036854775808"},
        {printed(u"%I64d", -5LL), U"-5"},
        {printed(u"%llu", ~0ull), U"18446744073709551615"},
        {printed(u"%x", 0x1ABCDEF01LL), U"abcdef01"},
        {printed(u"%llx|%llX", 0xABCDABCDABCDABCDull, 0xABCDull), U"abcdabcdabcdabcd|ABCD"},
        {printed(u"%0*llx", 8, 255ull), U"000000ff"},
        {printed(u"%0*llX", 4, 0xabull), U"00AB"},
        {printed(u"%0*lld", 3, 7LL), U"007"},
        {printed(u"%0*lld", 3, -7LL), U"-07"},
        {printed(u"%02u", 5u), U"05"},
        {printed(u"{%d}", 3), U"{3}"},
        {printed(u"%5d|%-5d|%05d", 42, 42, -42), U"   42|42   |-0042"},
        {printed(u"%*d|%-*d", 4, 1, -3, 2), U"   1|2  "},
        {printed(u"%+d % d %+d", 5, 5, -5), U"+5  5 -5"},
        {printed(u"%.3d|%.0d|%8.3d", 7, 0, -7), U"007||    -007"},
        {printed(u"%#x %#X %#x %#o %o", 255, 255, 0, 8, 8), U"0xff 0XFF 0 010 10"},
        {printed(u"%i", -9), U"-9"},
        {printed(u"100%%"), U"100%"},
        {printed(u"%p", reinterpret_cast<const void*>(0x1234)), U"0000000000001234"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(c.got), utf8(c.want));
}

TEST(FormatPrintf, FloatingConversions) {
    struct Case {
        VString got;
        const char32_t* want;
    };
    // The special values follow the spelling of the Microsoft C runtime: the default negative NaN
    // is "-nan(ind)", a signalling one adds "(snan)", and other quiet ones are plain. An
    // upper-case conversion letter makes these words upper case. The bit_cast rows build exact bit
    // patterns that ordinary arithmetic could not be trusted to keep.
    const Case cases[] = {
        {printed(u"%f", 1.5), U"1.500000"},
        {printed(u"%.*f", 2, 3.14159), U"3.14"},
        {printed(u"%.*f", 0, 1.75), U"2"},
        {printed(u"%.*f", -1, 1.5), U"1.500000"},  // a negative precision counts as none
        {printed(u"%8.2f|%-8.2f|%08.2f", -1.5, 1.5, -1.5), U"   -1.50|1.50    |-0001.50"},
        {printed(u"%+.1f", 2.0), U"+2.0"},
        {printed(u"%e", 12345.678), U"1.234568e+04"},
        {printed(u"%g %g", 0.0001, 1e20), U"0.0001 1e+20"},
        {printed(u"%f", 1.0f), U"1.000000"},
        {printed(u"%.1f", std::numeric_limits<double>::infinity()), U"inf"},
        {printed(u"%f|%E", std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()),
         U"nan|-INF"},
        {printed(u"%f|%5.1F", -std::numeric_limits<double>::quiet_NaN(), std::bit_cast<double>(0x7FF0000000000001ull)),
         U"-nan(ind)|NAN(SNAN)"},
        {printed(u"%f", std::bit_cast<double>(0xFFF8000000000001ull)), U"-nan"},
        {printed(u"%Lf", 0.5L), U"0.500000"},
        {printed(u"%a|%.1A", 1.0, 1.5), U"0x1.0000000000000p+0|0X1.8P+0"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(c.got), utf8(c.want));
}

TEST(FormatPrintf, CharactersAndTexts) {
    // Two code points but three UTF-16 units, which matters for the precision of "%s" below.
    const VString wide = U"\U0001F600x";
    const std::u16string units = u"abc";
    struct Case {
        VString got;
        VString want;
    };
    // The argument's own type selects how its text is read, so "%s" takes narrow UTF-8 as well as
    // 16-bit, 32-bit and wchar_t strings. Precision counts UTF-16 units: "%.1s" has room for half
    // of the leading pair and therefore prints nothing. "%hc" keeps the low byte, so 0x1E9 becomes
    // U+00E9. A null text prints "(null)" here, unlike the "{null}" of format.
    const Case cases[] = {
        {printed(u"%c", u'\u6C34'), U"\u6C34"},
        {printed(u"%c", U'\U0001F600'), U"\U0001F600"},
        {printed(u"%3c|%-3c|", u'a', u'b'), U"  a|b  |"},
        {printed(u"%hc", 0x1E9), U"\u00E9"},  // narrow: one byte
        {printed(u"%s", u"abc"), U"abc"},
        {printed(u"%s", wide), wide},
        {printed(u"%s", units), U"abc"},
        {printed(u"%s", "caf\xC3\xA9"), U"caf\u00E9"},
        {printed(u"%S", U"any"), U"any"},
        {printed(u"%.2s|%5s|%-5s|", u"abc", u"ab", u"ab"), U"ab|   ab|ab   |"},
        {printed(u"%.1s", wide), U""},  // a pair is never split
        {printed(u"%s", static_cast<const char16_t*>(nullptr)), U"(null)"},
        {printed(U"\u6C34 %d \U0001F600", 1), U"\u6C34 1 \U0001F600"},
        {printed(L"%s|%c|%ls", L"w\u00E9", L'\u6C34', std::wstring(L"x")), U"w\u00E9|\u6C34|x"},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8(c.got), utf8(c.want));
}

// The start-up self-test prints single UTF-16 units (lone surrogates among
// them) and texts with surrogate pairs; none may fail.
TEST(FormatPrintf, WidePrintingOfTheStartUpSelfTest) {
    // The last two are high surrogates with no partner. They have to come out with the same value,
    // widened to 32 bits, and not be replaced or refused.
    const char16_t units[] = {0x0061, 0x00EE, 0x00DF, 0x6C34, 0xD83D, 0xD852};
    const char32_t expected[] = {0x0061, 0x00EE, 0x00DF, 0x6C34, 0xD83D, 0xD852};
    for (int i = 0; i < 6; ++i) {
        char32_t buffer[256];
        const std::size_t n = TTsprintf(buffer, 256, u"%ch", units[i]);
        // "%c" prints the unit; the "h" after it is a plain character.
        EXPECT_EQ(VString(buffer, n), (VString{expected[i], U'h'})) << i;
    }
    // The last two texts take two units each in UTF-16, D83D DE00 and D852 DF62, and must arrive
    // as one code point each.
    const std::u16string texts[] = {u"a", u"\u00EE", u"\u00DF", u"\u6C34", u"\U0001F600", u"\U00024B62"};
    const VString expectedTexts[] = {U"a", U"\u00EE", U"\u00DF", U"\u6C34", U"\U0001F600", U"\U00024B62"};
    for (int i = 0; i < 6; ++i) {
        char32_t buffer[256];
        const std::size_t n = TTsprintf(buffer, 256, u"%s", texts[i].c_str());
        EXPECT_EQ(VString(buffer, n), expectedTexts[i]) << i;
    }
    // A lone surrogate at the very end stays the unit it is.
    char32_t buffer[8];
    // With no unit after it there is nothing to pair the surrogate with, and the printer must not
    // look further.
    EXPECT_EQ(TTsprintf(buffer, 8, u"%c", u'\xD83D'), 1u);
    EXPECT_EQ(buffer[0], 0xD83Du);
}

TEST(FormatPrintf, Errors) {
    char32_t buffer[16];
    // The capacity is checked against the limit of 16384 even though the text itself would need
    // one unit.
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16385, u"x"); }), "TTsprintf: Insufficient buffer space.");
    // A capacity of 0 has no room for the NUL, so printing fails even before the first character.
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 0, u"x"); }), "TTsprintf: Failed.");
    // Five digits need six units with the NUL, so a capacity of 5 is one too few.
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 5, u"%d", 12345); }), "TTsprintf: Failed.");
    EXPECT_EQ(TTsprintf(buffer, 6, u"%d", 12345), 5u);  // the NUL just fits
    // Space is counted in UTF-16 units: the pair and the NUL need three, although a single code
    // point is stored.
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 2, u"%c", U'\U0001F600'); }), "TTsprintf: Failed.");
    EXPECT_EQ(TTsprintf(buffer, 3, u"%c", U'\U0001F600'), 1u);  // two UTF-16 units, one code point
    // A missing argument or one of the wrong kind is noticed at run time and throws, where C's
    // printf would have undefined behaviour. Whole numbers are not converted for "%f", nor doubles
    // for "%d".
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%d"); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%s", 5); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%f", 5); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%d", 5.0); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { int n = 0; TTsprintf(buffer, 16, u"%n", &n); }), "TTsprintf: Failed.");
    // A lone percent sign at the end is an unfinished conversion; a literal one is written "%%".
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"50%"); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%q", 1); }), "TTsprintf: Failed.");
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%99999999d", 1); }), "TTsprintf: Failed.");
    // The digit, the point and 20 decimals make 22 units, more than the 16 available.
    EXPECT_EQ(errorOf([&] { TTsprintf(buffer, 16, u"%.*f", 20, 1.0); }), "TTsprintf: Failed.");
    // The largest capacity holds 16383 units.
    std::vector<char32_t> big(16384);
    // The padded number fills 16383 units and the NUL takes the last one. One more column of
    // width, as in the next check, no longer fits.
    EXPECT_EQ(TTsprintf(big.data(), big.size(), u"%16383d", 1), 16383u);
    EXPECT_EQ(errorOf([&] { TTsprintf(big.data(), big.size(), u"%16384d", 1); }), "TTsprintf: Failed.");
}

TEST(FormatPrintf, NumberErrorsPropagateOutOfFormat) {
    // 20000 decimals exceed the scratch buffer of one call, and the exception must leave format
    // with its message unchanged.
    EXPECT_EQ(errorOf([] { format(U"^", DoubleArg(20000, 1.0)); }), "TTsprintf: Failed.");
}

}  // namespace
