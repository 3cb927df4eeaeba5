#include "classic/engine/VekListOwner.h"

namespace classic {

VekListOwner::VekListOwner(DisplayContext* display) : VekBase(display) {}

void VekListOwner::process() {
    VekBase* obj = children.head;
    while (obj != nullptr) {
        // Taken first: the member may append to the list or be deleted below.
        VekBase* following = obj->next;
        obj->process();
        if (obj->dead) {
            children.remove(obj);
            delete obj;
        }
        obj = following;
    }
}

} // namespace classic
