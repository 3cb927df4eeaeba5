/*
 * Computes MD5 digests of data that may arrive in pieces. update counts the bits, gathers bytes in
 * a 64-byte buffer and runs transform on each full block, which folds it into the four state
 * words. final sends the padding and the length through update as well, so the object has then
 * absorbed more than the message and a new digest needs a new object.
 */
#include "engine/core/Md5.h"

#include <cstring>

namespace {

// n must stay within 1 to 31: a shift by 32 would be undefined.
std::uint32_t rotateLeft(std::uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

// F lets each bit of x choose between y and z; G does the same with z choosing between x and y.
std::uint32_t F(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (~x & z); }
std::uint32_t G(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & z) | (y & ~z); }
std::uint32_t H(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
std::uint32_t I(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Per-step shift amounts, four per round.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters.
std::uint32_t md5LoadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void md5StoreLe32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

} // namespace

Md5::Md5() : count{0, 0}, state{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer{} {}

void Md5::transform(const std::uint8_t block[64]) {
    std::uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = md5LoadLe32(block + 4 * i);
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        const int round = i / 16;
        std::uint32_t mixed;
        int word;
        // Each round visits all 16 words in its own order: round 1 starts with words 1, 6, 11,
        // round 2 with 5, 8, 11.
        switch (round) {
        case 0: mixed = F(b, c, d); word = i; break;
        case 1: mixed = G(b, c, d); word = (5 * i + 1) % 16; break;
        case 2: mixed = H(b, c, d); word = (3 * i + 5) % 16; break;
        default: mixed = I(b, c, d); word = (7 * i) % 16; break;
        }
        const std::uint32_t rotated = rotateLeft(a + mixed + x[word] + kSine[i], kShift[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = b + rotated;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void Md5::update(const std::uint8_t* bytes, std::int32_t n) {
    if (n <= 0)
        return;
    const std::uint32_t length = static_cast<std::uint32_t>(n);
    // Bytes already waiting in the buffer, read before count changes: 560 bits are 70 bytes, hence
    // 6.
    std::uint32_t index = (count[0] >> 3) & 0x3F;
    // The bit count is 64 bits wide, kept as two words.
    const std::uint32_t bits = length << 3;
    count[0] += bits;
    if (count[0] < bits)
        ++count[1];
    // The three bits lost by length << 3 belong to the high word: 2^29 bytes add 0 to the low word
    // and 1 here.
    count[1] += length >> 29;

    std::uint32_t used = 0;
    const std::uint32_t room = 64 - index;
    if (length >= room) {
        std::memcpy(buffer + index, bytes, room);
        transform(buffer);
        // With 10 bytes waiting and 150 new ones, 54 fill the buffer, 64 are hashed in place and
        // 32 are kept.
        for (used = room; used + 63 < length; used += 64)
            transform(bytes + used);
        index = 0;
    }
    std::memcpy(buffer + index, bytes + used, length - used);
}

void Md5::final(std::uint8_t digest16[16]) {
    std::uint8_t bitLength[8];
    // The length is saved before padding, because update would count the padding too.
    md5StoreLe32(bitLength, count[0]);
    md5StoreLe32(bitLength + 4, count[1]);
    // Pad to 56 bytes mod 64 with 0x80 then zeros, then the length.
    static const std::uint8_t kPadding[64] = {0x80};
    const std::uint32_t index = (count[0] >> 3) & 0x3F;
    // Between 1 and 64 bytes: index 55 needs 1, while index 56 leaves no room for the length and
    // needs 64, running into another block.
    const std::uint32_t padLength = index < 56 ? 56 - index : 120 - index;
    update(kPadding, static_cast<std::int32_t>(padLength));
    update(bitLength, 8);
    for (int i = 0; i < 4; ++i)
        md5StoreLe32(digest16 + 4 * i, state[i]);
}

// The prefix is hashed as four little-endian bytes ahead of the data; with n <= 0 the digest
// covers the prefix alone.
void Md5::digest(std::uint8_t out16[16], std::uint32_t prefix, const std::uint8_t* bytes, std::int32_t n) {
    Md5 context;
    std::uint8_t prefixBytes[4];
    md5StoreLe32(prefixBytes, prefix);
    context.update(prefixBytes, 4);
    context.update(bytes, n);
    context.final(out16);
}
