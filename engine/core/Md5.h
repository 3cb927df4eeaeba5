#pragma once
// The MD5 message digest (RFC 1321), used to seal save files.

#include <cstdint>

class Md5 {
public:
    Md5();

    // Feeds n bytes; n <= 0 does nothing.
    void update(const std::uint8_t* bytes, std::int32_t n);
    // Pads, appends the bit length and writes the 16-byte digest. The context
    // must be reset (a new Md5) before it is used again.
    void final(std::uint8_t digest16[16]);

    // Digest of the four bytes of prefix (little-endian) followed by n bytes.
    static void digest(std::uint8_t out16[16], std::uint32_t prefix, const std::uint8_t* bytes, std::int32_t n);

private:
    void transform(const std::uint8_t block[64]);

    std::uint32_t count[2]; // number of bits fed, low word first
    std::uint32_t state[4];
    std::uint8_t buffer[64];
};
