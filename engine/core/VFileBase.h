#pragma once
// The engine's file interface: loaders read disk files and in-memory archive
// entries alike through it.

#include <cstdint>

class VFileBase {
public:
    virtual ~VFileBase() = default;

    // Reads up to count bytes and returns how many were read. With mustReadAll
    // set, fewer than count is an error.
    virtual std::uint32_t read(void* buffer, std::uint32_t count, bool mustReadAll) = 0;
    // Moves to a position counted from the start.
    virtual void seek(std::int32_t position) = 0;
    virtual void write(const void* buffer, std::uint32_t count) = 0;
    // Has no use in the engine; every implementation answers null.
    virtual void* reserved() { return nullptr; }

    // 0 while the file is good, otherwise the errno of its first failure.
    std::int32_t lastErrno = 0;
    // Byte size found at open; stays 0 in write mode.
    std::int32_t fileSize = 0;
};
