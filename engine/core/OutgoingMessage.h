#pragma once
// The outgoing traffic of one second: counters of what the network role sent
// between start and end. kindCounts[k] counts the calls of message kind k.

#include <cstdint>

#include "engine/core/VekBase.h"

class OutgoingMessage : public VekBase {
public:
    OutgoingMessage() = default;

    // Adds every counter of this record into totals.
    void addTo(OutgoingMessage& totals) const;

    std::uint32_t messages = 0;
    std::uint32_t counters[10] = {};
    double start = 0.0;
    double end = 0.0;
    double length = 1.0;
    std::uint32_t kindCounts[16] = {};
};
