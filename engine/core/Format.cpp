/*
 * Builds texts in two layers: a wide printf engine and a caret formatter that fills each "^" of a
 * template from a list of views. A printf call parses its format, collects the result as UTF-16 in
 * a stack array and converts it to UTF-32 in the caller's buffer only once everything has
 * succeeded. The formatArgView overloads link the layers: text is viewed in place, while numbers
 * are printed one after another into a shared FormatScratch. The views must therefore be made in
 * argument order and used while both the scratch buffer and the arguments are alive.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Equal to FormatScratch::kUnits, so an unused scratch buffer can be offered whole to TTsprintf;
// raising only the scratch size would make the first number throw.
constexpr std::size_t kPrintfMaxUnits = 16384;  // including the NUL

// Being noreturn, it can end a switch branch of a function that returns a value.
[[noreturn]] void printfFailed() { throw std::runtime_error("TTsprintf: Failed."); }

// ---- the wide printf engine ----

// Collects the UTF-16 output of one TTsprintf call; a text that does not fit
// fails the whole call.
class Utf16Sink {
public:
    // The limit leaves out the NUL: printWide passes capacity - 1, so a capacity of 1 still
    // accepts an empty text.
    Utf16Sink(char16_t* units, std::size_t limit) : units_(units), limit_(limit) {}

    void put(char16_t unit) {
        if (count_ >= limit_) printfFailed();
        units_[count_++] = unit;
    }
    // Example: U+1F600 minus 0x10000 is 0xF600, whose upper part 0x3D gives 0xD83D; the low ten
    // bits 0x200 give 0xDE00. The low half needs no subtraction because 0x10000 has no bits there.
    // Values above U+10FFFF become U+FFFD.
    void putCodePoint(char32_t cp) {
        if (cp > 0xFFFF && cp <= 0x10FFFF) {
            put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            put(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            put(static_cast<char16_t>(cp > 0x10FFFF ? 0xFFFD : cp));
        }
    }
    void fill(char16_t unit, std::size_t n) {
        // The subtraction cannot wrap, since count_ never passes limit_. Testing before the loop
        // rejects huge widths at once.
        if (n > limit_ - count_) printfFailed();
        for (std::size_t i = 0; i < n; ++i) units_[count_++] = unit;
    }
    void putAscii(const char* text, std::size_t n) {
        // Going through unsigned char keeps bytes above 0x7F from being sign-extended into 0xFFxx
        // units.
        for (std::size_t i = 0; i < n; ++i) put(static_cast<unsigned char>(text[i]));
    }
    std::size_t count() const { return count_; }

private:
    char16_t* units_;
    std::size_t limit_;
    std::size_t count_ = 0;
};

// For integers these only select a bit count (integerBits); for characters Char and Short also
// select the one-byte form. Floating and text conversions ignore them.
enum class Length { Default, Char, Short, Long, LongLong, Int32, Int64, Size, LongDouble, Wide };

// One parsed conversion. After readSpec, width lies between 0 and kMaxWidth; a negative "*" width
// has become left plus its absolute value.
struct ConversionSpec {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;  // -1: none given
    Length length = Length::Default;
    char32_t conversion = 0;
};

// Reads the arguments in order; a missing one fails the call.
class ArgReader {
public:
    ArgReader(const PrintfArg* args, std::size_t count) : args_(args), count_(count) {}
    const PrintfArg& next() {
        // The count excludes the extra PrintfArg() that TTsprintf puts at the end of its list, so
        // that filler is never read. Surplus arguments simply stay unread.
        if (index_ >= count_) printfFailed();
        return args_[index_++];
    }
    // Integer bits of an argument; the kinds that cannot be integers fail.
    std::uint64_t nextInteger() {
        const PrintfArg& arg = next();
        switch (arg.kind()) {
            case PrintfArg::Kind::Signed:
            case PrintfArg::Kind::Unsigned:
            case PrintfArg::Kind::Pointer:
                return arg.bits();
            default:
                printfFailed();
        }
    }

private:
    const PrintfArg* args_;
    std::size_t count_;
    std::size_t index_ = 0;
};

constexpr int kMaxWidth = 1 << 20;  // anything larger cannot fit anyway

// Moves p past the digits and returns 0 when there are none, so "%d" has width 0 and "%.f" has
// precision 0.
template <class CharT>
int readNumber(const CharT*& p) {
    int value = 0;
    while (*p >= '0' && *p <= '9') {
        // Clamping at each digit keeps the product at 10485769 or less, so a long run of digits
        // cannot overflow int.
        value = std::min(kMaxWidth, value * 10 + static_cast<int>(*p - '0'));
        ++p;
    }
    return value;
}

// Stops at the first difference, so a format that ends early is not read beyond its NUL.
template <class CharT>
bool matches(const CharT* p, const char* text) {
    for (; *text; ++p, ++text)
        if (*p != static_cast<CharT>(*text)) return false;
    return true;
}

// The longer prefixes must be tried first: otherwise "ll" would be taken as "l" and "I64" as a
// bare "I", leaving the rest to be read as the conversion letter.
template <class CharT>
Length readLength(const CharT*& p) {
    if (matches(p, "hh")) return p += 2, Length::Char;
    if (matches(p, "ll")) return p += 2, Length::LongLong;
    if (matches(p, "I64")) return p += 3, Length::Int64;
    if (matches(p, "I32")) return p += 3, Length::Int32;
    switch (*p) {
        case 'h': return ++p, Length::Short;
        case 'l': return ++p, Length::Long;
        case 'w': return ++p, Length::Wide;
        case 'L': return ++p, Length::LongDouble;
        case 'I':
        case 'j':
        case 'z':
        case 't': return ++p, Length::Size;
        default: return Length::Default;
    }
}

// Parses one conversion after its '%'; '*' widths and precisions take arguments.
template <class CharT>
ConversionSpec readSpec(const CharT*& p, ArgReader& args) {
    ConversionSpec spec;
    // Flags may come in any order and repeat. A leading 0 is consumed here, so "%08d" gives the
    // zero flag and width 8.
    for (;; ++p) {
        if (*p == '-') spec.left = true;
        else if (*p == '+') spec.plus = true;
        else if (*p == ' ') spec.space = true;
        else if (*p == '#') spec.alternate = true;
        else if (*p == '0') spec.zero = true;
        else break;
    }
    if (*p == '*') {
        ++p;
        // Only the low 32 bits count, read as signed, so that a negative width is recognised
        // whatever the argument's own size.
        const auto width = static_cast<std::int32_t>(static_cast<std::uint32_t>(args.nextInteger()));
        if (width < 0) spec.left = true;
        // Widened to 64 bits before abs because the smallest 32-bit value has no positive
        // counterpart in 32 bits.
        spec.width = static_cast<int>(std::min<std::int64_t>(kMaxWidth, std::abs(static_cast<std::int64_t>(width))));
    } else {
        spec.width = readNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const auto precision = static_cast<std::int32_t>(static_cast<std::uint32_t>(args.nextInteger()));
            // A negative "*" precision counts as none given, which restores the default of each
            // conversion.
            spec.precision = precision < 0 ? -1 : std::min(kMaxWidth, precision);
        } else {
            spec.precision = readNumber(p);
        }
    }
    spec.length = readLength(p);
    // Must come before the increment below: a format ending in "%5" would otherwise move p past
    // the NUL and runFormat would read on.
    if (*p == 0) printfFailed();
    spec.conversion = static_cast<char32_t>(*p++);
    return spec;
}

// Integers take 32 bits unless a length says otherwise ("l" is 32 bits too).
unsigned integerBits(Length length) {
    switch (length) {
        case Length::Char: return 8;
        case Length::Short: return 16;
        case Length::LongLong:
        case Length::Int64:
        case Length::Size:
        case Length::LongDouble: return 64;
        default: return 32;
    }
}

// Counterpart of paddedAfter: callers invoke both around the body with the same unit count, and
// the left flag decides which one writes. A body wider than the width is never cut.
void padded(Utf16Sink& out, const ConversionSpec& spec, std::size_t bodyUnits, char16_t padUnit = u' ') {
    if (!spec.left && static_cast<std::size_t>(spec.width) > bodyUnits) out.fill(padUnit, spec.width - bodyUnits);
}

void paddedAfter(Utf16Sink& out, const ConversionSpec& spec, std::size_t bodyUnits) {
    if (spec.left && static_cast<std::size_t>(spec.width) > bodyUnits) out.fill(u' ', spec.width - bodyUnits);
}

// Reduces the value to its length's bits, splits it into sign and magnitude, then writes padding,
// prefix, zeros and digits in that order.
void printInteger(Utf16Sink& out, const ConversionSpec& spec, std::uint64_t bits) {
    const char32_t conv = spec.conversion;
    const bool isSigned = conv == 'd' || conv == 'i';
    const unsigned width = integerBits(spec.length);
    // The 64-bit case is separate because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t mask = width == 64 ? ~0ull : (1ull << width) - 1;
    bits &= mask;
    bool negative = false;
    std::uint64_t magnitude = bits;
    // Example for "%hhd" with 0xFF: bit 7 is set, so the upper bits are filled, the value reads as
    // -1 and the magnitude becomes 1.
    if (isSigned && width < 64 && (bits >> (width - 1)) != 0) bits |= ~mask;  // sign-extend
    if (isSigned && static_cast<std::int64_t>(bits) < 0) {
        negative = true;
        // Unsigned negation also works for the smallest 64-bit value, whose magnitude 2^63 does
        // not fit a signed integer.
        magnitude = 0 - bits;
    }
    const unsigned base = (conv == 'x' || conv == 'X') ? 16 : conv == 'o' ? 8 : 10;
    const char* digitSet = conv == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
    char digits[64];
    std::size_t digitCount = 0;
    // Digits are stored lowest first and printed backwards below. Zero yields none; its "0" comes
    // from the minimum of one digit, so "%.0d" of zero prints nothing.
    for (std::uint64_t v = magnitude; v != 0; v /= base) digits[digitCount++] = digitSet[v % base];
    std::size_t precisionZeros = 0;
    const std::size_t minimumDigits = spec.precision < 0 ? 1 : static_cast<std::size_t>(spec.precision);
    if (minimumDigits > digitCount) precisionZeros = minimumDigits - digitCount;
    // The octal "#" asks for a leading zero, added only if precision has not supplied one; "%#.0o"
    // of zero thus prints "0".
    if (base == 8 && spec.alternate && precisionZeros == 0 && (digitCount == 0 || digits[digitCount - 1] != '0'))
        precisionZeros = 1;
    char prefix[2];
    std::size_t prefixCount = 0;
    if (negative) prefix[prefixCount++] = '-';
    else if (isSigned && spec.plus) prefix[prefixCount++] = '+';
    else if (isSigned && spec.space) prefix[prefixCount++] = ' ';
    if (base == 16 && spec.alternate && magnitude != 0) {
        prefix[prefixCount++] = '0';
        prefix[prefixCount++] = static_cast<char>(conv);
    }
    std::size_t body = prefixCount + precisionZeros + digitCount;
    // Zero padding goes between prefix and digits: "%08d" of -42 has a body of 3, gains 5 zeros
    // and prints "-0000042". Left alignment or an explicit precision turns it off.
    if (spec.zero && !spec.left && spec.precision < 0 && static_cast<std::size_t>(spec.width) > body) {
        precisionZeros += spec.width - body;
        // With the body now as wide as the field, the padding calls below add nothing.
        body = spec.width;
    }
    padded(out, spec, body);
    out.putAscii(prefix, prefixCount);
    out.fill(u'0', precisionZeros);
    for (std::size_t i = digitCount; i > 0; --i) out.put(static_cast<unsigned char>(digits[i - 1]));
    paddedAfter(out, spec, body);
}

// NaN reads "nan", the indeterminate NaN of invalid operations (sign set,
// only the quiet bit in the payload) "-nan(ind)", a signalling one
// "nan(snan)"; upper-case conversions print upper case.
void printNotANumber(Utf16Sink& out, const ConversionSpec& spec, double value) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const std::uint64_t payload = bits & 0x000FFFFFFFFFFFFFull;
    constexpr std::uint64_t kQuietBit = 0x0008000000000000ull;
    std::string text = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
    text += "nan";
    if ((payload & kQuietBit) == 0) text += "(snan)";
    else if (negative && payload == kQuietBit) text += "(ind)";
    if (spec.conversion >= 'A' && spec.conversion <= 'Z')
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Padding is by spaces here even with the zero flag.
    padded(out, spec, text.size());
    out.putAscii(text.data(), text.size());
    paddedAfter(out, spec, text.size());
}

// Floating conversions: the C library prints the digits; width and flags are
// passed along so the padding rules are the usual ones.
void printFloating(Utf16Sink& out, const ConversionSpec& spec, double value) {
    // NaN is handled apart because its spelling differs between C libraries.
    if (std::isnan(value)) return printNotANumber(out, spec, value);
    std::string narrow = "%";
    if (spec.left) narrow += '-';
    if (spec.plus) narrow += '+';
    if (spec.space) narrow += ' ';
    if (spec.alternate) narrow += '#';
    if (spec.zero) narrow += '0';
    narrow += "*.*";
    narrow += static_cast<char>(spec.conversion);
    // Hexadecimal forms show all 13 fraction digits unless told otherwise.
    const bool hexForm = spec.conversion == 'a' || spec.conversion == 'A';
    // The precision is always passed explicitly, so the format string needs only the one "*.*"
    // shape.
    const int precision = spec.precision >= 0 ? spec.precision : hexForm ? 13 : 6;
    char local[512];
    const int n = std::snprintf(local, sizeof local, narrow.c_str(), spec.width, precision, value);
    if (n < 0) printfFailed();
    // snprintf returns the full length even when it had to cut the text, so this tells whether
    // local holds everything. Ordinary values fit; a large width or precision may not.
    if (static_cast<std::size_t>(n) < sizeof local) {
        out.putAscii(local, static_cast<std::size_t>(n));
        return;
    }
    // The sink takes at most 16383 units, so such a text is refused before memory is allocated for
    // it.
    if (static_cast<std::size_t>(n) >= kPrintfMaxUnits) printfFailed();
    std::vector<char> large(static_cast<std::size_t>(n) + 1);
    std::snprintf(large.data(), large.size(), narrow.c_str(), spec.width, precision, value);
    out.putAscii(large.data(), static_cast<std::size_t>(n));
}

// The text of a string argument as UTF-16 units.
std::u16string textUnits(const PrintfArg& arg) {
    switch (arg.kind()) {
        case PrintfArg::Kind::Text16:
            if (!arg.text()) return u"(null)";
            return std::u16string(static_cast<const char16_t*>(arg.text()), arg.size());
        case PrintfArg::Kind::Text32:
            if (!arg.text()) return u"(null)";
            return toWString(VString(static_cast<const char32_t*>(arg.text()), arg.size()));
        case PrintfArg::Kind::Text8:
            if (!arg.text()) return u"(null)";
            return toWString(fromUtf8(std::string(static_cast<const char*>(arg.text()), arg.size()), true));
        default:
            printfFailed();
    }
}

void printText(Utf16Sink& out, const ConversionSpec& spec, const PrintfArg& arg) {
    const std::u16string units = textUnits(arg);
    std::size_t n = units.size();
    if (spec.precision >= 0 && static_cast<std::size_t>(spec.precision) < n) {
        n = static_cast<std::size_t>(spec.precision);
        // With "%.1s" and a text starting with a surrogate pair, n drops from 1 to 0 and nothing
        // of the pair is printed.
        if (n > 0 && units[n - 1] >= 0xD800 && units[n - 1] <= 0xDBFF) --n;  // never split a pair
    }
    padded(out, spec, n);
    for (std::size_t i = 0; i < n; ++i) out.put(units[i]);
    paddedAfter(out, spec, n);
}

void printCharacter(Utf16Sink& out, const ConversionSpec& spec, std::uint64_t bits) {
    // "%C", "%hc" and "%hhc" keep only the low byte; the other forms take a whole code point.
    const bool narrow = spec.length == Length::Short || spec.length == Length::Char || spec.conversion == 'C';
    char32_t cp = narrow ? static_cast<char32_t>(bits & 0xFF) : static_cast<char32_t>(bits & 0xFFFFFFFF);
    // Out-of-range values keep their low 16 bits, so the U+FFFD replacement of putCodePoint is not
    // reached from here.
    if (cp > 0x10FFFF) cp &= 0xFFFF;
    const std::size_t units = cp > 0xFFFF ? 2 : 1;
    padded(out, spec, units);
    out.putCodePoint(cp);
    paddedAfter(out, spec, units);
}

// Pointers print as all their hexadecimal digits in upper case.
void printPointer(Utf16Sink& out, const ConversionSpec& spec, std::uint64_t bits) {
    // Reuses printInteger with the precision as digit count: with 8-byte pointers, 255 prints as
    // "00000000000000FF" and null as sixteen zeros. The explicit precision also disables zero
    // padding, so extra width is filled with spaces.
    ConversionSpec hex = spec;
    hex.conversion = 'X';
    hex.length = Length::Int64;
    hex.precision = static_cast<int>(sizeof(void*) * 2);
    hex.alternate = false;
    printInteger(out, hex, bits);
}

template <class CharT>
void runFormat(Utf16Sink& out, const CharT* format, ArgReader& args) {
    if (!format) printfFailed();
    // No increment in the loop header: each branch moves p itself, and readSpec leaves it just
    // behind the conversion letter.
    for (const CharT* p = format; *p;) {
        if (*p != '%') {
            const char32_t unit = static_cast<char32_t>(*p++);
            // UTF-16 formats are copied unit by unit, so a surrogate pair passes through in two
            // steps; UTF-32 formats may need splitting into pairs.
            if (sizeof(CharT) == 2) out.put(static_cast<char16_t>(unit));
            else out.putCodePoint(unit);
            continue;
        }
        ++p;
        // Only a directly following "%" is a literal percent sign; "%5%" goes through readSpec and
        // fails.
        if (*p == '%') {
            out.put(u'%');
            ++p;
            continue;
        }
        // Parsing takes any "*" arguments before the value is read: "%*d" with 5 and 42 uses 5 as
        // the width and prints 42 behind three spaces.
        const ConversionSpec spec = readSpec(p, args);
        switch (spec.conversion) {
            case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
                printInteger(out, spec, args.nextInteger());
                break;
            case 'c': case 'C':
                printCharacter(out, spec, args.nextInteger());
                break;
            case 's': case 'S':
                printText(out, spec, args.next());
                break;
            case 'p':
                printPointer(out, spec, args.nextInteger());
                break;
            case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A': {
                const PrintfArg& arg = args.next();
                // No conversion between number kinds takes place: an integer argument for "%f"
                // fails the call.
                if (arg.kind() != PrintfArg::Kind::Double) printfFailed();
                printFloating(out, spec, arg.real());
                break;
            }
            default:  // "%n" included: writing through an argument is never allowed
                printfFailed();
        }
    }
}

// Copies UTF-16 units as UTF-32; a surrogate pair becomes its code point and
// an unpaired surrogate is kept as the unit it is.
std::size_t copyAsUtf32(char32_t* buffer, const char16_t* units, std::size_t count) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            // The constant is 0xD800 * 1024 + 0xDC00 - 0x10000, removing both surrogate bases and
            // adding the plane offset in one step. 0xD83D and 0xDE00 give 0x1F600.
            buffer[written++] = static_cast<char32_t>(unit) * 1024 + units[i + 1] - 0x35FDC00;
            ++i;
        } else {
            buffer[written++] = unit;
        }
    }
    // There is room for the NUL because the sink held at most capacity - 1 units and joining pairs
    // only shortens the text.
    buffer[written] = 0;
    return written;
}

template <class CharT>
std::size_t printWide(char32_t* buffer, std::size_t capacity, const CharT* format, const PrintfArg* args,
                      std::size_t argCount) {
    // Checked first because the sink's limit comes from capacity while the array below has a fixed
    // size.
    if (capacity > kPrintfMaxUnits) throw std::runtime_error("TTsprintf: Insufficient buffer space.");
    if (capacity == 0 || !buffer) printfFailed();
    // Formatting goes here first, so a call that throws leaves the caller's buffer untouched. The
    // space check counts UTF-16 units, so a character outside the basic plane uses two of the
    // capacity though it fills one unit of the result.
    char16_t units[kPrintfMaxUnits];
    Utf16Sink sink(units, capacity - 1);
    ArgReader reader(args, argCount);
    runFormat(sink, format, reader);
    return copyAsUtf32(buffer, units, sink.count());
}

// ---- caret formatter helpers ----

// Prints one number into the call's scratch buffer, after the numbers before it.
template <class... Args>
ArgView printIntoScratch(FormatScratch* scratch, const char16_t* format, const Args&... args) {
    // The NUL is not counted in used, so the next number overwrites it: after "42" the next one
    // starts at unit 2. If the remaining space is too small, TTsprintf throws.
    char32_t* start = scratch->units + scratch->used;
    const std::size_t n = TTsprintf(start, FormatScratch::kUnits - scratch->used, format, args...);
    scratch->used += n;
    return {start, n};
}

// Tests against the whole reserved storage plus the NUL, not just the current text, because
// appending may write anywhere in it.
bool overlaps(const VString& out, const char32_t* data, std::size_t size) {
    if (!data) return false;
    const char32_t* begin = out.data();
    const char32_t* end = begin + out.capacity() + 1;
    return data < end && data + size > begin;
}

}  // namespace

// Both overloads share one engine; only the width of the format's units differs.
std::size_t TTsprintfArgs(char32_t* buffer, std::size_t capacity, const char16_t* format, const PrintfArg* args,
                          std::size_t argCount) {
    return printWide(buffer, capacity, format, args, argCount);
}

std::size_t TTsprintfArgs(char32_t* buffer, std::size_t capacity, const char32_t* format, const PrintfArg* args,
                          std::size_t argCount) {
    return printWide(buffer, capacity, format, args, argCount);
}

void formatCaret(VString& out, const char32_t* tmpl, const ArgView* views, std::size_t viewCount) {
    // A null template counts as empty.
    const std::size_t templateLength = tmpl ? std::char_traits<char32_t>::length(tmpl) : 0;
    // A template or argument that lives inside `out` must survive the clear below.
    bool aliased = overlaps(out, tmpl, templateLength);
    // An upper bound for the result: each caret already counts one unit, enough for the U+0001 of
    // a missing argument. "a^b" with "xyz" reserves 6 and uses 5.
    std::size_t total = templateLength;
    for (std::size_t i = 0; i < viewCount; ++i) {
        total += views[i].size;
        aliased = aliased || overlaps(out, views[i].data, views[i].size);
    }
    if (aliased) {
        VString fresh;
        // Recurses only once, since the new string shares no storage with the inputs. The swap
        // comes after all views have been read.
        formatCaret(fresh, tmpl, views, viewCount);
        out.swap(fresh);
        return;
    }
    out.clear();
    out.reserve(total);
    std::size_t nextView = 0;
    std::size_t runStart = 0;
    // Only the template is scanned, so carets inside an argument are copied as text. "a^b^" with
    // the single argument "X" gives "aXb" followed by U+0001.
    for (std::size_t i = 0; i < templateLength; ++i) {
        if (tmpl[i] != U'^') continue;
        out.append(tmpl + runStart, i - runStart);
        runStart = i + 1;
        if (nextView < viewCount) {
            out.append(views[nextView].data, views[nextView].size);
            ++nextView;
        } else {
            out += char32_t(1);
        }
    }
    // Adds the text after the last caret, or the whole template if it has none.
    out.append(tmpl + runStart, templateLength - runStart);
}

// The view points at the caller's characters, which must outlive the formatCaret call. Null shows
// as "{null}", while an empty text shows as nothing.
ArgView formatArgView(const char32_t* s, FormatScratch*) {
    if (!s) return {U"{null}", 6};
    return {s, std::char_traits<char32_t>::length(s)};
}

ArgView formatArgView(const VString* s, FormatScratch*) {
    if (!s) return {U"{null}", 6};
    return {s->data(), s->size()};
}

// The sizes are written by hand and must change together with the literals.
ArgView formatArgView(bool b, FormatScratch*) { return b ? ArgView{U"{true}", 6} : ArgView{U"{false}", 7}; }

ArgView formatArgView(std::int32_t v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%d", v); }

ArgView formatArgView(std::uint32_t v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%u", v); }

// Uses "ll" because "l" means 32 bits in this engine and would drop the upper half of a long on
// platforms where it has 64 bits.
ArgView formatArgView(long v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%lld", v); }

ArgView formatArgView(unsigned long v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%llu", v); }

ArgView formatArgView(long long v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%lld", v); }

ArgView formatArgView(unsigned long long v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%llu", v); }

// Six decimals by default: 1.5 gives "1.500000".
ArgView formatArgView(double v, FormatScratch* scratch) { return printIntoScratch(scratch, u"%f", v); }

ArgView formatArgView(const DoubleArg& v, FormatScratch* scratch) {
    ArgView view = printIntoScratch(scratch, u"%.*f", v.precision, v.value);
    // Requiring a decimal guarantees a point to stop at; without it 100 at precision 0 would
    // shrink to "1".
    if (v.trimZeros && v.precision >= 1) {
        const std::size_t printed = view.size;
        while (view.size > 0 && view.data[view.size - 1] == U'0') --view.size;
        // Drops the point once all decimals are gone: "3.000" becomes "3." and then "3", while
        // "2.500" stops at "2.5".
        if (view.size > 0 && view.data[view.size - 1] == U'.') --view.size;
        // Returns the trimmed units so the next number follows directly; "2.500" gives back two.
        scratch->used -= printed - view.size;
    }
    return view;
}

// The width is a minimum: 0x1f at width 8 gives "0000001f", and longer values are not cut.
ArgView formatArgView(const HexArg& v, FormatScratch* scratch) {
    if (v.width == 0) return printIntoScratch(scratch, v.upperCase ? u"%llX" : u"%llx", v.value);
    return printIntoScratch(scratch, v.upperCase ? u"%0*llX" : u"%0*llx", v.width, v.value);
}

ArgView formatArgView(const PaddedIntArg& v, FormatScratch* scratch) {
    ArgView view = printIntoScratch(scratch, u"%0*lld", v.width, v.value);
    // Derives a writable pointer from the scratch buffer, since the digits are replaced in place.
    char32_t* text = scratch->units + (view.data - scratch->units);
    // Each digit is replaced by exactly one unit, so the view's size stays right; a minus sign is
    // left alone. With width 4, -7 is first printed as "-007".
    for (std::size_t i = 0; i < view.size; ++i)
        if (text[i] >= U'0' && text[i] <= U'9') text[i] = formatDigit(v.digitTable, text[i] - U'0');
    return view;
}

// Writes straight into the free part of the scratch buffer and advances used by the returned
// length, as printIntoScratch does.
ArgView formatArgView(const FormatterIntThousands& v, FormatScratch* scratch) {
    char32_t* start = scratch->units + scratch->used;
    const std::size_t n = v.toText(start, FormatScratch::kUnits - scratch->used);
    scratch->used += n;
    return {start, n};
}

// Same handling as the integer form: the space offered shrinks by what earlier arguments have
// used.
ArgView formatArgView(const FormatterDoubleThousands& v, FormatScratch* scratch) {
    char32_t* start = scratch->units + scratch->used;
    const std::size_t n = v.toText(start, FormatScratch::kUnits - scratch->used);
    scratch->used += n;
    return {start, n};
}

// A code point counts as text, so no scratch buffer is set up; the view refers to the parameter
// itself, which lives until format returns.
VString charToString(char32_t codePoint) { return format(U"^", codePoint); }

// These must match the extern template declarations in Format.h. Those stop other sources from
// instantiating the functions themselves, so removing a line here can leave callers with
// unresolved symbols at link time.
template VString format<VString, const VString*>(const char32_t*, const VString&, const VString* const&);
template VString format<std::int32_t, FormatterIntThousands>(const char32_t*, const std::int32_t&,
                                                             const FormatterIntThousands&);
template VString format<double, FormatterDoubleThousands>(const char32_t*, const double&,
                                                          const FormatterDoubleThousands&);
template VString format<FormatterIntThousands>(const char32_t*, const FormatterIntThousands&);
template VString format<char32_t>(const char32_t*, const char32_t&);
template VString format<VString, HexArg>(const char32_t*, const VString&, const HexArg&);
