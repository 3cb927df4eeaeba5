#pragma once
// The engine's one text type and the conversions between it and the two
// encodings in which text enters and leaves the engine (UTF-8 bytes and
// UTF-16 wide strings), plus the small text utilities everything shares.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One code point per code unit. Positions, lengths and counts are code points.
using VString = std::u32string;

// Failed searches report this position.
inline constexpr std::size_t kVStringNotFound = static_cast<std::size_t>(-1);

// Strict mode throws std::runtime_error on bad input; lenient mode appends
// U+0001 for the first bad sequence and stops there.
VString fromUtf8(std::string utf8, bool lenient);
// Throws std::runtime_error "Bad VString (line 3203)." for a code unit above U+10FFFF.
std::string toUtf8(const VString& text);
// Strict mode throws "Bad wstring surrogate pair." for an unpaired surrogate;
// lenient mode appends "<badUTF16>" and stops there.
VString fromWString(std::u16string utf16, bool lenient);
std::u16string toWString(const VString& text);

bool startsWith(const VString& text, const VString& prefix);
bool endsWith(const VString& text, const VString& suffix);
// Both do nothing for an empty or absent pattern.
void replaceFirst(VString& text, const VString& pattern, const VString& replacement);
void replaceAll(VString& text, const VString& pattern, const VString& replacement);
// Smallest position >= start where any needle occurs; kVStringNotFound otherwise.
std::size_t findFirstOfAny(const VString& text, const std::vector<VString>& needles, std::size_t start);
// Removes leading and trailing space, TAB, CR and LF (only these four).
void trim(VString& text);
VString reversed(const VString& text);
// What follows the final separator ('\' and '/' both count), else the path itself.
VString fileNameOfPath(const VString& path);
// Lines split at LF; a CR right before the LF is dropped; no empty last line.
std::vector<VString> splitLines(const VString& text);

// Number parsing in the manner of the wide scanf conversions named beside each:
// leading white space skipped, trailing characters ignored, 0 when no number.
double parseDouble(const VString& text);      // "%lf"
std::int32_t parseInt(const VString& text);   // "%d": wraps modulo 2^32
std::uint32_t parseUInt(const VString& text); // "%u"
std::uint32_t parseHex32(const VString& text);  // "%x"
std::int64_t parseInt64(const VString& text);   // "%lld": saturates
std::uint64_t parseUInt64(const VString& text); // "%llu"
std::uint64_t parseHex64(const VString& text);  // "%llx": "-" negates
