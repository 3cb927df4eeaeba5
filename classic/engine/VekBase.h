#pragma once

#include <cstdint>

#include "classic/engine/dlink.h"

namespace classic {

class DisplayContext;

// Every object of the classic program: a list node with its display, a flag by
// which it asks its list owner to delete it, and a per-frame step.
class VekBase : public dlink<VekBase> {
public:
    explicit VekBase(DisplayContext* display);
    ~VekBase() override = default;
    VekBase(const VekBase&) = delete;
    VekBase& operator=(const VekBase&) = delete;

    virtual void process() {}

    DisplayContext* display;
    std::uint8_t dead = 0;
};

} // namespace classic
