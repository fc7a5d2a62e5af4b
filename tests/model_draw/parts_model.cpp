/*
 * Computes on the host, from single float steps and the math library's natives, the results the
 * tests expect of the title's name rule, look frame and part matrices. The title's constants are
 * read from the guest image at each use, so the same code follows whichever constant set was
 * written there. ComputePartMatrices tests a point against a plane, then takes its scale from
 * ScaleFactor and its frame from LookFrame, which builds on Normalise. Intermediates lie in guest
 * scratch memory because the natives work on guest addresses.
 */
#include "model_draw/parts_model.h"

#include <bit>
#include <cmath>

#include "car_physics/matrix_copies.h"
#include "matrix_math/inverse.h"
#include "matrix_math/products.h"
#include "matrix_math/transforms.h"
#include "support/title_constants.h"

namespace model_draw_test {
namespace {

using test_support::GuestImage;

float F(const GuestImage& image, uint32_t at) { return std::bit_cast<float>(image.Read<uint32_t>(at)); }
void PutF(const GuestImage& image, uint32_t at, float v) { image.Write<uint32_t>(at, std::bit_cast<uint32_t>(v)); }
float K(const GuestImage& image, uint32_t word) { return F(image, word); }

// These are guest addresses, not values; kG names the first and high word of a double.
constexpr uint32_t kOne = 0x82000A30u, kZero = 0x82000A34u;
constexpr uint32_t kA = 0x82001BE0u, kB = 0x82001BE4u, kC = 0x82001FC0u, kD = 0x82001FD8u, kE = 0x82001FCCu,
                   kF = 0x82002CC4u, kG = 0x82003588u, kH = 0x82002A10u, kI = 0x82002A14u, kJ = 0x82001070u,
                   kL = 0x82002828u, kU = 0x820027A8u;

std::array<float, 3> CrossOf(const std::array<float, 3>& u, const std::array<float, 3>& v) {
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}
std::array<float, 3> Xyz(const GuestImage& image, uint32_t at) { return {F(image, at), F(image, at + 4), F(image, at + 8)}; }

}  // namespace

int NameMatches(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return 0;
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = fold(a[i]), y = fold(b[i]);
        // The lengths are equal here, so a '*' stands for exactly one character and never for a
        // run or for nothing.
        if (x != '*' && y != '*' && x != y) return 0;
    }
    return 1;
}

std::array<float, 3> Normalise(float x, float y, float z) {
    const float d = std::fmaf(z, z, std::fmaf(y, y, x * x));
    // A squared length that underflows counts as zero too: x = 1e-30 squares to 0. Without this
    // return, 1 / sqrt(0) would be infinite and 0 times it a NaN.
    if (d == 0.0f) return {0.0f, 0.0f, 0.0f};
    // The estimate 1 / sqrt(d), then y1 = y0 (1.5 - 0.5 d y0^2) as the
    // processor's two fused steps: e = 0.5 - (0.5 d)(y0 y0), y1 = y0 e + y0.
    const float y0 = 1.0f / std::sqrt(d);
    const float e = -std::fmaf(0.5f * d, y0 * y0, -0.5f);
    const float y1 = std::fmaf(y0, e, y0);
    return {x * y1, y * y1, z * y1};
}

