/*
 * Converts engine text to and from UTF-8 and UTF-16, and holds the shared search, trim, split and
 * number-parsing helpers. Decoding works one sequence at a time: a step reports a code point with
 * its length, or an error that the public function either throws or turns into a marker. Integer
 * parsing has two stages, a scan that collects sign, magnitude and overflow, and a conversion that
 * applies the limits of the signed or unsigned result. Floating-point parsing first copies the
 * valid prefix to ASCII and then hands it to the C library under a fixed locale.
 */
#include "engine/core/VString.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <stdexcept>

namespace {

constexpr char32_t kMaxCodePoint = 0x10FFFF;
// Written by toWString() in place of a code unit too large for a surrogate pair.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// ---- UTF-8 decoding ----

// Each decoding error has its own message so that a report tells which
// check fired. Bytes that cannot take their place in a sequence (a stray
// continuation byte, a lead that never starts a valid sequence, a follower
// without the 10xxxxxx pattern, an overlong form or an encoded surrogate)
// share the "cannot start a sequence" message.
constexpr const char* kUtf8TwoByteEnd = "Bad UTF8 string (line 3051).";
constexpr const char* kUtf8ThreeByteEnd1 = "Bad UTF8 string (line 3069).";
constexpr const char* kUtf8ThreeByteEnd2 = "Bad UTF8 string (line 3083).";
constexpr const char* kUtf8FourByteEnd1 = "Bad UTF8 string (line 3101).";
constexpr const char* kUtf8FourByteEnd2 = "Bad UTF8 string (line 3115).";
constexpr const char* kUtf8FourByteEnd3 = "Bad UTF8 string (line 3129).";
constexpr const char* kUtf8TooLarge = "Bad UTF8 string (line 3143).";
constexpr const char* kUtf8BadByte = "Bad UTF8 string (line 3156).";

// On most errors length stays 0, so a caller must test error before advancing by length, or its
// position would not move.
struct Utf8Step {
    char32_t codePoint = 0;
    std::size_t length = 0;         // bytes consumed
    const char* error = nullptr;    // set when the sequence is bad
};

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence whose lead byte sits at `pos`.
Utf8Step decodeUtf8Sequence(const std::string& bytes, std::size_t pos) {
    // Indexed by the number of followers, then by which follower is missing. Text ending after E2
    // 82 has followers == 2 and fails at i == 2, which picks kUtf8ThreeByteEnd2.
    static const char* const kEndErrors[4][3] = {
        {nullptr, nullptr, nullptr},
        {kUtf8TwoByteEnd, nullptr, nullptr},
        {kUtf8ThreeByteEnd1, kUtf8ThreeByteEnd2, nullptr},
        {kUtf8FourByteEnd1, kUtf8FourByteEnd2, kUtf8FourByteEnd3},
    };
    Utf8Step step;
    const unsigned char lead = static_cast<unsigned char>(bytes[pos]);
    std::size_t followers = 0;
    // Smallest code point that needs a sequence of this length; anything below it was encoded with
    // too many bytes.
    char32_t minimum = 0;
    if (lead < 0x80) {
        step.codePoint = lead;
        step.length = 1;
        return step;
    } else if ((lead & 0xE0) == 0xC0) {
        followers = 1;
        minimum = 0x80;
        step.codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        followers = 2;
        minimum = 0x800;
        step.codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        followers = 3;
        minimum = 0x10000;
        step.codePoint = lead & 0x07;
    } else {
        step.error = kUtf8BadByte;
        return step;
    }
    // The minimum check further down would also refuse a complete pair. Testing here gives such a
    // lead the bad-byte message even when it is the last byte, where the loop would report a
    // missing follower.
    if (lead == 0xC0 || lead == 0xC1) {  // can only begin an overlong form
        step.error = kUtf8BadByte;
        return step;
    }
    for (std::size_t i = 1; i <= followers; ++i) {
        if (pos + i >= bytes.size()) {
            step.error = kEndErrors[followers][i - 1];
            return step;
        }
        const unsigned char b = static_cast<unsigned char>(bytes[pos + i]);
        if (!isContinuation(b)) {
            step.error = kUtf8BadByte;
            return step;
        }
        // Each follower adds six bits. For E2 82 AC the value goes from 0x2 to 0x82 to 0x20AC.
        step.codePoint = (step.codePoint << 6) + (b & 0x3F);
    }
    step.length = followers + 1;
    // Reachable with four-byte leads: F4 90 80 80 decodes to 0x110000, one past the limit.
    if (step.codePoint > kMaxCodePoint)
        step.error = kUtf8TooLarge;
    else if (step.codePoint < minimum || (step.codePoint >= 0xD800 && step.codePoint <= 0xDFFF))
        step.error = kUtf8BadByte;
    return step;
}

// Picks the shortest form, the only one decodeUtf8Sequence() accepts. U+20AC lies below 0x10000
// and becomes E2 82 AC. The caller has to keep cp within kMaxCodePoint, as toUtf8() does.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// ---- number scanning in the manner of the wide scanf conversions ----

bool isScanSpace(char32_t c) { return c == U' ' || (c >= 0x09 && c <= 0x0D); }

// Returns text.size() for blank or empty text, so callers compare the result with the size before
// indexing.
std::size_t skipSpace(const VString& text) {
    std::size_t pos = 0;
    while (pos < text.size() && isScanSpace(text[pos])) ++pos;
    return pos;
}

// Letters beyond F get values of 16 and up, and other characters 99, so one comparison with the
// base ends the scan for decimal and hexadecimal alike.
int digitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'z') return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'Z') return static_cast<int>(c - U'A') + 10;
    return 99;
}

