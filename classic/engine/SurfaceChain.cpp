/*
 * Loads a numbered series of pictures as surfaces, owns them and wires their next links into the
 * order in which a sprite plays them. The constructor leaves each frame linked to itself, so
 * nothing advances until link() is called. Hot spot and collision scale are applied to all frames
 * at once.
 */
#include "classic/engine/SurfaceChain.h"

#include <algorithm>
#include <stdexcept>

#include "classic/engine/DisplayContext.h"
#include "classic/engine/Surface.h"
#include "classic/engine/VekFileManager.h"

namespace classic {

SurfaceChain::SurfaceChain(DisplayContext* display, const std::string& prefix) : VekBase(display) {
    int i = 0;
    try {
        for (;; ++i) {
            const std::string name = prefix + "_" + std::to_string(i) + ".bmp";
            // The first gap ends the series: with files 0, 1 and 3, only 0 and 1 are loaded.
            if (!display->fileManager().fileExists(name))
                break;
            surfaces.push_back(new Surface(display, name));
        }
    } catch (...) {
        // The destructor does not run when a constructor throws, so the frames loaded so far are
        // deleted here.
        for (Surface* s : surfaces)
            delete s;
        throw;
    }
    display->log("[" + prefix + "] Loaded total of " + std::to_string(i) + " surfaces.");
    if (surfaces.empty()) {
        const std::string text = "Could not find any images (tried " + prefix + "_0.bmp" + ")";
        display->fatalError("SurfaceChain::SurfaceChain()", text, -1);
        throw std::runtime_error(text);
    }
    count = static_cast<std::int32_t>(surfaces.size());
}

SurfaceChain::~SurfaceChain() {
    for (Surface* s : surfaces)
        delete s;
}

Surface* SurfaceChain::getSurf(int index) {
    if (index < 0 || index >= count) {
        const std::string text =
            "Requested surface " + std::to_string(index) + ", only " + std::to_string(count) + " present";
        display->fatalError("SurfaceChain::getSurf()", text, -1);
        throw std::out_of_range(text);
    }
    return surfaces[static_cast<std::size_t>(index)];
}

void SurfaceChain::link(int mode, int start, int n) {
    if (n == -1)
        n = count;
    // A start outside the chain links nothing rather than touching frames that do not exist.
    if (start < 0 || start >= count)
        return;
    // With 8 frames, start 2 and n 4, last is 5: 2, 3 and 4 are linked onwards and the mode
    // applies to 5. Too large an n stops at frame 7; n = 0 acts on the start frame alone.
    const int last = std::min(start + n - 1, count - 1);
    int i = start;
    for (; i < last; ++i)
        surfaces[static_cast<std::size_t>(i)]->next = surfaces[static_cast<std::size_t>(i) + 1];
    Surface* end = surfaces[static_cast<std::size_t>(i)];
    switch (mode) {
    case 0: end->next = nullptr; break;
    case 1: end->next = end; break;
    case 2: end->next = surfaces[static_cast<std::size_t>(start)]; break;
    default: break;
    }
}

void SurfaceChain::setHotSpot(int anchor) {
    for (Surface* s : surfaces)
        s->setHotSpot(anchor);
}

void SurfaceChain::setCollisionScale(double scale) {
    for (Surface* s : surfaces)
        s->collisionScale = scale;
}

} // namespace classic
