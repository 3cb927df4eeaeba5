#pragma once
// Draws recorded for one target and drawn later all at once: the target's
// rows are cut into bands, and the bands are drawn by a worker pool, each band
// running every recorded draw in order over its own rows only. A pixel lies in
// one band, sees the draws in their order, and is computed exactly as a draw
// made at once would compute it (Rasterizer::begin with a band), so the
// picture is the same as one thread drawing draw after draw.
//
// The queue keeps no texture alive and reads the target and the textures only
// when it runs: whoever records must run it before any of them changes or goes.

#include "host/raster/Rasterizer.h"
#include "host/raster/WorkerPool.h"

#include <cstdint>
#include <vector>

namespace host::raster {

class DrawQueue {
public:
    bool empty() const { return draws_.empty(); }
    // The target of the recorded draws (pixels null when empty).
    const PixelView& target() const { return target_; }

    // Fills the whole target with one word.
    void clear(const PixelView& target, std::uint32_t word);
    // Starts a draw; the primitives that follow belong to it. Its target must
    // be the queue's target (the queue takes it when empty).
    void begin(const DrawState& state);
    void triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    void quad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d);
    void line(const ClipVertex& a, const ClipVertex& b);
    void point(const ClipVertex& a);

    // Draws everything recorded and empties the queue.
    void run(WorkerPool& pool);
    // Empties the queue drawing nothing: for when the next draw writes every
    // pixel of the target anyway (a background over a cleared frame).
    void discard();

    // What is recorded, in order: each draw (or clear) and its primitives,
    // whose vertices follow one another.
    enum class Kind : std::uint8_t { Point, Line, Triangle, Quad };
    struct Primitive {
        Kind kind;
        std::uint32_t firstVertex;
    };
    struct Draw {
        DrawState state;
        bool isClear = false;
        std::uint32_t clearWord = 0;
        std::uint32_t firstPrimitive = 0, endPrimitive = 0;
        // Rows the draw may touch (a cheap bound; bands outside it skip the draw).
        int top = 0, bottom = 0;
    };
    const std::vector<Draw>& draws() const { return draws_; }
    const std::vector<Primitive>& primitives() const { return primitives_; }
    const std::vector<ClipVertex>& vertices() const { return vertices_; }

    // Sees every queue just before it is drawn, on the thread that runs it:
    // a bench records the frames of a running program so, to draw them again.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void aboutToRun(const DrawQueue& queue) = 0;
    };
    // Null for none (the default).
    static void setObserver(Observer* observer);

private:
    void add(Kind kind, const ClipVertex* v, int count);
    void drawBand(int top, int bottom) const;

    PixelView target_;
    std::vector<Draw> draws_;
    std::vector<Primitive> primitives_;
    std::vector<ClipVertex> vertices_;
};

} // namespace host::raster
