#include "engine/core/FatalError.h"

#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/Vek.h"
#include "engine/core/VekException.h"
#include "host/win32/ResultNames.h"

namespace {

// The message is logged before it is thrown so that it survives even when the
// exception is lost on the way up. A log that fails to write must not replace
// the error the user is about to see, so its own failure is swallowed here.
void logFatalText(const VString& text) {
    Logger* logger = vek != nullptr ? vek->logger : nullptr;
    if (logger == nullptr) {
        return;
    }
    try {
        logger->logFormat(U"^(): ^", U"???", text);
        logger->flush();
    } catch (const std::exception&) {
    }
}

} // namespace

void fatalError(const VString& message) {
    VString text = format(U"^ Build: `^`", message, getBuildString());
    logFatalText(text);
    throw VekException(std::move(text));
}

void assertFailed(const char32_t* error, const char32_t* statement, const char32_t* function, const VString& file,
                  int line, VString tmpl) {
    fatalError(format(tmpl.c_str(), error, statement, function, file, static_cast<std::int32_t>(line)));
}

void errorFailed(const VString& message, const char32_t* function, const VString& file, int line, VString tmpl) {
    fatalError(format(tmpl.c_str(), message, function, file, static_cast<std::int32_t>(line)));
}

void checkResultOrDie(const char32_t* tmpl, std::int32_t result, const char32_t* statement, const char32_t* function,
                      const VString& file, int line) {
    checkResultOrDie(tmpl, hresultToText(result), statement, function, file, line);
}

void checkResultOrDie(const char32_t* tmpl, const VString& errorText, const char32_t* statement,
                      const char32_t* function, const VString& file, int line) {
    fatalError(format(tmpl, errorText, statement, function, file, static_cast<std::int32_t>(line)));
}

VString hresultToText(std::int32_t result) {
    if (result >= 0) {
        return U"S_OK";
    }
    const VString name = fromUtf8(host::DXGetErrorStringW(result), true);
    return format(U"^ (0x^)", name, HexArg(static_cast<std::uint32_t>(result), 8));
}

VString sourceFileName(const char* path) {
    const VString name = fileNameOfPath(fromUtf8(path, true));
    return name.substr(0, name.find(U'.'));
}
