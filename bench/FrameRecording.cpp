/*
 * Captures raster queues just before they run, and draws the captured frames again with or without
 * a worker pool. While recording, aboutToRun turns a queue into one pass: its target and textures
 * become indices and offsets, and its primitives and vertices are copied whole. Replay turns those
 * indices back into pointers to its own target buffers and the stored texels, then goes through
 * the passes in their recorded order, since a pass may read what an earlier one drew. Save and
 * load move the same data through a binary file, and load checks the indices before it replaces
 * what is held.
 */
#include "bench/FrameRecording.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <type_traits>

namespace bench {
namespace {

using host::raster::ClipVertex;
using host::raster::DrawQueue;

// FNV-1a over the texels of a texture's rows.
std::uint64_t texelHash(const host::raster::TextureSource& t)
{
    // The size goes into the seed, so equal texels laid out as 2 by 8 and as 4 by 4 start from
    // different values. Rows are stepped by pitch but read up to width, which keeps padding words
    // out of the hash.
    std::uint64_t h = 14695981039346656037ull ^ (static_cast<std::uint64_t>(t.width) << 32 | t.height);
    for (int y = 0; y < t.height; ++y) {
        const std::uint32_t* row = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch;
        for (int x = 0; x < t.width; ++x)
            h = (h ^ row[x]) * 1099511628211ull;
    }
    return h;
}

// The copy is packed, with rows of width texels, while the source steps by its pitch. The caller
// must have found width and height equal first, or the reads from the copy could run past its end.
bool sameTexels(const std::vector<std::uint32_t>& copy, const host::raster::TextureSource& t)
{
    for (int y = 0; y < t.height; ++y)
        if (std::memcmp(copy.data() + static_cast<std::ptrdiff_t>(y) * t.width,
                        t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch, sizeof(std::uint32_t) * t.width) != 0)
            return false;
    return true;
}

// Plain records written and read as their bytes: the file is read back only
// by the program that wrote it.
constexpr char kMagic[8] = {'V', 'K', 'F', 'R', 'A', 'M', 'E', '1'};

template <class T>
void put(std::ostream& out, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

// Writes the count as 64 bits and then the elements as one block, which is the form getAll
// expects.
template <class T>
void putAll(std::ostream& out, const std::vector<T>& values)
{
    static_assert(std::is_trivially_copyable_v<T>);
    put(out, static_cast<std::uint64_t>(values.size()));
    out.write(reinterpret_cast<const char*>(values.data()), static_cast<std::streamsize>(values.size() * sizeof(T)));
}

template <class T>
bool get(std::istream& in, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&value), sizeof value));
}

// Fails on a short read or a count over the limit. The limit is in elements, not bytes, and is
// tested before resize so that a damaged count does not decide how much memory is asked for. A
// count of zero reads nothing more and succeeds.
template <class T>
bool getAll(std::istream& in, std::vector<T>& values, std::uint64_t limit)
{
    std::uint64_t n = 0;
    if (!get(in, n) || n > limit)
        return false;
    values.resize(n);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(values.data()), static_cast<std::streamsize>(n * sizeof(T))));
}

} // namespace

FrameRecording::~FrameRecording() { stop(); }

// The order here is the file format: magic, texture copies, then frames with their scene, targets
// and passes. A change to it, or to a record written as bytes, has to be matched in load. If the
// file cannot be opened, the stream stays failed, the writes do nothing and the result is false.
bool FrameRecording::save(const std::string& path) const
{
    std::ofstream out(path, std::ios::binary);
    out.write(kMagic, sizeof kMagic);
    put(out, static_cast<std::uint64_t>(copies_.size()));
    for (const auto& c : copies_) {
        put(out, c->width);
        put(out, c->height);
        putAll(out, c->pixels);
    }
    put(out, static_cast<std::uint64_t>(frames_.size()));
    for (const Frame& f : frames_) {
        putAll(out, std::vector<char>(f.scene.begin(), f.scene.end()));
        // Works on a copy with the addresses cleared, because save is const and may be called
        // while the last frame still has live addresses.
        std::vector<Target> targets = f.targets;
        for (Target& t : targets)
            t.address = nullptr;
        putAll(out, targets);
        put(out, static_cast<std::uint64_t>(f.passes.size()));
        for (const Pass& p : f.passes) {
            put(out, p.target);
            putAll(out, p.draws);
            putAll(out, p.primitives);
            putAll(out, p.vertices);
        }
    }
    return static_cast<bool>(out);
}

