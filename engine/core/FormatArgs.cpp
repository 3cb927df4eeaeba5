/*
 * Turns numbers into UTF-32 text with grouped digits, optional digit tables and, for doubles, a
 * chosen decimal point and trimmed zeros. Both toText methods first let TTsprintf print plain
 * ASCII into a local array, then copy it through a bounds-checked writer, so rounding and digits
 * come from the printer and only grouping and mapping happen here. Neither ends its text with a
 * NUL; the returned count is the only length.
 */
#include "engine/core/FormatArgs.h"

#include <cmath>
#include <stdexcept>

#include "engine/core/Format.h"

namespace {

constexpr std::size_t kLocalUnits = 64;  // plain text of one number

[[noreturn]] void doesNotFit() { throw std::runtime_error("TTsprintf: Failed."); }

// Writes into the caller's buffer; running out of room fails like printing does.
class TextWriter {
public:
    TextWriter(char32_t* buffer, std::size_t capacity) : buffer_(buffer), capacity_(capacity) {}
    void put(char32_t c) {
        if (count_ >= capacity_) doesNotFit();
        buffer_[count_++] = c;
    }
    std::size_t count() const { return count_; }
    void dropLast() { --count_; }

private:
    char32_t* buffer_;
    std::size_t capacity_;
    std::size_t count_ = 0;
};

// Writes the ASCII digits [digits, digits + n) in groups of three counted from
// the right, the separator between two groups.
void writeGrouped(TextWriter& out, const char32_t* digits, std::size_t n, char32_t separator, const char32_t* table) {
    // The first group takes the remainder, so seven digits split 1-3-3; a remainder of 0 must
    // become 3, or the text would start with a separator.
    std::size_t group = n % 3 == 0 ? 3 : n % 3;
    for (std::size_t i = 0; i < n;) {
        for (std::size_t j = 0; j < group && i < n; ++j, ++i) out.put(formatDigit(table, digits[i] - U'0'));
        if (i < n) out.put(separator);
        group = 3;
    }
}

bool allDigits(const char32_t* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (text[i] < U'0' || text[i] > U'9') return false;
    return true;
}

}  // namespace

char32_t formatDigit(const char32_t* digitTable, unsigned digit) {
    if (digitTable) {
        // Checks every unit up to the wanted one, so a short table is never read past its
        // terminator.
        for (unsigned i = 0; i <= digit; ++i)
            if (digitTable[i] == 0) return U'0' + digit;  // table too short for this digit
        return digitTable[digit];
    }
    return U'0' + digit;
}

std::int32_t autoPrecision(std::int32_t precision, double value) {
    if (precision >= 0) return precision;
    // Negated in 64 bits because the smallest int32 has no positive counterpart; the cap keeps
    // limit + 1 representable.
    const std::int32_t limit = -static_cast<std::int64_t>(precision) > 0x7FFFFFFE
                                   ? 0x7FFFFFFE
                                   : static_cast<std::int32_t>(-static_cast<std::int64_t>(precision));
    const double x = std::fabs(value);
    if (x == 0.0 || std::isnan(x) || x >= 1.0) return 0;
    double step = 1.0;
    // With precision -5 and value 0.03, step falls 1, 0.1, 0.01 and k = 2 is returned.
    for (std::int32_t k = 0; k <= limit; ++k) {
        if (step <= x) return k;
        step /= 10.0;
    }
    return limit + 1;
}

std::size_t FormatterIntThousands::toText(char32_t* buffer, std::size_t capacity) const {
    char32_t local[kLocalUnits];
    const std::size_t n = TTsprintf(local, kLocalUnits, u"%lld", value);
    TextWriter out(buffer, capacity);
    std::size_t start = 0;
    // Counted as a digit, the sign would make -123456 seven units long and shift its groups.
    if (n > 0 && local[0] == U'-') {
        out.put(U'-');
        start = 1;
    }
    writeGrouped(out, local + start, n - start, groupSeparator, digitTable);
    return out.count();
}

std::size_t FormatterDoubleThousands::toText(char32_t* buffer, std::size_t capacity) const {
    const std::int32_t places = autoPrecision(decimals, value);
    char32_t local[kLocalUnits];
    const std::size_t n = TTsprintf(local, kLocalUnits, u"%.*f", places, value);
    TextWriter out(buffer, capacity);
    std::size_t start = 0;
    if (n > 0 && local[0] == U'-') {
        out.put(U'-');
        start = 1;
    }
    const std::size_t fraction = places == 0 ? 0 : static_cast<std::size_t>(places) + 1;  // point and decimals
    // The length test comes first: it keeps the unsigned subtraction from wrapping when the text
    // is shorter, as "inf" is with 8 decimals.
    const bool grouped = n > start + fraction && allDigits(local + start, n - start - fraction) &&
                         (fraction == 0 || local[n - fraction] == U'.');
    if (!grouped) {
        // Infinity and NaN have no digits to group: shown as printed.
        for (std::size_t i = start; i < n; ++i) out.put(local[i]);
        return out.count();
    }
    const std::size_t integerEnd = n - fraction;
    writeGrouped(out, local + start, integerEnd - start, groupSeparator, digitTable);
    if (places >= 1) {
        std::size_t last = n;
        if (trimZeros)
            while (last > integerEnd + 1 && local[last - 1] == U'0') --last;
        // Trimming 12.00 stops just behind the point, which is then left out too; 1234.50 becomes
        // 1,234.5.
        if (!trimZeros || last > integerEnd + 1) out.put(decimalPoint);
        for (std::size_t i = integerEnd + 1; i < last; ++i) out.put(formatDigit(digitTable, local[i] - U'0'));
    }
    return out.count();
}
