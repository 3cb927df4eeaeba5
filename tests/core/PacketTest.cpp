/*
 * Pins the byte format of Packet and its behaviour on damaged input. The same serialize calls
 * write or read, depending on whether beginWrite or beginRead came before, and they take their
 * values by reference so that reading can fill them in. Input that is too short or malformed marks
 * the reader as failed, which the caller asks for with hasFailed, while an overlong string or an
 * unknown class number raises a VekException. Single bits gather in a shared byte that stays open
 * while other values are written after it, so the byte order in a stream is not simply the call
 * order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/Packet.h"
#include "engine/core/RPC.h"
#include "engine/core/SetStateMessage.h"
#include "engine/core/VekException.h"
#include "tests/core/VekFixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PacketTest : public VekFixture {
protected:
    // The bytes one call writes into a fresh stream.
    template <class Write>
    Bytes written(Write write, std::uint32_t flags = 0) {
        Packet packet;
        packet.beginWrite(flags);
        write(packet);
        // Returned by value, because the packet ends with this call.
        return packet.data();
    }
};

} // namespace

// The first byte holds six bits of the magnitude, the sign in bit 6 and a continuation flag in bit
// 7; later bytes hold seven bits each. So -100 becomes 0xE4 (0x80 + 0x40 + the low six bits, 36)
// and then 100 >> 6 = 1. The smallest value is a case of its own, since its magnitude 2^31 does
// not fit a signed 32-bit integer.
TEST_F(PacketTest, SignedVarIntTable) {
    const struct {
        std::int32_t value;
        Bytes bytes;
    } table[] = {
        {0, {0x00}},
        {-1, {0x41}},
        {63, {0x3F}},
        {64, {0x80, 0x01}},
        {100, {0xA4, 0x01}},
        {-100, {0xE4, 0x01}},
        {std::numeric_limits<std::int32_t>::max(), {0xBF, 0xFF, 0xFF, 0xFF, 0x0F}},
        {std::numeric_limits<std::int32_t>::min(), {0xC0, 0x80, 0x80, 0x80, 0x10}},
    };
    for (const auto& row : table) {
        std::int32_t value = row.value;
        EXPECT_EQ(row.bytes, written([&](Packet& p) { p.serializeVarInt(value); })) << row.value;
        Packet reader;
        reader.beginRead(row.bytes, 0);
        // Starts at a value that no row contains, so a read that stores nothing is noticed even
        // for 0.
        std::int32_t back = 12345;
        reader.serializeVarInt(back);
        EXPECT_EQ(row.value, back);
        EXPECT_TRUE(reader.atEnd());
        EXPECT_FALSE(reader.hasFailed());
    }
}

// Seven bits per byte, lowest first, with bit 7 set while more follow: 128 is 0x80 and then 0x01.
// The largest value needs four full bytes for 28 bits and a fifth for the last four, 0x0F.
TEST_F(PacketTest, UnsignedVarIntTable) {
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } table[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x80, 0x01}},
        {300, {0xAC, 0x02}},
        {0xFFFFFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}},
    };
    for (const auto& row : table) {
        std::uint32_t value = row.value;
        EXPECT_EQ(row.bytes, written([&](Packet& p) { p.serializeVarUInt(value); })) << row.value;
        Packet reader;
        reader.beginRead(row.bytes, 0);
        std::uint32_t back = 1;
        reader.serializeVarUInt(back);
        EXPECT_EQ(row.value, back);
        EXPECT_FALSE(reader.hasFailed());
    }
}

TEST_F(PacketTest, VarIntsStopAfterFiveBytes) {
    // The fifth byte still announces another one, which no 32-bit value needs. The reader must
    // give up there and store zero instead of the bits gathered so far.
    const Bytes endless = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01};
    Packet reader;
    reader.beginRead(endless, 0);
    std::uint32_t unsignedValue = 7;
    reader.serializeVarUInt(unsignedValue);
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_EQ(0u, unsignedValue);

    reader.beginRead(endless, 0);
    std::int32_t signedValue = 7;
    reader.serializeVarInt(signedValue);
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_EQ(0, signedValue);
}

// Values that are not zero are clamped to magnitudes from 3.1e-5 to 130000 before encoding, and
// both zeros become 0x0000. The lower end lies just above 2^-15, about 3.05e-5, so a tiny positive
// value does not collapse into the code for zero.
TEST_F(PacketTest, HalfFloatTable) {
    const struct {
        float value;
        std::uint16_t half;
    } table[] = {
        {1.0f, 0x3C00},
        {-2.0f, 0xC000},
        {0.0f, 0x0000},
        {-0.0f, 0x0000},
        {1e-6f, Packet::halfFromFloat(3.1e-5f)},
        {-1e-6f, Packet::halfFromFloat(-3.1e-5f)},
        {200000.0f, Packet::halfFromFloat(130000.0f)},
        {-200000.0f, Packet::halfFromFloat(-130000.0f)},
    };
    for (const auto& row : table) {
        float value = row.value;
        // The low byte goes first, so 1.0 is written as 0x00 0x3C.
        const Bytes expected = {static_cast<std::uint8_t>(row.half & 0xFF), static_cast<std::uint8_t>(row.half >> 8)};
        EXPECT_EQ(expected, written([&](Packet& p) { p.serializeHalf(value); })) << row.value;
    }
    // 0.1 is 1.6 * 2^-4, and ten fraction bits hold 0.6 * 1024 = 614.4 as 614, which reads back as
    // 1638 / 16384.
    EXPECT_EQ(0.0999755859375f, Packet::floatFromHalf(Packet::halfFromFloat(0.1f)));
    // No negative zero, no infinities: 0x8000 is the smallest negative value.
    EXPECT_EQ(-std::ldexp(1.0f, -15), Packet::floatFromHalf(0x8000));
    // The all-zero code is the one exception to that rule: it means zero and not 2^-15.
    EXPECT_EQ(0.0f, Packet::floatFromHalf(0x0000));
    // The clamped ends survive the round trip inside the range.
    EXPECT_NEAR(130000.0f, Packet::floatFromHalf(Packet::halfFromFloat(130000.0f)), 64.0f);
}

TEST_F(PacketTest, BitGroupsFillTheirByteWhereverItStands) {
    Packet p;
    p.beginWrite(0);
    std::uint8_t one = 1;
    std::uint8_t zero = 0;
    std::uint32_t byte = 0x37;
    // The first bit goes to the lowest place: 1, 0, 1 gives 0x05. The group byte keeps its place
    // when 0x37 is written behind it, and the fourth bit still goes into it, adding 0x08.
    p.serializeBit(one, 0);
    p.serializeBit(zero, 0);
    p.serializeBit(one, 0);
    p.serializeVarUInt(byte);
    EXPECT_EQ((Bytes{0x05, 0x37}), p.data());
    std::uint8_t value = 0xB0;
    p.serializeBit(value, 4); // a 1 taken from bit 4 of its value
    EXPECT_EQ((Bytes{0x0D, 0x37}), p.data());

    // Nine bits: the ninth opens a new group at the cursor.
    Packet nine;
    nine.beginWrite(0);
    for (int i = 0; i < 8; ++i) {
        nine.serializeBit(one, 0);
    }
    // Four bytes follow the full group, lowest first, so the ninth bit has to land behind them and
    // not next to the first eight.
    std::uint32_t raw = 0x44332211;
    nine.serializeRaw32(raw);
    nine.serializeBit(one, 0);
    EXPECT_EQ((Bytes{0xFF, 0x11, 0x22, 0x33, 0x44, 0x01}), nine.data());
}

TEST_F(PacketTest, BitsReadBackIntoTheirPlace) {
    Packet reader;
    // 0x0D holds the bits 1, 0, 1, 1 from the lowest up. The four reads use only this byte.
    reader.beginRead({0x0D, 0xB7}, 0);
    std::uint8_t bits[4] = {0xFF, 0xFF, 0x00, 0x00};
    reader.serializeBit(bits[0], 0);
    reader.serializeBit(bits[1], 0);
    reader.serializeBit(bits[2], 0);
    // The second argument is the place in the caller's value, not in the stream: the fourth bit
    // lands in bit 5, giving 0x20.
    reader.serializeBit(bits[3], 5);
    EXPECT_EQ(0xFF, bits[0]);
    EXPECT_EQ(0xFE, bits[1]); // only bit 0 is replaced
    EXPECT_EQ(0x01, bits[2]);
    EXPECT_EQ(0x20, bits[3]);
    EXPECT_FALSE(reader.hasFailed());
}

TEST_F(PacketTest, MessageKindIsThreeBits) {
    std::uint8_t kind = 3;
    EXPECT_EQ((Bytes{0x03}), written([&](Packet& p) { p.serializeKind(kind); }));
    const Bytes two = written([](Packet& p) {
        std::uint8_t first = 3;
        std::uint8_t second = 5;
        p.serializeKind(first);
        p.serializeKind(second);
    });
    // Both kinds share one bit group: 3 + (5 << 3) = 0x2B.
    EXPECT_EQ((Bytes{0x2B}), two);
    Packet reader;
    reader.beginRead(two, 0);
    std::uint8_t a = 0;
    std::uint8_t b = 0xF8;
    reader.serializeKind(a);
    reader.serializeKind(b);
    EXPECT_EQ(3, a);
    EXPECT_EQ(0xFD, b); // bits above the kind are the caller's
}

TEST_F(PacketTest, StringsAreCountedAndScrambled) {
    VString empty;
    EXPECT_EQ((Bytes{0x00}), written([&](Packet& p) { p.serializeString(empty, -1); }));

    // 63 bytes: every byte combined with one value; 64: with a 16-byte pattern.
    std::uint8_t singleKey = 0;
    // 63 has to come first, because that pass sets singleKey, which the tail check of the longest
    // string needs.
    for (std::size_t length : {63u, 64u, 130u}) {
        VString text(length, U'a');
        const Bytes bytes = written([&](Packet& p) { p.serializeString(text, -1); });
        // The byte count in front is an unsigned varint, so it grows to two bytes at 128.
        const std::size_t header = length < 128 ? 1 : 2;
        ASSERT_EQ(length + header, bytes.size());
        std::vector<std::uint8_t> keys;
        for (std::size_t i = header; i < bytes.size(); ++i) {
            // The text is all 'a', so combining a written byte with 'a' again leaves just the key
            // that was applied to it.
            keys.push_back(static_cast<std::uint8_t>(bytes[i] ^ 'a'));
        }
        if (length == 63) {
            singleKey = keys[0];
            for (std::uint8_t key : keys) {
                EXPECT_EQ(singleKey, key);
            }
        } else {
            bool varies = false;
            for (std::size_t i = 0; i < 64; ++i) {
                EXPECT_EQ(keys[i % 16], keys[i]);
                varies = varies || keys[i] != keys[0];
            }
            EXPECT_TRUE(varies);
            // The tail after the whole blocks uses the single byte of short strings.
            for (std::size_t i = 128; i < keys.size(); ++i) {
                EXPECT_EQ(singleKey, keys[i]);
            }
        }
        Packet reader;
        reader.beginRead(bytes, 0);
        VString back;
        reader.serializeString(back, -1);
        EXPECT_EQ(text, back);
    }

    // Seven code points, within the maximum of 8 used for reading. The last one lies above U+FFFF
    // and must come back as a single unit.
    VString unicode = U"Gr\u00fc\u00dfe \U0001F600";
    Packet p;
    p.beginWrite(0);
    p.serializeString(unicode, -1);
    Packet reader;
    reader.beginRead(p.data(), 0);
    VString back;
    reader.serializeString(back, 8);
    EXPECT_EQ(unicode, back);
}

TEST_F(PacketTest, StringLongerThanItsMaximumFails) {
    VString text = U"abcd";
    Packet p;
    p.beginWrite(0);
    // Caught by hand instead of with EXPECT_THROW, because the message has to name both the length
    // and the limit.
    try {
        p.serializeString(text, 3);
        FAIL() << "no length check";
    } catch (const VekException& error) {
        EXPECT_NE(VString::npos, error.message.find(U"len=4, max=3"));
    }
    // Starts the stream afresh after the refused write. A maximum of -1 means no limit, and a
    // length equal to the maximum is allowed.
    p.beginWrite(0);
    EXPECT_NO_THROW(p.serializeString(text, -1));
    EXPECT_NO_THROW(p.serializeString(text, 4));
}

TEST_F(PacketTest, TextEndsAtTheFirstZeroByte) {
    VString text = VString(U"ab") + U'\0' + U"cd";
    Packet p;
    p.beginWrite(0);
    p.serializeString(text, -1);
    Packet reader;
    reader.beginRead(p.data(), 0);
    VString back;
    reader.serializeString(back, -1);
    EXPECT_EQ(U"ab", back);
    // Nothing of the text behind the zero may stay in the stream, where it would be taken for the
    // next value.
    EXPECT_TRUE(reader.atEnd());
}

TEST_F(PacketTest, TruncatedInputFailsCleanly) {
    // A stream with one of everything, cut at every length.
    Packet full;
    full.beginWrite(0);
    std::int32_t i = -100000;
    std::uint32_t u = 300;
    float half = 1.5f;
    float raw = 2.5f;
    VString text = U"hello";
    std::uint8_t kind = 3;
    full.serializeKind(kind);
    full.serializeVarInt(i);
    full.serializeVarUInt(u);
    full.serializeHalf(half);
    full.serializeRawFloat(raw);
    full.serializeString(text, -1);
    const Bytes bytes = full.data();

    // Stops short of the full size, so at least one byte is missing in each round.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Packet reader;
        reader.beginRead(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), 0);
        std::uint8_t k = 0;
        std::int32_t i2 = 0;
        std::uint32_t u2 = 0;
        float h2 = 0;
        float r2 = 0;
        VString t2;
        // The reads go on without checking for failure in between, as a caller may do, so calls on
        // a failed reader must stay harmless.
        reader.serializeKind(k);
        reader.serializeVarInt(i2);
        reader.serializeVarUInt(u2);
        reader.serializeHalf(h2);
        reader.serializeRawFloat(r2);
        reader.serializeString(t2, -1);
        EXPECT_TRUE(reader.hasFailed()) << cut;
        // A failed read must not move the cursor past the data it was given.
        EXPECT_LE(reader.cursor, cut);
        // The string is the last value, so each cut leaves it incomplete, and it must come out
        // empty and not partly filled.
        EXPECT_TRUE(t2.empty()) << cut;
    }
    // The uncut stream must read without failure, which shows that the failures above come from
    // the cuts.
    Packet reader;
    reader.beginRead(bytes, 0);
    std::uint8_t k = 0;
    reader.serializeKind(k);
    reader.serializeVarInt(i);
    reader.serializeVarUInt(u);
    reader.serializeHalf(half);
    reader.serializeRawFloat(raw);
    reader.serializeString(text, -1);
    EXPECT_FALSE(reader.hasFailed());
    EXPECT_EQ(-100000, i);
    EXPECT_EQ(U"hello", text);
}

TEST_F(PacketTest, StringCountBeyondTheDataFails) {
    Packet reader;
    // The count says 16, but only two bytes follow. The old text must be cleared too, so that it
    // cannot pass for received data.
    reader.beginRead({0x10, 'a', 'b'}, 0);
    VString text = U"keep";
    reader.serializeString(text, -1);
    EXPECT_TRUE(reader.hasFailed());
    EXPECT_TRUE(text.empty());
}

TEST_F(PacketTest, ClassReferencesByNumberOrHash) {
    // Has to come before the class number is used; the assertion below checks that the record has
    // one.
    ClassRegistry::instance().finalize();
    ClassInfo* record = &SetStateMessage::staticClassInfo();
    ASSERT_GE(record->classId, 0);

    Packet p;
    p.beginWrite(0);
    p.serializeClassRef(record);
    Bytes expected;
    // Builds the expected varint from whatever number the class has, so the test does not depend
    // on how many classes are registered. For 200 it gives 0xC8 and then 0x01.
    for (std::uint32_t id = static_cast<std::uint32_t>(record->classId);; id >>= 7) {
        expected.push_back(static_cast<std::uint8_t>((id & 0x7F) | (id > 0x7F ? 0x80 : 0)));
        if (id <= 0x7F) {
            break;
        }
    }
    EXPECT_EQ(expected, p.data());

    // Tagged streams name a class by its four-byte name hash, low byte first, instead of its
    // number.
    p.beginWrite(Packet::kTagged);
    p.serializeClassRef(record);
    const std::uint32_t hash = record->nameHash;
    EXPECT_EQ((Bytes{static_cast<std::uint8_t>(hash), static_cast<std::uint8_t>(hash >> 8),
                     static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 24)}),
              p.data());
    Packet reader;
    reader.beginRead(p.data(), Packet::kTagged);
    ClassInfo* back = nullptr;
    reader.serializeClassRef(back);
    EXPECT_EQ(record, back);

    // A number the registry does not hold is an assertion failure.
    reader.beginRead({0xFF, 0x7F}, 0);
    EXPECT_THROW(reader.serializeClassRef(back), VekException);
}

TEST_F(PacketTest, RawPointersUseTheirFullWidth) {
    VekBase object;
    VekBase* pointer = &object;
    Packet p;
    // Local streams hold the address itself, so they only make sense inside the running process.
    // The result tells whether the pointer is set.
    p.beginWrite(Packet::kLocal);
    EXPECT_TRUE(p.serializeObjectRef(pointer));
    VekBase* none = nullptr;
    EXPECT_FALSE(p.serializeObjectRef(none));
    // A null pointer takes the full width as well, so the reader can step over it without a
    // separate flag.
    ASSERT_EQ(2 * sizeof(void*), p.data().size());
    Packet reader;
    reader.beginRead(p.data(), Packet::kLocal);
    VekBase* back = nullptr;
    EXPECT_TRUE(reader.serializeObjectRef(back));
    EXPECT_EQ(&object, back);
    EXPECT_FALSE(reader.serializeObjectRef(back));
    EXPECT_EQ(nullptr, back);
}
