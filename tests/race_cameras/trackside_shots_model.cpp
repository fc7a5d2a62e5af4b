/*
 * Works out on the host what the translated shot functions should produce, closely enough for
 * results to be compared bit for bit. Shot is the top: it evaluates the parameters through Scalar
 * and Curve, blends eye and target toward the car and then toward the route, and uses RoutePoint
 * and Place for the route's spline. Constants are read from the image, never written as literals,
 * so the model follows whichever constant set is loaded. The cubic, the matrix transform and the
 * position steps run on the image itself and share fixed scratch addresses, so a result must be
 * read out before the same helper runs again.
 */
#include "race_cameras/trackside_shots_model.h"

#include <bit>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "matrix_math/transforms.h"
#include "qel_pch.h"
#include "race_cameras/model_floats.h"
#include "records/race_cameras.h"
#include "records/trackside_cameras.h"

namespace race_cameras_test::trackside_model {

namespace tc = trackside_cameras;
namespace k = race_cameras::k;
using namespace model_floats;

namespace {

// These are addresses of float words, not values; on a scrambled set the words need not hold their
// usual numbers.
constexpr uint32_t kUnit = 0x82002834u, kZoomOver = 0x82002838u, kRollBy = 0x8200283Cu;
constexpr uint32_t kMinusOne = 0x82001BE0u, kHalf = 0x82001BE4u;
// Addresses again, four to a row, with one row for each of s cubed, s squared, s and one.
constexpr uint32_t kBasis[16] = {0x82001BE0u, 0x820021E4u, 0x82002828u, k::kOne,  0x820021E8u, 0x82002824u,
                                 0x820021F8u, 0x82001BE0u, 0x82001BE0u, k::kZero, k::kOne,     k::kZero,
                                 k::kZero,    0x820021E8u, k::kZero,    k::kZero};

// Scratch for the callees run on the image.
constexpr uint32_t kCubicAt = kModelScratch;              // two keys and the point
constexpr uint32_t kTransformAt = kModelScratch + 0x100;  // matrix, vector, out
// PositionOf writes its result at + 0 and Clamp at + 8, so neither overwrites the other's.
constexpr uint32_t kPositionAt = kModelScratch + 0x200;

float F(const GuestImage& image, uint32_t address) { return std::bit_cast<float>(image.Read<uint32_t>(address)); }
void WriteF(const GuestImage& image, uint32_t address, float v) {
    image.Write<uint32_t>(address, std::bit_cast<uint32_t>(v));
}
uint32_t Word(const GuestImage& image, uint32_t address) { return image.Read<uint32_t>(address); }

PPCContext Context() {
    PPCContext ctx = test_support::MakeContext();
    ctx.lr = 0x82F00010u;
    return ctx;
}

// Each end is four floats: time, value, and the tangent's time and value parts. The callee writes
// a 2-D point at + 32, and only its second float, the value at + 36, is returned.
float Hermite(const GuestImage& image, std::array<float, 4> p0, std::array<float, 4> p1, float s) {
    for (int i = 0; i < 4; ++i) {
        WriteF(image, kCubicAt + 4 * i, p0[i]);
        WriteF(image, kCubicAt + 16 + 4 * i, p1[i]);
    }
    PPCContext ctx = Context();
    ctx.r3 = kCubicAt + 32;
    ctx.r4 = kCubicAt;
    ctx.r5 = kCubicAt + 16;
    ctx.f1 = s;
    sub_82293A48(ctx, image.base());
    return F(image, kCubicAt + 36);
}

Vec4 Transform(const GuestImage& image, const Matrix& m, const Vec4& v) {
    for (int i = 0; i < 16; ++i) WriteF(image, kTransformAt + 4 * i, m[i]);
    for (int i = 0; i < 4; ++i) WriteF(image, kTransformAt + 64 + 4 * i, v[i]);
    matrix_math::Vec4Transform(image.base(), kTransformAt + 128, kTransformAt, kTransformAt + 64);
    return model::ReadVec4(image, kTransformAt + 128);
}

uint32_t PositionOf(const GuestImage& image, uint32_t range, int32_t n) {
    PPCContext ctx = Context();
    ctx.r3 = kPositionAt;
    ctx.r4 = range;
    ctx.r5 = static_cast<uint32_t>(n);
    __imp__sub_820FE598(ctx, image.base());
    return Word(image, kPositionAt);
}

uint32_t Clamp(const GuestImage& image, uint32_t position) {
    PPCContext ctx = Context();
    ctx.r3 = kPositionAt + 8;
    ctx.r4 = position;
    __imp__sub_820F8420(ctx, image.base());
    return Word(image, kPositionAt + 8);
}

// The route's section record.
uint32_t Section(const GuestImage& image, int16_t section) {
    // The word at route + 12 points to a table of record pointers. The index is widened without
    // sign, so a negative section selects a high entry instead of stepping back before the table.
    const uint32_t route = Word(image, tc::global::kRoute);
    return Word(image, Word(image, route + 12) + 4 * static_cast<uint32_t>(static_cast<uint16_t>(section)));
}
int16_t Half(const GuestImage& image, uint32_t address) { return static_cast<int16_t>(image.Read<uint16_t>(address)); }
// Section 2, point 5 packs to 0x00020005. Going through uint16_t keeps a negative point's sign
// bits out of the section half.
uint32_t Pack(int16_t section, int16_t point) {
    return (uint32_t{static_cast<uint16_t>(section)} << 16) | static_cast<uint16_t>(point);
}
int16_t SectionOf(uint32_t p) { return static_cast<int16_t>(p >> 16); }
int16_t PointOf(uint32_t p) { return static_cast<int16_t>(p & 0xFFFF); }

// The first of three links at `links` that is not -1, or `none`.
uint32_t FirstLink(const GuestImage& image, uint32_t links, uint32_t none) {
    // A link is a section halfword followed by a point halfword; only the section decides whether
    // the link is present.
    for (uint32_t l = 0; l < 3; ++l)
        if (Half(image, links + 4 * l) != -1) return Pack(Half(image, links + 4 * l), Half(image, links + 4 * l + 2));
    return none;
}

uint32_t Next(const GuestImage& image, uint32_t p) {
    const uint32_t record = Section(image, SectionOf(p));
    // The record's first halfword is its point count. With 5 points, point 3 steps to 4, while
    // point 4 leaves through the forward links at + 28. Without a link the position itself comes
    // back, so the end of a route repeats.
    if (PointOf(p) + 1 < Half(image, record)) return Pack(SectionOf(p), static_cast<int16_t>(PointOf(p) + 1));
    return FirstLink(image, record + 28, p);
}

std::array<float, 3> Read3(const GuestImage& image, uint32_t address) {
    return {F(image, address), F(image, address + 4), F(image, address + 8)};
}
// 0 the position, 1 the first vector, 2 the second.
std::array<float, 3> PointData(const GuestImage& image, uint32_t p, int which) {
    const uint32_t record = Section(image, SectionOf(p));
    const int32_t n = Half(image, record), i = PointOf(p);
    if (which == 0) return Read3(image, record + 124 + 84 * i);
    // The record holds n points of 84 bytes from + 124, then n first vectors and n second vectors
    // of 12 bytes. With n = 10 and i = 2 the position is at + 292, the first vector at + 988 and
    // the second at + 1108.
    return Read3(image, record + 124 + (which == 1 ? 84 : 96) * n + 12 * i);
}

// (a - b)(K30 - s) + (c - d) s, normalised.
std::array<float, 3> Blended(const GuestImage& image, const std::array<float, 3>& a, const std::array<float, 3>& b,
                             const std::array<float, 3>& c, const std::array<float, 3>& d, float s) {
    const float r = Sub(F(image, k::kOne), s);
    std::array<float, 3> v;
    for (int i = 0; i < 3; ++i) v[i] = Add(Mul(Sub(a[i], b[i]), r), Mul(Sub(c[i], d[i]), s));
    model::Unit3(v[0], v[1], v[2]);
    return v;
}

// Casting a NaN or an out-of-range float is undefined in C++, so those cases are settled first:
// too large gives INT32_MAX, too small or NaN gives INT32_MIN. The rest rounds toward zero, so
// -1.5 becomes -1.
int32_t Truncated(float n) {
    if (std::isnan(n)) return INT32_MIN;
    if (n >= 2147483648.0f) return INT32_MAX;
    if (n <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(n);
}

}  // namespace

float Curve(const GuestImage& image, uint32_t first, float t) {
    namespace key = tc::key;
    auto interpolation = [&](uint32_t at) { return Word(image, at + key::kInterpolation); };
    // The search for the end starts at key 1, so a last mark on key 0 does not end the curve. A
    // later key must carry the mark, as nothing else stops the loop.
    uint32_t end = first + key::kSize;
    if (interpolation(end) != key::interpolation::kLast) {
        end = first + 2 * key::kSize;
        while (interpolation(end) != key::interpolation::kLast) end += key::kSize;
    }
    // t is a share of the end key's time: with an end time of 4, t = 0.25 gives v = 1.
    const float v = Mul(F(image, end + key::kTime), t);
    uint32_t a = first, b = first + key::kSize;
    // The comparison is strict, so v exactly on a key's time stays in the segment before it, and a
    // NaN on either side stops the walk. The end test keeps b inside the curve; a v beyond the end
    // extrapolates the last segment. With times 0, 1, 2 and t = 0.75, v = 1.5 selects keys 1 and
    // 2.
    while (v > F(image, b + key::kTime) && b != end) {
        a = b;
        b += key::kSize;
    }
    const float ta = F(image, a + key::kTime), tb = F(image, b + key::kTime);
    switch (interpolation(a)) {
        case key::interpolation::kLinear: {
            const float u = Div(Sub(v, ta), Sub(tb, ta));
            // Runs from a's leaving value to b's arriving value: from 2 to 6 with u = 0.25 gives
            // 0.25 * 6 + 0.75 * 2 = 3. The fused step rounds once, so splitting it could change
            // the last bit.
            return Fma(u, F(image, b + key::kArriving), Mul(Sub(F(image, k::kOne), u), F(image, a + key::kLeaving)));
        }
        case key::interpolation::kCubic: {
            const float d = Sub(tb, ta);
            // Tangents are stored per unit of time, so they are multiplied by the segment's length
            // d; the time part of both tangents is d itself.
            return Hermite(image, {ta, F(image, a + key::kLeaving), d, Mul(F(image, a + key::kTangentOut), d)},
                           {tb, F(image, b + key::kArriving), d, Mul(F(image, b + key::kTangentIn), d)},
                           Div(Sub(v, ta), d));
        }
        default:  // the step, and a start key of interpolation 3 or more
            return F(image, a + key::kLeaving);
    }
}

// Returns the value without the unit scale, which is what weights, route indices, roll and zoom
// need. A curve's value word must already be a pointer to its first key; a key index that was not
// fixed up falls to the default and reads as the zero word.
float Scalar(const GuestImage& image, uint32_t param, float t) {
    switch (Word(image, param)) {
        case tc::param::kind::kConstant:
            return F(image, param + 4);
        case tc::param::kind::kCurve:
            return Curve(image, Word(image, param + 4), t);
        default:
            return F(image, k::kZero);
    }
}

float Scaled(const GuestImage& image, uint32_t param, float t) { return Mul(F(image, kUnit), Scalar(image, param, t)); }

Vec4 Vec3(const GuestImage& image, uint32_t params, float t) {
    return {Scaled(image, params, t), Scaled(image, params + 8, t), Scaled(image, params + 16, t), F(image, k::kOne)};
}

// Gives the four control points of the spline segment that runs from p[1] to p[2]. Inside a
// section with enough points, point 3 gives points 2, 3, 4 and 5.
std::array<uint32_t, 4> Neighbours(const GuestImage& image, uint32_t position) {
    const int16_t section = SectionOf(position), point = PointOf(position);
    std::array<uint32_t, 4> p;
    if (point - 1 >= 0) {
        p[0] = Pack(section, static_cast<int16_t>(point - 1));
        p[1] = Next(image, p[0]);
    } else {
        // Cannot be mistaken for a real link, since FirstLink rejects a section of -1.
        constexpr uint32_t kNone = 0xFFFFFFFFu;
        p[0] = FirstLink(image, Section(image, section) + 40, kNone);
        // At a section's first point the backward links at + 40 supply p[0], and p[1] is whatever
        // follows p[0], which need not be the given position where sections branch. With no
        // backward link both become the position.
        p[1] = p[0] == kNone ? position : Next(image, p[0]);
        if (p[0] == kNone) p[0] = position;
    }
    p[2] = Next(image, p[1]);
    p[3] = Next(image, p[2]);
    return p;
}

Placed Place(const GuestImage& image, uint32_t position, float s) {
    const float one = F(image, k::kOne), zero = F(image, k::kZero);
    const std::array<uint32_t, 4> p = Neighbours(image, position);
    Matrix basis;
    for (int i = 0; i < 16; ++i) basis[i] = F(image, kBasis[i]);
    const float s2 = Mul(s, s), s3 = Mul(s2, s);
    const Vec4 weights = Transform(image, basis, {s3, s2, s, one});
    Matrix points;
    for (int r = 0; r < 4; ++r) {
        const std::array<float, 3> at = PointData(image, p[r], 0);
        points[4 * r] = at[0], points[4 * r + 1] = at[1], points[4 * r + 2] = at[2], points[4 * r + 3] = one;
    }
    const Vec4 spline = Transform(image, points, weights);
    Placed out;
    // The basis yields twice the point, so the half is applied after the sum; folding it into the
    // weights could round differently.
    for (int i = 0; i < 3; ++i) out.point[i] = Mul(F(image, kHalf), spline[i]);
    // The direction of travel: p[2] - p[0] at s = 0, moving to p[3] - p[1] at s = 1. The sideways
    // vector below blends the difference of the two stored vectors at p[1] and p[2] in the same
    // way.
    const auto t = Blended(image, PointData(image, p[2], 0), PointData(image, p[0], 0), PointData(image, p[3], 0),
                           PointData(image, p[1], 0), s);
    auto w = Blended(image, PointData(image, p[1], 1), PointData(image, p[1], 2), PointData(image, p[2], 1),
                     PointData(image, p[2], 2), s);
    // The cross product of w and t. It is not normalised, so it is shorter than one where the two
    // are not perpendicular.
    std::array<float, 3> n = {Sub(Mul(w[1], t[2]), Mul(w[2], t[1])), Sub(Mul(w[2], t[0]), Mul(w[0], t[2])),
                              Sub(Mul(w[0], t[1]), Mul(w[1], t[0]))};
    // Turns n so that its y is not negative. Negating w along with it keeps n equal to the cross
    // product of w and t.
    if (n[1] < zero) {
        for (int i = 0; i < 3; ++i) {
            w[i] = Mul(w[i], F(image, kMinusOne));
            n[i] = Mul(n[i], F(image, kMinusOne));
        }
    }
    out.rows = {t, n, w};
    return out;
}

// Clamps the position before placing it, then turns the offset by the rows there. The matrix
// carries no translation; the spline point is added afterwards.
std::array<float, 3> RoutePoint(const GuestImage& image, uint32_t position, const Vec4& offset, float f) {
    const float one = F(image, k::kOne), zero = F(image, k::kZero);
    const Placed placed = Place(image, Clamp(image, position), f);
    Matrix m;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) m[4 * r + c] = placed.rows[r][c];
        m[4 * r + 3] = one;
    }
    m[12] = zero, m[13] = zero, m[14] = zero, m[15] = one;
    const Vec4 q = Transform(image, m, offset);
    return {Add(placed.point[0], q[0]), Add(placed.point[1], q[1]), Add(placed.point[2], q[2])};
}

