/*
 * Runs one pass per frame over the pointer and key records of the input service. The pass finds
 * the hovered object, drops a focus that may no longer receive input, lets a press move the focus
 * to the hovered object, and only then sends the frame's events. That order matters: a press acts
 * on this frame's hover, and the events after it reach the object that has just gained the focus.
 */
#include "engine/platform/PointerFocus.h"

#include "engine/core/Vek.h"
#include "engine/core/VekNetwork.h"
#include "engine/platform/CodeEvent.h"
#include "engine/platform/PointerTracker.h"
#include "host/input/DikCodes.h"

namespace {

// Records already marked pendingDelete stay in the list for a while, so they are passed over; null
// means no live pointer.
PointerTracker* oldestTracker(VekInput* input) {
    for (BasicLink* node = input->pointerTrackers.firstChild; node != nullptr; node = node->next) {
        if (node->pendingDelete == 0) {
            return static_cast<PointerTracker*>(node);
        }
    }
    return nullptr;
}

CodeEvent* oldestCodeEvent(VekInput* input) {
    for (BasicLink* node = input->codeEvents.firstChild; node != nullptr; node = node->next) {
        if (node->pendingDelete == 0) {
            return static_cast<CodeEvent*>(node);
        }
    }
    return nullptr;
}

} // namespace

PointerFocus::PointerFocus() = default;

PointerFocus::~PointerFocus() {
    focused.assign(nullptr);
    hovered.assign(nullptr);
}

void PointerFocus::update(VekBase* root) {
    VekInput* input = vek != nullptr ? vek->input : nullptr;
    if (input != nullptr && root != nullptr) {
        findHovered(root, input);
    }
    checkFocus();
    if (input != nullptr) {
        handlePress(input);
        sendFrameEvents(input);
    }
    if (vek != nullptr && vek->network != nullptr) {
        vek->network->role = nullptr;
    }
}

void PointerFocus::findHovered(VekBase* root, VekInput* input) {
    if (useBestScore != 0) {
        bestScore = 0.0f;
        VekBase* best = nullptr;
        root->findBest(best, bestScore);
        hovered.assign(best);
        return;
    }
    // Holding Tab passes over the topmost object under the pointer and takes
    // the one below it; the Tab press is then the pointer focus's own.
    int skip = 0;
    CodeEvent* tab = input->findCodeEvent(this, host::DIK_TAB, VekInput::kAnyModifiers);
    if (tab != nullptr && tab->held != 0) {
        // Owning the record also keeps the Tab press from raising kKeyInput later in the frame,
        // since sendFrameEvents wants a key without an owner.
        tab->owner = this;
        skip = 1;
    }
    hovered.assign(root->findHit(skip));
}

// The disabled flag counts on the object alone, whereas inputBlocked also counts on its ancestors.
void PointerFocus::checkFocus() {
    VekBase* current = focused.get();
    if (current != nullptr && (current->disabled != 0 || blockedUpwards(current))) {
        setFocus(nullptr);
    }
}

void PointerFocus::handlePress(VekInput* input) {
    PointerTracker* tracker = oldestTracker(input);
    if (tracker == nullptr || tracker->justPressed == 0) {
        return;
    }
    pressPosition = input->mousePosition;
    VekBase* under = hovered.get();
    if (under == focused.get()) {
        return;
    }
    // A press on empty space clears the focus, but a press on a blocked object leaves it where it
    // was.
    if (under == nullptr) {
        setFocus(nullptr);
    } else if (!blockedUpwards(under)) {
        setFocus(under);
    }
}

void PointerFocus::sendFrameEvents(VekInput* input) {
    PointerTracker* tracker = oldestTracker(input);
    // The distance must be strictly below the limit: with equal z, a press at (100, 100) released
    // at (101, 101) is about 1.41 away and clicks, while (102, 100) is exactly 2 away and does
    // not.
    if (tracker != nullptr && tracker->justReleased != 0 &&
        (pressPosition - input->mousePosition).length() < kClickDistance) {
        send(kClick, focused.get());
    }
    const Vec3f& delta = input->mouseDelta;
    if (delta.x != 0.0f || delta.y != 0.0f || delta.z != 0.0f) {
        send(kPointerMoved, focused.get());
        if (tracker != nullptr && tracker->down != 0) {
            send(kDrag, focused.get());
        }
    }
    CodeEvent* key = oldestCodeEvent(input);
    if ((key != nullptr && key->owner == nullptr && key->fired != 0) || !input->frameText.empty()) {
        send(kKeyInput, focused.get());
    }
}

void PointerFocus::setFocus(VekBase* object) {
    VekBase* current = focused.get();
    if (object == current) {
        return;
    }
    // The loser is told while focused still refers to it, and finds the gainer, or null, in
    // related.
    if (current != nullptr) {
        send(kFocusLost, current, object);
    }
    focused.assign(object);
    if (object != nullptr) {
        send(kFocusGained, object);
    }
}

void PointerFocus::send(std::uint32_t kind, VekBase* target, VekBase* related) {
    EngineEvent event;
    event.kind = kind;
    event.sender = this;
    // With nothing focused the event goes to the pointer focus itself, so target is never null.
    event.target = target != nullptr ? target : this;
    event.pointerFocus = this;
    event.related = related;
    VekBase::deliverEvent(event.target, &event);
}

bool PointerFocus::blockedUpwards(VekBase* object) {
    for (VekBase* node = object; node != nullptr; node = node->parentObject()) {
        if (node->inputBlocked != 0) {
            return true;
        }
    }
    return false;
}
