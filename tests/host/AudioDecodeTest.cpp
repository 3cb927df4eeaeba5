/*
 * Checks the Ogg Vorbis and WAV decoders against sounds built in memory, plus two small WAV
 * fixtures read from the source tree. The two builders at the top have external linkage because
 * the BASS-style tests use them too; everything else is local. Ogg tests encode sines and compare
 * length, level and pitch, since a lossy codec does not return the exact samples. WAV tests mostly
 * take a good file, overwrite one header field at its fixed offset, and look for a given piece of
 * text in the error, so reworded messages need their tests changed too.
 */
#include "host/audio/PcmSource.h"
#include "host/audio/SoundDecoder.h"
#include "host/audio/VorbisSource.h"
#include "host/audio/WavReader.h"
#include "tests/host/AudioTestFiles.h"

#include <vorbis/vorbisenc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using host::WavError;
using host::WavFormat;
using host::WavReader;

// Encodes `frames` frames of a sine (per channel its own frequency) into an Ogg Vorbis file. Shared
// with the BASS-style tests.
std::vector<std::uint8_t> audioTestEncodeOgg(int channels, int rate, int frames, double frequency, float amplitude,
                                            int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Returns an empty vector when the encoder refuses the layout, rate or quality.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) return {};
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", "test tone");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial identifies the logical stream, so links chained into one file need different
    // ones.
    ogg_stream_init(&stream, serial);

    std::vector<std::uint8_t> file;
    // Copies the page at once, as its header and body point into memory that the Ogg stream
    // reuses.
    auto append = [&](const ogg_page& page) {
        file.insert(file.end(), page.header, page.header + page.header_len);
        file.insert(file.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing, unlike pageout, writes pages that are not yet full. The three headers thus end
    // their own page and the audio starts on a new one, as Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) append(page);

    int written = 0;
    bool ended = false;
    // Runs until the page marked as the last has been written, not until the input is used up,
    // because the encoder still holds blocks at that point.
    while (!ended) {
        // For 3000 frames the chunks are 1024, 1024 and 952; after that the value is 0 and the
        // input is closed.
        const int chunk = std::min(1024, frames - written);
        if (chunk > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, chunk);
            // Channel c gets (c + 1) times the base frequency, which lets a test tell the channels
            // apart. Counting from `written` + i keeps the phase continuous across chunks.
            for (int i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = amplitude * float(std::sin(2.0 * M_PI * frequency * (c + 1) * (written + i) / rate));
            vorbis_analysis_wrote(&dsp, chunk);
            written += chunk;
        } else {
            // Zero frames tell the encoder that the input has ended, so that it marks the last
            // packet and records the exact length.
            vorbis_analysis_wrote(&dsp, 0);
        }
        // A chunk may yield no block or several, so everything ready is drained before more input
        // goes in.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    append(page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
    }
    // Goes roughly backwards through the setup; the info comes last because the encoder state
    // refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

std::vector<std::uint8_t> audioTestEncodeOgg(int channels, int rate, int frames, double frequency, float amplitude) {
    return audioTestEncodeOgg(channels, rate, frames, frequency, amplitude, 1234);
}

namespace {

// Writes the value low byte first whatever the host's byte order: 1000 (0x3e8) becomes e8 03 00
// 00. A patch beyond the file throws, so a wrong offset fails the test instead of damaging memory.
void putU32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) {
    if (at + 4 > f.size()) throw std::out_of_range("putU32");
    for (int i = 0; i < 4; ++i) f[at + i] = std::uint8_t(v >> (8 * i));
}

// The 16-bit counterpart of putU32, with the same order and bounds check.
void putU16(std::vector<std::uint8_t>& f, std::size_t at, std::uint16_t v) {
    if (at + 2 > f.size()) throw std::out_of_range("putU16");
    f[at] = std::uint8_t(v);
    f[at + 1] = std::uint8_t(v >> 8);
}

}  // namespace

// A canonical 44-byte-header PCM WAV. `bits` goes into the header as given.
std::vector<std::uint8_t> audioTestMakeWav(int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                                           int blockAlign) {
    // A negative value asks for the matching block align: 2 channels of 16 bits give 4. Tests pass
    // their own to make it disagree with `bits`.
    if (blockAlign < 0) blockAlign = channels * bits / 8;
    std::vector<std::uint8_t> f(44 + data.size());
    std::memcpy(f.data(), "RIFF", 4);
    // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 header bytes plus the data.
    putU32(f, 4, std::uint32_t(36 + data.size()));
    std::memcpy(f.data() + 8, "WAVEfmt ", 8);
    putU32(f, 16, 16);
    // Format tag 1 is plain PCM; tests overwrite offset 20 to claim another format.
    putU16(f, 20, 1);
    putU16(f, 22, std::uint16_t(channels));
    putU32(f, 24, std::uint32_t(rate));
    putU32(f, 28, std::uint32_t(rate * blockAlign));
    putU16(f, 32, std::uint16_t(blockAlign));
    putU16(f, 34, std::uint16_t(bits));
    std::memcpy(f.data() + 36, "data", 4);
    putU32(f, 40, std::uint32_t(data.size()));
    std::copy(data.begin(), data.end(), f.begin() + 44);
    return f;
}

namespace {

// Root mean square of one channel of interleaved samples; a sine of amplitude a gives a / sqrt(2).
// Without frames the result is NaN, which fails every EXPECT_NEAR.
double rms(const std::vector<float>& s, int channels, int channel) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = std::size_t(channel); i < s.size(); i += std::size_t(channels), ++n) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(n));
}

