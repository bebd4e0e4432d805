// core/colour_difference.cpp — sRGB to CIELAB and Oklab, and the CIEDE2000 formula as
// published by the CIE (with the corrections of Sharma, Wu and Dalal for the mean hue
// and the hue difference when the hues lie more than 180 degrees apart).
#include "core/colour_difference.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;
// Hues exactly opposite come out a rounding error past 180 degrees apart; the formula
// takes them as 180 apart.
constexpr double HUE_EPSILON = 1e-9;
// Below this length of the sum of the two unit hue vectors (hues within about 0.06
// degrees of opposite) the mean hue is taken from the angles.
constexpr double OPPOSITE_HUES = 1e-3;

const std::array<float, 256> &linear_table()
{
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; v++) {
            const double c = v / 255.0;
            t[size_t(v)] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return t;
    }();
    return table;
}

double lab_f(double t)
{
    constexpr double e = 216.0 / 24389.0, k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16.0) / 116.0;
}

double degrees(double radians)
{
    const double d = radians * 180.0 / PI;
    return d < 0 ? d + 360.0 : d;
}

double radians(double degrees)
{
    return degrees * PI / 180.0;
}

double pow7(double x)
{
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

constexpr double POW_25_7 = 6103515625.0;
const double COS_30 = std::cos(30 * PI / 180), SIN_30 = std::sin(30 * PI / 180);
const double COS_6 = std::cos(6 * PI / 180), SIN_6 = std::sin(6 * PI / 180);
const double COS_63 = std::cos(63 * PI / 180), SIN_63 = std::sin(63 * PI / 180);

// The chroma-adjusted a* of x and y and their chromas: (1 + G) a*, G from the mean chroma.
struct PRIMED {
    double a1p, a2p, C1p, C2p;
};
PRIMED primed(const LAB &x, const LAB &y)
{
    const double a1 = x.a, b1 = x.b, a2 = y.a, b2 = y.b;
    const double C1 = std::sqrt(a1 * a1 + b1 * b1), C2 = std::sqrt(a2 * a2 + b2 * b2);
    const double Cm = (C1 + C2) / 2.0;
    const double Cm7 = pow7(Cm);
    const double G = 0.5 * (1.0 - std::sqrt(Cm7 / (Cm7 + POW_25_7)));
    const double a1p = (1.0 + G) * a1, a2p = (1.0 + G) * a2;
    return {a1p, a2p, std::sqrt(a1p * a1p + b1 * b1), std::sqrt(a2p * a2p + b2 * b2)};
}

// The weighted sum of the lightness, chroma and hue differences, from the mean hue (its
// cosine c1, sine s1 and angle hpm in degrees) and the mean lightness and chroma.
float weighted(double c1, double s1, double hpm, double Lpm, double Cpm, double dLp, double dCp,
               double dHp)
{
    // cos(n h + phase) from cos h and sin h
    const double c2 = 2 * c1 * c1 - 1, s2 = 2 * s1 * c1;
    const double c3 = c2 * c1 - s2 * s1, s3 = s2 * c1 + c2 * s1;
    const double c4 = 2 * c2 * c2 - 1, s4 = 2 * s2 * c2;
    const double T = 1.0 - 0.17 * (c1 * COS_30 + s1 * SIN_30) + 0.24 * c2 +
                     0.32 * (c3 * COS_6 - s3 * SIN_6) - 0.20 * (c4 * COS_63 + s4 * SIN_63);
    const double dtheta = 30.0 * std::exp(-((hpm - 275) / 25) * ((hpm - 275) / 25));
    const double Cpm7 = pow7(Cpm);
    const double RC = 2.0 * std::sqrt(Cpm7 / (Cpm7 + POW_25_7));
    const double SL =
        1.0 + 0.015 * (Lpm - 50) * (Lpm - 50) / std::sqrt(20 + (Lpm - 50) * (Lpm - 50));
    const double SC = 1.0 + 0.045 * Cpm;
    const double SH = 1.0 + 0.015 * Cpm * T;
    const double RT = -std::sin(radians(2 * dtheta)) * RC;
    const double l = dLp / SL, c = dCp / SC, h = dHp / SH;
    return float(std::sqrt(l * l + c * c + h * h + RT * c * h));
}

// The formula as written, by the hue angles: for hues (nearly) opposite, whose mean
// direction the hue vectors cannot give.
float de2000_by_angles(const LAB &x, const LAB &y)
{
    const double L1 = x.L, b1 = x.b, L2 = y.L, b2 = y.b;
    const auto [a1p, a2p, C1p, C2p] = primed(x, y);
    // a hue is undefined (taken as 0) where the chroma is 0
    const double h1p = C1p == 0 ? 0 : degrees(std::atan2(b1, a1p));
    const double h2p = C2p == 0 ? 0 : degrees(std::atan2(b2, a2p));

    const double dLp = L2 - L1;
    const double dCp = C2p - C1p;
    double dhp = 0;
    if (C1p * C2p != 0) {
        dhp = h2p - h1p;
        if (dhp > 180 + HUE_EPSILON)
            dhp -= 360;
        else if (dhp < -180 - HUE_EPSILON)
            dhp += 360;
    }
    const double dHp = 2.0 * std::sqrt(C1p * C2p) * std::sin(radians(dhp / 2.0));

    const double Lpm = (L1 + L2) / 2.0;
    const double Cpm = (C1p + C2p) / 2.0;
    double hpm = h1p + h2p;
    if (C1p * C2p != 0) {
        if (std::fabs(h1p - h2p) <= 180 + HUE_EPSILON)
            hpm /= 2.0;
        else if (h1p + h2p < 360)
            hpm = (hpm + 360) / 2.0;
        else
            hpm = (hpm - 360) / 2.0;
    }
    return weighted(std::cos(radians(hpm)), std::sin(radians(hpm)), hpm, Lpm, Cpm, dLp, dCp, dHp);
}

}  // namespace