// Accepts a reference if it names a stored copy with exactly that shape, a region inside one of
// the frame's targets, or nothing at all.
bool FrameRecording::validTexture(const TextureRef& ref, const std::vector<std::unique_ptr<Texels>>& copies,
                                  const std::vector<Target>& targets)
{
    if (ref.copy >= 0) {
        if (static_cast<std::size_t>(ref.copy) >= copies.size())
            return false;
        const Texels& c = *copies[static_cast<std::size_t>(ref.copy)];
        // Copies are packed, so the pitch must equal the width, and a reference cannot name a copy
        // and a target together.
        return ref.target < 0 && ref.width == c.width && ref.height == c.height && ref.pitch == c.width;
    }
    if (ref.target >= 0) {
        if (static_cast<std::size_t>(ref.target) >= targets.size() || ref.width <= 0 || ref.height <= 0 ||
            ref.pitch < ref.width || ref.offset < 0)
            return false;
        const Target& t = targets[static_cast<std::size_t>(ref.target)];
        // One past the last texel read. For a 64 by 64 target of pitch 64 (4096 words), a 16 by 16
        // texture at offset 1000 ends at 1000 + 15 * 64 + 16 = 1976 and passes; at offset 3200 it
        // ends at 4176 and is refused.
        const std::int64_t last = ref.offset + std::int64_t(ref.height - 1) * ref.pitch + ref.width;
        return last <= std::int64_t(t.height) * t.pitch;
    }
    return true;
}

// Reads into local lists and moves them into place at the very end, so a failure at any point
// leaves the current recording as it was.
bool FrameRecording::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[sizeof kMagic] = {};
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0)
        return false;
    constexpr std::uint64_t kLimit = std::uint64_t(1) << 32;
    std::vector<std::unique_ptr<Texels>> copies;
    std::vector<Frame> frames;
    std::uint64_t n = 0;
    if (!get(in, n) || n > kLimit)
        return false;
    for (std::uint64_t i = 0; i < n; ++i) {
        auto c = std::make_unique<Texels>();
        // The texel count has to agree with the stated size, since replay hands out the pixels
        // with that width and height and no count.
        if (!get(in, c->width) || !get(in, c->height) || !getAll(in, c->pixels, kLimit) ||
            c->pixels.size() != static_cast<std::size_t>(c->width) * static_cast<std::size_t>(c->height))
            return false;
        copies.push_back(std::move(c));
    }
    if (!get(in, n) || n > kLimit)
        return false;
    for (std::uint64_t i = 0; i < n; ++i) {
        Frame f;
        std::vector<char> scene;
        std::uint64_t passes = 0;
        if (!getAll(in, scene, 4096) || !getAll(in, f.targets, 4096) || !get(in, passes) || passes > kLimit)
            return false;
        for (const Target& t : f.targets)
            if (t.width <= 0 || t.height <= 0 || t.width > 16384 || t.height > 16384 || t.pitch < t.width ||
                t.pitch > 16384)
                return false;
        f.scene.assign(scene.begin(), scene.end());
        for (std::uint64_t k = 0; k < passes; ++k) {
            Pass p;
            if (!get(in, p.target) || !getAll(in, p.draws, kLimit) || !getAll(in, p.primitives, kLimit) ||
                !getAll(in, p.vertices, kLimit))
                return false;
            // What a damaged file could make the replay read out of bounds.
            if (p.target < 0 || static_cast<std::size_t>(p.target) >= f.targets.size())
                return false;
            // The primitive range is half open, so an end equal to the list size is still valid,
            // as is an empty range.
            for (const Draw& d : p.draws)
                if (d.firstPrimitive > d.endPrimitive || d.endPrimitive > p.primitives.size() ||
                    !validTexture(d.texture, copies, f.targets))
                    return false;
            // Relies on the kinds being numbered by their vertex count less one, from Point as 0
            // to Quad as 3. A quad with firstVertex 8 needs 8 + 3 + 1 = 12 vertices. The sum is
            // made in 64 bits so that a large firstVertex cannot wrap round.
            for (const auto& prim : p.primitives)
                if (static_cast<int>(prim.kind) > static_cast<int>(DrawQueue::Kind::Quad) ||
                    std::uint64_t(prim.firstVertex) + static_cast<int>(prim.kind) + 1 > p.vertices.size())
                    return false;
            f.passes.push_back(std::move(p));
        }
        frames.push_back(std::move(f));
    }
    // Recording ends before the lists are replaced, so no queue is added to a loaded frame.
    stop();
    copies_ = std::move(copies);
    // These indices refer to the copies just replaced and would lead copyOf to the wrong texels.
    copiesByHash_.clear();
    frames_ = std::move(frames);
    return true;
}

