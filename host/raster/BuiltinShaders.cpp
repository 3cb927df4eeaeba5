#include "host/raster/BuiltinShaders.h"

#include <emmintrin.h>

#include <cstring>

namespace host::raster {
namespace {

constexpr std::string_view kPixelNames[] = {
    "pixel.solid",        "pixel.wireframe",        "pixel.textured",
    "pixel.overlaycolor", "pixel.maskcutout",       "pixel.grayscale.fast",
    "pixel.grayscale.proper", "pixel.gradientramp.rgb", "pixel.gradientramp.a",
};
static_assert(std::size(kPixelNames) == static_cast<std::size_t>(PixelShaderKind::Count));
static_assert(sizeof(ClipVertex) == 10 * sizeof(float), "run stores position and colour four floats at a time");

// A matrix's rows held in registers: the product of three matrices passes
// its middle one on without a trip through memory.
struct RowMatrix {
    __m128 row[4];
};

RowMatrix loadMatrix(const float m[16])
{
    return {{_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)}};
}

template <int K>
__m128 broadcastLane(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(K, K, K, K));
}

// Row r of the product is the sum over k of a[r][k] times row k of b, added
// in the order k = 0..3 onto zero: four columns at once, and each column
// rounds exactly as a plain loop over k would.
// (Each row written out: as a loop the rows went through memory.)
RowMatrix multiply(const RowMatrix& a, const RowMatrix& b)
{
    const auto row = [&b](__m128 ar) {
        __m128 s = _mm_add_ps(_mm_setzero_ps(), _mm_mul_ps(broadcastLane<0>(ar), b.row[0]));
        s = _mm_add_ps(s, _mm_mul_ps(broadcastLane<1>(ar), b.row[1]));
        s = _mm_add_ps(s, _mm_mul_ps(broadcastLane<2>(ar), b.row[2]));
        return _mm_add_ps(s, _mm_mul_ps(broadcastLane<3>(ar), b.row[3]));
    };
    return {{row(a.row[0]), row(a.row[1]), row(a.row[2]), row(a.row[3])}};
}

std::uint32_t readWord(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float readFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = readWord(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The vertex routine on the vertex at p with the product matrix m (its rows
// in registers: a store into the vertex could be a store into a matrix read
// from memory, which would then be read again for every vertex).
void transformVertex(const RowMatrix& m, const std::uint8_t* p, ClipVertex& o)
{
    const float x = readFloat(p), y = readFloat(p + 4), z = readFloat(p + 8);
    // The four coordinates at once, each summed in the order x, y, z, then the
    // translation, as written out one by one; stored whole, so that whoever
    // copies the vertex on does not wait for four single stores.
    __m128 position = _mm_mul_ps(_mm_set1_ps(x), m.row[0]);
    position = _mm_add_ps(position, _mm_mul_ps(_mm_set1_ps(y), m.row[1]));
    position = _mm_add_ps(position, _mm_mul_ps(_mm_set1_ps(z), m.row[2]));
    position = _mm_add_ps(position, m.row[3]);
    // The four colour bytes widened to whole numbers in one register (the
    // same floats as converting them one by one). Division, not a multiply
    // by 1/255: 255 must read as exactly 1.0.
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(static_cast<int>(readWord(p + 12)));
    const __m128i words = _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
    const __m128 colour = _mm_div_ps(_mm_cvtepi32_ps(words), _mm_set1_ps(255.0f));
    _mm_storeu_ps(&o.x, position);
    _mm_storeu_ps(&o.r, colour);
    // u and v in one store: the rectangle set-up reads them as a pair.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&o.u), _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + 16)));
}

} // namespace

std::optional<PixelShaderKind> pixelShaderByName(std::string_view name)
{
    for (std::size_t i = 0; i < std::size(kPixelNames); ++i)
        if (kPixelNames[i] == name)
            return static_cast<PixelShaderKind>(i);
    return std::nullopt;
}

std::string_view pixelShaderName(PixelShaderKind kind)
{
    const auto i = static_cast<std::size_t>(kind);
    return i < std::size(kPixelNames) ? kPixelNames[i] : std::string_view{};
}

EngineVertexShader::EngineVertexShader(const float world[16], const float view[16], const float projection[16])
{
    const RowMatrix m = multiply(multiply(loadMatrix(world), loadMatrix(view)), loadMatrix(projection));
    for (int r = 0; r < 4; ++r)
        _mm_storeu_ps(m_ + r * 4, m.row[r]);
}

ClipVertex EngineVertexShader::run(const std::uint8_t* p) const
{
    ClipVertex o;
    transformVertex(loadMatrix(m_), p, o);
    return o;
}

void EngineVertexShader::runAll(const std::uint8_t* first, std::size_t stride, std::size_t count, ClipVertex* out) const
{
    const RowMatrix m = loadMatrix(m_);
    for (std::size_t i = 0; i < count; ++i)
        transformVertex(m, first + i * stride, out[i]);
}

} // namespace host::raster
