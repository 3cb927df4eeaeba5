#pragma once
// The caret formatter: every "^" of a template takes the next argument, left
// to right. There is no escape for "^"; a literal caret comes only from an
// argument. Missing arguments show as U+0001, surplus ones are ignored.
//
//   format(U"Cannot open \"^\" (^).", path, errorCode)
//
// The templates below only turn each argument into an ArgView; numbers are
// printed into one stack scratch buffer per call, so a text costs at most one
// heap allocation (the result's reservation).

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/core/FormatArgs.h"
#include "engine/core/VString.h"

// The core: overwrites out with tmpl (NUL-terminated) filled from views.
void formatCaret(VString& out, const char32_t* tmpl, const ArgView* views, std::size_t viewCount);

// Wide printf into buffer (UTF-32, capacity code units including the NUL);
// returns the code units written without the NUL. Conversions follow the
// Windows wide printf: "%d"/"%u"/"%x" take 32 bits, "ll"/"I64" 64 bits,
// "%s"/"%c" print any text or code unit handed in. Throws std::runtime_error
// "TTsprintf: Insufficient buffer space." for a capacity above 16384 and
// "TTsprintf: Failed." for a bad format, a wrong argument or a text that does
// not fit.
std::size_t TTsprintfArgs(char32_t* buffer, std::size_t capacity, const char16_t* format, const PrintfArg* args,
                          std::size_t argCount);
std::size_t TTsprintfArgs(char32_t* buffer, std::size_t capacity, const char32_t* format, const PrintfArg* args,
                          std::size_t argCount);

template <class... Args>
std::size_t TTsprintf(char32_t* buffer, std::size_t capacity, const char16_t* format, const Args&... args) {
    const PrintfArg list[] = {PrintfArg(args)..., PrintfArg()};
    return TTsprintfArgs(buffer, capacity, format, list, sizeof...(Args));
}

template <class... Args>
std::size_t TTsprintf(char32_t* buffer, std::size_t capacity, const char32_t* format, const Args&... args) {
    const PrintfArg list[] = {PrintfArg(args)..., PrintfArg()};
    return TTsprintfArgs(buffer, capacity, format, list, sizeof...(Args));
}

template <class... Args>
std::size_t TTsprintf(char32_t* buffer, std::size_t capacity, const wchar_t* format, const Args&... args) {
    return TTsprintf(buffer, capacity, reinterpret_cast<const char32_t*>(format), args...);
}

// The per-call buffer into which the numbers of one call are printed in
// argument order. Deliberately left uninitialised.
struct FormatScratch {
    static constexpr std::size_t kUnits = 16384;
    char32_t units[kUnits];
    std::size_t used = 0;
};

// One overload per argument kind. Text kinds ignore the scratch buffer.
inline ArgView formatArgView(const VString& s, FormatScratch*) { return {s.data(), s.size()}; }
inline ArgView formatArgView(std::u32string_view s, FormatScratch*) { return {s.data(), s.size()}; }
ArgView formatArgView(const char32_t* s, FormatScratch*);
ArgView formatArgView(const VString* s, FormatScratch*);
inline ArgView formatArgView(const char32_t& c, FormatScratch*) { return {&c, 1}; }
ArgView formatArgView(bool b, FormatScratch*);
ArgView formatArgView(std::int32_t v, FormatScratch* scratch);
ArgView formatArgView(std::uint32_t v, FormatScratch* scratch);
ArgView formatArgView(long v, FormatScratch* scratch);
ArgView formatArgView(unsigned long v, FormatScratch* scratch);
ArgView formatArgView(long long v, FormatScratch* scratch);
ArgView formatArgView(unsigned long long v, FormatScratch* scratch);
ArgView formatArgView(double v, FormatScratch* scratch);
ArgView formatArgView(const DoubleArg& v, FormatScratch* scratch);
ArgView formatArgView(const HexArg& v, FormatScratch* scratch);
ArgView formatArgView(const PaddedIntArg& v, FormatScratch* scratch);
ArgView formatArgView(const FormatterIntThousands& v, FormatScratch* scratch);
ArgView formatArgView(const FormatterDoubleThousands& v, FormatScratch* scratch);

// Text arguments need no scratch buffer; everything else prints a number.
template <class T>
inline constexpr bool formatArgIsText =
    std::is_same_v<T, VString> || std::is_same_v<T, std::u32string_view> || std::is_same_v<T, const char32_t*> ||
    std::is_same_v<T, char32_t*> || std::is_same_v<T, const VString*> || std::is_same_v<T, VString*> ||
    std::is_same_v<T, char32_t> || std::is_same_v<T, bool>;

template <class... Args>
void formatInto(VString& out, const char32_t* tmpl, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        formatCaret(out, tmpl, nullptr, 0);
    } else if constexpr ((formatArgIsText<std::decay_t<Args>> && ...)) {
        const ArgView views[] = {formatArgView(args, nullptr)...};
        formatCaret(out, tmpl, views, sizeof...(Args));
    } else {
        FormatScratch scratch;
        const ArgView views[] = {formatArgView(args, &scratch)...};  // evaluated left to right
        formatCaret(out, tmpl, views, sizeof...(Args));
    }
}

template <class... Args>
VString format(const char32_t* tmpl, const Args&... args) {
    VString out;
    formatInto(out, tmpl, args...);
    return out;
}

// One code point as a text.
VString charToString(char32_t codePoint);

// The instances the engine uses with fixed templates are built once, in Format.cpp.
extern template VString format<VString, const VString*>(const char32_t*, const VString&, const VString* const&);
extern template VString format<std::int32_t, FormatterIntThousands>(const char32_t*, const std::int32_t&,
                                                                    const FormatterIntThousands&);
extern template VString format<double, FormatterDoubleThousands>(const char32_t*, const double&,
                                                                 const FormatterDoubleThousands&);
extern template VString format<FormatterIntThousands>(const char32_t*, const FormatterIntThousands&);
extern template VString format<char32_t>(const char32_t*, const char32_t&);
extern template VString format<VString, HexArg>(const char32_t*, const VString&, const HexArg&);