void FrameRecording::startFrame(const std::string& scene)
{
    if (!recording_)
        DrawQueue::setObserver(this);
    recording_ = true;
    // Addresses serve to recognise targets within the frame being recorded. Once the next one
    // starts, the memory may be put to other use.
    if (!frames_.empty())
        for (Target& t : frames_.back().targets)
            t.address = nullptr;
    frames_.push_back(Frame{scene, {}, {}});
}

// Also called by the destructor, so that no queue calls an observer that is gone, and by load.
// Calling it while stopped leaves the observer setting alone.
void FrameRecording::stop()
{
    if (recording_)
        DrawQueue::setObserver(nullptr);
    recording_ = false;
    if (!frames_.empty())
        for (Target& t : frames_.back().targets)
            t.address = nullptr;
}

// A target is recognised by the address of its first pixel, and gets its index in the order the
// frame first draws to it.
int FrameRecording::targetOf(Frame& frame, const host::raster::PixelView& view)
{
    for (std::size_t i = 0; i < frame.targets.size(); ++i)
        if (frame.targets[i].address == view.pixels)
            return static_cast<int>(i);
    frame.targets.push_back(Target{view.pixels, view.width, view.height, view.pitch});
    return static_cast<int>(frame.targets.size()) - 1;
}

// Tries the cheapest answer first: nothing bound, a region of a target, a texture already seen in
// this queue, and last a hash and comparison in copyOf. The seen list has to match pitch as well,
// since the same address with another pitch gives other texels.
FrameRecording::TextureRef FrameRecording::textureOf(const Frame& frame, const host::raster::TextureSource& texture)
{
    TextureRef ref;
    if (!texture.pixels || texture.width <= 0 || texture.height <= 0)
        return ref;
    ref.width = texture.width, ref.height = texture.height, ref.pitch = texture.pitch;
    // Within a target of this frame: read from that target as drawn again.
    for (std::size_t i = 0; i < frame.targets.size(); ++i) {
        const Target& t = frame.targets[i];
        const std::uint32_t* end = t.address + static_cast<std::ptrdiff_t>(t.height) * t.pitch;
        if (texture.pixels >= t.address && texture.pixels < end) {
            ref.target = static_cast<int>(i);
            // Counted in texels, not bytes. In a target of pitch 640, a texture that starts at row
            // 10, column 20 has offset 6420, and it keeps its own pitch for stepping through the
            // target.
            ref.offset = texture.pixels - t.address;
            return ref;
        }
    }
    for (const Seen& s : seen_)
        if (s.pixels == texture.pixels && s.width == texture.width && s.height == texture.height &&
            s.pitch == texture.pitch) {
            ref.copy = s.copy;
            // The copy has no padding, so the source's pitch no longer applies.
            ref.pitch = texture.width;
            return ref;
        }
    ref = copyOf(texture);
    seen_.push_back(Seen{texture.pixels, texture.width, texture.height, texture.pitch, ref.copy});
    return ref;
}

