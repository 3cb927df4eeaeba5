/*
 * Adds no state or serialisation of its own; execute() works on the target inherited through RPC.
 */
#pragma once
// Replicated VekBase::destroyChildren of the target.

#include <cstdint>

#include "engine/core/RPC.h"

class DestroyChildrenMessage : public RPC {
public:
    DestroyChildrenMessage() { makeMessage(); }

    static ClassInfo& staticClassInfo();
    ClassInfo* classInfo() const override;

    void execute() override;
};
