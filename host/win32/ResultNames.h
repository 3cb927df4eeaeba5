#pragma once
// Symbolic names of the COM result codes (HRESULT) that the host layer's
// graphics, input and audio stand-ins return, for error texts.

#include <cstdint>

namespace host {

using HRESULT = std::int32_t;

// Negative codes are failures, zero and positive ones successes.
inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// The name of a result code as the Windows SDK spells it ("S_OK",
// "DXGI_ERROR_DEVICE_REMOVED", ...), in UTF-8; "Unknown" for a code the table
// does not hold. Where the SDK gives one code several names (DirectInput
// reuses the general ones), the general name is given.
const char* DXGetErrorStringW(HRESULT code);

} // namespace host
