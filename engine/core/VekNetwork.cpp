/*
 * Ties the Windows socket library to the life of one object: the constructor starts it and settles
 * the localhost setting, the destructor shuts it down.
 */
#include "engine/core/VekNetwork.h"

#include "engine/core/ClassInfo.h"
#include "engine/core/FatalError.h"
#include "engine/core/MemoryIniFile.h"
#include "engine/core/Vek.h"
#include "host/win32/Winsock.h"

ClassInfo& VekNetwork::staticClassInfo() {
    static ClassInfo record(classNameHash(U"VekNetwork"), U"VekNetwork", &record, sizeof(VekNetwork), nullptr);
    return record;
}

ClassInfo* VekNetwork::classInfo() const { return &staticClassInfo(); }

VekNetwork::VekNetwork() {
    Vek::log(U"Starting...");
    host::WSADATA data;
    const int result = host::WSAStartup(host::winsockVersion(2, 2), &data);
    // WSAStartup can succeed with a lower version than asked for, so the result is checked too;
    // the low byte is the major number, the high byte the minor.
    if (result != 0 || (data.wVersion & 0xFF) != 2 || (data.wVersion >> 8) != 2) {
        assertFailed(U"Assertion failed.", U"???", U"???", U"VekNetwork", __LINE__, kAssertionTemplate);
    }
    bEmulateLocalhost = 1;
    if (MemoryIniFile* settings = vek->settings) {
        // A virtual call in a constructor resolves to this class, so a derived class uses the same
        // section.
        const VString section = classInfo()->name;
        if (!settings->hasKey(section, U"bEmulateLocalhost")) {
            settings->setBool(section, U"bEmulateLocalhost", bEmulateLocalhost != 0);
        }
        bEmulateLocalhost = settings->getBool(section, U"bEmulateLocalhost") ? 1 : 0;
    }
    Vek::log(U"Done.");
}

VekNetwork::~VekNetwork() {
    Vek::log(U"Cleaning up...");
    host::WSACleanup();
    Vek::log(U"Done.");
}
