#pragma once
// Frames of a running program as its surface blits made them, to make them
// again: every blit and colour fill with its rectangles, flags and effects,
// the clip list of its destination at the time, and each surface's picture,
// colour key, size and format as the frame found it. Pictures are kept once
// however many frames start from them.

#include "host/ddraw/DirectDrawClipper.h"
#include "host/ddraw/DirectDrawSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

class BlitRecording : public host::DirectDrawSurface::BlitObserver {
public:
    BlitRecording() = default;
    ~BlitRecording() override;
    BlitRecording(const BlitRecording&) = delete;
    BlitRecording& operator=(const BlitRecording&) = delete;

    // The blits from now on make up a new frame of the scene, until the next
    // frame starts or stop() is called.
    void startFrame(const std::string& scene);
    void stop();
    void aboutToBlit(const host::DirectDrawSurface& dest, const host::RECT* destRect,
                     const host::DirectDrawSurface* source, const host::RECT* sourceRect, host::DDWORD flags,
                     const host::DDBLTFX* fx) override;

    std::size_t frames() const { return frames_.size(); }
    const std::string& scene(std::size_t frame) const { return frames_[frame].scene; }
    std::size_t blits(std::size_t frame) const { return frames_[frame].blits.size(); }
    // The largest surface of a frame.
    int width(std::size_t frame) const;
    int height(std::size_t frame) const;

    // Gives the frame's surfaces of its own the pictures the frame started
    // from (not part of the frame's time), then makes its blits on them. A
    // surface that was on the screen is made again off it: the window's
    // copy is left out.
    void prepare(std::size_t frame);
    void replay(std::size_t frame);

private:
    struct Picture {
        std::vector<std::uint16_t> pixels;
    };
    struct Surface {
        const host::DirectDrawSurface* address = nullptr; // while recording only
        int width = 0, height = 0;
        host::DDWORD caps = 0;
        host::DDPIXELFORMAT format;
        std::optional<host::DDCOLORKEY> key;
        int picture = 0;
    };
    // The clip state of a blit's destination: no clipper, a clipper without
    // a list, or its list.
    struct Clip {
        bool clipper = false;
        bool listed = false;
        std::vector<host::RECT> rects;
        bool operator==(const Clip&) const;
    };
    struct Blit {
        int dest = 0;
        int source = -1;
        std::optional<host::RECT> destRect, sourceRect;
        host::DDWORD flags = 0;
        std::optional<host::DDBLTFX> fx;
        int clip = 0; // into the frame's clip states
    };
    struct Frame {
        std::string scene;
        std::vector<Surface> surfaces;
        std::vector<Clip> clips;
        std::vector<Blit> blits;
    };
    // A surface of the frames drawn again, kept from one frame to the next.
    struct ReplaySurface {
        host::DirectDrawSurface* surface = nullptr;
        host::DirectDrawClipper* listed = nullptr;
        host::DirectDrawClipper* plain = nullptr;
        const Clip* clip = nullptr; // the clip state it was given last
    };

    int surfaceOf(Frame& frame, const host::DirectDrawSurface& surface);
    int pictureOf(const host::DirectDrawSurface& surface);
    void useClip(ReplaySurface& surface, const Clip& clip);
    void release(ReplaySurface& surface);

    std::vector<Frame> frames_;
    bool recording_ = false;
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::unordered_multimap<std::uint64_t, int> picturesByHash_;
    std::vector<ReplaySurface> replaySurfaces_;
};

} // namespace bench
