#pragma once
// The engine colour: four bytes red, green, blue, alpha in this order in
// memory (as one little-endian word 0xAABBGGRR), the layout of image pixels,
// vertices and textures. Also the packed 0xAARRGGBB form and HSV.

#include <cstdint>

// Each component nominally in [0, 1]; hue in [0, 1).
struct HsvColor {
    float hue = 0;
    float saturation = 0;
    float value = 0;
    float alpha = 0;
};

struct VColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    // From a packed 0xAARRGGBB word.
    static VColor fromArgb(std::uint32_t argb);
    // From a colour word 0xAABBGGRR: the four bytes in their memory order.
    static VColor fromWord(std::uint32_t word);
    // Back to a packed 0xAARRGGBB word.
    std::uint32_t toArgb() const;
    // Per channel (int)((b - a) * t + a) in float, kept to 8 bits; t is not clamped.
    static VColor lerp(VColor from, VColor to, float t);
    static HsvColor toHsv(VColor colour);
    // Saturation, value and alpha clamped to [0, 1], hue wrapped into [0, 1).
    static VColor fromHsv(const HsvColor& hsv);

    friend bool operator==(const VColor&, const VColor&) = default;
};
static_assert(sizeof(VColor) == 4, "VColor is four bytes in pixels and vertices");

// Opaque white: the tint that leaves a texture as it is.
inline constexpr VColor kWhite{255, 255, 255, 255};

// A random opaque colour from the global generator: one or two channels at 255,
// the others in {0, 32, 64, 96, 128}; never white or black.
VColor randomColour();

// Composites a packed 0xAARRGGBB source pixel over a destination pixel.
std::uint32_t blendArgbOver(std::uint32_t destination, std::uint32_t source);
