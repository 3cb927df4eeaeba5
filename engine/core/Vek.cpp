#include "engine/core/Vek.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/Format.h"
#include "engine/core/Logger.h"
#include "engine/core/PlatformUtils.h"

// This file holds only what every user of the engine object needs (the
// pointer, the object list, the log line). Starting, ticking and stopping the
// services drive every service above the core, so they live in engine/app
// (VekStart.cpp and VekFrame.cpp), at the top of the engine.

Vek* vek = nullptr;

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

