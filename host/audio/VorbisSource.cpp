/*
 * Decodes an Ogg Vorbis stream from memory with libvorbisfile, which reaches the bytes through
 * file-like callbacks. The constructor opens the stream, checks its links and adds up their
 * lengths; after that read() decodes forward and seek() jumps. Both rely on framePos matching the
 * library's own position: read() uses it to stop at the declared length, seek() to skip needless
 * jumps. The bytes are not copied, so they must stay valid as long as the source.
 */
#include "host/audio/VorbisSource.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace host {

// The library keeps this struct's address as the callbacks' data source, so it must not move while
// the stream is open.
struct VorbisSource::State {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t cursor = 0;
    OggVorbis_File file{};
    // Tells the destructor whether `file` needs ov_clear; it is set only once the library has
    // opened the stream.
    bool open = false;
    int channels = 0;
    int rate = 0;
    std::int64_t length = 0;
    std::int64_t framePos = 0;

    static std::size_t readBytes(void* dst, std::size_t size, std::size_t count, void* source);
    static int seekBytes(void* source, ogg_int64_t offset, int whence);
    static long tellBytes(void* source);
    // Called from the constructor, where a throw means ~VorbisSource never runs, so the library's
    // memory has to be released here.
    void fail(const std::string& message) {
        ov_clear(&file);
        open = false;
        throw SoundFormatError(message);
    }
};

std::size_t VorbisSource::State::readBytes(void* dst, std::size_t size, std::size_t count, void* source) {
    auto* s = static_cast<VorbisSource::State*>(source);
    if (size == 0) return 0;
    const std::size_t wanted = size * count;
    // The cursor never passes the size, because seekBytes refuses such targets, so this
    // subtraction cannot wrap. At the end n is 0, which the library takes as end of file.
    const std::size_t n = std::min(wanted, s->size - s->cursor);
    std::memcpy(dst, s->bytes + s->cursor, n);
    s->cursor += n;
    return n / size;
}

int VorbisSource::State::seekBytes(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<VorbisSource::State*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = ogg_int64_t(s->cursor);
    else if (whence == SEEK_END) base = ogg_int64_t(s->size);
    else if (whence != SEEK_SET) return -1;
    const ogg_int64_t target = base + offset;
    // The position just past the last byte is valid, as in a real file: with 1000 bytes, SEEK_END
    // with offset 0 gives 1000 and is accepted, offset 1 gives 1001 and leaves the cursor alone.
    if (target < 0 || target > ogg_int64_t(s->size)) return -1;
    s->cursor = std::size_t(target);
    return 0;
}

long VorbisSource::State::tellBytes(void* source) { return long(static_cast<VorbisSource::State*>(source)->cursor); }

VorbisSource::VorbisSource(const std::uint8_t* bytes, std::size_t size) : state(std::make_unique<State>()) {
    state->bytes = bytes;
    state->size = bytes ? size : 0;
    // There is no close callback, because the bytes belong to the caller.
    const ov_callbacks callbacks{State::readBytes, State::seekBytes, nullptr, State::tellBytes};
    const int result = ov_open_callbacks(state.get(), &state->file, nullptr, 0, callbacks);
    if (result != 0) throw SoundFormatError("Ogg Vorbis: cannot open the stream (error " + std::to_string(result) + ")");
    state->open = true;
    const vorbis_info* info = ov_info(&state->file, 0);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0)
        state->fail("Ogg Vorbis: " + std::to_string(info ? info->channels : 0) + " channels (1 or 2 are supported)");
    state->channels = info->channels;
    state->rate = int(info->rate);
    // Every link of a chained file must share the first link's layout: another channel count or rate
    // would not fit the frames handed out, and playing only the leading links would cut the sound short
    // without a word. Such a file is refused, saying which link differs.
    std::int64_t total = 0;
    const long links = ov_streams(&state->file);
    for (long link = 0; link < links; ++link) {
        const vorbis_info* linkInfo = ov_info(&state->file, int(link));
        if (!linkInfo) state->fail("Ogg Vorbis: link " + std::to_string(link + 1) + " has no stream header");
        if (linkInfo->channels != state->channels || int(linkInfo->rate) != state->rate)
            state->fail("Ogg Vorbis: link " + std::to_string(link + 1) + " of " + std::to_string(links) + " has " +
                        std::to_string(linkInfo->channels) + " channels at " + std::to_string(linkInfo->rate) +
                        " Hz; the first has " + std::to_string(state->channels) + " channels at " +
                        std::to_string(state->rate) + " Hz");
        // Counted per link, so that frames of a chained file run on across links: 44100 and 22050
        // frames give a length of 66150.
        const ogg_int64_t frames = ov_pcm_total(&state->file, int(link));
        if (frames < 0) state->fail("Ogg Vorbis: the stream's length is unknown");
        total += frames;
    }
    state->length = total;
    // Opening a chained file leaves the decoder in its last link; the frames count from the first.
    if (ov_streams(&state->file) > 1 && ov_raw_seek(&state->file, 0) != 0)
        state->fail("Ogg Vorbis: cannot go back to the start of the stream");
}

VorbisSource::~VorbisSource() {
    if (state && state->open) ov_clear(&state->file);
}

int VorbisSource::channels() const { return state->channels; }

int VorbisSource::sampleRate() const { return state->rate; }

std::int64_t VorbisSource::lengthFrames() const { return state->length; }

std::int64_t VorbisSource::read(float* out, std::int64_t frames) {
    std::int64_t done = 0;
    while (done < frames && state->framePos + done < state->length) {
        float** pcm = nullptr;
        int section = 0;
        // The smallest of what the caller still wants, one block of 4096 and what is left of the
        // stream. At frame 9000 of 10000, a request for 4096 frames asks for min(4096, 4096, 1000)
        // = 1000. The library may return fewer, hence the loop.
        const long want = long(std::min<std::int64_t>({frames - done, 4096, state->length - state->framePos - done}));
        const long got = ov_read_float(&state->file, &pcm, int(want), &section);
        if (got == OV_HOLE) continue;  // a gap in the data: carry on with what follows
        if (got <= 0) break;           // end, or a damaged stream: it ends here
        const vorbis_info* layout = ov_info(&state->file, section);
        if (!layout || layout->channels != state->channels) break;  // never past the link's own channels
        // The library hands out one array per channel, and the mixer wants them interleaved: in
        // stereo, with 100 frames done, frame 2 of this block puts its right sample at (100 + 2) ×
        // 2 + 1 = 205.
        for (long i = 0; i < got; ++i)
            for (int c = 0; c < state->channels; ++c) out[(done + i) * state->channels + c] = pcm[c][i];
        done += got;
    }
    // Also reached after an early break, so the position counts exactly the frames handed out.
    state->framePos += done;
    return done;
}

bool VorbisSource::seek(std::int64_t frame) {
    if (frame < 0 || frame > state->length) return false;
    // Reading straight on needs no jump, which spares the library a search through the pages.
    if (frame == state->framePos) return true;
    if (ov_pcm_seek(&state->file, frame) != 0) return false;
    state->framePos = frame;
    return true;
}

bool VorbisSource::looksLikeOgg(const std::uint8_t* bytes, std::size_t size) {
    return bytes && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

}  // namespace host
