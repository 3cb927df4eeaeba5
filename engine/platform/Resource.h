#pragma once
// Base class of loadable resources (textures, sounds, music streams). With
// load mode 1, creating a resource only queues it: a tracker under the
// engine's root object lets the engine tick load one queued resource a frame.

#include "engine/core/VekBase.h"

class Resource : public VekBase {
public:
    Resource();
    ~Resource() override;

    // Makes the data available now.
    virtual void ensureLoaded() = 0;
};