// Counts one crossing per period, so the result over a known time gives the frequency. Starts at
// the second frame because each sample is compared with the one before it in the same channel.
int upwardZeroCrossings(const std::vector<float>& s, int channels, int channel) {
    int n = 0;
    for (std::size_t i = std::size_t(channels + channel); i < s.size(); i += std::size_t(channels))
        if (s[i - std::size_t(channels)] < 0.0f && s[i] >= 0.0f) ++n;
    return n;
}

}  // namespace

TEST(AudioOgg, DecodesAnOggVorbisFileMadeWithTheEncoder) {
    const auto mono = audioTestEncodeOgg(1, 44100, 22050, 440.0, 0.5f);
    ASSERT_FALSE(mono.empty());
    const auto pcm = host::SoundDecoder::decode(mono.data(), mono.size());
    EXPECT_EQ(pcm->channels, 1);
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->frames(), 22050) << "the exact length the encoder was given";
    // About 0.354 for amplitude 0.5; the tolerance allows for lossy coding.
    EXPECT_NEAR(rms(pcm->samples, 1, 0), 0.5 / std::sqrt(2.0), 0.02);
    EXPECT_NEAR(upwardZeroCrossings(pcm->samples, 1, 0), 220, 2) << "440 Hz for half a second";

    const auto stereo = audioTestEncodeOgg(2, 22050, 11025, 300.0, 0.4f);
    const auto both = host::SoundDecoder::decode(stereo.data(), stereo.size());
    EXPECT_EQ(both->channels, 2);
    EXPECT_EQ(both->sampleRate, 22050);
    EXPECT_EQ(both->frames(), 11025);
    // Half a second at 300 Hz on the left and 600 Hz on the right.
    EXPECT_NEAR(upwardZeroCrossings(both->samples, 2, 0), 150, 2);
    EXPECT_NEAR(upwardZeroCrossings(both->samples, 2, 1), 300, 2) << "channels are not swapped";
}

TEST(AudioOgg, StreamingSourceSeeksToAnyFrame) {
    const auto file = audioTestEncodeOgg(1, 44100, 20000, 220.0, 0.5f);
    // Serves as the reference: reading after a seek must give the same samples as decoding from
    // the start.
    const auto whole = host::SoundDecoder::decode(file.data(), file.size());
    host::VorbisSource source(file.data(), file.size());
    EXPECT_EQ(source.lengthFrames(), 20000);
    // Jumps forward, back to the start, close to the end and back again, so no seek can rely on
    // the previous position.
    for (std::int64_t at : {12345, 0, 19990, 777}) {
        ASSERT_TRUE(source.seek(at));
        float frames[16];
        const std::int64_t got = source.read(frames, 16);
        // From frame 19990 just 10 of the 16 requested frames are left, so a short read is
        // expected there.
        ASSERT_EQ(got, std::min<std::int64_t>(16, 20000 - at));
        for (std::int64_t i = 0; i < got; ++i) EXPECT_NEAR(frames[i], whole->samples[std::size_t(at + i)], 1e-4f) << at + i;
    }
    // The end itself is a valid target and reads as 0 frames; one frame beyond it is refused.
    EXPECT_FALSE(source.seek(20001));
    ASSERT_TRUE(source.seek(20000));
    float frame[1];
    EXPECT_EQ(source.read(frame, 1), 0);
}

