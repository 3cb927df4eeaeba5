#pragma once
// Argument records of the caret formatter and of TTsprintf.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/VString.h"

// Number of decimals for a double: a precision >= 0 is kept; -n asks for the
// decimals needed to show the first significant digit, at most n (n + 1 when
// even 10^-n is larger than the value).
std::int32_t autoPrecision(std::int32_t precision, double value);

// The character for a digit 0..9: from the digit table when it holds that
// many code units, else the ASCII digit (a null or empty table means ASCII).
char32_t formatDigit(const char32_t* digitTable, unsigned digit);

// The form in which every argument reaches formatCaret: a view of UTF-32 code
// units owned by the argument itself or by the call's scratch buffer.
struct ArgView {
    const char32_t* data;
    std::size_t size;
};

// A double printed "%.*f"; the constructor resolves automatic precision.
struct DoubleArg {
    double value;
    std::int32_t precision;
    bool trimZeros;
    DoubleArg(std::int32_t precisionWanted, double number)
        : value(number), precision(autoPrecision(precisionWanted, number)), trimZeros(false) {}
};

// A number in hexadecimal without "0x"; width 0 means no leading zeros.
struct HexArg {
    std::uint64_t value;
    std::int32_t width;
    bool upperCase;
    HexArg(std::uint64_t number, std::int32_t minWidth) : value(number), width(minWidth), upperCase(false) {}
};

// A zero-padded integer ("%0*lld"), digits mapped through an optional table of ten.
struct PaddedIntArg {
    std::int64_t value;
    std::int32_t width;
    const char32_t* digitTable;
    PaddedIntArg(std::int64_t number, std::int32_t minWidth, const char32_t* digits = nullptr)
        : value(number), width(minWidth), digitTable(digits) {}
};

// An integer with a separator between groups of three digits.
struct FormatterIntThousands {
    std::int64_t value;
    char32_t groupSeparator;
    const char32_t* digitTable;
    explicit FormatterIntThousands(std::int64_t number, char32_t separator = U',', const char32_t* digits = nullptr)
        : value(number), groupSeparator(separator), digitTable(digits) {}
    // Writes the text (no NUL) into buffer; returns its length. Throws
    // "TTsprintf: Failed." when it does not fit into capacity.
    std::size_t toText(char32_t* buffer, std::size_t capacity) const;
};

// A double with thousands groups, a chosen decimal point and optional trimming.
struct FormatterDoubleThousands {
    double value;
    std::int32_t decimals;  // negative: automatic (autoPrecision) with that limit
    char32_t groupSeparator;
    char32_t decimalPoint;
    const char32_t* digitTable;
    bool trimZeros;
    explicit FormatterDoubleThousands(double number)
        : value(number), decimals(8), groupSeparator(U','), decimalPoint(U'.'), digitTable(U"0123456789"),
          trimZeros(false) {}
    FormatterDoubleThousands(double number, std::int32_t decimalCount, char32_t separator, char32_t point,
                             const char32_t* digits, bool trim)
        : value(number), decimals(decimalCount), groupSeparator(separator), decimalPoint(point), digitTable(digits),
          trimZeros(trim) {}
    std::size_t toText(char32_t* buffer, std::size_t capacity) const;
};

// One argument of TTsprintf, typed so that a mismatch with the format is
// reported instead of reading the wrong bits.
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide texts are taken as UTF-32");

class PrintfArg {
public:
    enum class Kind { None, Signed, Unsigned, Double, Pointer, Text8, Text16, Text32 };

    PrintfArg() : kind_(Kind::None) {}
    PrintfArg(bool v) : kind_(Kind::Signed), bits_(v ? 1u : 0u) {}
    PrintfArg(char v) : kind_(Kind::Signed), bits_(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))) {}
    PrintfArg(signed char v) : PrintfArg(static_cast<long long>(v)) {}
    PrintfArg(short v) : PrintfArg(static_cast<long long>(v)) {}
    PrintfArg(int v) : PrintfArg(static_cast<long long>(v)) {}
    PrintfArg(long v) : PrintfArg(static_cast<long long>(v)) {}
    PrintfArg(long long v) : kind_(Kind::Signed), bits_(static_cast<std::uint64_t>(v)) {}
    PrintfArg(unsigned char v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(unsigned short v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(unsigned v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(unsigned long v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(unsigned long long v) : kind_(Kind::Unsigned), bits_(v) {}
    PrintfArg(char16_t v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(char32_t v) : PrintfArg(static_cast<unsigned long long>(v)) {}
    PrintfArg(float v) : PrintfArg(static_cast<double>(v)) {}
    PrintfArg(double v) : kind_(Kind::Double), real_(v) {}
    PrintfArg(long double v) : PrintfArg(static_cast<double>(v)) {}
    PrintfArg(const void* p) : kind_(Kind::Pointer), bits_(reinterpret_cast<std::uintptr_t>(p)) {}
    PrintfArg(std::nullptr_t) : kind_(Kind::Pointer), bits_(0) {}
    PrintfArg(const char* s) : kind_(Kind::Text8), text_(s), size_(s ? std::char_traits<char>::length(s) : 0) {}
    PrintfArg(const char16_t* s)
        : kind_(Kind::Text16), text_(s), size_(s ? std::char_traits<char16_t>::length(s) : 0) {}
    PrintfArg(const char32_t* s)
        : kind_(Kind::Text32), text_(s), size_(s ? std::char_traits<char32_t>::length(s) : 0) {}
    // wchar_t is UTF-32 on this platform.
    PrintfArg(wchar_t v) : PrintfArg(static_cast<unsigned long long>(static_cast<std::uint32_t>(v))) {}
    PrintfArg(const wchar_t* s) : PrintfArg(reinterpret_cast<const char32_t*>(s)) {}
    PrintfArg(const std::wstring& s) : kind_(Kind::Text32), text_(s.data()), size_(s.size()) {}
    PrintfArg(const std::string& s) : kind_(Kind::Text8), text_(s.data()), size_(s.size()) {}
    PrintfArg(const std::u16string& s) : kind_(Kind::Text16), text_(s.data()), size_(s.size()) {}
    PrintfArg(const VString& s) : kind_(Kind::Text32), text_(s.data()), size_(s.size()) {}

    Kind kind() const { return kind_; }
    std::uint64_t bits() const { return bits_; }
    double real() const { return real_; }
    const void* text() const { return text_; }  // null for a null text pointer
    std::size_t size() const { return size_; }

private:
    Kind kind_;
    std::uint64_t bits_ = 0;
    double real_ = 0.0;
    const void* text_ = nullptr;
    std::size_t size_ = 0;
};