// When overflow is set, magnitude is no longer the number's value, so the conversions test the
// flag before they use it.
struct ScannedInteger {
    bool found = false;
    bool negative = false;
    bool overflow = false;  // the magnitude does not fit 64 bits
    std::uint64_t magnitude = 0;
};

ScannedInteger scanInteger(const VString& text, unsigned base) {
    ScannedInteger result;
    std::size_t pos = skipSpace(text);
    if (pos < text.size() && (text[pos] == U'-' || text[pos] == U'+')) {
        result.negative = text[pos] == U'-';
        ++pos;
    }
    // The prefix is optional, and "0x" with no digit after it still counts as the number 0.
    if (base == 16 && pos + 1 < text.size() && text[pos] == U'0' && (text[pos + 1] == U'x' || text[pos + 1] == U'X')) {
        result.found = true;  // the "0" alone is already a number
        pos += 2;
    }
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    for (; pos < text.size(); ++pos) {
        const int digit = digitValue(text[pos]);
        if (digit >= static_cast<int>(base)) break;
        result.found = true;
        // Tests before multiplying, as the product itself could wrap. After 1844674407370955161 a
        // digit 5 still fits and gives 2^64 - 1, while a digit 6 lowers the bound to
        // 1844674407370955160 and sets overflow. The loop keeps going through the remaining digits
        // without clearing the flag.
        if (result.magnitude > (kMax - static_cast<unsigned>(digit)) / base)
            result.overflow = true;
        else
            result.magnitude = result.magnitude * base + static_cast<unsigned>(digit);
    }
    return result;
}

// Signed conversions saturate at the 64-bit limits.
std::int64_t toSigned(const ScannedInteger& s) {
    constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (!s.found) return 0;
    if (s.negative) {
        // The negative range reaches one further than the positive one, so a magnitude of exactly
        // 2^63 is still in range.
        if (s.overflow || s.magnitude > kLimit + 1) return std::numeric_limits<std::int64_t>::min();
        // Negated as unsigned, because 2^63 has no positive signed counterpart that could be
        // negated.
        return static_cast<std::int64_t>(0 - s.magnitude);
    }
    if (s.overflow || s.magnitude > kLimit) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(s.magnitude);
}

// Unsigned conversions saturate on overflow; a "-" gives the negation modulo 2^64.
std::uint64_t toUnsigned(const ScannedInteger& s) {
    if (!s.found) return 0;
    // Tested before the sign, so an overflowing number gives the maximum even with a "-" in front.
    if (s.overflow) return std::numeric_limits<std::uint64_t>::max();
    return s.negative ? 0 - s.magnitude : s.magnitude;
}

bool isAsciiDigit(char32_t c, bool hex) {
    return (c >= U'0' && c <= U'9') || (hex && ((c >= U'a' && c <= U'f') || (c >= U'A' && c <= U'F')));
}

// Folds only the text to lower case, so word must be given in lower case. What follows the word in
// the text does not matter.
bool matchesWord(const VString& text, std::size_t pos, const char* word) {
    for (std::size_t i = 0; word[i]; ++i) {
        if (pos + i >= text.size()) return false;
        char32_t c = text[pos + i];
        if (c >= U'A' && c <= U'Z') c += 32;
        if (c != static_cast<char32_t>(word[i])) return false;
    }
    return true;
}