View Shot(const GuestImage& image, uint32_t shot, uint32_t range, uint32_t frame, float t) {
    namespace half = tc::half;
    const float one = F(image, k::kOne), zero = F(image, k::kZero);
    // A NaN t fails both comparisons and goes on unchanged.
    if (t < zero) t = zero;
    if (t > one) t = one;
    View view;
    view.roll = Mul(F(image, kRollBy), Scalar(image, shot + tc::shot::kRoll, t));
    view.zoom = Div(F(image, kZoomOver), Scalar(image, shot + tc::shot::kZoom, t));
    view.eye = Vec3(image, shot + tc::shot::kEye, t);
    view.target = Vec3(image, shot + tc::shot::kTarget, t);
    bool placed[2] = {false, false};
    Vec4* points[2] = {&view.eye, &view.target};
    const uint32_t halves[2] = {shot + tc::shot::kEye, shot + tc::shot::kTarget};
    // Moves x, y and z toward p by w and leaves the fourth float alone: from 4 toward 8 with w =
    // 0.25 gives 5. The weight is not limited to 0..1.
    auto blend = [&](Vec4& e, float w, const std::array<float, 3>& p) {
        const float r = Sub(one, w);
        for (int i = 0; i < 3; ++i) e[i] = Add(Mul(r, e[i]), Mul(w, p[i]));
    };
    Matrix car;
    for (int i = 0; i < 16; ++i) car[i] = F(image, frame + tc::car_frame::kMatrix + 4 * i);
    const Vec4 position = model::ReadVec4(image, frame + tc::car_frame::kPosition);
    for (int h = 0; h < 2; ++h) {
        const float w = Scalar(image, halves[h] + half::kCarWeight, t);
        // Skipping is more than a shortcut: placed stays false, which decides the sign of z at the
        // end.
        if (w == zero) continue;
        Vec4 o = Vec3(image, halves[h] + half::kCarOffset, t);
        // The offset's x and z trade places before the matrix is applied, for the car here and for
        // the route below.
        std::swap(o[0], o[2]);
        o = Transform(image, car, o);
        blend(*points[h], w, {Add(position[0], o[0]), Add(position[1], o[1]), Add(position[2], o[2])});
        placed[h] = true;
    }
    // Runs after the car's loop and blends onto its result, so the order matters: a car weight of
    // 1 and a route weight of 0.5 end halfway between the car's point and the route's.
    for (int h = 0; h < 2; ++h) {
        const float w = Scalar(image, halves[h] + half::kRouteWeight, t);
        if (w == zero) continue;
        Vec4 o = Vec3(image, halves[h] + half::kRouteOffset, t);
        std::swap(o[0], o[2]);
        const float n = Scalar(image, halves[h] + half::kRouteIndex, t);
        // The whole part picks the route point and the remainder is the share along the spline:
        // 2.75 gives point 2 and 0.75. A negative index leaves a negative remainder.
        const int32_t i = Truncated(n);
        const uint32_t at = PositionOf(image, range, i);
        blend(*points[h], w, RoutePoint(image, at, o, Sub(n, static_cast<float>(i))));
        placed[h] = true;
    }
    // Only a point that neither the car nor the route moved has its z negated; even a small
    // non-zero weight turns this off.
    for (int h = 0; h < 2; ++h)
        if (!placed[h]) (*points[h])[2] = Mul((*points[h])[2], F(image, kMinusOne));
    return view;
}

}  // namespace race_cameras_test::trackside_model
