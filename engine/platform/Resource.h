#pragma once
// The base of loadable resources (textures, sounds, music streams). In load
// mode 1 every new resource gets a tracker under the engine's root object, so
// that the engine tick loads it later, one per frame.

#include "engine/core/VekBase.h"

class Resource : public VekBase {
public:
    Resource();
    ~Resource() override;

    // Makes the data available now.
    virtual void ensureLoaded() = 0;
};
