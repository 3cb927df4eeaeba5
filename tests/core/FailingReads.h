#pragma once
// A disk whose reads fail: while a FailingReads lives, the files VFile opens
// for reading whose path ends with the given ending fail to open with EIO, as
// a damaged disk does; other files open as usual.

#include <cerrno>
#include <cstdio>
#include <string>

#include "engine/core/VFile.h"

namespace failingreads {

inline std::string& ending() {
    static std::string current;
    return current;
}

inline std::FILE* open(const char* path, const char* mode) {
    const std::string name = path;
    if (name.size() >= ending().size() && name.compare(name.size() - ending().size(), ending().size(), ending()) == 0) {
        errno = EIO;
        return nullptr;
    }
    return std::fopen(path, mode);
}

class FailingReads {
public:
    explicit FailingReads(std::string pathEnding) {
        ending() = std::move(pathEnding);
        VFile::setReadOpener(&open);
    }
    ~FailingReads() { VFile::setReadOpener(nullptr); }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;
};

} // namespace failingreads
