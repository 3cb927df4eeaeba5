/*
 * Turns values into a byte stream and back, with the same serialize methods for both directions;
 * the writing field picks which. Reader and writer must therefore make the same calls in the same
 * order, under matching flags. A read past the end sets failed, after which reads give zeros or
 * null, so a caller can check once after a whole group of values. Single bits share bytes with
 * their neighbours, and that state lasts until the next beginWrite or beginRead.
 */
#include "engine/core/Packet.h"

#include <cstring>

#include "engine/core/ClassInfo.h"
#include "engine/core/ClassRegistry.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/NetRole.h"
#include "engine/core/ResourceDirectory.h"

namespace {

// Strings are scrambled so that they do not stand in the stream as plain
// text: whole 64-byte blocks with a 16-byte pattern, the rest with one byte.
constexpr std::uint8_t kScramblePattern[16] = {0x6B, 0x1D, 0xC4, 0x72, 0x39, 0xE8, 0x05, 0x9F,
                                               0x57, 0xA2, 0x3E, 0xD1, 0x88, 0x14, 0xFB, 0x60};
constexpr std::uint8_t kScrambleByte = 0xA5;

std::uint32_t floatBits(float value) {
    std::uint32_t bits = 0;
    // Copying the bytes is the well-defined way to see a float's bits; a pointer cast would break
    // the aliasing rules.
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float bitsFloat(std::uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace

void Packet::beginWrite(std::uint32_t streamFlags) {
    flags = streamFlags;
    writing = 1;
    buffer.clear();
    cursor = 0;
    bitByte = 0;
    // An empty mask makes the first serializeBit open a new byte instead of using one from the
    // previous stream.
    bitMask = 0;
    bitIndex = 0;
    failed = false;
}

void Packet::beginRead(std::vector<std::uint8_t> bytes, std::uint32_t streamFlags) {
    flags = streamFlags;
    writing = 0;
    buffer = std::move(bytes);
    cursor = 0;
    bitByte = 0;
    bitMask = 0;
    bitIndex = 0;
    failed = false;
}

void Packet::putByte(std::uint8_t byte) {
    buffer.push_back(byte);
    // While writing, the cursor stays at the end of the buffer, where serializeBit expects its
    // next group byte to land.
    cursor = buffer.size();
}

std::uint8_t Packet::takeByte() {
    // A failure sticks: later calls return 0 and do not move the cursor.
    if (failed || cursor >= buffer.size()) {
        failed = true;
        return 0;
    }
    return buffer[cursor++];
}

// The first byte holds six bits of magnitude, the sign in 0x40 and a continuation flag in 0x80;
// later bytes hold seven bits and the flag. For -100 the magnitude 0x64 gives 0x24 with both
// flags, so 0xE4, then 0x01 for the remaining bit. Reading yields 0x24 + (1 << 6) = 100 and
// negates it.
void Packet::serializeVarInt(std::int32_t& value) {
    if (writing != 0) {
        const bool negative = value < 0;
        // Negating in unsigned arithmetic also works for the lowest int32, whose magnitude 2^31
        // does not fit a signed value.
        std::uint32_t magnitude = negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
        putByte(static_cast<std::uint8_t>((magnitude & 0x3F) | (negative ? 0x40 : 0) | (magnitude >= 64 ? 0x80 : 0)));
        magnitude >>= 6;
        while (magnitude != 0) {
            const auto group = static_cast<std::uint8_t>(magnitude & 0x7F);
            magnitude >>= 7;
            putByte(static_cast<std::uint8_t>(group | (magnitude != 0 ? 0x80 : 0)));
        }
        return;
    }
    std::uint8_t byte = takeByte();
    const bool negative = (byte & 0x40) != 0;
    std::uint64_t magnitude = byte & 0x3F;
    int shift = 6;
    for (int count = 1; (byte & 0x80) != 0 && !failed; ++count) {
        // Bounds both the bytes taken and the shift when the continuation flag never ends.
        if (count == kMaxVarIntBytes) {
            failed = true;
            break;
        }
        byte = takeByte();
        magnitude |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        shift += 7;
    }
    if (failed) {
        value = 0;
        return;
    }
    const auto low = static_cast<std::uint32_t>(magnitude);
    // Unsigned negation again, so a magnitude of 2^31 comes back as the lowest int32.
    value = static_cast<std::int32_t>(negative ? 0u - low : low);
}

// Seven bits per byte, lowest first, with 0x80 meaning that more follow: 300 becomes 0xAC 0x02.
// The do loop makes zero take one byte.
void Packet::serializeVarUInt(std::uint32_t& value) {
    if (writing != 0) {
        std::uint32_t rest = value;
        do {
            const auto group = static_cast<std::uint8_t>(rest & 0x7F);
            rest >>= 7;
            putByte(static_cast<std::uint8_t>(group | (rest != 0 ? 0x80 : 0)));
        } while (rest != 0);
        return;
    }
    std::uint64_t result = 0;
    int shift = 0;
    for (int count = 0;; ++count) {
        if (count == kMaxVarIntBytes) {
            failed = true;
            break;
        }
        const std::uint8_t byte = takeByte();
        result |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        shift += 7;
        if ((byte & 0x80) == 0 || failed) {
            break;
        }
    }
    value = failed ? 0 : static_cast<std::uint32_t>(result);
}

// Packs sign, five exponent bits and ten fraction bits. For 1.0 the exponent 127 becomes 127 - 112
// = 15, giving 0x3C00. Exponents 0 and 31 are ordinary here, with no denormals or infinities, so
// the clamps keep finite values within what five bits can hold. Tiny nonzero values rise to 3.1e-5
// instead of becoming zero.
std::uint16_t Packet::halfFromFloat(float value) {
    if (value > 0.0f && value < 3.1e-5f) {
        value = 3.1e-5f;
    }
    if (value > 130000.0f) {
        value = 130000.0f;
    }
    if (value < 0.0f && value > -3.1e-5f) {
        value = -3.1e-5f;
    }
    if (value < -130000.0f) {
        value = -130000.0f;
    }
    // Zero needs its own code because the format has an implied leading one; negative zero loses
    // its sign here.
    if (value == 0.0f) {
        return 0;
    }
    const std::uint32_t bits = floatBits(value);
    const std::uint32_t sign = bits >> 31;
    const std::uint32_t exponent = (bits >> 23) & 0xFF;
    const std::uint32_t fraction = bits & 0x7FFFFF;
    // The lower 13 fraction bits are cut off, not rounded.
    return static_cast<std::uint16_t>((sign << 15) | (((exponent - 112) & 31) << 10) | (fraction >> 13));
}

float Packet::floatFromHalf(std::uint16_t half) {
    if (half == 0) {
        return 0.0f;
    }
    const std::uint32_t sign = (half >> 15) & 1;
    // Undoes the offset of halfFromFloat: 0x3C00 gives 15 + 112 = 127, hence 1.0.
    const std::uint32_t exponent = ((half >> 10) & 31) + 112;
    const std::uint32_t fraction = static_cast<std::uint32_t>(half & 0x3FF) << 13;
    return bitsFloat((sign << 31) | (exponent << 23) | fraction);
}

void Packet::serializeHalf(float& value) {
    if (writing != 0) {
        const std::uint16_t half = halfFromFloat(value);
        putByte(static_cast<std::uint8_t>(half & 0xFF));
        putByte(static_cast<std::uint8_t>(half >> 8));
        return;
    }
    const std::uint8_t low = takeByte();
    const std::uint8_t high = takeByte();
    value = failed ? 0.0f : floatFromHalf(static_cast<std::uint16_t>(low | (high << 8)));
}

// Stores bit bitNo of value in the current group byte. The eight-bit mask shifts left on each call
// and becomes 0 after the eighth bit, or at the start of a stream, which opens a new group. If a
// varint follows three bits, the fourth bit still goes into the earlier byte.
void Packet::serializeBit(std::uint8_t& value, int bitNo) {
    bitMask = static_cast<std::uint8_t>(bitMask << 1);
    bitIndex += 1;
    if (bitMask == 0) {
        // Open a group at the cursor: its byte holds this bit and the next seven,
        // however many other bytes are written in between.
        bitByte = cursor;
        if (writing != 0) {
            putByte(0);
        } else {
            takeByte();
        }
        bitMask = 1;
        bitIndex = 0;
    }
    if (writing != 0) {
        // The group is kept as an index because the buffer may have been reallocated since it was
        // opened.
        buffer[bitByte] |= static_cast<std::uint8_t>(((value >> bitNo) << bitIndex) & bitMask);
        return;
    }
    // Changes only the requested bit, which reads as 0 after a failure.
    value = static_cast<std::uint8_t>(value & ~(1u << bitNo));
    if (!failed && bitByte < buffer.size()) {
        value = static_cast<std::uint8_t>(value | (((buffer[bitByte] & bitMask) >> bitIndex) << bitNo));
    }
}

// Carries kinds 0 to 7, lowest bit first. Reading leaves the upper five bits of kind as they were,
// so the caller should start from zero.
void Packet::serializeKind(std::uint8_t& kind) {
    serializeBit(kind, 0);
    serializeBit(kind, 1);
    serializeBit(kind, 2);
}

void Packet::scramble(std::uint8_t* bytes, std::size_t count) {
    const std::size_t blockEnd = count / 64 * 64;
    for (std::size_t i = 0; i < count; ++i) {
        // XOR undoes itself, so the same method serves writing and reading. Of 70 bytes, the first
        // 64 use the pattern and the last 6 the single byte.
        bytes[i] ^= i < blockEnd ? kScramblePattern[i % 16] : kScrambleByte;
    }
}

namespace {

[[noreturn]] void failLength(std::size_t length, int maxLength, const char* file, int line) {
    const VString statement = format(U"len=^, max=^", static_cast<std::uint64_t>(length), maxLength);
    assertFailed(U"Assertion failed.", statement.c_str(), U"???", sourceFileName(file), line, kAssertionTemplate);
}

} // namespace

// Writes the UTF-8 byte count as a varint, then the scrambled bytes. The maxLength limit counts
// UTF-32 units instead, and a negative value means no such limit.
void Packet::serializeString(VString& text, int maxLength) {
    if (writing != 0) {
        if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) {
            failLength(text.size(), maxLength, __FILE__, __LINE__);
        }
        std::string bytes = toUtf8(text);
        VEK_ASSERT(bytes.size() < kMaxStringBytes);
        auto count = static_cast<std::uint32_t>(bytes.size());
        serializeVarUInt(count);
        scramble(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
        for (char byte : bytes) {
            putByte(static_cast<std::uint8_t>(byte));
        }
        return;
    }
    std::uint32_t count = 0;
    serializeVarUInt(count);
    text.clear();
    if (failed) {
        return;
    }
    VEK_ASSERT(count < kMaxStringBytes);
    // Checked before the copy is made, and by subtraction, so that a large count cannot overflow
    // the sum.
    if (count > buffer.size() - cursor) {
        failed = true;
        return;
    }
    std::string bytes(reinterpret_cast<const char*>(buffer.data() + cursor), count);
    // Skips the full stored length, so cutting the text at a NUL below does not shift the values
    // that follow.
    cursor += count;
    scramble(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos) {
        bytes.resize(zero);
    }
    text = fromUtf8(std::move(bytes), false);
    if (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)) {
        failLength(text.size(), maxLength, __FILE__, __LINE__);
    }
}

// A resource travels by its directory name, and null travels as the empty name. That is why a
// resource without a name cannot be written, and why reading null needs no directory.
void Packet::serializeResourceObject(VekBase*& resource) {
    ResourceDirectory* directory = ResourceDirectory::current();
    VString name;
    if (writing != 0) {
        if (resource != nullptr) {
            name = directory != nullptr ? directory->nameOf(resource) : VString();
            VEK_ASSERT(!name.empty());
        }
        serializeString(name, -1);
        return;
    }
    serializeString(name, -1);
    if (failed || name.empty()) {
        resource = nullptr;
        return;
    }
    if (directory == nullptr) {
        VEK_ERROR(format(U"Could not find resource '^'.", name));
    }
    resource = directory->find(name, true);
}

// With kTagged the class travels as its four-byte name hash, otherwise as its varint class id. The
// second form requires both ends to have given the class the same id, and it cannot carry null.
void Packet::serializeClassRef(ClassInfo*& record) {
    ClassRegistry& registry = ClassRegistry::instance();
    if ((flags & kTagged) != 0) {
        std::uint32_t hash = record != nullptr ? record->nameHash : 0;
        serializeRaw32(hash);
        if (writing == 0) {
            record = failed ? nullptr : registry.findByHash(hash);
            VEK_ASSERT(failed || record != nullptr);
        }
        return;
    }
    if (writing != 0) {
        VEK_ASSERT(record != nullptr && record->classId >= 0);
        auto classId = static_cast<std::uint32_t>(record->classId);
        serializeVarUInt(classId);
        return;
    }
    std::uint32_t classId = 0;
    serializeVarUInt(classId);
    record = failed ? nullptr : registry.findById(classId);
    // A failed stream passes the assertion with a null record, leaving the caller to check
    // hasFailed.
    VEK_ASSERT(failed || record != nullptr);
}

void Packet::copyRaw(void* value, std::size_t size) {
    auto* bytes = static_cast<std::uint8_t*>(value);
    // Little-endian on the wire; the machine is little-endian as well.
    if (writing != 0) {
        for (std::size_t i = 0; i < size; ++i) {
            putByte(bytes[i]);
        }
        return;
    }
    if (failed || size > buffer.size() - cursor) {
        failed = true;
        // Clears the target so that a short read never leaves part of a value or old contents
        // behind.
        std::memset(bytes, 0, size);
        return;
    }
    std::memcpy(bytes, buffer.data() + cursor, size);
    cursor += size;
}

void Packet::serializeRaw32(std::uint32_t& value) { copyRaw(&value, sizeof(value)); }

void Packet::serializeRawFloat(float& value) { copyRaw(&value, sizeof(value)); }

// The address takes the size of a native pointer and means something only in the process that
// wrote it.
void Packet::serializeRawPointer(VekBase*& pointer) {
    auto address = reinterpret_cast<std::uintptr_t>(pointer);
    copyRaw(&address, sizeof(address));
    pointer = reinterpret_cast<VekBase*>(address);
}

// Uses raw addresses for local streams unless noRawPointers is set; otherwise the object travels
// by UID, with 0 for null. Returns whether the object is non-null.
bool Packet::serializeObjectRef(VekBase*& object) {
    if ((flags & kLocal) != 0 && noRawPointers == 0) {
        serializeRawPointer(object);
        return object != nullptr;
    }
    std::uint32_t uid = 0;
    if (writing != 0) {
        if (object != nullptr) {
            // Only objects known to the network role can be named on the wire.
            VEK_ASSERT(object->objectUID > 0);
            uid = static_cast<std::uint32_t>(object->objectUID);
        }
        serializeVarUInt(uid);
        return object != nullptr;
    }
    serializeVarUInt(uid);
    object = nullptr;
    if (failed || uid == 0) {
        return false;
    }
    object = role != nullptr ? role->findObject(static_cast<std::int32_t>(uid)) : nullptr;
    if (object == nullptr) {
        // A UID that the role does not know, or a missing role, fails the stream, so it cannot
        // pass for an intended null.
        failed = true;
        return false;
    }
    return true;
}
