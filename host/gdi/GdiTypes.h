/*
 * Supplies the plain records and constants through which callers describe fonts and bitmaps and
 * get measurements back. Fields start at zero, so a caller sets just what it needs. The handle
 * names are aliases of one pointer type, so the compiler accepts a font where a context is meant,
 * and the functions taking them check the object's kind instead.
 */
#pragma once
// The GDI records, handles and constants that the text stand-in uses, named
// after the Windows ones. Wide texts are UTF-16 (char16_t).

#include <cstdint>

#include "host/win32/Win32Types.h"

namespace host {

using LONG = std::int32_t;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using WCHAR = char16_t;
// 0x00BBGGRR.
using COLORREF = std::uint32_t;

// Each byte is widened before its shift; RGB(255, 128, 0) gives 0x000080FF.
inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16); }

// Every GDI handle points at one object of the stand-in.
struct GdiObject;
using HGDIOBJ = GdiObject*;
using HFONT = GdiObject*;
using HBITMAP = GdiObject*;
using HDC = GdiObject*;
using HANDLE = void*;

inline constexpr int MM_TEXT = 1;
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr DWORD BI_RGB = 0;
inline constexpr UINT DIB_RGB_COLORS = 0;
// Its top byte is set, which RGB never produces, so it cannot be confused with a colour made that
// way.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr int LF_FACESIZE = 32;

// Font creation chooses by height, weight and quality; a weight left at zero gives the regular cut
// and is reported as FW_NORMAL.
struct LOGFONTW {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    WCHAR lfFaceName[LF_FACESIZE] = {};
};

struct TEXTMETRICW {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

// CreateDIBSection accepts one plane of 32 bits, with sides up to 32767.
struct BITMAPINFOHEADER {
    DWORD biSize = 0;
    LONG biWidth = 0;
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

// In little-endian memory this byte order matches a 0x00RRGGBB word.
struct RGBQUAD {
    BYTE rgbBlue = 0, rgbGreen = 0, rgbRed = 0, rgbReserved = 0;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

} // namespace host
