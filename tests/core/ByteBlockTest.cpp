/*
 * Tests ByteBlock, a growable buffer of bytes that owns its memory, together with its text
 * decoding, zlib packing and XOR with a key. The helpers turn byte vectors into blocks and back,
 * so that contents compare as plain vectors. Refused calls are checked by the exact text of their
 * runtime_error and, where it matters, by the block being unchanged afterwards.
 */
#include "engine/core/ByteBlock.h"

#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

namespace {

ByteBlock blockOf(const std::vector<std::uint8_t>& bytes) {
    ByteBlock block;
    block.append(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    return block;
}

std::vector<std::uint8_t> bytesOf(const ByteBlock& block) {
    // An empty block may have a null pData; with size 0 this gives an empty vector.
    return std::vector<std::uint8_t>(block.pData, block.pData + block.size);
}

// The message must match exactly. An exception of another type is not caught here and fails the
// test by itself.
void expectRuntimeError(const std::function<void()>& action, const char* text) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected " << text;
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), text);
    }
}

} // namespace

TEST(ByteBlock, AppendKeepsContentsAndResizeDoesNot) {
    ByteBlock block;
    EXPECT_EQ(block.pData, nullptr);
    block.append("abc", 3);
    block.append("de", 2);
    // Zero and negative lengths add nothing and do not throw.
    block.append("zz", 0);
    block.append("zz", -1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.pData), 5), "abcde");
    // The source lies inside the block, and growing may move the buffer, so the old bytes must
    // stay readable until they are copied. From "abcde", offset 1 and length 2 add "bc".
    block.append(block.pData + 1, 2); // from its own bytes
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block.pData), 7), "abcdebc");

    std::uint8_t* before = block.pData;
    // Asking for the present size must leave the buffer in place, so pointers into it stay valid.
    block.resize(7);
    EXPECT_EQ(block.pData, before);
    block.resize(2);
    EXPECT_EQ(block.size, 2);
    block.resize(0);
    EXPECT_EQ(block.size, 0);
}

TEST(ByteBlock, SizeOverflowIsRefusedWithoutLosingTheBlock) {
    ByteBlock block;
    block.append("abcd", 4);
    // 4 plus this value is 2147483649, two more than a 32-bit signed size can hold, and wraps to a
    // negative number. The refusal must come before copying, as the source has nowhere near that
    // many bytes.
    const std::int32_t huge = std::numeric_limits<std::int32_t>::max() - 2;
    expectRuntimeError([&] { block.append(block.pData, huge); }, "Negative block size.");
    EXPECT_EQ(bytesOf(block), (std::vector<std::uint8_t>{'a', 'b', 'c', 'd'}));
    expectRuntimeError([&] { block.resize(-1); }, "Negative block size.");
}

TEST(ByteBlock, CopiesOwnTheirBytes) {
    ByteBlock block = blockOf({1, 2, 3});
    ByteBlock copy(block);
    copy.pData[0] = 9;
    EXPECT_EQ(block.pData[0], 1);
    ByteBlock moved(std::move(copy));
    // A move hands the buffer over and leaves the source with a null pointer, so the two blocks do
    // not share memory.
    EXPECT_EQ(copy.pData, nullptr);
    EXPECT_EQ(bytesOf(moved), (std::vector<std::uint8_t>{9, 2, 3}));
}

