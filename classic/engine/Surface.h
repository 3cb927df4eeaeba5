#pragma once

#include <cstdint>
#include <string>

#include "classic/engine/VekBase.h"
#include "host/ddraw/DDrawTypes.h"
#include "host/gdi/GdiTypes.h"

namespace host {
class DirectDrawClipper;
class DirectDrawSurface;
class TBitmap;
} // namespace host

namespace classic {

// One picture in a DirectDraw surface with what sprites need to draw, animate and
// collide it: hot spot, following frame, frame delay and collision scale.
class Surface : public VekBase {
public:
    // A blank surface, made the display's front or back surface later.
    explicit Surface(DisplayContext* display);
    // Builds an off-screen surface from a BMP file, black keyed as transparent.
    Surface(DisplayContext* display, const std::string& path);
    ~Surface() override;

    // Draws a BMP picture at (x, y); centred on an axis given as centre.
    void loadBMP(const std::string& path, int x, int y);
    void createAsFront();
    void createAsBack();
    void attachClipper();
    // Limits the clipper to one rectangle, the whole surface without one.
    host::HRESULT setClipRect(const host::RECT* rect = nullptr);
    std::uint32_t colorMatch(host::COLORREF rgb);
    host::HRESULT fill(const host::RECT* rect, std::uint32_t pixel);
    host::HRESULT fillRGB(const host::RECT* rect, host::COLORREF rgb);
    // Draws this surface onto dest with its hot spot at (x, y).
    host::HRESULT blitTo(Surface& dest, int x, int y, const host::RECT* sourceRect = nullptr,
                         const host::DDBLTFX* fx = nullptr, double scale = 1.0);
    void drawCollisionOutline(int x, int y);
    void setHotSpot(int anchor);

    static constexpr int centre = -32768;

    Surface* next;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotX = 0;
    std::int32_t hotY = 0;
    std::int32_t delay = 1;
    double collisionScale = 1.0;
    std::uint32_t bltFlags = host::DDBLT_KEYSRC;
    host::DirectDrawSurface* dds = nullptr;
    host::DirectDrawClipper* clipper = nullptr;

private:
    [[noreturn]] void fatal(const std::string& where, const std::string& text, int code);
    void loadBitmap(host::TBitmap& bitmap, const std::string& path, const char* where);
    void copyBitmap(const host::TBitmap& bitmap, int x, int y, const char* where);
};

} // namespace classic
