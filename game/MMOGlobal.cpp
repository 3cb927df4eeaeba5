/*
 * Tries the engine's text, parsing and random-number helpers on fixed inputs and reports any
 * answer that differs. selfTest calls the groups in turn: their comparisons go through check to
 * selfTestCheck, while wide printing gathers its failures first and the last group only writes to
 * the log. Apart from that, the class adds a crash switch to the asset loading of GameBase.
 */
#include "game/MMOGlobal.h"

#include <exception>

#include "engine/core/CrashHandler.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Pcg32.h"
#include "engine/core/Pcg32x2.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"

namespace {

// The number handed on is a literal, not __LINE__, so a check keeps its number in the report when
// the code around it moves.
void check(bool holds, int line) { MMOGlobal::selfTestCheck(holds, line); }

constexpr int kWidePrintingLine = 250;
constexpr std::size_t kPrintBufferUnits = 256;

// The code units and texts printed by the wide-printing check: plain ASCII,
// Latin-1, a CJK character, lone high surrogates and surrogate pairs.
constexpr char16_t kCodeUnits[6] = {0x0061, 0x00EE, 0x00DF, 0x6C34, 0xD83D, 0xD852};
constexpr const char16_t* kTexts[6] = {u"a", u"\u00EE", u"\u00DF", u"\u6C34", u"\U0001F600", u"\U00024B62"};

// Only an exception counts as a failure here; the printed text is not compared. Each failure is
// logged with its index and the loops go on, so one run lists every unit and text that threw
// before errorFailed is called once.
void checkWidePrinting() {
    char32_t buffer[kPrintBufferUnits];
    bool failed = false;
    for (int i = 0; i < 6; ++i) {
        try {
            TTsprintf(buffer, kPrintBufferUnits, u"%ch", kCodeUnits[i]);
        } catch (const std::exception&) {
            Vek::log(format(U"TTsprintf failed while printing character #^", i));
            failed = true;
        }
    }
    for (int i = 0; i < 6; ++i) {
        try {
            TTsprintf(buffer, kPrintBufferUnits, u"%s", kTexts[i]);
        } catch (const std::exception&) {
            Vek::log(format(U"TTsprintf failed while printing string #^", i));
            failed = true;
        }
    }
    if (failed) {
        errorFailed(U"TTsprintf failed.", U"???", U"MMOGlobal", kWidePrintingLine, kErrorTemplate);
    }
}

void checkTexts() {
    check(startsWith(U"abcdef", U"abc"), 255);
    check(endsWith(U"abcdef", U"def"), 256);
    // An affix longer than the text must give false: four characters against three.
    check(!startsWith(U"abc", U"abc1"), 257);
    check(!endsWith(U"abc", U"1abc"), 258);
    const VString* missing = nullptr;
    // A null text pointer must print as {null} instead of being followed.
    check(format(U"^ ^", VString(U"abc"), missing) == U"abc {null}", 262);
    // This is 2^63 - 8, seven below the largest signed 64-bit value; it and its negative need 19
    // digits. The unsigned case is 2^64 - 1, with 20.
    check(format(U"^", static_cast<long long>(9223372036854775800LL)) == U"9223372036854775800", 263);
    check(format(U"^", static_cast<long long>(-9223372036854775800LL)) == U"-9223372036854775800", 264);
    check(format(U"^", 18446744073709551615ULL) == U"18446744073709551615", 265);
}

void checkParsers64() {
    check(parseInt64(U"9223372036854775800") == 9223372036854775800LL, 267);
    check(parseInt64(U"-9223372036854775800") == -9223372036854775800LL, 268);
    check(parseHex64(U"7FFFFFFFFFFFFFF8") == 0x7FFFFFFFFFFFFFF8ULL, 269);
    // A minus sign before hex digits negates modulo 2^64: 0 - 0x7FFFFFFFFFFFFFF8 wraps to
    // 0x8000000000000008.
    check(parseHex64(U"-7FFFFFFFFFFFFFF8") == 0x8000000000000008ULL, 270);
    check(charToString(0xF34C) == VString(1, char32_t(0xF34C)), 278);
}

void checkRandom() {
    Pcg32 random;
    random.seed(12345, 6789);
    // The expected values are the first two draws after this seed, so nothing may draw from random
    // between the seeding and these checks.
    check(random.next() == 0xA89F9FB1u, 313);
    check(random.next() == 0x41D7AC4Cu, 314);
    Pcg32x2 pair;
    pair.seed(67890, 12345);
    check(pair.next64() == 0x6E2F89975C34DB0FULL, 318);
    check(pair.next64() == 0xAFBD0EE74CFDEF24ULL, 319);
    for (int round = 0; round < 10; ++round) {
        // A positive bound n must give 0 to n - 1 and a negative one n + 1 to 0, so the bound
        // itself is excluded either way.
        const std::int32_t up = random.nextBounded(65536);
        check(up >= 0 && up <= 65535, 325);
        const std::int32_t down = random.nextBounded(-65536);
        check(down >= -65535 && down <= 0, 327);
        // Draws nothing, so the global generator is the same after the test.
        check(globalRandom.nextBounded(0) == 0, 328);
    }
}

void checkParsers32() {
    // 2882382797 lies above the signed limit 2147483647, so parseInt must wrap to the same 32
    // bits, which read as -1412584499.
    check(static_cast<std::uint32_t>(parseInt(U"2882382797")) == 0xABCDABCDu, 364);
    check(parseUInt(U"2882382797") == 0xABCDABCDu, 365);
    check(parseHex32(U"abcdabcd") == 0xABCDABCDu, 372);
    check(parseHex32(U"abcdabcd") == 0xABCDABCDu, 373);
    // Unlike parseInt, parseInt64 must stop at the largest signed value on overflow; parseUInt64
    // keeps the full number.
    check(parseInt64(U"12379739850550389709") == 0x7FFFFFFFFFFFFFFFLL, 383);
    check(parseUInt64(U"12379739850550389709") == 0xABCDABCDABCDABCDULL, 384);
    check(parseHex64(U"abcdabcdabcdabcd") == 0xABCDABCDABCDABCDULL, 391);
    check(parseHex64(U"abcdabcdabcdabcd") == 0xABCDABCDABCDABCDULL, 392);
}

void logThousandsFormatters() {
    // The two zeros compare equal, so only their printed forms can show how the sign is treated.
    for (const double value : {-0.0, 0.0}) {
        char32_t printed[64];
        TTsprintf(printed, 64, u"%f", value);
        Vek::log(format(U"FormatterDoubleThousands(^)=^", VString(printed),
                        FormatterDoubleThousands(value, -8, U',', U'.', U"0123456789", true)));
    }
    Vek::log(format(U"FormatterIntThousands(^)=^", static_cast<std::int32_t>(-1), FormatterIntThousands(-1, U',')));
}

} // namespace

MMOGlobal::MMOGlobal() = default;

MMOGlobal::~MMOGlobal() = default;

void MMOGlobal::selfTestCheck(bool holds, int line) {
    if (!holds) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"MMOGlobal", line, kAssertionTemplate);
    }
}

void MMOGlobal::onStartup() {}

void MMOGlobal::createGameContexts() {
    // Loaded before the switch is looked at, so a requested crash comes after the assets.
    GameBase::loadClassicAssets();
    if (hasCommandLineArgument(U"-crash")) {
        Vek::log(U"Crash requested on the command line.");
        crashOnPurpose();
    }
}

void MMOGlobal::selfTest() {
    checkWidePrinting();
    checkTexts();
    checkParsers64();
    checkRandom();
    checkParsers32();
    logThousandsFormatters();
}
