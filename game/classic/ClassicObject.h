#pragma once
// The root of every object of the classic game mode: an engine object whose
// whole frame (move, test, draw) happens in one call, process(), made from the
// drawing pass. None of these classes registers a class record of its own;
// they all report VekBase's.

#include "engine/core/VekBase.h"

class ClassicObject : public VekBase {
public:
    ClassicObject() = default;

    // The drawing pass runs the classic frame.
    void draw() override;
    virtual void process();
};