// Copies the longest prefix that reads as a floating-point number into out
// (ASCII); returns false when there is none.
bool extractFloatText(const VString& text, std::string& out) {
    // out may already hold a sign or a point when this returns false, so the caller must then
    // ignore it.
    std::size_t pos = skipSpace(text);
    if (pos < text.size() && (text[pos] == U'-' || text[pos] == U'+')) out += static_cast<char>(text[pos++]);
    if (matchesWord(text, pos, "infinity")) return out += "infinity", true;
    if (matchesWord(text, pos, "inf")) return out += "inf", true;
    if (matchesWord(text, pos, "nan")) return out += "nan", true;
    bool hex = false;
    // The prefix is taken only when a hex digit, or a point and a hex digit, follows. "0x.8" is
    // read as hexadecimal 0.5, whereas "0xg" falls through to the decimal scan and yields "0".
    if (pos + 1 < text.size() && text[pos] == U'0' && (text[pos + 1] == U'x' || text[pos + 1] == U'X')) {
        const std::size_t after = pos + 2;
        const bool digitFollows = after < text.size() && isAsciiDigit(text[after], true);
        const bool pointDigit = after + 1 < text.size() && text[after] == U'.' && isAsciiDigit(text[after + 1], true);
        if (digitFollows || pointDigit) {
            hex = true;
            out += "0x";
            pos = after;
        }
    }
    bool digits = false;
    while (pos < text.size() && isAsciiDigit(text[pos], hex)) out += static_cast<char>(text[pos++]), digits = true;
    if (pos < text.size() && text[pos] == U'.') {
        out += '.';
        ++pos;
        while (pos < text.size() && isAsciiDigit(text[pos], hex)) out += static_cast<char>(text[pos++]), digits = true;
    }
    // A digit on either side of the point is enough: "5." and ".5" are numbers, "." is not.
    if (!digits) return false;
    const char32_t expLower = hex ? U'p' : U'e';
    // The exponent is gathered separately and joined on only once it has a digit, so "12e+" yields
    // "12". Its digits are decimal even after a hex mantissa.
    if (pos < text.size() && (text[pos] == expLower || text[pos] == expLower - 32)) {
        std::size_t e = pos + 1;
        std::string exponent(1, hex ? 'p' : 'e');
        if (e < text.size() && (text[e] == U'-' || text[e] == U'+')) exponent += static_cast<char>(text[e++]);
        if (e < text.size() && isAsciiDigit(text[e], false)) {
            while (e < text.size() && isAsciiDigit(text[e], false)) exponent += static_cast<char>(text[e++]);
            out += exponent;
        }
    }
    return true;
}

// Number texts always use "." whatever locale the process runs in.
locale_t cLocale() {
    // Created once on first use and kept for the life of the process, so parsing does not build a
    // locale for each number.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

}  // namespace

VString fromUtf8(std::string utf8, bool lenient) {
    VString out;
    // Enough for any input, since each code point takes at least one byte.
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = decodeUtf8Sequence(utf8, pos);
        // Must come before the advance below, because a failed step may have length 0.
        if (step.error) {
            if (!lenient) throw std::runtime_error(step.error);
            out += char32_t(1);
            return out;
        }
        out += step.codePoint;
        pos += step.length;
    }
    return out;
}

std::string toUtf8(const VString& text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        // Checked before encoding, as appendUtf8() has no limit of its own.
        if (cp > kMaxCodePoint) throw std::runtime_error("Bad VString (line 3203).");
        appendUtf8(out, cp);
    }
    return out;
}

VString fromWString(std::u16string utf16, bool lenient) {
    VString out;
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size(); ++pos) {
        const char16_t unit = utf16[pos];
        if (!isHighSurrogate(unit) && !isLowSurrogate(unit)) {
            out += unit;
        } else if (isHighSurrogate(unit) && pos + 1 < utf16.size() && isLowSurrogate(utf16[pos + 1])) {
            // The constant removes both surrogate bases and adds 0x10000 in one subtraction:
            // 0xD800 * 1024 + 0xDC00 - 0x10000 is 0x35FDC00. D83D DE00 gives 0x361D200 - 0x35FDC00
            // = 0x1F600.
            out += static_cast<char32_t>(unit) * 1024 + utf16[pos + 1] - 0x35FDC00;
            // Skips the low half, which the next pass would otherwise see as unpaired.
            ++pos;
        } else {
            if (!lenient) throw std::runtime_error("Bad wstring surrogate pair.");
            out += U"<badUTF16>";
            return out;
        }
    }
    return out;
}

std::u16string toWString(const VString& text) {
    std::u16string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp > kMaxCodePoint) cp = kReplacementCharacter;  // no pair can carry it
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            // U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D give D83D. The low half needs
            // no subtraction, because 0x10000 has its lower ten bits clear: 0x200 gives DE00.
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
    return out;
}

