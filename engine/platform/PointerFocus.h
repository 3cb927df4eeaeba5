#pragma once
// Once per frame: which object of the game's tree is under the pointer
// (hovered), which has the focus, and which pointer and key events of the
// frame it is told about. The events only say that something happened; the
// focused object then reads the input service and claims its records.

#include <cstdint>

#include "engine/core/EngineEvent.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/VekBase.h"
#include "engine/platform/VekInput.h"

class PointerFocus : public VekBase {
public:
    // Event kinds it sends (EngineEvent::kind).
    static constexpr std::uint32_t kFocusLost = 3;
    static constexpr std::uint32_t kFocusGained = 4;
    static constexpr std::uint32_t kClick = 5;
    static constexpr std::uint32_t kDrag = 6;
    static constexpr std::uint32_t kKeyInput = 7;
    static constexpr std::uint32_t kPointerMoved = 8;
    // A release closer than this (game units) to its press is a click.
    static constexpr float kClickDistance = 2.0f;

    PointerFocus();
    ~PointerFocus() override;

    // Searches root's subtree for the hovered object, then moves the focus and
    // sends the frame's events. The object's own per-frame update stays reachable.
    using VekBase::update;
    void update(VekBase* root);
    // Moves the focus (object may be null), telling the loser and the gainer.
    void setFocus(VekBase* object);

    std::uint8_t useBestScore = 0;
    float bestScore = 0.0f;
    Vec3f pressPosition;
    ObjectRef focused{this};
    ObjectRef hovered{this};

private:
    void findHovered(VekBase* root, VekInput* input);
    void checkFocus();
    void handlePress(VekInput* input);
    void sendFrameEvents(VekInput* input);
    // Sends kind to target (null: the focused object, else the focus itself).
    void send(std::uint32_t kind, VekBase* target, VekBase* related = nullptr);
    static bool blockedUpwards(VekBase* object);
};
