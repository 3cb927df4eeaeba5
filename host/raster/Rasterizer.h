#pragma once
// The CPU rasterizer: draws points, lines and triangles given in clip space
// into an RGBA8 target, following the rules of the Direct3D 10+ pipeline that
// the engine was written for:
//  - clip space -w <= x, y <= w and 0 <= z <= w (x and y are clipped to a wide
//    guard band instead, and pixels are then limited to the viewport, which
//    gives the same pixels without moving triangle edges);
//  - positions snapped to 1/256 pixel, pixel centres at .5, the top-left fill
//    rule (an edge shared by two triangles draws each pixel exactly once);
//  - perspective-correct attributes (affine when all w are equal, which is
//    the same thing exactly and cheaper);
//  - a vertex with NaN or infinite values drops its primitive.
// Triangles are walked row by row with exact integer edge stepping, and each
// row is drawn as one span by the kernels of SpanKernels.h.

#include "host/raster/RasterTypes.h"
#include "host/raster/SpanKernels.h"

#include <climits>
#include <cstdint>

namespace host::raster {

// Everything a draw reads besides its vertices.
struct DrawState {
    PixelView target;
    ViewportF viewport;
    bool scissorEnable = false;
    PixelRect scissor;
    PixelShaderKind shader = PixelShaderKind::Solid;
    BlendKind blend = BlendKind::Replace;
    FilterKind filter = FilterKind::Point;
    TextureSource texture; // pixels == nullptr: nothing bound, every texel reads as 0
    float colorization[4] = {1, 1, 1, 1};
};

class Rasterizer {
public:
    // Prepares a draw: the pixel rectangle and the kernels. Returns false when
    // nothing can be drawn (no target, empty viewport or scissor). With a band,
    // only the target rows bandTop <= y < bandBottom are drawn, each exactly as
    // the whole draw would draw it, so bands can be drawn apart (and at once).
    bool begin(const DrawState& state, int bandTop = 0, int bandBottom = INT_MAX);

    void drawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c);
    // The two triangles of a four-vertex strip: (a, b, c) and (c, b, d).
    void drawQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d);
    void drawLine(const ClipVertex& a, const ClipVertex& b);
    void drawPoint(const ClipVertex& a);

    // Whether drawQuad(a, b, c, d) would write every pixel of the target
    // whatever was there before: the replace blend, no viewport or scissor
    // leaving pixels out, and a rectangle on screen reaching past every pixel
    // centre of the target. (Whole draws only: not for a begin with a band.)
    bool quadOverwritesTarget(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c,
                              const ClipVertex& d) const;

