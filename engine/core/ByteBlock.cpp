/*
 * Owns a heap buffer whose null pointer stands for an empty block, and converts its bytes between
 * stored and usable forms. Packing and unpacking build their result in a separate block and move
 * it into the output only on success, so a failure leaves the output as it was and the output may
 * be the source. Applying the same XOR key twice restores the bytes, provided the key is another
 * block.
 */
#include "engine/core/ByteBlock.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

#include <zlib.h>

namespace {

// Lengths above this in a compressed block are taken as corruption, before
// anything is allocated for them.
constexpr std::uint32_t kMaxStoredLength = 99999999;

// Writing byte by byte fixes the stored order whatever the host's own: 300 (0x12C) becomes 2C 01
// 00 00.
void storeLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t loadLe32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// zlib's worst-case deflate size for the default settings.
std::int64_t compressionBound(std::int64_t n) { return n + n / 4096 + n / 16384 + n / (1 << 25) + 13; }

} // namespace

ByteBlock::ByteBlock(const ByteBlock& other) {
    if (other.size > 0) {
        pData = new std::uint8_t[static_cast<std::size_t>(other.size)];
        size = other.size;
        std::memcpy(pData, other.pData, static_cast<std::size_t>(size));
    }
}

ByteBlock::ByteBlock(ByteBlock&& other) noexcept
    : pData(std::exchange(other.pData, nullptr)), size(std::exchange(other.size, 0)) {}

// The parameter is already a separate block, so a failed copy cannot damage this one and
// self-assignment works. After the swap, it frees the old buffer as it goes out of scope.
ByteBlock& ByteBlock::operator=(ByteBlock other) noexcept {
    std::swap(pData, other.pData);
    std::swap(size, other.size);
    return *this;
}

ByteBlock::~ByteBlock() { release(); }

void ByteBlock::release() {
    delete[] pData;
    pData = nullptr;
    size = 0;
}

// Changes only the recorded size; a larger n is ignored because nothing is allocated here.
void ByteBlock::shrinkTo(std::int32_t n) {
    if (n < size)
        size = n;
}

void ByteBlock::resize(std::int32_t n) {
    if (n < 0)
        throw std::runtime_error("Negative block size.");
    if (n == size)
        return;
    // The old contents are gone before the allocation, so if that throws the block is left empty,
    // with a null pointer and size 0.
    release();
    if (n > 0)
        pData = new std::uint8_t[static_cast<std::size_t>(n)];
    size = n;
}

void ByteBlock::append(const void* bytes, std::int32_t n) {
    if (n <= 0)
        return;
    // Added in 64 bits so that a sum past the 32-bit range is detected instead of overflowing.
    const std::int64_t newSize = std::int64_t(size) + n;
    if (newSize > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("Negative block size.");
    auto* grown = new std::uint8_t[static_cast<std::size_t>(newSize)];
    if (size > 0)
        std::memcpy(grown, pData, static_cast<std::size_t>(size));
    // bytes may point into this block, so copy before the old buffer goes.
    std::memcpy(grown + size, bytes, static_cast<std::size_t>(n));
    delete[] pData;
    pData = grown;
    size = static_cast<std::int32_t>(newSize);
}

VString ByteBlock::toText() const {
    if (size <= 0)
        return VString();
    const auto* bytes = pData;
    if (size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
        return fromUtf8(std::string(reinterpret_cast<const char*>(bytes) + 3, static_cast<std::size_t>(size - 3)),
                        true);
    if (size >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        std::u16string units;
        units.reserve(static_cast<std::size_t>(size - 2) / 2);
        // The bound i + 1 < size drops an unpaired byte: a size of 7 reads pairs at 2 and 4 and
        // ignores byte 6.
        for (std::int32_t i = 2; i + 1 < size; i += 2)
            units.push_back(static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8));
        return fromWString(std::move(units), true);
    }
    return fromUtf8(std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size)), true);
}

void ByteBlock::compress(ByteBlock& out) const {
    // Four bytes for the length prefix plus the worst-case stream; 1000 bytes of input reserve 4 +
    // 1013 = 1017.
    const std::int64_t capacity = 4 + compressionBound(size);
    if (capacity > std::numeric_limits<std::int32_t>::max())
        throw std::runtime_error("Compression failed.");
    ByteBlock result; // out may be this block itself
    result.resize(static_cast<std::int32_t>(capacity));
    storeLe32(result.pData, static_cast<std::uint32_t>(size));
    uLongf streamLength = static_cast<uLongf>(capacity - 4);
    // An empty block has a null pData, so zlib gets a valid pointer to go with the zero length.
    const Bytef* source = pData ? pData : reinterpret_cast<const Bytef*>("");
    if (compress2(result.pData + 4, &streamLength, source, static_cast<uLong>(size), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("Compression failed.");
    result.shrinkTo(static_cast<std::int32_t>(4 + streamLength));
    out = std::move(result);
}

void ByteBlock::decompress(ByteBlock& out) const {
    if (size < 4)
        throw std::runtime_error("Block not compressed?");
    const std::uint32_t storedLength = loadLe32(pData);
    // Checked before the cast and the allocation, so the length always fits the signed size and a
    // corrupt prefix cannot request a huge buffer.
    if (storedLength > kMaxStoredLength)
        throw std::runtime_error("Compression corrupt.");
    ByteBlock result; // out may be this block itself
    result.resize(static_cast<std::int32_t>(storedLength));
    uLongf inflatedLength = storedLength;
    uLong sourceLength = static_cast<uLong>(size - 4);
    const int status = uncompress2(result.pData, &inflatedLength, pData + 4, &sourceLength);
    // A stream that inflates to fewer bytes than the prefix promised is rejected as well, since
    // the rest of the result would be uninitialised.
    if (status != Z_OK || inflatedLength != storedLength)
        throw std::runtime_error("Decompression failed.");
    out = std::move(result);
}

void ByteBlock::xorWith(const ByteBlock& key) {
    if (key.size <= 0 || key.size % 4 != 0)
        throw std::runtime_error("Improperly sized block.");
    // XOR with itself turns every byte to zero; the copy keeps the key constant while this block
    // is written.
    if (&key == this) {
        const ByteBlock copy(key);
        xorWith(copy);
        return;
    }
    const std::int32_t keySize = key.size;
    // With 10 bytes and a 4-byte key, chunks start at 0, 4 and 8; the last has length 2 and is
    // handled by the byte loop alone.
    for (std::int32_t start = 0; start < size; start += keySize) {
        const std::int32_t length = std::min(keySize, size - start);
        std::uint8_t* chunk = pData + start;
        // Whole words first (the key length is a multiple of 4, so every chunk
        // starts on a key word), then the last 0 to 3 bytes.
        std::int32_t i = 0;
        // memcpy puts no alignment demand on either buffer, and XOR on whole words gives the same
        // bytes in either byte order.
        for (; i + 4 <= length; i += 4) {
            std::uint32_t word, keyWord;
            std::memcpy(&word, chunk + i, 4);
            std::memcpy(&keyWord, key.pData + i, 4);
            word ^= keyWord;
            std::memcpy(chunk + i, &word, 4);
        }
        for (; i < length; ++i)
            chunk[i] ^= key.pData[i];
    }
}
