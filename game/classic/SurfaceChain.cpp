/*
 * Builds one surface for each skin of a texture and owns them all. Callers borrow frames through
 * getSurf(), and link() rewrites the frames' successors, which sprites follow as they animate.
 */
#include "game/classic/SurfaceChain.h"

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/render/Texture.h"
#include "game/classic/Surface.h"

namespace {

[[noreturn]] void badIndex(std::int32_t index, std::int32_t count) {
    VEK_ERROR(format(U"Requested surface at index ^, only 0-^ present", index, count - 1));
}

}  // namespace

SurfaceChain::SurfaceChain(Texture* texture) {
    count = static_cast<std::int32_t>(texture->skins.size());
    frames.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        frames.push_back(new Surface(texture, i));
    }
}

// The frames die with the chain, so pointers from getSurf() must not be used after it.
SurfaceChain::~SurfaceChain() {
    for (Surface* frame : frames) {
        delete frame;
    }
}

Surface* SurfaceChain::getSurf(std::int32_t index) const {
    if (index < 0 || index >= count) {
        badIndex(index, count);
    }
    return frames[static_cast<std::size_t>(index)];
}

void SurfaceChain::link(std::int32_t mode, std::int32_t start) {
    // An empty chain fails here for every start, so the last frame looked up below exists.
    if (start < 0 || start >= count) {
        badIndex(start, count);
    }
    // With 5 frames and start 2, this links 2 to 3 and 3 to 4; mode 2 then leads 4 back to 2.
    // Frames 0 and 1 keep their successors.
    for (std::int32_t i = start; i < count - 1; ++i) {
        frames[static_cast<std::size_t>(i)]->next = frames[static_cast<std::size_t>(i) + 1];
    }
    Surface* last = frames[static_cast<std::size_t>(count) - 1];
    switch (mode) {
    case 0: last->next = nullptr; break;
    case 1: last->next = last; break;
    case 2: last->next = frames[static_cast<std::size_t>(start)]; break;
    default: break;
    }
}

void SurfaceChain::setCollisionScale(double scale) {
    for (Surface* frame : frames) {
        frame->collisionScale = scale;
    }
}
