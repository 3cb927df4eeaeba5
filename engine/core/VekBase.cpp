/*
 * Links engine objects into an ownership tree and walks it for updating, drawing, picking, event
 * routing and serialization. An object joins the engine's locked object list on construction; on
 * destruction its children die first, then it leaves the list, then the references to it are
 * cleared. Objects are ended through destroy(), because one with a positive objectUID goes through
 * a message while a network role exists. Events pass from the root down to the target and back up,
 * while picking takes children last to first. Properties are serialized before child references,
 * in the same order for reading and writing.
 */
#include "engine/core/VekBase.h"

#include <memory>
#include <mutex>

#include "engine/core/ClassInfo.h"
#include "engine/core/DestroyObjectMessage.h"
#include "engine/core/EngineEvent.h"
#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/NetRole.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Packet.h"
#include "engine/core/PropertyContainer.h"
#include "engine/core/PropertyInt.h"
#include "engine/core/Vek.h"

ClassInfo& VekBase::staticClassInfo() {
    // Built on the first call, which also obtains the BasicLink record, so neither depends on
    // start-up order. findContext climbs this parent link.
    static ClassInfo record(classNameHash(U"VekBase"), U"VekBase", &BasicLink::staticClassInfo(), sizeof(VekBase),
                            &createAs<VekBase, BasicLink>);
    return record;
}

ClassInfo* VekBase::classInfo() const { return &staticClassInfo(); }

VekBase::VekBase() : listNode(this) {
    VEK_ASSERT(vek != nullptr);
    // The mutex is recursive, so an object can be created inside a walk of the list, which already
    // holds it on the same thread.
    std::lock_guard<std::recursive_mutex> lock(vek->objectListMutex);
    vek->objectList.appendChild(&listNode);
}

VekBase::~VekBase() {
    if (objectUID >= 1) {
        // Registered objects must end through destroy(). A destructor cannot
        // refuse to run, so report it; either way no role keeps the object.
        if (NetRole::current() != nullptr) {
            Vek::log(format(U"Deletion of registered object ^ is not allowed (use NETDELETE instead).", objectUID));
        }
        NetRole::objectDying(this);
    }
    while (lastChild != nullptr) {
        BasicLink* child = lastChild;
        try {
            child->destroy();
        } catch (...) {
            // The failure is logged where it was raised; the child still dies
            // with its parent below.
        }
        // Still being the last child means destroy() threw or left the child in place. Removing it
        // here makes the loop advance either way.
        if (lastChild == child) {
            unlinkChild(child);
            delete child;
        }
    }
    // An object that outlives the engine object was already taken off the list by Vek's
    // destructor, so its node has no parent.
    if (listNode.parent != nullptr && vek != nullptr) {
        std::lock_guard<std::recursive_mutex> lock(vek->objectListMutex);
        listNode.parent->unlinkChild(&listNode);
    }
    // The loop ends because assigning null also takes the reference off this list.
    while (referrers.firstChild != nullptr) {
        static_cast<ObjectRef*>(referrers.firstChild)->assign(nullptr);
    }
}

VekBase* VekBase::asObject(BasicLink* node) { return dynamic_cast<VekBase*>(node); }

VekBase* VekBase::parentObject() const { return parent != nullptr ? asObject(parent) : nullptr; }

// An objectUID of 0 or less, such as the initial -1, means direct deletion, as does having no
// role. Callers must treat the pointer as dead afterwards.
void VekBase::destroy() {
    NetRole* role = NetRole::current();
    if (objectUID > 0 && role != nullptr) {
        DestroyObjectMessage message;
        message.target = role->rootObject;
        message.object = this;
        message.send();
        message.executeLocal();
        return;
    }
    delete this;
}

void VekBase::update(double time, double dt) {
    advanceState(dt);
    for (ChildIterator it(this, ChildIterator::kDestroyPending); it.next();) {
        if (VekBase* child = asObject(it.current)) {
            child->update(time, dt);
        }
    }
}

void VekBase::draw() {
    for (ChildIterator it(this, ChildIterator::kDestroyPending); it.next();) {
        if (VekBase* child = asObject(it.current)) {
            child->draw();
        }
    }
}

