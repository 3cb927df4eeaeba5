/*
 * Stores the blits a program makes, frame by frame, and plays them back on surfaces owned by the
 * recording. While recording, aboutToBlit runs ahead of a blit, takes a snapshot of a surface new
 * to the current frame, and appends the blit with indices into that frame's surface and clip
 * lists. Playback takes two calls in order: prepare builds or refills the replay surfaces, then
 * replay issues the blits on them. Replay draws over those surfaces, so another run from the same
 * start needs prepare again. Pictures are shared between frames through a hash table.
 */
#include "bench/BlitRecording.h"

#include <algorithm>
#include <cstring>

namespace bench {
namespace {

using host::DirectDrawSurface;

// Folds in whole 16-bit pixels, with their count in the seed. Two different pictures may still
// share a hash, which is why pictureOf compares the pixels as well.
std::uint64_t pictureHash(const std::vector<std::uint16_t>& pixels)
{
    std::uint64_t h = 14695981039346656037ull ^ pixels.size();
    for (std::uint16_t p : pixels)
        h = (h ^ p) * 1099511628211ull;
    return h;
}

bool sameRect(const host::RECT& a, const host::RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

bool BlitRecording::Clip::operator==(const Clip& other) const
{
    // The four-iterator std::equal compares lengths too: two rectangles do not match a list of
    // three that begins with the same two.
    return clipper == other.clipper && listed == other.listed &&
           std::equal(rects.begin(), rects.end(), other.rects.begin(), other.rects.end(), sameRect);
}

BlitRecording::~BlitRecording()
{
    stop();
    for (ReplaySurface& s : replaySurfaces_)
        release(s);
}

void BlitRecording::startFrame(const std::string& scene)
{
    // The observer is set on the change from stopped to recording and stays in place for the
    // frames that follow.
    if (!recording_)
        DirectDrawSurface::setBlitObserver(this);
    recording_ = true;
    if (!frames_.empty())
        for (Surface& s : frames_.back().surfaces)
            s.address = nullptr;
    frames_.push_back(Frame{scene, {}, {}, {}});
}

// Can be called again at no cost. The recording_ test keeps an object that is not recording from
// taking away an observer it did not set.
void BlitRecording::stop()
{
    if (recording_)
        DirectDrawSurface::setBlitObserver(nullptr);
    recording_ = false;
    if (!frames_.empty())
        for (Surface& s : frames_.back().surfaces)
            s.address = nullptr;
}

// Returns the index of a stored picture with equal pixels, or stores a new one. Width and height
// are not compared, so a 4 by 2 and a 2 by 4 surface with the same eight pixels share a picture.
int BlitRecording::pictureOf(const DirectDrawSurface& surface)
{
    const std::vector<std::uint16_t>& pixels = surface.pixels();
    const std::uint64_t hash = pictureHash(pixels);
    const auto [first, last] = picturesByHash_.equal_range(hash);
    for (auto it = first; it != last; ++it)
        if (pictures_[static_cast<std::size_t>(it->second)]->pixels == pixels)
            return it->second;
    pictures_.push_back(std::make_unique<Picture>(Picture{pixels}));
    const int index = static_cast<int>(pictures_.size()) - 1;
    picturesByHash_.emplace(hash, index);
    return index;
}

// The snapshot is taken at the first blit of the frame that names the surface, before that blit
// runs. Later blits find the address and must not take it again, or the picture would already
// contain the frame's own drawing.
int BlitRecording::surfaceOf(Frame& frame, const DirectDrawSurface& surface)
{
    for (std::size_t i = 0; i < frame.surfaces.size(); ++i)
        if (frame.surfaces[i].address == &surface)
            return static_cast<int>(i);
    Surface s;
    s.address = &surface;
    s.width = surface.width();
    s.height = surface.height();
    s.caps = surface.caps();
    s.format = surface.format();
    if (const host::DDCOLORKEY* key = surface.colorKey())
        s.key = *key;
    s.picture = pictureOf(surface);
    frame.surfaces.push_back(s);
    return static_cast<int>(frame.surfaces.size()) - 1;
}

void BlitRecording::aboutToBlit(const DirectDrawSurface& dest, const host::RECT* destRect,
                                const DirectDrawSurface* source, const host::RECT* sourceRect, host::DDWORD flags,
                                const host::DDBLTFX* fx)
{
    if (!recording_ || frames_.empty())
        return;
    Frame& frame = frames_.back();
    Blit blit;
    blit.dest = surfaceOf(frame, dest);
    // A blit without a source, such as a colour fill, is kept as -1, which replay turns back into
    // a null source.
    blit.source = source ? surfaceOf(frame, *source) : -1;
    if (destRect)
        blit.destRect = *destRect;
    if (sourceRect)
        blit.sourceRect = *sourceRect;
    blit.flags = flags;
    if (fx)
        blit.fx = *fx;
    Clip clip;
    if (const host::DirectDrawClipper* clipper = dest.clipper()) {
        clip.clipper = true;
        clip.listed = clipper->hasClipList();
        clip.rects = clipper->clipRects();
    }
    const auto known = std::find(frame.clips.begin(), frame.clips.end(), clip);
    // For a new state, known is end(), so this gives the old list size, the very place push_back
    // fills next: with three states stored, the new one gets 3.
    blit.clip = static_cast<int>(known - frame.clips.begin());
    if (known == frame.clips.end())
        frame.clips.push_back(std::move(clip));
    frame.blits.push_back(std::move(blit));
}

// Width and height are maxima taken separately: surfaces of 640 by 20 and 32 by 480 give 640 and
// 480. A frame without surfaces gives 0.
int BlitRecording::width(std::size_t frame) const
{
    int w = 0;
    for (const Surface& s : frames_[frame].surfaces)
        w = std::max(w, s.width);
    return w;
}

int BlitRecording::height(std::size_t frame) const
{
    int h = 0;
    for (const Surface& s : frames_[frame].surfaces)
        h = std::max(h, s.height);
    return h;
}

void BlitRecording::release(ReplaySurface& s)
{
    if (s.surface)
        s.surface->Release();
    if (s.listed)
        s.listed->Release();
    if (s.plain)
        s.plain->Release();
    // Back to null pointers, so a second release does nothing and prepare sees an empty slot.
    s = ReplaySurface{};
}

// Sets a clipper only when the state differs from the last one given. Two clippers are kept
// because one that has been given a list no longer stands for the state without a list.
void BlitRecording::useClip(ReplaySurface& s, const Clip& clip)
{
    if (s.clip && *s.clip == clip)
        return;
    s.clip = &clip;
    if (!clip.clipper) {
        s.surface->SetClipper(nullptr);
        return;
    }
    if (!clip.listed) {
        s.surface->SetClipper(s.plain);
        return;
    }
    host::RGNDATA region;
    region.rdh.nCount = static_cast<host::DDWORD>(clip.rects.size());
    region.rects = clip.rects.data();
    s.listed->SetClipList(&region, 0);
    s.surface->SetClipper(s.listed);
}

void BlitRecording::prepare(std::size_t index)
{
    const Frame& frame = frames_[index];
    // Grows but does not shrink: slots beyond a smaller frame's surfaces wait for a larger one.
    if (replaySurfaces_.size() < frame.surfaces.size())
        replaySurfaces_.resize(frame.surfaces.size());
    for (std::size_t i = 0; i < frame.surfaces.size(); ++i) {
        const Surface& s = frame.surfaces[i];
        ReplaySurface& r = replaySurfaces_[i];
        // Off the screen: a primary surface would copy itself into a window.
        const host::DDWORD caps = s.caps & ~(host::DDSCAPS_PRIMARYSURFACE | host::DDSCAPS_FLIP);
        // A slot is reused when size, caps and format match, which spares new surfaces when
        // successive frames look alike.
        if (!r.surface || r.surface->width() != s.width || r.surface->height() != s.height || r.surface->caps() != caps ||
            std::memcmp(&r.surface->format(), &s.format, sizeof s.format) != 0) {
            release(r);
            r.surface = new DirectDrawSurface(s.width, s.height, caps, s.format);
            r.listed = new host::DirectDrawClipper;
            r.plain = new host::DirectDrawClipper;
        }
        host::DDSURFACEDESC2 desc;
        if (r.surface->Lock(nullptr, &desc, host::DDLOCK_WAIT, nullptr) == host::DD_OK) {
            const std::vector<std::uint16_t>& pixels = pictures_[static_cast<std::size_t>(s.picture)]->pixels;
            std::memcpy(desc.lpSurface, pixels.data(), pixels.size() * sizeof(std::uint16_t));
            r.surface->Unlock(nullptr);
        }
        host::DDCOLORKEY key = s.key.value_or(host::DDCOLORKEY{});
        // A null key is passed on purpose, since a reused surface may still have the key of
        // another frame.
        r.surface->SetColorKey(host::DDCKEY_SRCBLT, s.key ? &key : nullptr);
        // Reset together with the clipper, so that the first useClip of the replay always sets the
        // state anew.
        r.clip = nullptr;
        r.surface->SetClipper(nullptr);
    }
}

// Indices in the blits refer to the slots prepare filled for this same frame, so prepare must have
// run for it first.
void BlitRecording::replay(std::size_t index)
{
    const Frame& frame = frames_[index];
    for (const Blit& b : frame.blits) {
        ReplaySurface& dest = replaySurfaces_[static_cast<std::size_t>(b.dest)];
        useClip(dest, frame.clips[static_cast<std::size_t>(b.clip)]);
        DirectDrawSurface* source =
            b.source >= 0 ? replaySurfaces_[static_cast<std::size_t>(b.source)].surface : nullptr;
        dest.surface->Blt(b.destRect ? &*b.destRect : nullptr, source, b.sourceRect ? &*b.sourceRect : nullptr,
                          b.flags, b.fx ? &*b.fx : nullptr);
    }
}

} // namespace bench
