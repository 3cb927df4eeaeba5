#pragma once
// A disk that fills up, for the tests of every write path. While a FullDisk
// lives, the files VFile opens for writing whose path ends with the given
// ending write their first `budget` bytes (a budget shared by all of them) to
// the real file and then fail with ENOSPC, as a full disk does; other files
// open as usual.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/VFile.h"

namespace fulldisk {

struct State {
    std::size_t budget = 0;
    std::string ending;
};

inline State& state() {
    static State current;
    return current;
}

inline ssize_t writeSome(void* cookie, const char* data, std::size_t size) {
    const int descriptor = static_cast<int>(reinterpret_cast<std::intptr_t>(cookie));
    const std::size_t allowed = std::min(size, state().budget);
    if (allowed == 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t written = ::write(descriptor, data, allowed);
    if (written > 0)
        state().budget -= static_cast<std::size_t>(written);
    // The stream takes a short count for a failure: it must find the reason.
    if (written >= 0 && static_cast<std::size_t>(written) < size)
        errno = ENOSPC;
    return written;
}

inline int closeDescriptor(void* cookie) { return ::close(static_cast<int>(reinterpret_cast<std::intptr_t>(cookie))); }

inline bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

inline std::FILE* open(const char* path, const char* mode) {
    if (!endsWith(path, state().ending))
        return std::fopen(path, mode);
    const int exclusive = std::strchr(mode, 'x') != nullptr ? O_EXCL : O_TRUNC;
    const int descriptor = ::open(path, O_WRONLY | O_CREAT | exclusive, 0644);
    if (descriptor < 0)
        return nullptr;
    cookie_io_functions_t functions{};
    functions.write = &writeSome;
    functions.close = &closeDescriptor;
    return fopencookie(reinterpret_cast<void*>(static_cast<std::intptr_t>(descriptor)), "w", functions);
}

class FullDisk {
public:
    FullDisk(std::size_t budget, std::string ending) {
        state() = State{budget, std::move(ending)};
        VFile::setWriteOpener(&open);
    }
    ~FullDisk() { VFile::setWriteOpener(nullptr); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

} // namespace fulldisk
