#pragma once
// Replicated call of the target's remoteHook2.

#include <cstdint>

#include "engine/core/RPC.h"

class RemoteHook2Message : public RPC {
public:
    RemoteHook2Message() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    void execute() override;
};
