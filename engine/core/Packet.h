#pragma once
// The engine's one serialization stream. The same call reads or writes,
// chosen by `writing`, so every serializer is written once: it passes the
// addresses of its members and the stream stores them or fills them.
//
// The encoding is compact: varints, half floats, booleans packed several to a
// byte, a 3-bit message kind, class numbers (name hashes when the stream is
// tagged) and scrambled UTF-8 strings.
//
// Reading never leaves the bytes it was given: a read past the end, or a
// variable-length integer longer than five bytes, marks the stream failed and
// yields zero values from then on. Callers check hasFailed() after a read.

#include <cstdint>
#include <vector>

#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class ClassInfo;
class NetRole;

class Packet : public VekBase {
public:
    // flags
    static constexpr std::uint32_t kReplication = 1; // only objects with an objectUID are written as children
    static constexpr std::uint32_t kLocal = 2;       // copies within one process: raw pointers allowed
    static constexpr std::uint32_t kTagged = 4;      // classes by name hash; a marker after each object

    static constexpr int kMaxVarIntBytes = 5;
    static constexpr std::uint32_t kMaxStringBytes = 65536;

    Packet() = default;

    // Starts an empty stream that writes.
    void beginWrite(std::uint32_t streamFlags);
    // Starts reading the given bytes from their beginning.
    void beginRead(std::vector<std::uint8_t> bytes, std::uint32_t streamFlags);
    const std::vector<std::uint8_t>& data() const { return buffer; }
    bool atEnd() const { return cursor >= buffer.size(); }
    bool hasFailed() const { return failed; }
    void markFailed() { failed = true; }

    void serializeVarInt(std::int32_t& value);
    void serializeVarUInt(std::uint32_t& value);
    void serializeHalf(float& value);
    void serializeBit(std::uint8_t& value, int bitNo);
    void serializeKind(std::uint8_t& kind);
    // maxLength < 0: no maximum.
    void serializeString(VString& text, int maxLength);
    // A resource by its name (through the ResourceDirectory).
    void serializeResourceObject(VekBase*& resource);
    template <class R>
    void serializeResource(R*& resource) {
        VekBase* object = resource;
        serializeResourceObject(object);
        resource = dynamic_cast<R*>(object);
        if (object != nullptr && resource == nullptr) {
            markFailed();
        }
    }
    void serializeClassRef(ClassInfo*& record);
    // Raw little-endian values at the cursor.
    void serializeRaw32(std::uint32_t& value);
    void serializeRawFloat(float& value);
    // A pointer in all of its bytes (eight here); meaningful only inside the
    // process that wrote it.
    void serializeRawPointer(VekBase*& pointer);

    // A reference to another engine object, or null as an end mark; true for a
    // reference. Local streams copy the pointer; others carry the objectUID and
    // resolve it through `role` when reading (an unknown UID fails the stream).
    virtual bool serializeObjectRef(VekBase*& object);

    // The 16-bit float encoding (clamped, truncated; no subnormals, infinities
    // or NaNs) and its inverse.
    static std::uint16_t halfFromFloat(float value);
    static float floatFromHalf(std::uint16_t half);

    std::uint32_t flags = 0;
    std::uint8_t writing = 1;
    std::uint8_t noRawPointers = 0;
    // Offsets into buffer (not pointers: the buffer grows while writing).
    std::size_t bitByte = 0;
    std::uint8_t bitMask = 0;
    std::int32_t bitIndex = 0;
    std::size_t cursor = 0;

    std::vector<std::uint8_t> buffer;
    // Resolves object references when reading; null: none can be resolved.
    NetRole* role = nullptr;

private:
    void putByte(std::uint8_t byte);
    // The next byte, or 0 (and failed) past the end.
    std::uint8_t takeByte();
    void copyRaw(void* value, std::size_t size);
    static void scramble(std::uint8_t* bytes, std::size_t count);

    bool failed = false;
};
