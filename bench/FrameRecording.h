#pragma once
// Frames of a running program as its raster queues drew them, to draw again
// on any number of threads: every draw's state and primitives (vertices as
// the vertex routine left them), and a copy of every texture it read. A
// texture that lies in a target of the same frame (drawn earlier in it) is
// read from that target as drawn again, not copied. Textures are kept once
// however many frames read them.
//
// Recording needs the program's draws to go through the queue: a program
// draws so whenever it runs on more than one raster thread.

#include "host/raster/DrawQueue.h"
#include "host/raster/Rasterizer.h"
#include "host/raster/WorkerPool.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace bench {

class FrameRecording : public host::raster::DrawQueue::Observer {
public:
    FrameRecording() = default;
    ~FrameRecording() override;
    FrameRecording(const FrameRecording&) = delete;
    FrameRecording& operator=(const FrameRecording&) = delete;

    // The queues run from now on make up a new frame of the scene, until the
    // next frame starts or stop() is called.
    void startFrame(const std::string& scene);
    void stop();
    void aboutToRun(const host::raster::DrawQueue& queue) override;

    std::size_t frames() const { return frames_.size(); }
    const std::string& scene(std::size_t frame) const { return frames_[frame].scene; }
    // Draws and primitives of a frame, and its largest target's size.
    std::size_t draws(std::size_t frame) const;
    std::size_t primitives(std::size_t frame) const;
    int width(std::size_t frame) const;
    int height(std::size_t frame) const;
    // Bytes of texels kept.
    std::size_t textureBytes() const;

    // The frames and their textures in a file of this program's own (the
    // same build reads it back), to draw them again without recording them;
    // false when it cannot be written or read (nothing is read then).
    bool save(const std::string& path) const;
    bool load(const std::string& path);

    // Draws a frame again into targets of its own: with no pool, draw by draw
    // as a program on one thread draws them; else through a queue over the
    // pool's threads, as a program on that many threads draws them.
    void replay(std::size_t frame, host::raster::WorkerPool* pool);
    // The frame's targets, each as the last replay left it.
    std::size_t targets(std::size_t frame) const { return frames_[frame].targets.size(); }
    const std::vector<std::uint32_t>& replayTarget(std::size_t target) const { return replayTargets_[target]; }

private:
    struct Texels {
        std::vector<std::uint32_t> pixels;
        int width = 0, height = 0;
    };
    // Where a draw's texture comes from: a copy, a place within a target of
    // the frame, or nothing bound.
    struct TextureRef {
        int copy = -1;
        int target = -1;
        std::ptrdiff_t offset = 0;
        int width = 0, height = 0, pitch = 0;
    };
    struct Draw {
        host::raster::DrawState state; // target and texture pointers unset
        TextureRef texture;
        bool isClear = false;
        std::uint32_t clearWord = 0;
        std::uint32_t firstPrimitive = 0, endPrimitive = 0;
    };
    struct Pass {
        int target = 0;
        std::vector<Draw> draws;
        std::vector<host::raster::DrawQueue::Primitive> primitives;
        std::vector<host::raster::ClipVertex> vertices;
    };
    struct Target {
        const std::uint32_t* address = nullptr; // while recording only
        int width = 0, height = 0, pitch = 0;
    };
    struct Frame {
        std::string scene;
        std::vector<Target> targets;
        std::vector<Pass> passes;
    };

    int targetOf(Frame& frame, const host::raster::PixelView& view);
    TextureRef textureOf(const Frame& frame, const host::raster::TextureSource& texture);
    TextureRef copyOf(const host::raster::TextureSource& texture);
    static bool validTexture(const TextureRef& ref, const std::vector<std::unique_ptr<Texels>>& copies,
                             const std::vector<Target>& targets);
    host::raster::PixelView replayView(const Frame& frame, int target);
    host::raster::TextureSource replayTexture(const TextureRef& ref);
    // The draw's primitives, each handed to the sink's drawQuad,
    // drawTriangle, drawLine or drawPoint.
    template <class Sink>
    static void forEachPrimitive(const Pass& pass, const Draw& draw, Sink& sink);
    void drawPrimitives(const Pass& pass, const Draw& draw);

    std::vector<Frame> frames_;
    bool recording_ = false;
    // The copies the draws of the queue being recorded have read so far, by
    // address and shape: a texture is compared with the copies once a queue,
    // not once a draw.
    struct Seen {
        const std::uint32_t* pixels;
        int width, height, pitch;
        int copy;
    };
    std::vector<Seen> seen_;
    std::vector<std::unique_ptr<Texels>> copies_;
    std::unordered_multimap<std::uint64_t, int> copiesByHash_;
    std::vector<std::vector<std::uint32_t>> replayTargets_;
    host::raster::Rasterizer rasterizer_;
    host::raster::DrawQueue queue_;
    // Runs the clears of a replay on one thread (the calling one).
    host::raster::WorkerPool onePool_{1};
};

} // namespace bench