// A hit object takes one off skip and is returned once skip drops below 0. With skip 1 and two
// overlapping leaf children, the last child brings it to 0 and is passed over, and the one before
// it brings it to -1 and is returned. The parent then takes off one more, so callers cannot reuse
// skip as a count. A blocked object hides its whole subtree.
VekBase* VekBase::findHit(int& skip) {
    if (inputBlocked != 0) {
        return nullptr;
    }
    for (ChildIterator it(this, ChildIterator::kBackwards); it.next();) {
        VekBase* child = asObject(it.current);
        if (child == nullptr) {
            continue;
        }
        if (VekBase* hit = child->findHit(skip)) {
            skip -= 1;
            if (skip < 0) {
                return hit;
            }
        }
    }
    if (!hitTest()) {
        return nullptr;
    }
    skip -= 1;
    return skip < 0 ? this : nullptr;
}

void VekBase::findBest(VekBase*& best, float& bestScore) {
    if (inputBlocked != 0 || disabled != 0) {
        return;
    }
    for (ChildIterator it(this, ChildIterator::kBackwards); it.next();) {
        VekBase* child = asObject(it.current);
        if (child == nullptr) {
            continue;
        }
        child->findBest(best, bestScore);
        if (bestScore == 1.0f) {
            return;
        }
    }
    const float own = score();
    // The strict comparison lets the first object found win a tie: a child beats its parent, and a
    // later sibling beats an earlier one. With bestScore starting at 0, objects scoring 0 are
    // never chosen.
    if (own > bestScore) {
        best = this;
        bestScore = own;
    }
}

bool VekBase::hitTest() { return false; }

float VekBase::score() { return 0.0f; }

// Recursion reaches the root before any handler runs, so ancestors can intercept first. A blocked
// object reports the event as handled, which ends delivery altogether.
bool VekBase::previewEvent(EngineEvent* event) {
    if (inputBlocked != 0) {
        return true;
    }
    VekBase* above = parentObject();
    if (above != nullptr && above->previewEvent(event)) {
        return true;
    }
    return onPreviewEvent(event);
}

// Here a blocked object returns false: the climb stops, but the event counts as unhandled.
bool VekBase::bubbleEvent(EngineEvent* event) {
    if (inputBlocked != 0) {
        return false;
    }
    if (onBubbleEvent(event)) {
        return true;
    }
    VekBase* above = parentObject();
    return above != nullptr && above->bubbleEvent(event);
}

bool VekBase::onPreviewEvent(EngineEvent* event) {
    return eventDelegate != nullptr && eventDelegate->onPreviewEvent(event);
}

bool VekBase::onEvent(EngineEvent* event) { return eventDelegate != nullptr && eventDelegate->onEvent(event); }

bool VekBase::onBubbleEvent(EngineEvent* event) {
    return eventDelegate != nullptr && eventDelegate->onBubbleEvent(event);
}

// The target's own preview handler is not called, only those of its ancestors. A blocked target is
// passed over, yet the event still bubbles from its parent. The parent is fetched first, so the
// target is not touched again after its handler.
bool VekBase::deliverEvent(VekBase* target, EngineEvent* event) {
    VekBase* above = target->parentObject();
    if (above != nullptr && above->previewEvent(event)) {
        return true;
    }
    if (target->inputBlocked == 0 && target->onEvent(event)) {
        return true;
    }
    return above != nullptr && above->bubbleEvent(event);
}

void VekBase::presentationChanged(std::int32_t, std::int32_t) {}

void VekBase::inputModeChanged() {}

void VekBase::purge() {}

void VekBase::serialize(Packet& stream) {
    {
        char32_t nameBuffer[96];
        const int length = describe(nameBuffer, nameBuffer + 96);
        // The properties point at this object's own fields, so the container is built afresh for
        // each call and dropped at once.
        auto container = std::make_unique<PropertyContainer>(VString(nameBuffer, static_cast<std::size_t>(length)), 0);
        describeProperties(container.get());
        container->serializeValue(stream);
    }
    if ((stream.flags & Packet::kTagged) != 0) {
        std::uint32_t marker = kObjectMarker;
        stream.serializeRaw32(marker);
        if (!stream.hasFailed()) {
            VEK_ASSERT(marker == kObjectMarker);
        }
    }
    if (stream.writing != 0) {
        writeChildren(stream, true);
    } else {
        readChildren(stream);
    }
}

void VekBase::serializeChildren(Packet& stream) {
    if (stream.writing != 0) {
        writeChildren(stream, false);
    } else {
        readChildren(stream);
    }
}

