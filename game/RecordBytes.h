/*
 * Turns numbers into bytes and back at offsets the caller chooses. The wider typed calls convert
 * to or from an unsigned number and share one pair of loops that fixes the byte order, and each
 * put or get has its range checked before it touches the buffer. No field list is kept, so writer
 * and reader must agree on offsets and widths.
 */
#pragma once
// A fixed-size record in its file form: little-endian numbers and byte fields
// at given offsets. The profile records are written and read field by field
// through it, so their file form never depends on how the compiler lays out
// a struct. Offsets past the end are a programming error and fatal.

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/FatalError.h"

class RecordBytes {
public:
    // Starts as zeros, so bytes that no field covers have a fixed value.
    explicit RecordBytes(std::size_t size) : bytes(size, 0) {}

    void putU8(std::size_t at, std::uint8_t value) { bytes[checked(at, 1)] = value; }
    void putU16(std::size_t at, std::uint16_t value) { putUnsigned(at, value, 2); }
    void putI32(std::size_t at, std::int32_t value) { putUnsigned(at, static_cast<std::uint32_t>(value), 4); }
    void putU64(std::size_t at, std::uint64_t value) { putUnsigned(at, value, 8); }
    void putI64(std::size_t at, std::int64_t value) { putUnsigned(at, static_cast<std::uint64_t>(value), 8); }
    void putF32(std::size_t at, float value) {
        std::uint32_t bits = 0;
        // Copies the bit pattern without converting the number: 1.0f is 0x3F800000 and is stored
        // as 00 00 80 3F.
        std::memcpy(&bits, &value, 4);
        putUnsigned(at, bits, 4);
    }
    void putBytes(std::size_t at, const std::uint8_t* source, std::size_t count) {
        std::memcpy(bytes.data() + checked(at, count), source, count);
    }

    std::uint8_t getU8(std::size_t at) const { return bytes[checked(at, 1)]; }
    std::uint16_t getU16(std::size_t at) const { return static_cast<std::uint16_t>(getUnsigned(at, 2)); }
    std::int32_t getI32(std::size_t at) const { return static_cast<std::int32_t>(getUnsigned(at, 4)); }
    std::uint64_t getU64(std::size_t at) const { return getUnsigned(at, 8); }
    std::int64_t getI64(std::size_t at) const { return static_cast<std::int64_t>(getUnsigned(at, 8)); }
    float getF32(std::size_t at) const {
        const auto bits = static_cast<std::uint32_t>(getUnsigned(at, 4));
        float value = 0.0f;
        std::memcpy(&value, &bits, 4);
        return value;
    }
    void getBytes(std::size_t at, std::uint8_t* target, std::size_t count) const {
        std::memcpy(target, bytes.data() + checked(at, count), count);
    }

    std::uint8_t* data() { return bytes.data(); }
    const std::uint8_t* data() const { return bytes.data(); }
    std::size_t size() const { return bytes.size(); }

private:
    std::size_t checked(std::size_t at, std::size_t count) const {
        // Written as a subtraction because at + count could wrap around. In 40 bytes, 4 at offset
        // 38 fail, since only 2 remain; a count of 0 at offset 40 passes.
        VEK_ASSERT(at <= bytes.size() && count <= bytes.size() - at);
        return at;
    }
    void putUnsigned(std::size_t at, std::uint64_t value, std::size_t count) {
        checked(at, count);
        for (std::size_t i = 0; i < count; ++i) {
            // The lowest byte goes first, and the cast drops the higher ones: 0x1234 becomes 34
            // 12.
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    std::uint64_t getUnsigned(std::size_t at, std::size_t count) const {
        checked(at, count);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < count; ++i) {
            // Widened before the shift, because a byte would otherwise be shifted as an int, which
            // cannot take the shifts of 32 and more that 8-byte fields need.
            value |= static_cast<std::uint64_t>(bytes[at + i]) << (8 * i);
        }
        return value;
    }

    std::vector<std::uint8_t> bytes;
};
