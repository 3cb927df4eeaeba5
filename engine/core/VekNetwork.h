#pragma once
// The engine's network service: starts and stops the socket library and holds
// the current network role, which the replication layer and VekBase consult.
// The program never creates a role, which keeps replication idle.

#include <cstdint>

#include "engine/core/VekBase.h"

class ClassInfo;
class NetRole;

class VekNetwork {
public:
    // Logs "Starting...", starts the socket library (version 2.2 or the
    // assertion fails), reads bEmulateLocalhost from the user settings (written
    // first with its default Yes when missing) and logs "Done.".
    VekNetwork();
    VekNetwork(const VekNetwork&) = delete;
    VekNetwork& operator=(const VekNetwork&) = delete;
    // Logs "Cleaning up...", stops the socket library and logs "Done.".
    virtual ~VekNetwork();

    static ClassInfo& staticClassInfo();
    virtual ClassInfo* classInfo() const;

    std::uint8_t bEmulateLocalhost = 0;
    // Not owned; null in this program.
    NetRole* role = nullptr;
    VekBase networkRoot;
};
