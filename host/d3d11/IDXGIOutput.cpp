/*
 * Answers questions about one display by asking SDL on each call, with nothing cached. Listing
 * modes takes two calls: one with a null array for the count, one to fill the array. Each builds
 * the list afresh, so the count can differ between them if the displays change.
 */
#include "host/d3d11/IDXGIOutput.h"

#include <SDL.h>

#include <vector>

namespace host {
namespace {

// N comes from the destination array, and one element is kept for the terminator: with N = 32 at
// most 31 characters are copied. A null name gives an empty string.
template <std::size_t N>
void copyName(const char* utf8, char16_t (&out)[N])
{
    // Display names are ASCII in practice; other bytes become '?'.
    std::size_t i = 0;
    for (; utf8 && utf8[i] && i + 1 < N; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        out[i] = c < 0x80 ? static_cast<char16_t>(c) : u'?';
    }
    out[i] = 0;
}

} // namespace

HRESULT IDXGIOutput::GetDesc(DXGI_OUTPUT_DESC* desc) const
{
    if (!desc)
        return E_INVALIDARG;
    SDL_Rect bounds;
    // Checked before the description is cleared, so a failure leaves the caller's struct
    // untouched.
    if (SDL_GetDisplayBounds(display_, &bounds) != 0)
        return DXGI_ERROR_INVALID_CALL;
    *desc = DXGI_OUTPUT_DESC{};
    copyName(SDL_GetDisplayName(display_), desc->DeviceName);
    desc->DesktopCoordinates = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    desc->AttachedToDesktop = TRUE;
    desc->Rotation = DXGI_MODE_ROTATION_IDENTITY;
    // The index plus one, so that display 0 does not become a null handle.
    desc->Monitor = reinterpret_cast<void*>(static_cast<std::uintptr_t>(display_) + 1);
    return S_OK;
}

// The display's usable modes. Some video drivers (the offscreen one) list a
// single empty mode; the desktop mode then stands as the only one.
namespace {

std::vector<SDL_DisplayMode> sdlModes(int display_)
{
    std::vector<SDL_DisplayMode> modes;
    // A negative error result skips the loop and leads to the desktop mode below.
    const int count = SDL_GetNumDisplayModes(display_);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display_, i, &mode) == 0 && mode.w > 0 && mode.h > 0)
            modes.push_back(mode);
    }
    SDL_DisplayMode desktop;
    if (modes.empty() && SDL_GetDesktopDisplayMode(display_, &desktop) == 0 && desktop.w > 0 && desktop.h > 0)
        modes.push_back(desktop);
    return modes;
}

} // namespace

HRESULT IDXGIOutput::GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) const
{
    if (!count)
        return E_INVALIDARG;
    const std::vector<SDL_DisplayMode> modes =
        format == DXGI_FORMAT_R8G8B8A8_UNORM ? sdlModes(display_) : std::vector<SDL_DisplayMode>{};
    if (!desc) {
        *count = static_cast<UINT>(modes.size());
        return S_OK;
    }
    UINT written = 0;
    // With 5 modes and *count at 3, three are written, *count stays 3 and DXGI_ERROR_MORE_DATA is
    // returned; with *count at 8, it becomes 5.
    for (; written < modes.size() && written < *count; ++written) {
        const SDL_DisplayMode& mode = modes[written];
        DXGI_MODE_DESC& d = desc[written];
        d = DXGI_MODE_DESC{};
        d.Width = static_cast<UINT>(mode.w);
        d.Height = static_cast<UINT>(mode.h);
        d.RefreshRate = {static_cast<UINT>(mode.refresh_rate > 0 ? mode.refresh_rate : 0), 1};
        d.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    }
    const bool more = modes.size() > written;
    *count = written;
    return more ? DXGI_ERROR_MORE_DATA : S_OK;
}

} // namespace host