// With the full filter, notSerialized children are left out, and under replication unregistered
// ones too. Without it, only objectUID counts: of children with UIDs 7, -1 and 9, the first and
// last are written even if marked notSerialized.
void VekBase::writeChildren(Packet& stream, bool fullFilter) {
    std::uint8_t hasChildren = firstChild != nullptr ? 1 : 0;
    stream.serializeBit(hasChildren, 0);
    if (hasChildren == 0) {
        return;
    }
    for (BasicLink* node = firstChild; node != nullptr; node = node->next) {
        VekBase* child = asObject(node);
        if (child == nullptr) {
            continue;
        }
        const bool wanted = fullFilter
                                ? child->notSerialized == 0 &&
                                      ((stream.flags & Packet::kReplication) == 0 || child->objectUID > 0)
                                : child->objectUID > 0;
        if (wanted) {
            stream.serializeObjectRef(child);
        }
    }
    // The null reference closes the list. It is written even when the filter dropped every child,
    // because the leading bit only says that child nodes exist.
    VekBase* endMark = nullptr;
    stream.serializeObjectRef(endMark);
}

void VekBase::readChildren(Packet& stream) {
    std::uint8_t hasChildren = 0;
    stream.serializeBit(hasChildren, 0);
    if (hasChildren == 0) {
        return;
    }
    VekBase* child = nullptr;
    while (stream.serializeObjectRef(child)) {
        // A reference to this object or one of its ancestors would make a
        // cycle; a stream that asks for it is malformed.
        bool isAncestor = false;
        for (BasicLink* node = this; node != nullptr; node = node->parent) {
            isAncestor = isAncestor || node == child;
        }
        if (isAncestor) {
            stream.markFailed();
            return;
        }
        // Appending also moves a child that is already here, so the order follows the stream: with
        // children A, B and a stream of B, A, the result is B, A. Children the stream doesn't name
        // stay attached.
        if (child->parent != nullptr) {
            child->parent->unlinkChild(child);
        }
        appendChild(child);
    }
}

void VekBase::remoteHook1() {}

void VekBase::remoteHook2() {}

void VekBase::destroyChildren() {
    // Unlike in the destructor, an exception from destroy() reaches the caller, with the remaining
    // children still attached.
    while (lastChild != nullptr) {
        lastChild->destroy();
    }
}

VekBase* VekBase::addChild(VekBase* child) {
    appendChild(child);
    return child;
}

VekBase* VekBase::addChildFirst(VekBase* child) {
    VEK_ASSERT(child != nullptr && child->parent == nullptr);
    insertChildAfter(child, nullptr);
    return child;
}

// Only unlinks: the child stays alive and no longer dies with this object.
void VekBase::removeChild(VekBase* child) { unlinkChild(child); }

int VekBase::describe(char32_t* begin, char32_t* end) {
    // The address takes as many digits as a pointer has.
    static constexpr char32_t kDigits[] = U"0123456789ABCDEF";
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    VString text = U"{";
    // Highest digit first, keeping leading zeros: an 8-byte pointer starts at shift 60 and gives
    // 16 digits.
    for (int shift = static_cast<int>(sizeof(address)) * 8 - 4; shift >= 0; shift -= 4) {
        text += kDigits[(address >> shift) & 0xF];
    }
    text += U'_';
    text += classInfo()->name;
    text += U'}';
    const std::ptrdiff_t room = end - begin;
    if (room <= 0) {
        return 0;
    }
    // One place is kept for the terminator, so a buffer of 96 holds at most 95 characters and
    // longer text is cut.
    const std::size_t written = std::min(text.size(), static_cast<std::size_t>(room - 1));
    std::copy_n(text.begin(), written, begin);
    begin[written] = 0;
    return static_cast<int>(written);
}

void VekBase::describeProperties(PropertyContainer* container) {
    container->addChild(new PropertyInt(U"objectUID", Property::kSkipOnReplication | Property::kSkipOnLocal, &objectUID));
    auto* stateGroup = new PropertyContainer(U"StateBase", 0);
    container->addChild(stateGroup);
    StateBase::describeProperties(stateGroup);
}

VekBase* VekBase::findContext() {
    // The screen class lives above the core: it is known here by its
    // registered name, which its record and every derived record lead to.
    constexpr std::uint32_t kContextHash = classNameHash(U"Context");
    for (VekBase* object = this; object != nullptr; object = object->parentObject()) {
        // Climbing the class records as well lets a class derived from Context match, not just
        // Context itself.
        for (const ClassInfo* record = object->classInfo(); record != nullptr; record = record->parent) {
            if (record->nameHash == kContextHash) {
                return object;
            }
        }
    }
    VEK_ERROR(U"Could not find any Context object.");
}
