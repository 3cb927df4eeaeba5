#pragma once
// Text drawing of the GDI stand-in: logical fonts, memory device contexts,
// 32-bit device-independent bitmaps and opaque or transparent text output.
//
// Fonts are FreeType faces. The system's fonts are free ones: "Arial" (and any
// face not found) is DejaVu Sans, as GDI substitutes a default face for names
// it does not know; a weight of 600 or more picks the bold cut. A positive
// height is the cell height (ascent plus descent), a negative one the em
// height, as in GDI. DEFAULT_QUALITY draws anti-aliased text.
//
// Colours of a DIB's pixels are 32-bit words 0x00RRGGBB (blue in the lowest
// byte). Main thread only, like the calls they stand for.

#include "host/gdi/GdiTypes.h"

namespace host {

// Where the stand-in finds its font files; a test may point it elsewhere.
extern const char* gdiFontFolder;

HFONT CreateFontIndirectW(const LOGFONTW* logFont);
HDC CreateCompatibleDC(HDC compatibleWith);
BOOL DeleteDC(HDC dc);
BOOL DeleteObject(HGDIOBJ object);

int SetMapMode(HDC dc, int mode);
// Selects a font or bitmap into dc; returns the previously selected object of
// that kind (null on failure).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
int SetBkMode(HDC dc, int mode);
COLORREF SetBkColor(HDC dc, COLORREF colour);
COLORREF SetTextColor(HDC dc, COLORREF colour);
UINT SetTextAlign(HDC dc, UINT align);

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
// Width: the sum of the advances; height: the cell height.
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);

// 32 bits per pixel, BI_RGB only; a negative height is top-down. The pixels
// start black.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);

// Draws the text with its cell's top-left corner at (x, y) into the bitmap
// selected in dc; with OPAQUE the cells are filled with the background colour
// first. Surrogate pairs are one character.
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);

} // namespace host