// EF BB BF marks UTF-8 and FF FE little-endian UTF-16; without a mark the bytes are read as UTF-8.
// In the surrogate case 3D D8 00 DE gives the units D83D and DE00, which combine to 0x10000 +
// (0x3D << 10) + 0x200 = 0x1F600.
TEST(ByteBlock, ToTextByByteOrderMark) {
    const struct {
        std::vector<std::uint8_t> bytes;
        VString text;
    } cases[] = {
        {{}, U""},
        {{0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}, U"h\u00E9"},
        {{'h', 0xC3, 0xA9}, U"h\u00E9"},
        {{0xFF, 0xFE, 0x41, 0x00, 0x42}, U"A"}, // odd last byte ignored
        {{0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, U"\U0001F600"},
        {{0xFF, 0xFE}, U""},
        {{0xFF}, U"\u0001"}, // not a mark: invalid UTF-8, decoded leniently
    };
    for (const auto& c : cases)
        EXPECT_EQ(blockOf(c.bytes).toText(), c.text) << c.bytes.size();
}

TEST(ByteBlock, CompressRoundTripsAndHasTheLayout) {
    std::vector<std::uint8_t> data(100000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>((i * i) >> 5);
    // The empty block, a single byte and a large block cover both ends of the size range.
    for (const auto& input : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>{42}, data}) {
        const ByteBlock block = blockOf(input);
        ByteBlock packed;
        block.compress(packed);
        ASSERT_GE(packed.size, 4);
        // The first four bytes hold the unpacked length, lowest byte first: 100000 is 0x186A0,
        // stored as A0 86 01 00.
        const std::uint32_t stored =
            packed.pData[0] | packed.pData[1] << 8 | packed.pData[2] << 16 | packed.pData[3] << 24;
        EXPECT_EQ(stored, input.size());
        // What follows the length is one plain zlib stream.
        std::vector<std::uint8_t> inflated(input.size() + 1);
        // uncompress() takes the capacity in this variable and returns the real length in it. The
        // spare byte in the buffer would reveal a stream that is one byte too long, and gives the
        // empty input somewhere to point.
        uLongf inflatedSize = inflated.size();
        ASSERT_EQ(uncompress(inflated.data(), &inflatedSize, packed.pData + 4, packed.size - 4), Z_OK);
        EXPECT_EQ(inflatedSize, input.size());

        ByteBlock unpacked;
        packed.decompress(unpacked);
        EXPECT_EQ(bytesOf(unpacked), input);
    }
}

TEST(ByteBlock, CompressIntoItself) {
    ByteBlock block = blockOf({1, 2, 3, 4, 5});
    // Source and target are the same object, so the result must be complete before the old bytes
    // are given up.
    block.compress(block);
    block.decompress(block);
    EXPECT_EQ(bytesOf(block), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST(ByteBlock, DecompressRefusesDamagedBlocks) {
    ByteBlock good;
    blockOf({1, 2, 3, 4, 5, 6, 7, 8}).compress(good);
    ByteBlock out;

    // Three bytes cannot hold the four-byte length.
    expectRuntimeError([&] { blockOf({1, 0, 0}).decompress(out); }, "Block not compressed?");
    // 100,000,000 = 0x05F5E100: refused before anything is allocated for it.
    expectRuntimeError([&] { blockOf({0x00, 0xE1, 0xF5, 0x05, 0x78, 0x9C}).decompress(out); }, "Compression corrupt.");

    ByteBlock wrongLength = good;
    // The stored length now says 9 while the stream yields 8 bytes, so a stream that is valid in
    // itself is still refused.
    wrongLength.pData[0] = 9;
    expectRuntimeError([&] { wrongLength.decompress(out); }, "Decompression failed.");
    ByteBlock truncated = good;
    // resize() does not promise to keep contents, so the shortened block is copied again from the
    // good one. The three bytes dropped belong to the checksum that ends a zlib stream.
    truncated.resize(0);
    truncated.append(good.pData, good.size - 3);
    expectRuntimeError([&] { truncated.decompress(out); }, "Decompression failed.");
    ByteBlock garbled = good;
    // After the four length bytes, index 5 is the second byte of the zlib header. Flipping it
    // breaks the header's own check.
    garbled.pData[5] ^= 0xFF;
    expectRuntimeError([&] { garbled.decompress(out); }, "Decompression failed.");
}

TEST(ByteBlock, XorWithRepeatsTheKey) {
    std::vector<std::uint8_t> data(23);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 37);
    // 23 bytes take this 8-byte key twice in full and then 7 bytes of it. At index 8 the key
    // starts again: the data byte is 296 cut to 0x28, and with 0x11 it becomes 0x39.
    const std::vector<std::uint8_t> keyBytes = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ByteBlock block = blockOf(data);
    const ByteBlock key = blockOf(keyBytes);
    block.xorWith(key);
    for (std::size_t i = 0; i < data.size(); ++i)
        ASSERT_EQ(block.pData[i], data[i] ^ keyBytes[i % keyBytes.size()]) << i;
    // XOR with the same key a second time restores the data.
    block.xorWith(key);
    EXPECT_EQ(bytesOf(block), data);
}

TEST(ByteBlock, XorWithRefusesBadKeys) {
    ByteBlock block = blockOf({1, 2, 3});
    expectRuntimeError([&] { block.xorWith(blockOf({1, 2, 3, 4, 5, 6})); }, "Improperly sized block.");
    expectRuntimeError([&] { block.xorWith(ByteBlock()); }, "Improperly sized block.");
    // The keys are refused before a byte is changed, so the block is not left half converted.
    EXPECT_EQ(bytesOf(block), (std::vector<std::uint8_t>{1, 2, 3}));
}
