// core/colour_difference.h — how far apart two colours look. sRGB bytes convert to
// CIELAB (D65 white, the 2-degree observer) and to Oklab; colour_de2000 is the CIEDE2000
// difference of two CIELAB colours (kL = kC = kH = 1), the measure a stitcher's eye
// agrees with best. Pure functions; the conversions are table-driven and cheap.
#pragma once
#include <cstdint>

struct LAB {
    float L, a, b;
};

float srgb_to_linear(uint8_t v);                   // 0-255 sRGB -> 0-1 linear light
uint8_t linear_to_srgb(float v);                   // 0-1 linear light -> 0-255, rounded and clamped
LAB srgb_to_lab(uint8_t r, uint8_t g, uint8_t b);  // CIELAB, L 0-100
LAB linear_to_lab(float r, float g, float b);      // the same from linear light
LAB srgb_to_oklab(uint8_t r, uint8_t g, uint8_t b);  // Oklab, L 0-1
float colour_de2000(const LAB &x, const LAB &y);     // CIEDE2000 of two CIELAB colours
float colour_de76(const LAB &x, const LAB &y);       // Euclidean distance in CIELAB
