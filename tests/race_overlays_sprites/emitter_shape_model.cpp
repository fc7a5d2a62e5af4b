/*
 * Works out on a cloned image what an emitter shape writes for one particle. Run picks the family:
 * a point goes straight to Cone, a cube draws an offset and hands it to Radial, a plane shape
 * draws an offset and ends in Cone, and a sphere takes position and velocity from one direction.
 * The draws step a random state in the image, so their number and order are part of the result.
 * Constants are read from the image's title words, so the same code serves any set of them.
 */
#include "emitter_shape_model.h"

#include <cmath>

#include "c_runtime/trig_functions.h"
#include "guest/truncate_to_integer.h"
#include "qel_pch.h"
#include "records/emitter_shapes.h"
#include "support/race_image.h"

namespace race_overlays_sprites_test {
namespace {

namespace es = ::emitter_shapes;
namespace w = ::emitter_shapes::words;
namespace p = ::emitter_shapes::params;

// The model's own matrices and vectors in its image.
constexpr uint32_t kRotation = 0x40210000u;
// The four areas lie end to end: 64 bytes of matrix, then 16 each for the angles, the input and
// the output.
constexpr uint32_t kAngles = 0x40210040u;  // a, then b
constexpr uint32_t kIn = 0x40210050u;
constexpr uint32_t kOut = 0x40210060u;

void Call(const GuestImage& image, PPCFunc* function, std::initializer_list<uint64_t> arguments) {
    test_support::race::Call(image, function, arguments);
}

}  // namespace

// The y axis only when the words hold 0 and 1; another word set gives another vector.
ShapeModel::Vec ShapeModel::Up() const { return {F(w::kZero), F(w::kOne), F(w::kZero), F(w::kOne)}; }

// Draws once even when the spread is 0. Speed 6, spread 0 and scale 1.75 give 10.5.
float ShapeModel::Speed(uint32_t params) const {
    const float spread = F(params + p::kSpeedSpread);
    const float speed = F(params + p::kSpeed) + Draw(-spread, spread);
    return speed * F(w::kSpeedScale);
}

uint32_t ShapeModel::Rotation(float a, float b, uint32_t matrix, bool through) const {
    for (uint32_t k = 0; k < 16; ++k) PutF(kRotation + 4 * k, k % 5 == 0 ? 1.0f : 0.0f);
    PutF(kAngles, a);
    PutF(kAngles + 4, b);
    // Both turns work in place, the second on the first one's result.
    Call(image_, &__imp__sub_820A65F0, {kRotation, kRotation, kAngles});
    Call(image_, &__imp__sub_820A67F8, {kRotation, kRotation, kAngles + 4});
    // The emitter's matrix is the first operand, and the product replaces the rotation. The
    // returned address holds it only until the next Rotation.
    if (through) Call(image_, &__imp__sub_8209BD50, {kRotation, matrix, kRotation});
    return kRotation;
}

ShapeModel::Vec ShapeModel::Transform(uint32_t matrix, const Vec& in) const {
    for (uint32_t k = 0; k < 4; ++k) PutF(kIn + 4 * k, in[k]);
    Call(image_, &__imp__sub_820AB560, {kOut, matrix, kIn});
    return {F(kOut), F(kOut + 4), F(kOut + 8), F(kOut + 12)};
}

// Three draws, in this order: angle, azimuth, speed. A negative angle is mirrored before the cap,
// so -20 with no spread acts as 20. The matrix takes part only when local is 0, and the velocity's
// fourth word is left alone.
void ShapeModel::Cone(const ShapeArgs& a) const {
    const float spread = F(a.params + p::kAngleSpread);
    float angle = (F(a.params + p::kConeAngle) + Draw(-spread, spread)) * F(w::kAngleScale);
    if (angle < F(w::kZero)) angle = -angle;
    if (angle > F(w::kAngleMax)) angle = F(w::kAngleMax);
    const float azimuth = Draw(F(w::kAngleMin), F(w::kAngleMax));
    const Vec dir = Transform(Rotation(angle, azimuth, a.matrix, a.local == 0), Up());
    const float speed = Speed(a.params);
    for (uint32_t k = 0; k < 3; ++k) PutF(a.velocity + 4 * k, speed * dir[k]);
}

void ShapeModel::Radial(const ShapeArgs& a, const Vec& offset) const {
    const Vec d = {offset[0], offset[1], offset[2], F(w::kOne)};
    // The two draws below are dropped, but they advance the random state, so that the speed comes
    // from the third.
    const float spread = F(a.params + p::kAngleSpread);
    (void)Draw(-spread, spread);
    (void)Draw(F(w::kAngleMin), F(w::kAngleMax));
    // Normalised on x, y, z, every lane scaled; the zero vector stays zero.
    const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    Vec n{};
    // Without this test a zero offset would give 1 / 0 and then 0 times infinity, a NaN.
    if (len2 != 0.0f) {
        const float y = 1.0f / std::sqrt(len2);
        // One Newton step on the reciprocal root. For len2 = 4, y is 0.5, e is 2 * 0.25 - 0.5 = 0,
        // and r stays 0.5.
        const float e = (0.5f * len2) * (y * y) - 0.5f;
        const float r = y - y * e;
        for (uint32_t k = 0; k < 4; ++k) n[k] = d[k] * r;
    }
    const float speed = Speed(a.params);
    for (uint32_t k = 0; k < 3; ++k) PutF(a.velocity + 4 * k, speed * n[k]);
}

// Neither the matrix nor the local flag is used: the offset is added along the world axes, and
// Radial sends the particle along it.
void ShapeModel::Cube(Shape shape, const ShapeArgs& a) const {
    const float s = F(a.params + p::kSize);
    const float lo = s * F(w::kNegHalf), hi = s * F(w::kHalf);
    const float minus = F(w::kMinus), one = F(w::kOne), half = F(w::kHalf);
    Vec o{0.0f, 0.0f, 0.0f, one};
    if (shape == Shape::kCubeEdges) {
        // e % 3 is the first fixed axis and e / 3 the pair of signs. Edge 7 puts y at the plus
        // side, z at the minus side and draws x. The modulo turns a draw of exactly 12 into edge
        // 0.
        const uint32_t e = guest::TruncateToLowWord(Draw(F(w::kZero), F(w::kEdgeTop))) % 12u;
        const float pairs[4][2] = {{minus, minus}, {minus, one}, {one, minus}, {one, one}};
        o[e % 3] = half * (s * pairs[e / 3][0]);
        o[(e + 1) % 3] = half * (s * pairs[e / 3][1]);
        o[(e + 2) % 3] = Draw(lo, hi);
    } else if (shape == Shape::kCubeFaces) {
        // Face 4 fixes y at the plus side, then draws z before x.
        const uint32_t f = guest::TruncateToLowWord(Draw(F(w::kZero), F(w::kFaceTop))) % 6u;
        o[f % 3] = half * (s * (f / 3 == 0 ? minus : one));
        o[(f + 1) % 3] = Draw(lo, hi);
        o[(f + 2) % 3] = Draw(lo, hi);
    } else {
        for (uint32_t k = 0; k < 3; ++k) o[k] = Draw(lo, hi);
    }
    for (uint32_t k = 0; k < 3; ++k) PutF(a.position + 4 * k, F(a.position + 4 * k) + o[k]);
    image_.Write<uint32_t>(a.position + 12, image_.Read<uint32_t>(w::kOne));
    Radial(a, o);
}

// The matrix is applied whatever local says. In the volume form a negative radius puts the
// particle opposite `dir`, while the velocity still follows `dir`.
void ShapeModel::Sphere(Shape shape, const ShapeArgs& a) const {
    const float angle = Draw(F(w::kAngleMin), F(w::kAngleMax));
    const float azimuth = Draw(F(w::kZero), F(w::kAngleMax));
    const uint32_t r = Rotation(angle, azimuth, a.matrix, true);
    const float s = F(a.params + p::kSize);
    const bool surface = shape == Shape::kSphereSurface;
    const float scale = surface ? s * F(w::kHalf) : Draw(s * F(w::kNegHalf), s * F(w::kHalf));
    const Vec dir = Transform(r, Up());
    for (uint32_t k = 0; k < 3; ++k) {
        const float step = surface && k == 0 ? scale * dir[k] : dir[k] * scale;
        PutF(a.position + 4 * k, F(a.position + 4 * k) + step);
    }
    image_.Write<uint32_t>(a.position + 12, image_.Read<uint32_t>(w::kOne));
    const float speed = Speed(a.params);
    for (uint32_t k = 0; k < 3; ++k) PutF(a.velocity + 4 * k, speed * dir[k]);
}

void ShapeModel::Plane(Shape shape, const ShapeArgs& a) const {
    const float s = F(a.params + p::kSize), half = F(w::kHalf);
    const float lo = s * F(w::kNegHalf), hi = s * half;
    Vec o = {F(w::kZero), F(w::kZero), F(w::kZero), F(w::kOne)};
    switch (shape) {
    case Shape::kSquareEdges: {
        // Bit 1 picks the sign and bit 0 the axis: 0 is -x, 1 is -z, 2 is +x, 3 is +z. Only these
        // bits are read, so 4 acts as 0.
        const uint32_t k = guest::TruncateToLowWord(Draw(F(w::kZero), F(w::kSideTop)));
        const float sign = (k & 2) != 0 ? F(w::kOne) : F(w::kMinus);
        const uint32_t fixed = (k & 1) != 0 ? 2 : 0;
        o[fixed] = half * (s * sign);
        o[2 - fixed] = Draw(lo, hi);
        break;
    }
    case Shape::kSquareArea:
        o[0] = Draw(lo, hi);
        o[2] = Draw(lo, hi);
        break;
    case Shape::kCircle: {
        const float t = Draw(F(w::kAngleMin), F(w::kAngleMax));
        const float c = static_cast<float>(c_runtime::Cos(t)), sn = static_cast<float>(c_runtime::Sin(t));
        o[0] = half * (s * c);
        o[2] = (sn * s) * half;
        break;
    }
    default: {
        const float t = Draw(F(w::kAngleMin), F(w::kAngleMax));
        // The radius runs from -s to s and is halved below, so the disc is s across.
        const float r = Draw(-s, s);
        const float c = static_cast<float>(c_runtime::Cos(t)), sn = static_cast<float>(c_runtime::Sin(t));
        o[0] = half * (c * r);
        o[2] = (sn * r) * half;
        break;
    }
    }
    // The fourth lane is the ONE word, which lets the matrix's translation take part.
    if (a.local == 0) o = Transform(a.matrix, o);
    for (uint32_t k = 0; k < 3; ++k) PutF(a.position + 4 * k, F(a.position + 4 * k) + o[k]);
    Cone(a);
}

void ShapeModel::Run(Shape shape, const ShapeArgs& a) const {
    switch (shape) {
    case Shape::kPoint:
        // This changes the caller's parameter record, not a copy.
        image_.Write<uint32_t>(a.params + p::kSize, image_.Read<uint32_t>(w::kZero));
        Cone(a);
        return;
    case Shape::kCubeEdges:
    case Shape::kCubeFaces:
    case Shape::kCubeVolume:
        Cube(shape, a);
        return;
    case Shape::kSphereSurface:
    case Shape::kSphereVolume:
        Sphere(shape, a);
        return;
    // The four plane shapes come here, and Plane's own default is the disc, so a new Shape without
    // a case would run as a disc.
    default:
        Plane(shape, a);
        return;
    }
}

}  // namespace race_overlays_sprites_test
