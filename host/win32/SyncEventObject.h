#pragma once
// What an event handle stands for; shared by the events and the timers that
// signal them, so a timer firing after CloseHandle touches a live object.

#include <condition_variable>
#include <memory>
#include <mutex>

#include "host/win32/SyncEvent.h"

namespace host {

struct SyncEventObject {
    std::mutex mutex;
    std::condition_variable condition;
    bool signalled = false;
    bool manualReset = false;

    void set();
};

// The object of an open event handle; null for anything else.
std::shared_ptr<SyncEventObject> findEventObject(HANDLE event);

} // namespace host
