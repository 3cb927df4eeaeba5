#pragma once
// Reflection of one data member: a named node of a property tree that a class
// builds on demand (describeProperties), uses for one pass and deletes. With it
// the engine writes members onto a Packet and reads them back, turns them into
// text and back, and describes whole objects in one line, without knowing the
// class. A property only points at its member and must not outlive the object.

#include <cstdint>

#include "engine/core/Format.h"
#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class Property : public VekBase {
public:
    // Flags.
    static constexpr std::uint32_t kSkipOnReplication = 0x1; // skipped by streams with flag bit 1
    static constexpr std::uint32_t kSkipOnLocal = 0x2;       // skipped by streams with flag bit 2
    static constexpr std::uint32_t kHalfFloat = 0x4;         // floats as 16 bits instead of 4 bytes
    static constexpr std::uint32_t kResource = 0x20;         // pointer written by its resource name
    static constexpr std::uint32_t kUnsignedVarInt = 0x40;   // int as an unsigned variable-length integer
    static constexpr std::uint32_t kRawPointer = 0x100;      // pointer copied raw on local streams
    static constexpr std::uint32_t kWriteOnly = 0x200;       // serialized only when writing
    static constexpr std::uint32_t kReadOnly = 0x400;        // serialized only when reading

    Property(VString name, std::uint32_t flags);

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    void serialize(Packet& stream) override;

    virtual void serializeValue(Packet& stream);
    virtual VString toString();
    virtual void fromString(const VString& text);
    // "name=value".
    virtual VString describeProperty();

    // True when a stream with these flags leaves this property out.
    bool skippedBy(const Packet& stream) const;

    std::uint32_t flags;
    VString name;
};

// One value printed with a wide printf template ("%d", "%f", "%u", ...).
template <class T>
VString printfText(const char32_t* printfTemplate, const T& value) {
    char32_t buffer[128];
    const std::size_t length = TTsprintf(buffer, 128, printfTemplate, value);
    return VString(buffer, length);
}

// scanf of one value from a property text; false when nothing was read.
bool scanText(const VString& text, const char* scanfTemplate, void* value);