bool startsWith(const VString& text, const VString& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(const VString& text, const VString& suffix) {
    // The size test has to come first: for a suffix longer than the text the subtraction would
    // wrap and compare() would throw std::out_of_range.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

void replaceFirst(VString& text, const VString& pattern, const VString& replacement) {
    // find() reports an empty pattern at position 0, which would insert the replacement at the
    // front.
    if (pattern.empty()) return;
    const std::size_t pos = text.find(pattern);
    if (pos != VString::npos) text.replace(pos, pattern.size(), replacement);
}

void replaceAll(VString& text, const VString& pattern, const VString& replacement) {
    // An empty pattern is found at every position, so the loop below would never end.
    if (pattern.empty()) return;
    // The search resumes behind the inserted text, so a replacement that contains the pattern is
    // not expanded again. Replacing "a" by "aa" in "aba" gives "aabaa".
    for (std::size_t pos = text.find(pattern); pos != VString::npos;
         pos = text.find(pattern, pos + replacement.size())) {
        text.replace(pos, pattern.size(), replacement);
    }
}

// Searches for every needle separately and keeps the lowest hit; the order of the needles has no
// effect. An empty needle matches at start itself if start is not past the end.
std::size_t findFirstOfAny(const VString& text, const std::vector<VString>& needles, std::size_t start) {
    std::size_t best = kVStringNotFound;
    for (const VString& needle : needles) {
        const std::size_t pos = text.find(needle, start);
        if (pos != VString::npos && (best == kVStringNotFound || pos < best)) best = pos;
    }
    return best;
}

void trim(VString& text) {
    static const VString kBlank = U" \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlank);
    if (first == VString::npos) {
        text.clear();
        return;
    }
    const std::size_t last = text.find_last_not_of(kBlank);
    // The tail goes first, because erasing the front would shift last. For two spaces, "ab" and a
    // space, first is 2 and last is 3: erase(4) and then erase(0, 2) leave "ab".
    text.erase(last + 1);
    text.erase(0, first);
}

// Turns round code points, so a combining mark ends up in front of its base character.
VString reversed(const VString& text) { return VString(text.rbegin(), text.rend()); }

VString fileNameOfPath(const VString& path) {
    const std::size_t slash = path.find_last_of(U"\\/");
    // A path that ends in a separator gives an empty name.
    return slash == VString::npos ? path : path.substr(slash + 1);
}

std::vector<VString> splitLines(const VString& text) {
    std::vector<VString> lines;
    std::size_t pos = 0;
    while (true) {
        const std::size_t lf = text.find(U'\n', pos);
        if (lf == VString::npos) {
            // Text after the last LF is a line of its own and keeps a trailing CR, since CR is
            // dropped only before an LF.
            if (pos < text.size()) lines.push_back(text.substr(pos));
            return lines;
        }
        std::size_t end = lf;
        // The end > pos test protects empty lines; at the start of the text end - 1 would wrap.
        // "a\r\n\nb" gives "a", "" and "b".
        if (end > pos && text[end - 1] == U'\r') --end;
        lines.push_back(text.substr(pos, end - pos));
        pos = lf + 1;
    }
}

double parseDouble(const VString& text) {
    std::string number;
    if (!extractFloatText(text, number)) return 0.0;
    // Under a process locale with a decimal comma, plain strtod would stop at the point and read
    // "1.5" as 1.
    return strtod_l(number.c_str(), nullptr, cLocale());
}

std::int32_t parseInt(const VString& text) {
    // Saturates at 64 bits first and then keeps the low 32: "4294967297" gives 1, and a number
    // above the 64-bit maximum gives -1.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(toSigned(scanInteger(text, 10))));
}

// Keeps the low 32 bits, so "4294967296" gives 0, while a number beyond 64 bits gives 4294967295.
std::uint32_t parseUInt(const VString& text) { return static_cast<std::uint32_t>(toUnsigned(scanInteger(text, 10))); }

// "-1" gives 0xFFFFFFFF, the low half of the 64-bit negation.
std::uint32_t parseHex32(const VString& text) { return static_cast<std::uint32_t>(toUnsigned(scanInteger(text, 16))); }

std::int64_t parseInt64(const VString& text) { return toSigned(scanInteger(text, 10)); }

std::uint64_t parseUInt64(const VString& text) { return toUnsigned(scanInteger(text, 10)); }

std::uint64_t parseHex64(const VString& text) { return toUnsigned(scanInteger(text, 16)); }
