#pragma once
// A group of channel records of the audio service, and the music it plays (in
// the stream list). Only the last group of each list is in use.

#include "engine/core/VString.h"
#include "engine/core/VekBase.h"

class SoundStream;

class AudioGroup : public VekBase {
public:
    explicit AudioGroup(const VString& name);

    SoundStream* music = nullptr;  // not owned
    VString name;
};
