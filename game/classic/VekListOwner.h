#pragma once
// A classic object whose children are the members of one list (a layer of the
// game controller, the enemies of a wave). Members end themselves by flagging
// themselves for deletion; the owner destroys them as its walk passes them.

#include "game/classic/ClassicObject.h"

class VekListOwner : public ClassicObject {
public:
    // process() of each child in order; flagged children are skipped and destroyed.
    void process() override;
};
