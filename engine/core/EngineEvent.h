#pragma once
// The record passed by pointer through the event operations of VekBase. Kind 0
// says that an ObjectRef was cleared; the pointer kinds (3 to 8) belong to
// input and pointer focus.

#include <cstdint>

class BasicLink;
class PointerFocus;
class VekBase;

struct EngineEvent {
    static constexpr std::uint32_t kReferenceCleared = 0;

    std::uint32_t kind = 0;
    VekBase* sender = nullptr;
    VekBase* target = nullptr;
    PointerFocus* pointerFocus = nullptr;
    // The thing the event is about: for kind 0 the ObjectRef that was cleared.
    BasicLink* subject = nullptr;
    VekBase* related = nullptr;
    std::uintptr_t spare1 = 0;
    std::uintptr_t spare2 = 0;
};
