/*
 * Keeps a separate start-up count for each thread, which surplus shut-downs cannot take below
 * zero.
 */
#include "host/win32/Com.h"

namespace host {
namespace {

thread_local int startups = 0;

} // namespace

HRESULT_COM CoInitializeEx(void* reserved, std::uint32_t flags) {
    ++startups;
    return startups == 1 ? 0 : 1;
}

void CoUninitialize() {
    if (startups > 0) {
        --startups;
    }
}

int comStartupCount() { return startups; }

} // namespace host
