#pragma once
// A read-only file over a buffer in memory, handed out for compressed archive
// entries so that loaders read them like disk files.

#include <cstdint>
#include <memory>

#include "engine/core/VFileBase.h"

class VFileMemory : public VFileBase {
public:
    // A file of size bytes, uninitialised: the creator fills data() (for
    // example by inflating into it). A negative size throws std::runtime_error.
    explicit VFileMemory(std::int32_t size);
    VFileMemory(const VFileMemory&) = delete;
    VFileMemory& operator=(const VFileMemory&) = delete;
    ~VFileMemory() override = default;

    // Transfers min(remaining, count) bytes. When fewer than count are left and
    // mustReadAll is set, throws and transfers nothing.
    std::uint32_t read(void* buffer, std::uint32_t count, bool mustReadAll) override;
    // Positions outside 0..fileSize throw std::runtime_error and leave the
    // cursor where it was.
    void seek(std::int32_t position) override;
    // Always throws: the file is read-only.
    void write(const void* buffer, std::uint32_t count) override;

    std::uint8_t* data() { return bytes.get(); }

    std::int32_t readCursor = 0;

private:
    std::unique_ptr<std::uint8_t[]> bytes;
};
