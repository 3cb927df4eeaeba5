/*
 * In load mode 1, hangs a tracker for the new resource under the root object, where
 * ResourceTracker::processFirst later finds it.
 */
#include "engine/platform/Resource.h"

#include "engine/core/Vek.h"
#include "engine/platform/ResourceTracker.h"

Resource::Resource() {
    if (vek->loadMode == 1)
        vek->rootObject->addChild(new ResourceTracker(this));
}

Resource::~Resource() = default;
