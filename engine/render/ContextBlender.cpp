/*
 * Gives a context a gliding camera by swapping out the one its base constructor made.
 */
#include "engine/render/ContextBlender.h"

#include "engine/core/ClassInfo.h"
#include "engine/render/BlendCamera.h"

ClassInfo& ContextBlender::staticClassInfo() {
    static ClassInfo record(classNameHash(U"ContextBlender"), U"ContextBlender", &Context::staticClassInfo(),
                            sizeof(ContextBlender), &createAs<ContextBlender, BasicLink>);
    return record;
}

ClassInfo* ContextBlender::classInfo() const { return &staticClassInfo(); }

ContextBlender::ContextBlender() {
    // The base constructor has already filled pCamera, so that camera is freed first; the Context
    // destructor deletes the replacement.
    delete pCamera;
    pCamera = new BlendCamera();
}

ContextBlender::~ContextBlender() = default;
