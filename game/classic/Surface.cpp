/*
 * Turns one atlas frame into a drawable surface and converts between the two coordinate systems.
 * The constructor moves the skin's origin and takes size and hot spot from it; draw() then maps
 * play-field pixels to the engine's centred, y-up space.
 */
#include "game/classic/Surface.h"

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"

Surface::Surface(Texture* texture, std::int32_t frameIndex) {
    const auto count = static_cast<std::int32_t>(texture->skins.size());
    if (frameIndex < 0 || frameIndex >= count) {
        VEK_ERROR(format(U"Requested surface at index ^, only 0-^ present", frameIndex, count - 1));
    }
    Skin* skin = texture->skins[static_cast<std::size_t>(frameIndex)];
    const float w = skin->width;
    const float h = skin->height;
    // The engine draws the origin at the position with y up; the classic game
    // places frames by their top-left corner.
    skin->origin.x += -static_cast<float>(static_cast<std::int32_t>(w * 0.5f));
    // Half sizes are cut to whole pixels: a height of 33 shifts the origin by 16, not 16.5.
    skin->origin.y += static_cast<float>(static_cast<std::int32_t>(h * 0.5f));
    if (renderable.pSkin != skin) {
        renderable.setSkin(skin);
    }
    renderable.updateTransform();
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    hotX = width / 2;
    hotY = height / 2;
}

void Surface::draw(double x, double y) {
    // Position 320 with hot spot 16 gives 304 - 320 = -16, so the frame straddles the centre.
    renderable.position.x = static_cast<float>(static_cast<std::int32_t>(x - hotX) - 320);
    renderable.position.y = static_cast<float>(240 - static_cast<std::int32_t>(y - hotY));
    renderable.position.z = 0.0f;
    renderable.updateTransform();
    renderable.draw();
}
