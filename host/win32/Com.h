#pragma once
// The component library's start-up and shut-down for the calling thread.
// Nothing here needs the library: the calls only count, so that an
// unbalanced shut-down is seen by tests.

#include <cstdint>

namespace host {

using HRESULT_COM = std::int32_t;
inline constexpr std::uint32_t COINIT_MULTITHREADED = 0x0;
inline constexpr std::uint32_t COINIT_APARTMENTTHREADED = 0x2;

// S_OK (0) for the thread's first start-up, S_FALSE (1) for a further one.
HRESULT_COM CoInitializeEx(void* reserved, std::uint32_t flags);
void CoUninitialize();
// Start-ups of the calling thread not yet shut down.
int comStartupCount();

} // namespace host