// Finds equal texels among the stored copies or adds a packed copy. The hash just narrows the
// search; size and texels decide, so a collision costs one more comparison and cannot mix up two
// textures.
FrameRecording::TextureRef FrameRecording::copyOf(const host::raster::TextureSource& texture)
{
    TextureRef ref;
    ref.width = texture.width, ref.height = texture.height, ref.pitch = texture.width;
    const std::uint64_t hash = texelHash(texture);
    const auto [first, last] = copiesByHash_.equal_range(hash);
    for (auto it = first; it != last; ++it) {
        const Texels& c = *copies_[it->second];
        if (c.width == texture.width && c.height == texture.height && sameTexels(c.pixels, texture)) {
            ref.copy = it->second;
            return ref;
        }
    }
    auto copy = std::make_unique<Texels>();
    copy->width = texture.width;
    copy->height = texture.height;
    copy->pixels.resize(static_cast<std::size_t>(texture.width) * texture.height);
    for (int y = 0; y < texture.height; ++y)
        std::memcpy(copy->pixels.data() + static_cast<std::ptrdiff_t>(y) * texture.width,
                    texture.pixels + static_cast<std::ptrdiff_t>(y) * texture.pitch,
                    sizeof(std::uint32_t) * texture.width);
    // Taken before push_back, when the size is still the index the new copy will get.
    ref.copy = static_cast<int>(copies_.size());
    copiesByHash_.emplace(hash, ref.copy);
    copies_.push_back(std::move(copy));
    return ref;
}

// Called before the queue runs, while its textures still hold what its draws will read. An empty
// queue adds neither a pass nor a target.
void FrameRecording::aboutToRun(const DrawQueue& queue)
{
    if (!recording_ || frames_.empty() || queue.draws().empty())
        return;
    Frame& frame = frames_.back();
    // Nothing a queue reads changes while it waits to run; between two runs
    // a texture may be written again.
    seen_.clear();
    Pass pass;
    // The target is entered before the draws are looked at, so a texture inside this queue's own
    // target is also found as a region of it and not copied.
    pass.target = targetOf(frame, queue.target());
    for (const DrawQueue::Draw& d : queue.draws()) {
        Draw draw;
        draw.state = d.state;
        // Both hold pointers that mean nothing after recording. Replay fills them in from the
        // pass's target and the texture reference.
        draw.state.target = {};
        draw.state.texture = {};
        draw.isClear = d.isClear;
        draw.clearWord = d.clearWord;
        draw.firstPrimitive = d.firstPrimitive;
        draw.endPrimitive = d.endPrimitive;
        if (!d.isClear)
            draw.texture = textureOf(frame, d.state.texture);
        pass.draws.push_back(draw);
    }
    // Copied whole and in order, so the primitive ranges of the draws and each firstVertex stay
    // valid without being renumbered.
    pass.primitives = queue.primitives();
    pass.vertices = queue.vertices();
    frame.passes.push_back(std::move(pass));
}

// Clears are counted as draws too.
std::size_t FrameRecording::draws(std::size_t frame) const
{
    std::size_t n = 0;
    for (const Pass& p : frames_[frame].passes)
        n += p.draws.size();
    return n;
}

std::size_t FrameRecording::primitives(std::size_t frame) const
{
    std::size_t n = 0;
    for (const Pass& p : frames_[frame].passes)
        n += p.primitives.size();
    return n;
}

int FrameRecording::width(std::size_t frame) const
{
    int w = 0;
    for (const Target& t : frames_[frame].targets)
        w = std::max(w, t.width);
    return w;
}

int FrameRecording::height(std::size_t frame) const
{
    int h = 0;
    for (const Target& t : frames_[frame].targets)
        h = std::max(h, t.height);
    return h;
}

// A copy counts once however many draws refer to it, and textures read from a target add nothing.
std::size_t FrameRecording::textureBytes() const
{
    std::size_t n = 0;
    for (const auto& c : copies_)
        n += c->pixels.size() * sizeof(std::uint32_t);
    return n;
}

