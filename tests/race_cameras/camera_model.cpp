/*
 * Computes camera matrices, rotations, zooms and offsets one rounded single-precision step at a
 * time. K reads the numeric constants from the guest image, so most functions take the image as
 * their first argument. The normalisations share Dot3-style sums and RefinedRsqrt, and Offset
 * builds its view axes from Cross and Unit3. The zoom path runs from WrappedHalfAngle through the
 * guest tangent in GuestTan to ZoomFromAngle. The nesting of the Fma and Mul calls fixes the
 * rounding, so regrouping them can change the last bit of a result.
 */
#include "race_cameras/camera_model.h"

#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>

#include "qel_pch.h"
#include "race_cameras/model_floats.h"
#include "records/race_cameras.h"

namespace race_cameras_test::model {

namespace k = race_cameras::k;
using test_support::GuestImage;

using namespace model_floats;

namespace {

// -(a c - b), a NaN result not negated.
float NegFms(float a, float c, float b) {
    // Unary minus would flip the sign bit of a NaN, so a NaN goes back exactly as Fms gave it.
    const float r = Fms(a, c, b);
    return std::isnan(r) ? r : -r;
}
// a b - c d: c d rounded, a b fused.
float DiffOfProducts(float a, float b, float c, float d) { return Fms(a, b, Mul(c, d)); }
// a b + c d: c d rounded, a b fused.
float SumOfProducts(float a, float b, float c, float d) { return Fma(a, b, Mul(c, d)); }

float Dot3(float ax, float ay, float az, float bx, float by, float bz) {
    return Fma(az, bz, Fma(ay, by, Mul(ax, bx)));
}

// The refined reciprocal square root of d (d not zero).
float RefinedRsqrt(float d) {
    const float r = Div(1.0f, std::isnan(d) ? Quiet(d) : std::sqrt(d));
    // With d = 4 the estimate r is 0.5, h is 2 and r r is 0.25, so e is 0.5 - 0.5 = 0 and r stays
    // 0.5.
    const float h = Mul(0.5f, d);
    const float rr = Mul(r, r);
    const float e = NegFms(h, rr, 0.5f);  // 0.5 - h r r
    return Fma(r, e, r);
}

void Cross(float ax, float ay, float az, float bx, float by, float bz, float& cx, float& cy, float& cz) {
    // The inputs are copies, so the outputs may name the same variables as the inputs.
    cx = DiffOfProducts(ay, bz, az, by);
    cy = DiffOfProducts(az, bx, ax, bz);
    cz = DiffOfProducts(ax, by, ay, bx);
}

// The title's tan of x, run on the image.
double GuestTan(const GuestImage& image, double x) {
    PPCContext ctx = test_support::MakeContext();
    ctx.f1 = x;
    ctx.lr = 0x82F00010u;
    sub_825A8A50(ctx, image.base());
    return ctx.f1;
}

}  // namespace

float K(const GuestImage& image, uint32_t address) { return std::bit_cast<float>(image.Read<uint32_t>(address)); }

Vec4 ReadVec4(const GuestImage& image, uint32_t address) {
    return {K(image, address), K(image, address + 4), K(image, address + 8), K(image, address + 12)};
}

Matrix QuatToMatrix(const GuestImage& image, const Vec4& q) {
    const float one = K(image, k::kOne), zero = K(image, k::kZero);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float d = Fma(w, w, Fma(z, z, Fma(y, y, Mul(x, x))));
    // A zero dot would divide by zero below. A NaN dot fails this test and spreads through the
    // matrix instead.
    if (d == 0.0f)
        return {one, zero, zero, zero, zero, one, zero, zero, zero, zero, one, zero, zero, zero, zero, one};
    // Dividing by the squared length means q need not be a unit. With constant words 1 and 2, q =
    // (0, 0, 2, 0) gives d = 4, s = 0.5 and zs = 1, so the first two diagonal entries are 1 - 2 =
    // -1 and the third is 1: a half turn about z.
    const float s = Div(K(image, k::kTwo), d);
    const float xs = Mul(x, s), ys = Mul(y, s), zs = Mul(z, s);
    return {
        Sub(one, SumOfProducts(y, ys, z, zs)), SumOfProducts(x, ys, w, zs), DiffOfProducts(x, zs, w, ys), zero,
        DiffOfProducts(x, ys, w, zs), Sub(one, SumOfProducts(z, zs, x, xs)), SumOfProducts(y, zs, w, xs), zero,
        SumOfProducts(x, zs, w, ys), DiffOfProducts(y, zs, w, xs), Sub(one, SumOfProducts(x, xs, y, ys)), zero,
        zero, zero, zero, one,
    };
}

Vec4 QuatRotate(const GuestImage& image, const Vec4& q, const Vec4& v) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    const float two = K(image, k::kTwo);
    // Nothing here divides by the squared length of q, so unlike QuatToMatrix a q that is not a
    // unit also scales the result.
    const float a = Fms(w, w, Dot3(x, y, z, x, y, z));  // w w - u.u, fused
    const float b = Mul(two, Dot3(x, y, z, v[0], v[1], v[2]));
    const float c = Mul(two, w);
    float cx, cy, cz;
    Cross(x, y, z, v[0], v[1], v[2], cx, cy, cz);
    // a v, then + b u, then + c (u x v), each further term fused.
    return {Fma(c, cx, Fma(b, x, Mul(a, v[0]))), Fma(c, cy, Fma(b, y, Mul(a, v[1]))), Fma(c, cz, Fma(b, z, Mul(a, v[2]))),
            K(image, k::kOne)};
}

