/*
 * Draws text by placing a temporary renderable in centred, y-up coordinates and handing it to the
 * font.
 */
#include "game/classic/ClassicText.h"

#include "engine/render/Renderable.h"
#include "engine/render/font/FontQuad2.h"
#include "game/classic/ResourceHandle.h"

void drawClassicText(ResourceHandle* font, std::int32_t flags, std::uint32_t colour, double x, double y,
                     const VString& text) {
    Renderable at;
    // The play-field point (320, 75) becomes (0, 165).
    at.position = Vec3f{static_cast<float>(x - 320), static_cast<float>(240 - y), 0.0f};
    // The lowest byte goes first: 0xff0000ff gives 255, 0, 0, 255, an opaque red.
    at.color = VColor{static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8),
                      static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 24)};
    at.updateTransform();
    static_cast<FontQuad2*>(font->resource)->drawText(at, static_cast<std::uint32_t>(flags), text);
}
