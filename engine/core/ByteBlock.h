#pragma once
// A growable byte buffer with the few transforms stored data needs: decoding
// text by its byte-order mark, length-prefixed zlib packing, and XOR against
// a repeating key.

#include <cstdint>

#include "engine/core/VString.h"

class ByteBlock {
public:
    ByteBlock() = default;
    ByteBlock(const ByteBlock& other);
    ByteBlock(ByteBlock&& other) noexcept;
    ByteBlock& operator=(ByteBlock other) noexcept;
    virtual ~ByteBlock();

    // A different size frees the bytes and allocates n new, uninitialised ones;
    // the same size does nothing. Throws "Negative block size." for n < 0.
    void resize(std::int32_t n);
    // Grows by n bytes, keeping the contents; n <= 0 does nothing. A size past
    // the i32 range throws "Negative block size." and leaves the block as it was.
    void append(const void* bytes, std::int32_t n);

    // Decodes by byte-order mark: EF BB BF UTF-8, FF FE UTF-16 little-endian
    // (an odd last byte ignored), otherwise UTF-8; lenient in both.
    VString toText() const;

    // out = u32 little-endian length, then one zlib stream of the bytes.
    void compress(ByteBlock& out) const;
    // The reverse of compress; every malformed block throws std::runtime_error.
    void decompress(ByteBlock& out) const;
    // Byte i ^= key byte (i mod key size). The key must be a non-empty multiple
    // of 4 bytes ("Improperly sized block." otherwise).
    void xorWith(const ByteBlock& key);

    std::uint8_t* pData = nullptr;
    std::int32_t size = 0;

private:
    void release();
    // Shortens the block without reallocating (the tail stays allocated).
    void shrinkTo(std::int32_t n);
};
