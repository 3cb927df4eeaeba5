#pragma once
// A context whose camera is a BlendCamera, able to glide along waypoints and
// to shake. The game's shared background (the starfield beneath every menu
// screen) is one; left without waypoints or shake, its camera rests at the
// default place and draws unsnapped.

#include "engine/render/Context.h"

class ContextBlender : public Context {
public:
    // The Context's camera is replaced by a BlendCamera.
    ContextBlender();
    ~ContextBlender() override;

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;
};
