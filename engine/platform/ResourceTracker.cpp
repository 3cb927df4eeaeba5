/*
 * Ties a queued resource to a child node of the root object and works the queue off one node per
 * call. The reference is read at load time, so a resource that died while waiting is skipped.
 */
#include "engine/platform/ResourceTracker.h"

#include "engine/platform/Resource.h"

ResourceTracker::ResourceTracker(Resource* target) : resource(this) { resource.assign(target); }

ResourceTracker::~ResourceTracker() { resource.assign(nullptr); }

bool ResourceTracker::processFirst(VekBase* root) {
    for (BasicLink* node = root->firstChild; node != nullptr; node = node->next) {
        auto* tracker = dynamic_cast<ResourceTracker*>(node);
        if (tracker == nullptr)
            continue;
        if (auto* target = static_cast<Resource*>(tracker->resource.get()))
            target->ensureLoaded();
        root->unlinkChild(tracker);
        delete tracker;
        // Returning here also ends the walk before the loop could read next from the deleted node.
        return true;
    }
    return false;
}
