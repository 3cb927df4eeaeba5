/*
 * Answers the two name queries from the host name and the password database. Each query first
 * honours a failure forced by tests, then fetches the name, measures it in UTF-16 units and
 * compares that with the caller's capacity. The name is written only on success, while *size also
 * changes when the name does not fit.
 */
#include "host/win32/AccountNames.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <vector>

namespace host {
namespace {

std::atomic<DWORD> forcedComputerNameError{0};
std::atomic<DWORD> forcedUserNameError{0};

// Length in UTF-16 units of a UTF-8 text: four-byte sequences take two units.
DWORD utf16Length(const std::string& utf8) {
    DWORD units = 0;
    for (unsigned char c : utf8) {
        // Continuation bytes (10xxxxxx) add nothing: C3 A9 counts as 1 unit, and a sequence led by
        // F0 counts as 2.
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// The longest prefix of a UTF-8 text that takes at most maxUnits UTF-16 units,
// cut between whole characters.
std::string utf8Prefix(const std::string& utf8, DWORD maxUnits) {
    DWORD units = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[end]);
        const DWORD need = lead >= 0xF0 ? 2 : 1;
        // A character is taken whole or not at all: with 14 of 15 units used, one needing 2 gives
        // 16 > 15 and ends the prefix.
        if (units + need > maxUnits) {
            break;
        }
        units += need;
        ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    return utf8.substr(0, end);
}

BOOL fail(DWORD code, DWORD* errorCode) {
    if (errorCode != nullptr) {
        *errorCode = code;
    }
    return FALSE;
}

} // namespace

BOOL GetComputerNameW(std::string& name, DWORD* size, DWORD* errorCode) {
    if (const DWORD forced = forcedComputerNameError.load(); forced != 0) {
        return fail(forced, errorCode);
    }
    // The zero fill and the size passed one short keep the text terminated even when gethostname
    // cuts it.
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0 || host[0] == '\0') {
        return fail(ERROR_NONE_MAPPED, errorCode);
    }
    const std::string found = utf8Prefix(host, MAX_COMPUTERNAME_LENGTH);
    const DWORD units = utf16Length(found);
    // The extra unit is the NUL: a 15-unit name needs a capacity of 16, so 15 fails and *size
    // becomes 16.
    if (units + 1 > *size) {
        *size = units + 1;
        return fail(ERROR_BUFFER_OVERFLOW, errorCode);
    }
    name = found;
    *size = units;
    return TRUE;
}

BOOL GetUserNameW(std::string& name, DWORD* size, DWORD* errorCode) {
    if (const DWORD forced = forcedUserNameError.load(); forced != 0) {
        return fail(forced, errorCode);
    }
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no figure to offer; 16384 bytes are used then.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) != 0 || result == nullptr ||
        result->pw_name == nullptr) {
        return fail(ERROR_NONE_MAPPED, errorCode);
    }
    // pw_name points into the local buffer, so the text is copied out.
    const std::string found(result->pw_name);
    const DWORD units = utf16Length(found);
    if (units + 1 > *size) {
        *size = units + 1;
        return fail(ERROR_INSUFFICIENT_BUFFER, errorCode);
    }
    name = found;
    *size = units + 1;
    return TRUE;
}

void setAccountNameFailures(DWORD computerNameError, DWORD userNameError) {
    forcedComputerNameError.store(computerNameError);
    forcedUserNameError.store(userNameError);
}

} // namespace host
