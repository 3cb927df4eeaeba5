/*
 * Implements waitable events on a mutex and a condition variable each, with a process-wide
 * registry that maps handles to them. Calls that take a handle look it up there first, so a closed
 * or foreign handle is refused without being dereferenced. The lookup hands out shared ownership,
 * so closing an event during another call on it does not destroy the object under that call.
 */
#include "host/win32/SyncEvent.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "host/win32/SyncEventObject.h"

namespace host {
namespace {

// The mutex guards the map alone; each event's flag has its own mutex, so a long wait does not
// block other events.
struct Registry {
    std::mutex mutex;
    std::map<HANDLE, std::shared_ptr<SyncEventObject>> events;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

void SyncEventObject::set() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        signalled = true;
    }
    // A manual-reset event stays set, so all waiters may pass; an auto-reset one can satisfy a
    // single waiter, so waking more would be wasted.
    if (manualReset) {
        condition.notify_all();
    } else {
        condition.notify_one();
    }
}

std::shared_ptr<SyncEventObject> findEventObject(HANDLE event) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    const auto found = r.events.find(event);
    return found == r.events.end() ? nullptr : found->second;
}

HANDLE CreateEventW(void* securityAttributes, BOOL manualReset, BOOL initialState, const char* name) {
    if (name != nullptr) {
        return nullptr;
    }
    auto object = std::make_shared<SyncEventObject>();
    object->manualReset = manualReset != FALSE;
    object->signalled = initialState != FALSE;
    // Taken before the move below empties the pointer. The object's address serves as the handle.
    HANDLE handle = object.get();
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.events[handle] = std::move(object);
    return handle;
}

BOOL SetEvent(HANDLE event) {
    const auto object = findEventObject(event);
    if (!object) {
        return FALSE;
    }
    object->set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    const auto object = findEventObject(event);
    if (!object) {
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(object->mutex);
    object->signalled = false;
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
    const auto object = findEventObject(event);
    if (!object) {
        return WAIT_FAILED;
    }
    std::unique_lock<std::mutex> lock(object->mutex);
    // Checked before sleeping and after each wake-up, so an event set earlier passes at once, a
    // spurious wake-up does not, and a timeout of 0 just polls.
    const auto isSet = [&] { return object->signalled; };
    if (milliseconds == INFINITE) {
        object->condition.wait(lock, isSet);
    } else if (!object->condition.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
        return WAIT_TIMEOUT;
    }
    // Cleared under the lock that saw it set, so two waiters cannot both take one signal.
    if (!object->manualReset) {
        object->signalled = false;
    }
    return WAIT_OBJECT_0;
}

BOOL CloseHandle(HANDLE event) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.events.erase(event) != 0 ? TRUE : FALSE;
}

int openEventCount() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.events.size());
}

} // namespace host
