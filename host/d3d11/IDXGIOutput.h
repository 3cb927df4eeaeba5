#pragma once
// One display output: an SDL video display, with its desktop rectangle and its
// list of full-screen modes.

#include "host/d3d11/IUnknown.h"

namespace host {

class IDXGIOutput : public IUnknown {
public:
    explicit IDXGIOutput(int displayIndex) : display_(displayIndex) {}

    HRESULT GetDesc(DXGI_OUTPUT_DESC* desc) const;

    // The display's modes in the given format: with desc null, *count receives
    // the number of modes; otherwise up to *count modes are written and
    // DXGI_ERROR_MORE_DATA says that more exist. Refresh rates are whole hertz
    // (denominator 1; 0/1 when the display does not say). Only
    // DXGI_FORMAT_R8G8B8A8_UNORM has modes.
    HRESULT GetDisplayModeList(DXGI_FORMAT format, UINT flags, UINT* count, DXGI_MODE_DESC* desc) const;

    int displayIndex() const { return display_; }

private:
    ~IDXGIOutput() override = default;

    int display_;
};

} // namespace host
