#pragma once

#include "classic/engine/VekBase.h"
#include "classic/engine/dlist.h"

namespace classic {

// Runs its children once per frame and deletes those that flagged themselves
// dead; deleting the owner deletes every child.
class VekListOwner : public VekBase {
public:
    explicit VekListOwner(DisplayContext* display);
    ~VekListOwner() override = default; // children deletes its members

    // A child may append new objects and flag itself dead, but must not unlink
    // or delete any other member: the pass has already taken its successor.
    void process() override;

    dlist<VekBase> children;
};

} // namespace classic
