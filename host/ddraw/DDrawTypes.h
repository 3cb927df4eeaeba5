#pragma once
// Records, flags and result codes of the DirectDraw stand-in. The classic program
// draws into 16-bit 5-6-5 surfaces held in memory; only the calls it makes exist.

#include <cstdint>

#include "host/win32/ResultNames.h"
#include "host/win32/Window.h"

namespace host {

using DDWORD = std::uint32_t;

inline constexpr HRESULT DD_OK = 0;
inline constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
inline constexpr HRESULT DDERR_NOCLIPLIST = static_cast<HRESULT>(0x887600CDu);
inline constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x8876014Au);
inline constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
inline constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
inline constexpr HRESULT DDERR_SURFACEBUSY = static_cast<HRESULT>(0x887601AEu);
inline constexpr HRESULT DDERR_NOTLOCKED = static_cast<HRESULT>(0x887602E6u);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);

// Surface description fields present (dwFlags).
inline constexpr DDWORD DDSD_CAPS = 0x1;
inline constexpr DDWORD DDSD_HEIGHT = 0x2;
inline constexpr DDWORD DDSD_WIDTH = 0x4;
inline constexpr DDWORD DDSD_PITCH = 0x8;
inline constexpr DDWORD DDSD_BACKBUFFERCOUNT = 0x20;
inline constexpr DDWORD DDSD_PIXELFORMAT = 0x1000;

// Surface capabilities.
inline constexpr DDWORD DDSCAPS_BACKBUFFER = 0x4;
inline constexpr DDWORD DDSCAPS_COMPLEX = 0x8;
inline constexpr DDWORD DDSCAPS_FLIP = 0x10;
inline constexpr DDWORD DDSCAPS_FRONTBUFFER = 0x20;
inline constexpr DDWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DDWORD DDSCAPS_PRIMARYSURFACE = 0x200;

// Blit flags.
inline constexpr DDWORD DDBLT_COLORFILL = 0x400;
inline constexpr DDWORD DDBLT_DDFX = 0x800;
inline constexpr DDWORD DDBLT_KEYSRC = 0x8000;
inline constexpr DDWORD DDBLT_WAIT = 0x1000000;

// Blit effects (dwDDFX).
inline constexpr DDWORD DDBLTFX_MIRRORLEFTRIGHT = 0x2;
inline constexpr DDWORD DDBLTFX_MIRRORUPDOWN = 0x4;

inline constexpr DDWORD DDCKEY_SRCBLT = 0x8;
inline constexpr DDWORD DDFLIP_WAIT = 0x1;
inline constexpr DDWORD DDLOCK_WAIT = 0x1;
inline constexpr DDWORD DDSCL_NORMAL = 0x8;
inline constexpr DDWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DDWORD DDSCL_EXCLUSIVE = 0x10;

inline constexpr DDWORD RDH_RECTANGLES = 1;

struct DDCOLORKEY {
    DDWORD dwColorSpaceLowValue = 0;
    DDWORD dwColorSpaceHighValue = 0;
};

struct DDSCAPS2 {
    DDWORD dwCaps = 0;
    DDWORD dwCaps2 = 0;
    DDWORD dwCaps3 = 0;
    DDWORD dwCaps4 = 0;
};

struct DDPIXELFORMAT {
    DDWORD dwSize = 32;
    DDWORD dwFlags = 0x40; // DDPF_RGB
    DDWORD dwFourCC = 0;
    DDWORD dwRGBBitCount = 16;
    DDWORD dwRBitMask = 0xF800;
    DDWORD dwGBitMask = 0x07E0;
    DDWORD dwBBitMask = 0x001F;
    DDWORD dwRGBAlphaBitMask = 0;
};

// The description the classic program fills in for CreateSurface and reads back
// from Lock. The Windows record is 124 bytes; here only the fields it uses.
struct DDSURFACEDESC2 {
    DDWORD dwSize = 124;
    DDWORD dwFlags = 0;
    DDWORD dwHeight = 0;
    DDWORD dwWidth = 0;
    std::int32_t lPitch = 0;
    DDWORD dwBackBufferCount = 0;
    void* lpSurface = nullptr;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS2 ddsCaps;
};

// Blit effects record (100 bytes on Windows): the fill colour and the effects word.
struct DDBLTFX {
    DDWORD dwSize = 100;
    DDWORD dwDDFX = 0;
    DDWORD dwFillColor = 0;
};

struct RGNDATAHEADER {
    DDWORD dwSize = 32;
    DDWORD iType = RDH_RECTANGLES;
    DDWORD nCount = 0;
    DDWORD nRgnSize = 0;
    RECT rcBound;
};

// A clip region: the header and its rectangles.
struct RGNDATA {
    RGNDATAHEADER rdh;
    const RECT* rects = nullptr;
};

} // namespace host