private:
    struct ScreenVertex {
        double x, y;      // pixels
        double invW;             // 1 / w
        const ClipVertex* attr;  // colour and texture coordinates
    };

    void rasterizeClipped(const ClipVertex* poly, int count);
    void rasterizeTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
    // A convex polygon of 3 or 4 vertices in order. Returns false, drawing
    // nothing, for a quad it cannot draw as one (not strictly convex, or its
    // fourth vertex off the attribute planes of the first three).
    bool rasterizeConvex(const ScreenVertex** v, int n);
    // The same with the corners already snapped to the 1/256 pixel grid as
    // rasterizeConvex snaps them.
    bool rasterizeSnapped(const ScreenVertex** v, int n, std::int64_t* X, std::int64_t* Y);
    // The same for a quad whose sides lie along the axes (see isRectangle),
    // set up in fewer steps: sprites, glyphs and backgrounds.
    bool rasterizeRectangle(const ScreenVertex* const* v, const std::int64_t* X, const std::int64_t* Y);
    // The pixels whose centres lie within a box given in 1/256 pixel units,
    // cut to bounds_ (the rows and columns first to last).
    struct PixelBox {
        std::int64_t rowFirst, rowLast, colFirst, colLast;
    };
    PixelBox pixelsWithin(std::int64_t xMin, std::int64_t xMax, std::int64_t yMin, std::int64_t yMax) const;
    // Packs a colour times the colorization as the tint of every pixel.
    void useConstantTint(const ClipVertex& colour);
    // A rectangle's texture planes follow from its texture coordinates, its
    // size on the 1/256 pixel grid and the texture's size alone (not where
    // it lies): sprites and glyphs of a run share them, so they are set up
    // once for the run.
    struct RectangleShape {
        float uv[8];          // u, v of the corners in the turn they are set up in
        std::int64_t d[6];    // x, y of the second, third and fourth corner less the first's
        std::int32_t width, height; // the texture's
        double shift;         // half a texel for bilinear filtering
    };
    struct RectanglePlanes {
        RectangleShape shape;
        bool valid = false;
        bool fourthOnPlanes;  // else the quad is split in two
        double u[3], v[3];    // each plane's value at the first corner and steps along x and y
        std::int64_t du, dv, duRow, dvRow; // 32.32 texel steps a pixel along the row and a row down
    };
    const RectanglePlanes& rectanglePlanes(const RectangleShape& shape, std::int64_t area);
    RectanglePlanes rectangle_;
    // What every span of one primitive draws with (see spanRun).
    // Set once per primitive and kept in a local: the kernels called for each
    // span cannot change it, so nothing in it is read again from the rasterizer
    // row after row.
    struct SpanRun {
        std::uint32_t* pixels;
        std::ptrdiff_t pitch;
        int width, height;
        bool readsTexture, varyingTint;
        // Replace blend with point sampling (or no texture): a pixel is a
        // function of its texel alone, whatever the target held.
        bool replacesTexel;
        // The textured routine untinted under the replace blend: a pixel is its
        // filtered texel exactly, so fetches can write the target themselves.
        bool copiesTexel;
        // The texture lies apart from the target, so a row's texels may be read
        // before the rows above it are drawn.
        bool textureApart;
        bool pointSampled;
        std::uint32_t constTint;
        const TextureSource* texture;
        const float* colorization;
        FetchFn fetch;
        FetchAlongRowsFn fetchAlongRows; // null where the set has none
        TintFn tint;
        ShadeFn shade;
        ShadeRowsFn shadeRows; // null where the set has none
        ShadeColumnsFn shadeColumns; // null where the set has none
        ShadeSpansFn shadeSpans; // null where the set has none
    };
    SpanRun spanRun() const;
    // spanRun() for a rectangle (affine, one tint), kept from one to the
    // next: it changes only with the state and the tint.
    const SpanRun& rectangleRun();
    bool textureInTarget() const;
    static void drawRectangle(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl,
                              std::int64_t xr, std::int64_t colFirst, std::int64_t uRow, std::int64_t vRow,
                              std::int64_t duRow, std::int64_t dvRow, SpanTex tex);
    static void drawShortRows(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl, int count,
                              std::int64_t u, std::int64_t du, std::int64_t vRow, std::int64_t dvRow);
    static void drawRowsAlongTexture(const SpanRun& run, std::int64_t top, std::int64_t bottom, std::int64_t xl,
                                     int count, std::int64_t u, std::int64_t du, std::int64_t vRow, std::int64_t dvRow);
    static void fetchIntoRow(const SpanRun& run, std::uint32_t* pixels, int count, const SpanTex& tex);
    void drawRowsFetchedTogether(const SpanRun& run, std::int64_t top, int rows, const std::int64_t* xl,
                                 const std::int64_t* xr, std::int64_t colFirst, std::int64_t uRow, std::int64_t vRow,
                                 std::int64_t duRow, std::int64_t dvRow, const SpanTex& tex) const;
    static void drawSpan(const SpanRun& run, int y, int x0, int x1, const SpanTex& tex, const SpanTint& tint);
    void plotPixel(int x, int y, const ClipVertex& attr);
    ScreenVertex toScreen(const ClipVertex& v) const;
    // The same for the four corners of a strip quad, to the last bit, taken
    // round (a, b, d, c into s[0..3]), and their positions snapped as
    // rasterizeConvex snaps them.
    void placeQuad(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const ClipVertex& d, ScreenVertex* s,
                   std::int64_t* X, std::int64_t* Y) const;
    // Sets bounds_; false when they leave nothing to draw in the band.
    bool findBounds(const DrawState& state, int bandTop, int bandBottom);

    DrawState state_;
    PixelRect bounds_;          // viewport ∩ target ∩ scissor
    // What bounds_ was found for, and whether it leaves anything to draw.
    struct BoundsKey {
        bool found = false;
        int width = 0, height = 0;
        float x = 0, y = 0, w = 0, h = 0; // the viewport
        bool scissorEnable = false;
        int left = 0, top = 0, right = 0, bottom = 0; // the scissor, when on
        int bandTop = 0, bandBottom = 0;
        bool operator==(const BoundsKey&) const = default;
    };
    BoundsKey boundsKey_;
    bool boundsDrawable_ = false;
    int bandTop_ = 0, bandBottom_ = INT_MAX;
    bool readsTexture_ = false;
    bool textureApart_ = true;  // !textureInTarget(), found at begin
    bool rectangleRunValid_ = false;
    SpanRun rectangleRun_{};
    bool fastPaths_ = true;     // off for the scalar reference set
    bool constantTint_ = true;
    std::uint32_t constTint_ = 0xFFFFFFFFu;
    // The colour constTint_ was packed from by rasterizeConvex (plotPixel
    // packs its own and clears tintPacked_).
    bool tintPacked_ = false;
    float tintProduct_[4] = {};
    TextureSource texture_;
    // What the kernels below were chosen for.
    struct KernelChoice {
        bool chosen = false;
        KernelIsa isa = KernelIsa::Scalar;
        PixelShaderKind shader = PixelShaderKind::Solid;
        BlendKind blend = BlendKind::Replace;
        FilterKind filter = FilterKind::Point;
        bool powerOfTwo = false;
        bool operator==(const KernelChoice&) const = default;
    };
    KernelChoice kernels_;
    FetchFn fetchAffine_ = nullptr;
    FetchFn fetchPersp_ = nullptr;
    FetchRowsFn fetchRows_ = nullptr; // null where the set has none
    FetchAlongRowsFn fetchAlongRows_ = nullptr; // null where the set has none
    TintFn tintAffine_ = nullptr;
    TintFn tintPersp_ = nullptr;
    ShadeFn shadeWhite_ = nullptr;
    ShadeFn shadeConstant_ = nullptr;
    ShadeFn shadeVarying_ = nullptr;
    ShadeFn shadeConst_ = nullptr; // the white or constant one, per triangle
    ShadeRowsFn shadeRowsWhite_ = nullptr;
    ShadeRowsFn shadeRowsConstant_ = nullptr;
    ShadeColumnsFn shadeColumnsWhite_ = nullptr;
    ShadeColumnsFn shadeColumnsConstant_ = nullptr;
    ShadeSpansFn shadeSpansWhite_ = nullptr;
    ShadeSpansFn shadeSpansConstant_ = nullptr;
    // Per-triangle choices made by rasterizeConvex for its spans.
    bool spanPersp_ = false;
    bool spanVaryingTint_ = false;
};

} // namespace host::raster
