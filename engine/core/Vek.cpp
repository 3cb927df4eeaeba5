#include "engine/core/Vek.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"
#include "engine/core/VekBase.h"

// This file holds only what every user of the engine object needs (the
// pointer, the object list, the log line). Starting, ticking and stopping the
// services drive every service above the core, so they live in engine/app
// (VekStart.cpp and VekFrame.cpp), at the top of the engine.

Vek* vek = nullptr;

namespace {

// An object whose list node marks a walk's place in the object list. It is an
// object itself, whose hooks do nothing, because a walk of the list made from
// inside a visit (an input mode change, a colour broadcast) takes every node of
// the list for an object's node.
class WalkMarker : public VekBase {};

} // namespace

ClassInfo& Vek::staticClassInfo() {
    static ClassInfo record(classNameHash(U"Vek"), U"Vek", &record, sizeof(Vek), nullptr);
    return record;
}

ClassInfo* Vek::classInfo() const { return &staticClassInfo(); }

Vek::Vek() : osName(getWindowsVersionName()) {}

Vek::~Vek() {
    std::lock_guard<std::recursive_mutex> lock(objectListMutex);
    while (objectList.lastChild != nullptr) {
        objectList.unlinkChild(objectList.lastChild);
    }
}

void Vek::log(const VString& message) {
    if (vek != nullptr && vek->logger != nullptr) {
        vek->logger->logFormat(U"^(): ^", U"???", message);
    } else {
        low_level_log(format(U"^(): ^", U"???", message));
    }
}


void Vek::forEachListedObject(const std::function<void(ObjectListNode&)>& visit) {
    std::lock_guard<std::recursive_mutex> lock(objectListMutex);
    WalkMarker marker; // joins the list at its end, so the walk stops there at the latest
    BasicLink* place = &marker.listNode;
    for (BasicLink* node = objectList.firstChild; node != nullptr && node != place;) {
        // The marker goes after the node being visited, so the walk continues
        // from it whatever the visit deleted.
        objectList.unlinkChild(place);
        objectList.insertChildAfter(place, node);
        visit(*static_cast<ObjectListNode*>(node));
        node = place->next;
    }
}
