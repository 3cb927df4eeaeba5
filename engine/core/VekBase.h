#pragma once
// The root class of engine objects: a tree node (owned by its parent, dies
// with it), a state machine, a member of the engine's global object list, the
// target of three-phase event routing and picking, the list of ObjectRefs that
// point at it, and the hooks of replication (objectUID, a network-aware
// destroy, serialization of properties and children into a Packet).

#include <cstdint>

#include "engine/core/BasicLink.h"
#include "engine/core/StateBase.h"

struct EngineEvent;
class Packet;
class VekBase;

// An object's node in the engine's global object list.
class ObjectListNode : public BasicLink {
public:
    explicit ObjectListNode(VekBase* owner) : owner(owner) {}
    VekBase* owner;
};

class VekBase : public BasicLink, public StateBase {
public:
    // Joins the engine's object list; the engine object must exist.
    VekBase();
    ~VekBase() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
    // Registered objects go through a destroy message while a network role
    // exists; everything else is deleted at once.
    void destroy() override;

    // State countdown, then the update of the children (destroying those
    // marked for deletion as they are passed).
    virtual void update(double time, double dt);
    virtual void draw();
    // The object hit after `skip` earlier hits, topmost first, or null.
    virtual VekBase* findHit(int& skip);
    // The best-scoring object; stops at the first exact 1.0.
    virtual void findBest(VekBase*& best, float& bestScore);
    virtual bool hitTest();
    virtual float score();
    virtual bool previewEvent(EngineEvent* event);
    virtual bool bubbleEvent(EngineEvent* event);
    virtual bool onPreviewEvent(EngineEvent* event);
    virtual bool onEvent(EngineEvent* event);
    virtual bool onBubbleEvent(EngineEvent* event);
    virtual void presentationChanged(std::int32_t from, std::int32_t to);
    virtual void inputModeChanged();
    virtual void purge();
    virtual void serialize(Packet& stream);
    virtual void serializeChildren(Packet& stream);
    virtual void remoteHook1();
    virtual void remoteHook2();
    virtual void destroyChildren();
    virtual VekBase* addChild(VekBase* child);
    virtual VekBase* addChildFirst(VekBase* child);
    virtual void removeChild(VekBase* child);
    // Writes "{address_ClassName}" into [begin, end) (NUL-terminated when it
    // fits) and returns its length in characters.
    virtual int describe(char32_t* begin, char32_t* end);

    void describeProperties(PropertyContainer* container) override;

    // The nearest object from here upwards whose class is Context or derives
    // from it; fatal when there is none.
    VekBase* findContext();
    // Preview through the target's ancestors (root first), the target, then
    // bubble back up; true when a phase handled the event.
    static bool deliverEvent(VekBase* target, EngineEvent* event);

    // The parent as an engine object (null for a list head or no parent).
    VekBase* parentObject() const;
    static VekBase* asObject(BasicLink* node);

    std::uint8_t inView = 1;
    std::uint8_t noBounds = 0;
    std::uint8_t inputBlocked = 0;
    std::uint8_t notSerialized = 0;
    std::int32_t objectUID = -1;
    VekBase* eventDelegate = nullptr;
    BasicLink referrers;
    ObjectListNode listNode;

    static constexpr std::uint32_t kObjectMarker = 0xFEFDFCFBu;

private:
    void writeChildren(Packet& stream, bool checkNotSerialized);
    void readChildren(Packet& stream);
};
