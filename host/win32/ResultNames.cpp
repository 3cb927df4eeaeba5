/*
 * Turns a numeric result code into a printable name by binary search over a table fixed at compile
 * time. The lookup rests on the table being in strictly ascending unsigned order, which the
 * compiler checks, so a misplaced row stops the build instead of hiding names at run time. Nothing
 * is allocated or changed after start-up, so concurrent calls need no lock.
 */
#include "host/win32/ResultNames.h"

#include <algorithm>
#include <iterator>

namespace host {
namespace {

// One row of the table. The code is held unsigned because failure codes have the top bit set: as
// signed numbers they would sort before S_OK, not after it. The name points to a string literal,
// which lives as long as the program.
struct ResultName {
    std::uint32_t code;
    const char* name;
};

// Sorted by code for the binary search below.
constexpr ResultName kResultNames[] = {
    {0x00000000u, "S_OK"},
    {0x00000001u, "S_FALSE"},
    {0x00040001u, "DI_POLLEDDEVICE"},  // also DI_BUFFEROVERFLOW, DI_NOEFFECT, DI_NOTATTACHED
    {0x80004001u, "E_NOTIMPL"},
    {0x80004002u, "E_NOINTERFACE"},
    {0x80004003u, "E_POINTER"},
    {0x80004004u, "E_ABORT"},
    {0x80004005u, "E_FAIL"},
    {0x8000FFFFu, "E_UNEXPECTED"},
    {0x80040110u, "CLASS_E_NOAGGREGATION"},
    {0x80040154u, "REGDB_E_CLASSNOTREG"},
    {0x800401F0u, "CO_E_NOTINITIALIZED"},
    {0x80040200u, "DIERR_INSUFFICIENTPRIVS"},
    {0x80040201u, "DIERR_DEVICEFULL"},
    {0x80040202u, "DIERR_MOREDATA"},
    {0x80040203u, "DIERR_NOTDOWNLOADED"},
    {0x80040204u, "DIERR_HASEFFECTS"},
    {0x80040205u, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {0x80040206u, "DIERR_INCOMPLETEEFFECT"},
    {0x80040207u, "DIERR_NOTBUFFERED"},
    {0x80040208u, "DIERR_EFFECTPLAYING"},
    {0x80040209u, "DIERR_UNPLUGGED"},
    {0x8004020Au, "DIERR_REPORTFULL"},
    {0x8004020Bu, "DIERR_MAPFILEFAIL"},
    {0x80070002u, "ERROR_FILE_NOT_FOUND"},  // also DIERR_NOTFOUND, DIERR_OBJECTNOTFOUND
    {0x80070005u, "E_ACCESSDENIED"},  // also DIERR_OTHERAPPHASPRIO, DIERR_READONLY, DIERR_HANDLEEXISTS
    {0x80070006u, "E_HANDLE"},
    {0x8007000Cu, "DIERR_NOTACQUIRED"},
    {0x8007000Eu, "E_OUTOFMEMORY"},
    {0x80070015u, "DIERR_NOTINITIALIZED"},
    {0x8007001Eu, "DIERR_INPUTLOST"},
    {0x80070057u, "E_INVALIDARG"},
    {0x80070077u, "DIERR_BADDRIVERVER"},
    {0x800700AAu, "DIERR_ACQUIRED"},
    {0x8007047Eu, "DIERR_OLDDIRECTINPUTVERSION"},
    {0x80070481u, "DIERR_BETADIRECTINPUTVERSION"},
    {0x8876021Cu, "D3DERR_WASSTILLDRAWING"},
    {0x8876086Cu, "D3DERR_INVALIDCALL"},
    {0x887A0001u, "DXGI_ERROR_INVALID_CALL"},
    {0x887A0002u, "DXGI_ERROR_NOT_FOUND"},
    {0x887A0003u, "DXGI_ERROR_MORE_DATA"},
    {0x887A0004u, "DXGI_ERROR_UNSUPPORTED"},
    {0x887A0005u, "DXGI_ERROR_DEVICE_REMOVED"},
    {0x887A0006u, "DXGI_ERROR_DEVICE_HUNG"},
    {0x887A0007u, "DXGI_ERROR_DEVICE_RESET"},
    {0x887A000Au, "DXGI_ERROR_WAS_STILL_DRAWING"},
    {0x887A000Bu, "DXGI_ERROR_FRAME_STATISTICS_DISJOINT"},
    {0x887A000Cu, "DXGI_ERROR_GRAPHICS_VIDPN_SOURCE_IN_USE"},
    {0x887A0020u, "DXGI_ERROR_DRIVER_INTERNAL_ERROR"},
    {0x887A0021u, "DXGI_ERROR_NONEXCLUSIVE"},
    {0x887A0022u, "DXGI_ERROR_NOT_CURRENTLY_AVAILABLE"},
    {0x887A0023u, "DXGI_ERROR_REMOTE_CLIENT_DISCONNECTED"},
    {0x887A0024u, "DXGI_ERROR_REMOTE_OUTOFMEMORY"},
    {0x887A0026u, "DXGI_ERROR_ACCESS_LOST"},
    {0x887A0027u, "DXGI_ERROR_WAIT_TIMEOUT"},
    {0x887A0028u, "DXGI_ERROR_SESSION_DISCONNECTED"},
    {0x887A0029u, "DXGI_ERROR_RESTRICT_TO_OUTPUT_STALE"},
    {0x887A002Au, "DXGI_ERROR_CANNOT_PROTECT_CONTENT"},
    {0x887A002Bu, "DXGI_ERROR_ACCESS_DENIED"},
    {0x887A002Cu, "DXGI_ERROR_NAME_ALREADY_EXISTS"},
    {0x887A002Du, "DXGI_ERROR_SDK_COMPONENT_MISSING"},
    {0x887C0001u, "D3D11_ERROR_TOO_MANY_UNIQUE_STATE_OBJECTS"},
    {0x887C0002u, "D3D11_ERROR_FILE_NOT_FOUND"},
    {0x887C0003u, "D3D11_ERROR_TOO_MANY_UNIQUE_VIEW_OBJECTS"},
    {0x887C0004u, "D3D11_ERROR_DEFERRED_CONTEXT_MAP_WITHOUT_INITIAL_DISCARD"},
};

// Compares each row with the one before it. Equality also counts as unsorted, so a code can have
// just one row; further names for the same code go into a comment beside it, as with 0x80070005.
constexpr bool isSorted() {
    // Starts at 1 because the first row has no predecessor.
    for (std::size_t i = 1; i < std::size(kResultNames); ++i) {
        if (kResultNames[i - 1].code >= kResultNames[i].code) {
            return false;
        }
    }
    return true;
}
static_assert(isSorted(), "result names must stay sorted by code");

} // namespace

// The returned pointer refers to a string literal in either case, so the caller must not free it
// and may keep it.
const char* DXGetErrorStringW(HRESULT code) {
    // The cast keeps the bit pattern: E_FAIL arrives as -2147467259 and becomes 0x80004005, the
    // form the table uses.
    const auto key = static_cast<std::uint32_t>(code);
    const auto* end = std::end(kResultNames);
    const auto* found = std::lower_bound(std::begin(kResultNames), end, key,
                                         [](const ResultName& entry, std::uint32_t c) { return entry.code < c; });
    // The search gives the first row not below the key, which need not be a match. For 0x80004006
    // it stops at 0x8000FFFF, the codes differ and the result is "Unknown"; for 0xFFFFFFFF it
    // gives the end, which must be ruled out before the row is read.
    return (found != end && found->code == key) ? found->name : "Unknown";
}

} // namespace host