// Buffers are kept by target index and shared by the frames replayed. One is filled afresh only
// when its word count changes; otherwise it still holds what the last replay drew, and a frame
// that does not clear its target draws over that.
host::raster::PixelView FrameRecording::replayView(const Frame& frame, int target)
{
    if (replayTargets_.size() <= static_cast<std::size_t>(target))
        replayTargets_.resize(static_cast<std::size_t>(target) + 1);
    const Target& t = frame.targets[static_cast<std::size_t>(target)];
    std::vector<std::uint32_t>& pixels = replayTargets_[static_cast<std::size_t>(target)];
    const std::size_t size = static_cast<std::size_t>(t.height) * t.pitch;
    if (pixels.size() != size)
        pixels.assign(size, 0xFF000000u);
    return {pixels.data(), t.width, t.height, t.pitch};
}

// A reference into a target needs that target's buffer to be at its final size already, because
// the pointer is taken straight from it.
host::raster::TextureSource FrameRecording::replayTexture(const TextureRef& ref)
{
    if (ref.copy >= 0)
        return {copies_[static_cast<std::size_t>(ref.copy)]->pixels.data(), ref.width, ref.height, ref.pitch};
    if (ref.target >= 0)
        return {replayTargets_[static_cast<std::size_t>(ref.target)].data() + ref.offset, ref.width, ref.height,
                ref.pitch};
    return {};
}

// Both ways of replaying go through this one loop, with the rasterizer or a QueueSink as the sink,
// so they get the same primitives in the same order.
template <class Sink>
void FrameRecording::forEachPrimitive(const Pass& pass, const Draw& draw, Sink& sink)
{
    for (std::uint32_t p = draw.firstPrimitive; p < draw.endPrimitive; ++p) {
        const ClipVertex* v = pass.vertices.data() + pass.primitives[p].firstVertex;
        switch (pass.primitives[p].kind) {
        case DrawQueue::Kind::Point: sink.drawPoint(v[0]); break;
        case DrawQueue::Kind::Line: sink.drawLine(v[0], v[1]); break;
        case DrawQueue::Kind::Triangle: sink.drawTriangle(v[0], v[1], v[2]); break;
        case DrawQueue::Kind::Quad: sink.drawQuad(v[0], v[1], v[2], v[3]); break;
        }
    }
}

// The rasterizer must have accepted the draw's state in begin first.
void FrameRecording::drawPrimitives(const Pass& pass, const Draw& draw) { forEachPrimitive(pass, draw, rasterizer_); }

namespace {

// The queue's recording calls under the rasterizer's names.
struct QueueSink {
    DrawQueue& queue;
    void drawPoint(const ClipVertex& a) { queue.point(a); }
    void drawLine(const ClipVertex& a, const ClipVertex& b) { queue.line(a, b); }
    void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c) { queue.triangle(a, b, c); }
    void drawQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d)
    {
        queue.quad(a, b, c, d);
    }
};

} // namespace

// A null pool draws at once on the calling thread; otherwise a pass is gathered in queue_ and run
// over the pool.
void FrameRecording::replay(std::size_t index, host::raster::WorkerPool* pool)
{
    const Frame& frame = frames_[index];
    // Every target first, so that a texture within one finds it.
    for (std::size_t t = 0; t < frame.targets.size(); ++t)
        replayView(frame, static_cast<int>(t));
    for (const Pass& pass : frame.passes) {
        const host::raster::PixelView target = replayView(frame, pass.target);
        for (const Draw& draw : pass.draws) {
            if (draw.isClear) {
                // On one thread too through the queue, as the program clears
                // on one thread (its fill, not a plain loop of words).
                queue_.clear(target, draw.clearWord);
                // Run right away, so that the clear is done before the rasterizer draws the next
                // primitives directly into the target.
                if (!pool)
                    queue_.run(onePool_);
                continue;
            }
            host::raster::DrawState state = draw.state;
            state.target = target;
            state.texture = replayTexture(draw.texture);
            if (!pool) {
                // When begin returns false, the draw's primitives are left out.
                if (rasterizer_.begin(state))
                    drawPrimitives(pass, draw);
                continue;
            }
            queue_.begin(state);
            QueueSink sink{queue_};
            forEachPrimitive(pass, draw, sink);
        }
        // One run per pass, as one queue was recorded per pass. It has to finish before the next
        // pass, which may read this target as a texture.
        if (pool)
            queue_.run(*pool);
    }
}

} // namespace bench

