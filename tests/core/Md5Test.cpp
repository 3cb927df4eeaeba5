/*
 * Checks Md5 against the published digests, then checks that feeding a message in pieces, or with
 * a four-byte prefix, gives the same digest as feeding it whole. The later tests take their
 * expected values from md5Of, so they mean something only while the first one passes.
 */
#include "engine/core/Md5.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string hex(const std::uint8_t digest[16]) {
    std::string text;
    // Two hex digits and the terminating zero.
    char pair[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        text += pair;
    }
    return text;
}

std::string md5Of(const std::string& message) {
    Md5 context;
    context.update(reinterpret_cast<const std::uint8_t*>(message.data()), static_cast<std::int32_t>(message.size()));
    std::uint8_t digest[16];
    context.final(digest);
    return hex(digest);
}

} // namespace

TEST(Md5, Rfc1321TestSuite) {
    const struct {
        const char* message;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(md5Of(c.message), c.digest) << '"' << c.message << '"';
}

TEST(Md5, PiecewiseUpdatesMatchOneUpdateAcrossBlockBoundaries) {
    // Lengths around the 56- and 64-byte padding boundaries, fed in uneven pieces.
    for (std::size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
        std::string message(length, '\0');
        for (std::size_t i = 0; i < length; ++i)
            message[i] = static_cast<char>(i * 7 + 3);
        Md5 context;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
        // Pieces grow as 1, 4, 13, 40, 51, where 40*3 % 70 + 1 = 51, so they end at uneven places
        // within the blocks. The last one is clipped to what is left.
        for (std::size_t done = 0, piece = 1; done < length; done += piece, piece = piece * 3 % 70 + 1) {
            piece = std::min(piece, length - done);
            context.update(bytes + done, static_cast<std::int32_t>(piece));
        }
        // Empty and negative lengths must leave the running state untouched.
        context.update(bytes, 0);
        context.update(bytes, -5);
        std::uint8_t digest[16];
        context.final(digest);
        EXPECT_EQ(hex(digest), md5Of(message)) << length;
    }
}

TEST(Md5, DigestFeedsPrefixLittleEndianFirst) {
    std::uint8_t digest[16];
    const std::uint8_t tail[] = {'a', 'b', 'c'};
    // The lowest byte goes first: 0x61, 0x62, 0x63, 0x64 is "abcd".
    Md5::digest(digest, 0x64636261u, tail, 3); // "abcd" then "abc"
    EXPECT_EQ(hex(digest), md5Of("abcdabc"));
    Md5::digest(digest, 0x63626100u, nullptr, 0);
    // The length is given because the leading zero byte would otherwise end the string at once.
    EXPECT_EQ(hex(digest), md5Of(std::string("\0abc", 4)));
}