float WrappedHalfAngle(const GuestImage& image, float a) {
    const float u = Mul(Mul(K(image, k::kHalf), a), K(image, k::kToRadians));
    const float pi = std::bit_cast<float>(k::kPi);
    // Moving u half a turn away from zero makes the truncation below pick the nearest turn. With a
    // period of 2 pi and its reciprocal as scale, u = 5 gives c = 8.14, t = 1.30, one turn, and a
    // result of 5 - 6.283 = -1.283.
    const float c = std::signbit(u) ? Sub(u, pi) : Add(u, pi);  // +0 takes +pi, -0 takes -pi
    const float t = Mul(c, K(image, k::kWrapScale));
    int32_t turns;  // toward zero, saturating; a NaN gives INT_MIN
    // Casting a NaN or an out-of-range float to int32_t is undefined in C++, so those cases are
    // settled before the cast.
    if (std::isnan(t)) turns = INT_MIN;
    else if (t >= 2147483648.0f) turns = INT_MAX;
    else if (t <= -2147483648.0f) turns = INT_MIN;
    else turns = static_cast<int32_t>(t);
    return NegFms(static_cast<float>(turns), K(image, k::kWrapPeriod), u);  // u - k P
}

float ZoomFromAngle(const GuestImage& image, float a, float n) {
    // The tangent comes back as a double and is rounded to single before the multiplications.
    const float t = static_cast<float>(GuestTan(image, WrappedHalfAngle(image, a)));
    return Mul(Mul(t, n), K(image, k::kHalf));
}

void Unit3(float& x, float& y, float& z) {
    const float d = Dot3(x, y, z, x, y, z);
    if (d == 0.0f) return;
    const float r = RefinedRsqrt(d);
    x = Mul(x, r);
    y = Mul(y, r);
    z = Mul(z, r);
}

Vec4 Normalise4(const Vec4& v) {
    const float d = Fma(v[3], v[3], Fma(v[2], v[2], Fma(v[1], v[1], Mul(v[0], v[0]))));
    if (d == 0.0f) return v;
    const float r = RefinedRsqrt(d);
    return {Mul(v[0], r), Mul(v[1], r), Mul(v[2], r), Mul(v[3], r)};
}

Vec4 Offset(const GuestImage& image, const Vec4& eye, const Vec4& target, const Vec4& o, float a, bool move_target) {
    const float zero = K(image, k::kZero), one = K(image, k::kOne);
    // Both comparisons are false for a NaN, so a NaN amount passes through the clamp.
    if (a < zero) a = zero;
    else if (a > one) a = one;
    float fx = Sub(target[0], eye[0]), fy = Sub(target[1], eye[1]), fz = Sub(target[2], eye[2]);
    float rx, ry, rz, ux, uy, uz;
    // Both cross products use D before it is normalised; scaling it earlier would change their
    // rounding. With D along up, R and U stay zero and only the third offset moves the point.
    Cross(fx, fy, fz, zero, one, zero, rx, ry, rz);  // D x up
    Unit3(rx, ry, rz);
    Cross(rx, ry, rz, fx, fy, fz, ux, uy, uz);  // R x D
    Unit3(ux, uy, uz);
    Unit3(fx, fy, fz);
    Vec4 p = move_target ? target : eye;
    const float axes[3][3] = {{rx, ry, rz}, {ux, uy, uz}, {fx, fy, fz}};
    for (int i = 0; i < 3; ++i) {
        const float s = Mul(o[i], a);
        // The product and the sum round separately here, with no fusing. The fourth lane of p is
        // left as it was, and o[3] is not used.
        for (int c = 0; c < 3; ++c) p[c] = Add(p[c], Mul(axes[i][c], s));
    }
    return p;
}

}  // namespace race_cameras_test::model
