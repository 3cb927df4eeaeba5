// Reads arbitrary bytes as a network packet. The first byte picks the stream
// flags and the order in which the fields are asked for, the rest is the
// packet; fields are read until the bytes end or the stream fails. A packet
// from the network must end in a failed stream or the engine's error (an
// exception here), never in a read outside the bytes, a string past its limit
// or a code point that does not exist.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "FuzzSupport.h"
#include "engine/core/Packet.h"
#include "engine/core/VekException.h"

namespace {

void checkText(const VString& text, int limit) {
    if (limit >= 0 && text.size() > static_cast<std::size_t>(limit))
        std::abort();
    for (const char32_t c : text) {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            std::abort();
    }
}

void readField(Packet& packet, unsigned step) {
    std::int32_t number = 0;
    std::uint32_t unsignedNumber = 0;
    float real = 0;
    std::uint8_t small = 0;
    switch (step % 8) {
    case 0:
        packet.serializeVarInt(number);
        break;
    case 1:
        packet.serializeVarUInt(unsignedNumber);
        break;
    case 2:
        packet.serializeHalf(real);
        break;
    case 3:
        packet.serializeBit(small, static_cast<int>(step / 8 % 8));
        break;
    case 4:
        packet.serializeKind(small);
        if (small > 7)
            std::abort(); // three bits
        break;
    case 5: {
        VString text;
        const int limit = (step & 16) != 0 ? -1 : 40;
        packet.serializeString(text, limit);
        checkText(text, limit);
        break;
    }
    case 6:
        packet.serializeRaw32(unsignedNumber);
        break;
    default:
        packet.serializeRawFloat(real);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > (1u << 16))
        return 0;
    fuzzsupport::setUpOnce();
    // Never a local stream: pointers from the network are not ours to follow.
    const std::uint32_t flags = data[0] & (Packet::kReplication | Packet::kTagged);
    Packet packet;
    packet.beginRead(std::vector<std::uint8_t>(data + 1, data + size), flags);
    try {
        for (unsigned step = data[0] >> 3; !packet.atEnd() && !packet.hasFailed(); ++step)
            readField(packet, step);
    } catch (const VekException&) {
    } catch (const std::exception&) {
    }
    fuzzsupport::dropLogLines();
    return 0;
}