void LookFrame(const GuestImage& image, uint32_t out, uint32_t p, uint32_t a, uint32_t b, uint32_t scratch) {
    const uint32_t frame = scratch;
    // The loop below fills three columns of three rows; the last column and the translation row
    // start from these identity values.
    for (uint32_t e = 0; e < 16; ++e) PutF(image, frame + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    const auto av = Xyz(image, a), bv = Xyz(image, b);
    const auto c = CrossOf(bv, av);
    const auto row0 = Normalise(c[0], c[1], c[2]);
    const auto row1 = Normalise(av[0], av[1], av[2]);
    // For a = (0, 1, 0) and b = (0, 0, 1), row 0 is b x a = (-1, 0, 0) and row 2 comes out as (0,
    // 0, 1). Rows 0 and 1 are unit and perpendicular, so row 2 needs no normalising; a zero row 0
    // makes it zero.
    const auto row2 = CrossOf(row1, row0);
    for (uint32_t i = 0; i < 3; ++i) {
        PutF(image, frame + 4 * i, row0[i]);
        PutF(image, frame + 16 + 4 * i, row1[i]);
        PutF(image, frame + 32 + 4 * i, row2[i]);
    }
    car_physics::MatrixMultiplyTranslation(image.base(), frame, frame, p, scratch + 256);
    matrix_math::Inverse(image.base(), out, frame);
}

float ScaleFactor(const GuestImage& image, float tz, uint32_t mode, bool fused, bool double_product, int* branch) {
    const bool m0 = mode == 0;
    const float c = K(image, m0 ? kC : kD), e = K(image, kE);
    float q = fused ? std::fmaf(tz, c, e) : tz * c + e;
    q = q * K(image, kF);
    const double g = std::bit_cast<double>(static_cast<uint64_t>(image.Read<uint32_t>(kG)) << 32 |
                                           image.Read<uint32_t>(kG + 4));
    q = double_product ? static_cast<float>(static_cast<double>(q) * g) : q * static_cast<float>(g);
    q = K(image, m0 ? kH : kI) * q;
    int taken = 0;
    if (std::fabs(q) < K(image, kJ)) {
        q = q * K(image, kJ);
        // Starting at 4 keeps the shrink visible beside a clamp, 4 + 2 = 6 or 4 + 3 = 7; a lone 4
        // is reported as 1.
        taken = 4;
    }
    // A NaN fails both comparisons and is returned unclamped.
    if (q < K(image, kL)) {
        q = K(image, kL);
        taken += 2;
    } else if (q > K(image, kU)) {
        q = K(image, kU);
        taken += 3;
    }
    if (branch) *branch = taken == 4 ? 1 : taken;
    return q;
}

uint32_t ComputePartMatrices(const GuestImage& image, uint32_t r, uint32_t m, uint32_t s, uint32_t x, uint32_t v,
                             uint32_t mode, uint32_t scratch) {
    uint8_t* base = image.base();
    const bool m0 = mode == 0;
    // LookFrame takes 512 bytes from work on, so the caller must provide 1024 bytes of scratch.
    const uint32_t axis = scratch, p = scratch + 16, n = scratch + 32, t = scratch + 96, tp = scratch + 112,
                   position = scratch + 128, a = scratch + 144, l = scratch + 160, inverse = scratch + 224,
                   work = scratch + 512;
    PutF(image, axis, K(image, m0 ? kOne : kA));
    PutF(image, axis + 4, K(image, kZero));
    PutF(image, axis + 8, K(image, kZero));
    PutF(image, axis + 12, K(image, kOne));
    matrix_math::Vec4Transform(base, p, m, axis);
    const auto pv = Xyz(image, p), w = Xyz(image, r + 464);
    const float d = std::fmaf(pv[2], w[2], std::fmaf(pv[1], w[1], pv[0] * w[0]));
    // The negated test sends a NaN d the same way as a point on or behind the plane, before S or X
    // is written.
    if (!(d > K(image, kZero))) return 0;
    matrix_math::Multiply(base, n, r + 16, m);
    matrix_math::Vec4Transform(base, t, n, v);
    const float q = ScaleFactor(image, F(image, t + 8), mode);
    const auto tv = Xyz(image, t);
    const auto u = Normalise(tv[0], tv[1], tv[2]);
    const float kb = K(image, kB);
    // T is moved by kB along its own direction; a zero T has a zero u and stays where it is.
    for (uint32_t i = 0; i < 3; ++i) PutF(image, tp + 4 * i, tv[i] - u[i] * kb);
    image.Write<uint32_t>(tp + 12, image.Read<uint32_t>(t + 12));
    for (uint32_t i = 0; i < 3; ++i) PutF(image, position + 4 * i, K(image, kZero));
    PutF(image, position + 12, K(image, kOne));
    PutF(image, a, K(image, m0 ? kA : kOne));
    PutF(image, a + 4, K(image, kZero));
    PutF(image, a + 8, K(image, kZero));
    PutF(image, a + 12, K(image, kOne));
    LookFrame(image, l, position, a, tp, work);
    car_physics::MatrixMultiplyTranslation(base, l, l, tp, work);
    matrix_math::Inverse(base, inverse, r + 16);
    matrix_math::Multiply(base, x, inverse, l);
    for (uint32_t e = 0; e < 16; ++e) PutF(image, s + 4 * e, e % 5 == 0 ? 1.0f : 0.0f);
    // The diagonal becomes (d q, d q, d, 1), so element 0 divided by element 10 gives q back.
    PutF(image, s + 0, d * q);
    PutF(image, s + 20, d * q);
    PutF(image, s + 40, d);
    return 1;
}

}  // namespace model_draw_test
