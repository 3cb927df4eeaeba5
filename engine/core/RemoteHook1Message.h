#pragma once
// Replicated call of the target's remoteHook1.

#include <cstdint>

#include "engine/core/RPC.h"

class RemoteHook1Message : public RPC {
public:
    RemoteHook1Message() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    void execute() override;
};
