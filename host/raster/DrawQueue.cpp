#include "host/raster/DrawQueue.h"

#include <emmintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace host::raster {
namespace {

// Rows per band: small enough that the bands of a frame keep every thread
// busy to the end, large enough that a sprite's set-up is not repeated in
// many bands.
constexpr int kBandRows = 16;

std::atomic<DrawQueue::Observer*> gObserver{nullptr};

// A row of one word, 32 bytes a step (a plain loop is stored a word at a time).
void fillRow(std::uint32_t* p, int count, std::uint32_t word)
{
    const __m128i w = _mm_set1_epi32(static_cast<int>(word));
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), w);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), w);
    }
    for (; i < count; ++i)
        p[i] = word;
}

// Whether a draw samples memory of the target: then a band may read rows
// another band writes.
bool readsTarget(const DrawState& state, const PixelView& target)
{
    const TextureSource& t = state.texture;
    if (!t.pixels || !target.pixels || t.height <= 0 || target.height <= 0)
        return false;
    const std::uint32_t* textureEnd = t.pixels + static_cast<std::ptrdiff_t>(t.height - 1) * t.pitch + t.width;
    const std::uint32_t* targetEnd =
        target.pixels + static_cast<std::ptrdiff_t>(target.height - 1) * target.pitch + target.width;
    return t.pixels < targetEnd && target.pixels < textureEnd;
}

} // namespace

void DrawQueue::clear(const PixelView& target, std::uint32_t word)
{
    if (draws_.empty())
        target_ = target;
    Draw d;
    d.state.target = target;
    d.isClear = true;
    d.clearWord = word;
    d.top = 0;
    d.bottom = target.height;
    d.firstPrimitive = d.endPrimitive = static_cast<std::uint32_t>(primitives_.size());
    draws_.push_back(d);
}

void DrawQueue::begin(const DrawState& state)
{
    if (draws_.empty())
        target_ = state.target;
    Draw d;
    d.state = state;
    d.firstPrimitive = d.endPrimitive = static_cast<std::uint32_t>(primitives_.size());
    // Rows grow as primitives come.
    d.top = INT_MAX;
    d.bottom = INT_MIN;
    draws_.push_back(d);
}

void DrawQueue::add(Kind kind, const ClipVertex* v, int count)
{
    Draw& d = draws_.back();
    primitives_.push_back({kind, static_cast<std::uint32_t>(vertices_.size())});
    vertices_.insert(vertices_.end(), v, v + count);
    d.endPrimitive = static_cast<std::uint32_t>(primitives_.size());
    // The rows under the vertices' screen positions, with a row to spare on
    // each side. A vertex at or behind the eye (or with bad numbers) gives no
    // bound: the draw then spans the whole target.
    const ViewportF& vp = d.state.viewport;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& c = v[i];
        const double y = vp.y + (1.0 - static_cast<double>(c.y) / c.w) * vp.height * 0.5;
        if (!(c.w > 1.0e-6f) || !std::isfinite(y) || std::fabs(y) > 1.0e8) {
            d.top = 0;
            d.bottom = INT_MAX;
            return;
        }
        // floor and ceil from the truncation, exact within these bounds.
        const int whole = static_cast<int>(y);
        d.top = std::min(d.top, whole - (whole > y ? 1 : 0) - 1);
        d.bottom = std::max(d.bottom, whole + (whole < y ? 1 : 0) + 2);
    }
}

void DrawQueue::triangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c)
{
    const ClipVertex v[3] = {a, b, c};
    add(Kind::Triangle, v, 3);
}

void DrawQueue::quad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d)
{
    const ClipVertex v[4] = {a, b, c, d};
    add(Kind::Quad, v, 4);
}

void DrawQueue::line(const ClipVertex& a, const ClipVertex& b)
{
    const ClipVertex v[2] = {a, b};
    add(Kind::Line, v, 2);
}

void DrawQueue::point(const ClipVertex& a) { add(Kind::Point, &a, 1); }

void DrawQueue::drawBand(int top, int bottom) const
{
    Rasterizer raster;
    for (const Draw& d : draws_) {
        if (d.bottom <= top || d.top >= bottom)
            continue;
        if (d.isClear) {
            const PixelView& t = d.state.target;
            for (int y = top; y < bottom; ++y)
                fillRow(t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch, t.width, d.clearWord);
            continue;
        }
        if (!raster.begin(d.state, top, bottom))
            continue;
        for (std::uint32_t p = d.firstPrimitive; p < d.endPrimitive; ++p) {
            const ClipVertex* v = vertices_.data() + primitives_[p].firstVertex;
            switch (primitives_[p].kind) {
            case Kind::Point: raster.drawPoint(v[0]); break;
            case Kind::Line: raster.drawLine(v[0], v[1]); break;
            case Kind::Triangle: raster.drawTriangle(v[0], v[1], v[2]); break;
            case Kind::Quad: raster.drawQuad(v[0], v[1], v[2], v[3]); break;
            }
        }
    }
}

void DrawQueue::setObserver(Observer* observer) { gObserver.store(observer); }

void DrawQueue::run(WorkerPool& pool)
{
    if (Observer* observer = gObserver.load(std::memory_order_relaxed); observer && !draws_.empty())
        observer->aboutToRun(*this);
    if (!draws_.empty() && target_.pixels && target_.height > 0) {
        const int height = target_.height;
        // A draw that samples its own target reads pixels that earlier draws
        // (and its own earlier primitives) wrote anywhere on it: only one
        // thread drawing the whole target in order gives the picture.
        const bool selfReading = std::any_of(draws_.begin(), draws_.end(), [&](const Draw& d) {
            return !d.isClear && readsTarget(d.state, target_);
        });
        if (selfReading) {
            drawBand(0, height);
        } else {
            const int bands = (height + kBandRows - 1) / kBandRows;
            pool.run(bands, [&](int band) {
                drawBand(band * kBandRows, std::min(height, (band + 1) * kBandRows));
            });
        }
    }
    discard();
}

void DrawQueue::discard()
{
    draws_.clear();
    primitives_.clear();
    vertices_.clear();
    target_ = PixelView{};
}

} // namespace host::raster