float srgb_to_linear(uint8_t v)
{
    return linear_table()[v];
}

uint8_t linear_to_srgb(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 1.0f)
        return 255;
    const double c = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(double(v), 1.0 / 2.4) - 0.055;
    return uint8_t(std::lround(c * 255.0));
}

LAB linear_to_lab(float r, float g, float b)
{
    // sRGB primaries to XYZ, divided by the D65 white point
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = lab_f(x), fy = lab_f(y), fz = lab_f(z);
    return {float(116.0 * fy - 16.0), float(500.0 * (fx - fy)), float(200.0 * (fy - fz))};
}

LAB srgb_to_lab(uint8_t r, uint8_t g, uint8_t b)
{
    return linear_to_lab(srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b));
}

LAB srgb_to_oklab(uint8_t r, uint8_t g, uint8_t b)
{
    const double lr = srgb_to_linear(r), lg = srgb_to_linear(g), lb = srgb_to_linear(b);
    const double l = std::cbrt(0.4122214708 * lr + 0.5363325363 * lg + 0.0514459929 * lb);
    const double m = std::cbrt(0.2119034982 * lr + 0.6806995451 * lg + 0.1073969566 * lb);
    const double s = std::cbrt(0.0883024619 * lr + 0.2817188376 * lg + 0.6299787005 * lb);
    return {float(0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s),
            float(1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s),
            float(0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)};
}

float colour_de76(const LAB &x, const LAB &y)
{
    const float dl = x.L - y.L, da = x.a - y.a, db = x.b - y.b;
    return std::sqrt(dl * dl + da * da + db * db);
}

float colour_de2000(const LAB &x, const LAB &y)
{
    const double L1 = x.L, b1 = x.b, L2 = y.L, b2 = y.b;
    const auto [a1p, a2p, C1p, C2p] = primed(x, y);

    // The hue difference and the mean hue from the hue directions: 2 sqrt(C1 C2)
    // sin(dh / 2) is sqrt(2 (C1 C2 - a1 a2 - b1 b2)) with the sign of the cross product,
    // and the mean hue (the middle of the shorter arc) is the direction of the sum of the
    // two unit hue vectors. A hue is undefined (taken as 0) where the chroma is 0.
    double dHp = 0, c1 = 1, s1 = 0;
    if (C1p * C2p != 0) {
        const double ux = a1p / C1p + a2p / C2p, uy = b1 / C1p + b2 / C2p;
        const double n = std::sqrt(ux * ux + uy * uy);
        if (n < OPPOSITE_HUES)
            return de2000_by_angles(x, y);
        const double dot = a1p * a2p + b1 * b2, cross = a1p * b2 - b1 * a2p;
        dHp = std::copysign(std::sqrt(std::max(0.0, 2.0 * (C1p * C2p - dot))), cross);
        c1 = ux / n;
        s1 = uy / n;
    } else if (C1p != 0) {
        c1 = a1p / C1p;
        s1 = b1 / C1p;
    } else if (C2p != 0) {
        c1 = a2p / C2p;
        s1 = b2 / C2p;
    }
    const double hpm = degrees(std::atan2(s1, c1));

    const double dLp = L2 - L1;
    const double dCp = C2p - C1p;
    const double Lpm = (L1 + L2) / 2.0;
    const double Cpm = (C1p + C2p) / 2.0;
    return weighted(c1, s1, hpm, Lpm, Cpm, dLp, dCp, dHp);
}
