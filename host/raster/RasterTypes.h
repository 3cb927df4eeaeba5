#pragma once
// Plain records shared by the CPU rasterizer's stages: the vertex as the vertex
// routine hands it on, the pixel shader routines, the blend equations and the
// sampler filters that the graphics stand-in can bind.

#include <cstdint>

namespace host::raster {

// A vertex after the vertex routine: clip-space position and the two
// attributes the pixel routines read (colour 0..1 and texture coordinates).
struct ClipVertex {
    float x = 0, y = 0, z = 0, w = 1;
    float r = 1, g = 1, b = 1, a = 1;
    float u = 0, v = 0;
};

// The built-in pixel routines, one per shader name of the shader archive.
enum class PixelShaderKind : std::uint8_t {
    Solid,
    Wireframe,
    Textured,
    OverlayColor,
    MaskCutout,
    GrayscaleFast,
    GrayscaleProper,
    GradientRampRgb,
    GradientRampA,
    Count
};

// The three blend equations the engine creates (see SpanKernels.cpp for the
// exact integer forms).
enum class BlendKind : std::uint8_t {
    Replace,          // colour and alpha: ONE, ZERO, ADD
    AlphaModulated,   // colour: SRC_ALPHA, INV_SRC_ALPHA; alpha: INV_DEST_ALPHA, ONE
    AlphaAdditive,    // colour: SRC_ALPHA, ONE; alpha: ONE, ONE
    Count
};

enum class FilterKind : std::uint8_t { Point, Bilinear, Count };

enum class Topology : std::uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };

// Pixel rectangle, half-open: left <= x < right, top <= y < bottom.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// An RGBA8 picture in memory: byte order R, G, B, A; rows top to bottom.
struct PixelView {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0; // in pixels
};

// Viewport as the graphics interface gives it: top-left corner and size in
// render-target pixels (fractions allowed).
struct ViewportF {
    float x = 0, y = 0, width = 0, height = 0;
};

} // namespace host::raster