TEST(AudioOgg, DamagedOrForeignDataIsRefused) {
    auto file = audioTestEncodeOgg(1, 44100, 4000, 440.0, 0.5f);
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + 40);  // inside the first page
    EXPECT_THROW(host::SoundDecoder::open(cut.data(), cut.size()), host::SoundFormatError);
    // Starts with the mark of an Ogg page, so it is the parsing after that mark that has to fail.
    const std::string junk = "OggS but nothing after it that makes sense";
    EXPECT_THROW(host::SoundDecoder::decode(reinterpret_cast<const std::uint8_t*>(junk.data()), junk.size()),
                 host::SoundFormatError);
    const std::string text = "just some text";
    EXPECT_THROW(host::SoundDecoder::decode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                 std::runtime_error);
    // Empty input must throw as well, without the null pointer being read.
    EXPECT_THROW(host::SoundDecoder::decode(nullptr, 0), std::runtime_error);
}

TEST(AudioOgg, AChainedFileWhoseLinksChangeLayoutIsRefused) {
    // Two logical streams one after the other: a later link of another channel
    // count or rate would not fit the frames handed out, and playing only the
    // leading links would lose the rest silently.
    struct Case {
        int firstChannels, firstRate, secondChannels, secondRate;
        const char* said;
    };
    const Case cases[] = {
        {2, 22050, 1, 22050, "link 2 of 2 has 1 channels at 22050 Hz; the first has 2 channels at 22050 Hz"},
        {1, 22050, 2, 22050, "link 2 of 2 has 2 channels at 22050 Hz; the first has 1 channels at 22050 Hz"},
        {1, 22050, 1, 44100, "link 2 of 2 has 1 channels at 44100 Hz; the first has 1 channels at 22050 Hz"},
    };
    for (const Case& c : cases) {
        // Different serials, 1 and 2, because each link of a chain is a logical stream of its own.
        auto chained = audioTestEncodeOgg(c.firstChannels, c.firstRate, 3000, 300.0, 0.4f, 1);
        const auto second = audioTestEncodeOgg(c.secondChannels, c.secondRate, 3000, 300.0, 0.4f, 2);
        chained.insert(chained.end(), second.begin(), second.end());
        try {
            // Refusal is expected from the constructor, before any frame has been handed out.
            host::VorbisSource source(chained.data(), chained.size());
            ADD_FAILURE() << "accepted: " << c.said;
        } catch (const host::SoundFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
    auto same = audioTestEncodeOgg(1, 22050, 3000, 300.0, 0.4f, 1);
    const auto more = audioTestEncodeOgg(1, 22050, 2000, 300.0, 0.4f, 2);
    same.insert(same.end(), more.begin(), more.end());
    // 3000 + 2000 frames: with one layout the links count as a single sound.
    EXPECT_EQ(host::SoundDecoder::decode(same.data(), same.size())->frames(), 5000) << "a chain of one layout plays on";
}

namespace {

// A sound whose header promises far more frames than it holds.
class OverpromisingSource : public host::MixerSource {
public:
    int channels() const override { return 2; }
    int sampleRate() const override { return 22050; }
    std::int64_t lengthFrames() const override { return std::int64_t(1) << 50; }
    std::int64_t read(float* out, std::int64_t frames) override {
        // Delivers 5000 frames in all; after that the result is 0, which is how a source reports
        // its end.
        const std::int64_t n = std::min<std::int64_t>(frames, 5000 - cursor);
        // Frames are stereo, so n frames fill 2 * n floats.
        std::fill(out, out + n * 2, 0.25f);
        cursor += n;
        return n;
    }
    bool seek(std::int64_t frame) override {
        cursor = frame;
        return true;
    }
    std::int64_t cursor = 0;
};

}  // namespace

TEST(AudioOgg, AnAbsurdDeclaredLengthDecodesWhatIsThere) {
    // A decoder's length comes from the file (an Ogg stream's last granule position), so a damaged file
    // may declare 2^50 frames: decoding keeps what arrives instead of reserving memory for the declared ones.
    OverpromisingSource source;
    std::shared_ptr<host::PcmData> pcm;
    ASSERT_NO_THROW(pcm = host::PcmSource::decodeAll(source));
    // Counts frames; the 5000 stereo frames are 10000 floats.
    EXPECT_EQ(pcm->frames(), 5000);
    EXPECT_EQ(pcm->samples.back(), 0.25f);
}

TEST(AudioWav, ReadsPcmOfEachWidth) {
    // Low byte first, these are -32768, 32767, 16384 and 0, spread over two stereo frames.
    const auto s16 = audioTestMakeWav(2, 22050, 16, {0x00, 0x80, 0xff, 0x7f, 0x00, 0x40, 0x00, 0x00});
    const WavFormat f = WavReader::parse(s16.data(), s16.size());
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.sampleRate, 22050);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.dataSize, 8u);
    const auto pcm = WavReader::toPcm(f);
    ASSERT_EQ(pcm->frames(), 2);
    EXPECT_FLOAT_EQ(pcm->samples[0], -1.0f);
    // The positive peak is 32767 / 32768, just below 1, hence the tolerance.
    EXPECT_NEAR(pcm->samples[1], 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(pcm->samples[2], 0.5f);
    EXPECT_FLOAT_EQ(pcm->samples[3], 0.0f);

    // 8-bit WAV is unsigned with silence at 0x80: 0x00 gives -1, and 0xc0 gives (192 - 128) / 128
    // = 0.5.
    const auto u8 = audioTestMakeWav(1, 8000, 8, {0x80, 0x00, 0xc0, 0x11});
    const auto p8 = WavReader::toPcm(WavReader::parse(u8.data(), u8.size()));
    ASSERT_EQ(p8->frames(), 4);
    EXPECT_FLOAT_EQ(p8->samples[0], 0.0f);
    EXPECT_FLOAT_EQ(p8->samples[1], -1.0f);
    EXPECT_FLOAT_EQ(p8->samples[2], 0.5f);

    // A partial last frame is dropped.
    const auto odd = audioTestMakeWav(2, 8000, 16, {1, 2, 3, 4, 5, 6});
    // Six bytes at 4 bytes per frame are one whole frame and 2 bytes left over.
    EXPECT_EQ(WavReader::toPcm(WavReader::parse(odd.data(), odd.size()))->frames(), 1);
}

TEST(AudioWav, FloatSamplesThatAreNoNumbersPlayAsSilence) {
    const float values[] = {0.25f, std::nanf(""), INFINITY, -INFINITY};
    std::vector<std::uint8_t> data(sizeof(values));
    std::memcpy(data.data(), values, sizeof(values));  // little-endian, as the file holds them
    auto f = audioTestMakeWav(1, 8000, 32, data);
    // The builder writes tag 1, under which the same 32 bits would count as integers.
    putU16(f, 20, 3);  // IEEE float
    const auto pcm = WavReader::toPcm(WavReader::parse(f.data(), f.size()));
    ASSERT_EQ(pcm->frames(), 4);
    EXPECT_FLOAT_EQ(pcm->samples[0], 0.25f);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(pcm->samples[std::size_t(i)], 0.0f) << i;
}

TEST(AudioWav, SkipsOtherChunksWithTheirPadding) {
    auto f = audioTestMakeWav(1, 11025, 16, {0x00, 0x40});
    // A 3-byte LIST chunk (padded to 4) between "fmt " and "data".
    const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the format chunk ends: 12 bytes of RIFF header, 8 of chunk header and 16
    // of content. The chunk's size says 3, so a reader that ignored the padding byte would look
    // for "data" one byte too early.
    f.insert(f.begin() + 36, std::begin(list), std::end(list));
    const WavFormat w = WavReader::parse(f.data(), f.size());
    EXPECT_EQ(w.dataSize, 2u);
    EXPECT_FLOAT_EQ(WavReader::toPcm(w)->samples[0], 0.5f);
}

namespace {

// Looks under VEK_SOURCE_DIR, or the working directory if that is not set. A file that cannot be
// opened gives an empty vector, so callers check for that before parsing.
std::vector<std::uint8_t> hostFixture(const std::string& name) {
    const char* source = std::getenv("VEK_SOURCE_DIR");
    std::ifstream in(std::string(source ? source : ".") + "/tests/host/fixtures/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file the reader must refuse, and a piece of the error it must give.
struct MalformedWav { const char* what; std::vector<std::uint8_t> file; const char* says; };

// Parsing alone must throw, before any samples are converted. Another exception type is not caught
// here and fails the test.
void expectRefused(const std::vector<MalformedWav>& cases) {
    for (const MalformedWav& c : cases) {
        try {
            WavReader::parse(c.file.data(), c.file.size());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WavError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
}

}  // namespace

TEST(AudioWav, ReadsExtensibleFilesOfCommonTools) {
    // Both fixtures hold the same four stereo frames, made from these 16-bit samples.
    const int source[] = {0, -32768, 16384, -16384, 32767, 8192, -8192, 1};
    struct Case { const char* file; int bits; int tag; };
    for (const Case& c : {Case{"pcm24-extensible.wav", 24, 1}, Case{"float-extensible.wav", 32, 3}}) {
        const auto bytes = hostFixture(c.file);
        ASSERT_FALSE(bytes.empty()) << c.file;
        const WavFormat f = WavReader::parse(bytes.data(), bytes.size());
        // The tag reported is that of the sub-format, 1 for PCM and 3 for float, not the one that
        // marks a file as extensible.
        EXPECT_EQ(f.formatTag, c.tag) << c.file;
        EXPECT_EQ(f.bitsPerSample, c.bits) << c.file;
        EXPECT_EQ(f.channels, 2) << c.file;
        EXPECT_EQ(f.sampleRate, 8000) << c.file;
        const auto pcm = WavReader::toPcm(f);
        ASSERT_EQ(pcm->frames(), 4) << c.file;
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(pcm->samples[std::size_t(i)], float(source[i]) / 32768.0f) << c.file << " sample " << i;
    }

    const auto good = hostFixture("pcm24-extensible.wav");
    // Covers the format chunk up to the end of the sub-format GUID (offsets 44 to 59), so the
    // direct writes to f[44] and f[50] stay inside the file.
    ASSERT_GE(good.size(), 60u);
    std::vector<MalformedWav> cases;
    {
        auto f = good;
        f[44] = 2;  // sub-format ADPCM
        cases.push_back({"ADPCM sub-format", f, "unsupported sample format (tag 2"});
    }
    {
        auto f = good;
        f[50] = 0x11;  // not the sub-format GUID's fixed tail
        cases.push_back({"unknown GUID", f, "unknown sub-format"});
    }
    {
        auto f = good;
        // Offset 38 holds the valid bits, which may be fewer than the container's 24 but not more.
        putU16(f, 38, 32);  // more valid bits than the 24-bit container
        cases.push_back({"valid bits", f, "32 valid bits"});
    }
    {
        auto f = good;
        // Offset 36 holds the size of the extension.
        putU16(f, 36, 0);  // no extension although the tag says there is one
        cases.push_back({"no extension", f, "too short for its extension"});
    }
    {
        auto f = good;
        // 18 bytes end right after the extension size, which leaves no room for the sub-format.
        putU32(f, 16, 18);  // the plain 18-byte chunk with the extensible tag
        cases.push_back({"short chunk", f, "too short for its extension"});
    }
    expectRefused(cases);
}

TEST(AudioWav, MalformedFilesFailWithAClearError) {
    // Each case below damages one thing in a copy of this file, so the error can be traced to that
    // one change.
    const auto good = audioTestMakeWav(1, 22050, 16, std::vector<std::uint8_t>(100, 0));
    std::vector<MalformedWav> cases;
    cases.push_back({"empty", {}, "too short"});
    cases.push_back({"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 10), "too short"});
    {
        auto f = good;
        f[0] = 'X';
        cases.push_back({"not RIFF", f, "not a RIFF"});
    }
    {
        auto f = good;
        putU32(f, 40, 1000);
        cases.push_back({"data past the end", f, "runs past the end"});
    }
    {
        auto f = good;
        // Tests for overflow: 44 + 0xffffffff wraps to 43 in 32 bits, which would look as if it
        // fitted.
        putU32(f, 40, 0xffffffffu);
        cases.push_back({"huge data size", f, "runs past the end"});
    }
    {
        auto f = good;
        putU32(f, 16, 5000);
        cases.push_back({"format chunk past the end", f, "does not fit"});
    }
    {
        auto f = good;
        // A PCM format chunk has at least 16 bytes.
        putU32(f, 16, 8);
        cases.push_back({"format chunk too small", f, "does not fit"});
    }
    {
        auto f = good;
        putU16(f, 22, 0);
        cases.push_back({"no channels", f, "0 channels"});
    }
    {
        auto f = good;
        putU16(f, 22, 6);
        cases.push_back({"six channels", f, "6 channels"});
    }
    {
        auto f = good;
        putU16(f, 34, 12);
        cases.push_back({"12-bit", f, "unsupported sample format"});
    }
    {
        auto f = good;
        putU16(f, 20, 2);
        cases.push_back({"compressed", f, "unsupported sample format"});
    }
    {
        auto f = good;
        // One 16-bit channel needs a block align of 2.
        putU16(f, 32, 3);
        cases.push_back({"block align mismatch", f, "block align"});
    }
    {
        auto f = good;
        putU32(f, 24, 0);
        cases.push_back({"rate 0", f, "sample rate is 0"});
    }
    // The cut falls exactly at the end of the format chunk, so all that is there is valid.
    cases.push_back({"no data chunk", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data chunk"});
    {
        auto f = good;
        // Renames the format chunk, so a data chunk comes up while the format is still unknown.
        std::memcpy(f.data() + 12, "data", 4);
        cases.push_back({"data before format", f, "before the format"});
    }
    expectRefused(cases);
}

TEST(AudioWav, FixedHeaderIsReadByOffset) {
    // Bits per sample come from block align / channels, whatever the header's own field says.
    auto mono8 = audioTestMakeWav(1, 22050, 16, {1, 2, 3}, 1);
    WavFormat f = WavReader::parseFixedHeader(mono8.data(), mono8.size());
    // Block align 1 with one channel gives 8 bits, although the header says 16.
    EXPECT_EQ(f.bitsPerSample, 8);
    EXPECT_EQ(f.dataSize, 3u);
    // The data is not copied: the pointer leads into the caller's buffer, which has to stay alive
    // as long as the format is used.
    EXPECT_EQ(f.data, mono8.data() + 44);
    auto stereo16 = audioTestMakeWav(2, 22050, 8, {1, 2, 3, 4}, 4);
    f = WavReader::parseFixedHeader(stereo16.data(), stereo16.size());
    // 4 bytes per frame over 2 channels are 16 bits, against the 8 in the header.
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.channels, 2);
    EXPECT_EQ(f.avgBytesPerSec, 22050 * 4);
    EXPECT_EQ(f.blockAlign, 4);

    // The tags are not looked at: an extra chunk before "data" is not detected, its bytes are taken
    // as the data size.
    auto extra = audioTestMakeWav(1, 22050, 16, std::vector<std::uint8_t>(40, 0));
    std::memcpy(extra.data() + 36, "LIST", 4);
    putU32(extra, 40, 4);
    f = WavReader::parseFixedHeader(extra.data(), extra.size());
    EXPECT_EQ(f.dataSize, 4u);
}

TEST(AudioWav, FixedHeaderRefusesWhatCannotBePlayed) {
    const auto good = audioTestMakeWav(1, 22050, 16, std::vector<std::uint8_t>(10, 0));
    // `field` is the width in bits of the value to write at `at`; 0 leaves the header as it is and
    // relies on `size` alone.
    struct Case { const char* what; std::size_t size; std::size_t at; int field; std::uint32_t value; const char* says; };
    const Case cases[] = {
        {"short", 43, 0, 0, 0, "too short"},
        {"no channels", good.size(), 22, 16, 0, "channel count is 0"},
        {"block align 0", good.size(), 32, 16, 0, "block align"},
        {"24-bit", good.size(), 32, 16, 3, "24-bit"},
        {"32-bit", good.size(), 32, 16, 4, "32-bit"},
        {"not PCM", good.size(), 20, 16, 3, "not PCM"},
        {"rate 0", good.size(), 24, 32, 0, "sample rate"},
        {"data past the end", good.size(), 40, 32, 11, "runs past the end"},
        {"data far past the end", good.size(), 40, 32, 0xfffffff0u, "runs past the end"},
    };
    for (const Case& c : cases) {
        auto f = good;
        if (c.field == 16) putU16(f, c.at, std::uint16_t(c.value));
        if (c.field == 32) putU32(f, c.at, c.value);
        // Shortens the file just for the 43-byte case, one byte less than the fixed header. The
        // data size of 11 is one more than the 10 bytes present, and 0xfffffff0 + 44 would wrap to
        // 28 in 32 bits.
        f.resize(c.size);
        try {
            WavReader::parseFixedHeader(f.data(), f.size());
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const WavError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // 3 bytes cannot be divided evenly between 2 channels, so no sample width can be derived.
    const auto uneven = audioTestMakeWav(2, 22050, 16, std::vector<std::uint8_t>(12, 0), 3);
    EXPECT_THROW(WavReader::parseFixedHeader(uneven.data(), uneven.size()), WavError) << "block align not per channel";
}
