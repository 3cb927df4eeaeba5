#pragma once
// The engine's checks. Every failed check builds a text naming what failed and
// where, logs it and throws it as a VekException (fatalError); nothing here
// returns to the caller.
//
// Call sites name their source by the file's name without folder and extension
// (the class's name) and pass "???" as the function: VEK_ASSERT and VEK_ERROR
// below do both. A check whose text is given elsewhere to the letter passes its
// own source name and line instead.

#include <cstdint>

#include "engine/core/VString.h"

// The templates the checks fill, in the order of their arguments.
inline constexpr const char32_t* kAssertionTemplate =
    U"Error: `^` Statement: `^` Function: `^` File: `^` Line: `^`";
inline constexpr const char32_t* kAssertionDetailTemplate =
    U"Error: `^` Statement: `^ (^)` Function: `^` File: `^` Line: `^`";
inline constexpr const char32_t* kErrorTemplate = U"Error: `^` Function: `^` File: `^` Line: `^`";

// Appends " Build: `<build string>`" to message, logs "???(): " and that text
// through the engine's logger, flushes the log and throws VekException with the
// text. Without a logger the text is only thrown.
[[noreturn]] void fatalError(const VString& message);

// Fills tmpl with (error, statement, function, file, line) and fails with it.
[[noreturn]] void assertFailed(const char32_t* error, const char32_t* statement, const char32_t* function,
                               const VString& file, int line, VString tmpl);

// Fills tmpl with (message, function, file, line) and fails with it.
[[noreturn]] void errorFailed(const VString& message, const char32_t* function, const VString& file, int line,
                              VString tmpl);

// The check of failed COM results: fills tmpl with (hresultToText(result),
// statement, function, file, line) and fails with it. Callers test for a
// negative result themselves.
[[noreturn]] void checkResultOrDie(const char32_t* tmpl, std::int32_t result, const char32_t* statement,
                                   const char32_t* function, const VString& file, int line);
// The same with the error's text already made (a result name of the caller's).
[[noreturn]] void checkResultOrDie(const char32_t* tmpl, const VString& errorText, const char32_t* statement,
                                   const char32_t* function, const VString& file, int line);

// "S_OK" for any success code; otherwise the code's symbolic name and its eight
// hexadecimal digits: "DXGI_ERROR_DEVICE_REMOVED (0x887a0005)".
VString hresultToText(std::int32_t result);

// The name of a source path without its folders and extension, for the texts
// of the checks: ".../engine/core/VThread.cpp" gives "VThread".
VString sourceFileName(const char* path);

// The source name the checks of a file report. A file holding part of a class
// whose main file is named otherwise defines it before its first include, e.g.
// #define VEK_SOURCE_NAME U"VekGraphics", and is kept out of unity batches
// (SKIP_UNITY_BUILD_INCLUSION), where the name would reach the files after it.
#ifndef VEK_SOURCE_NAME
#define VEK_SOURCE_NAME ::sourceFileName(__FILE__)
#endif

#define VEK_ASSERT(condition)                                                                                  \
    do {                                                                                                       \
        if (!(condition)) {                                                                                    \
            ::assertFailed(U"Assertion failed.", U"???", U"???", VEK_SOURCE_NAME, __LINE__,         \
                           ::kAssertionTemplate);                                                              \
        }                                                                                                      \
    } while (0)

// Fails with a finished message, e.g. VEK_ERROR(U"Not implemented.").
#define VEK_ERROR(message) ::errorFailed((message), U"???", VEK_SOURCE_NAME, __LINE__, ::kErrorTemplate)

// Fails with the result's name when result is negative; the statement is the
// text of the failed call.
#define VEK_CHECK_RESULT(result, statement)                                                                    \
    do {                                                                                                       \
        const std::int32_t vekCheckedResult = (result);                                                        \
        if (vekCheckedResult < 0) {                                                                            \
            ::checkResultOrDie(::kAssertionTemplate, vekCheckedResult, statement, U"???",                      \
                               VEK_SOURCE_NAME, __LINE__);                                          \
        }                                                                                                      \
    } while (0)
