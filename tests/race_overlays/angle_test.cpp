// AngleBetween, run through the translation and checked against a host
// model of the title's rule in single precision: the squared lengths, the
// lengths through one refined reciprocal square root, the zero test against
// ZERO, the quotient, the arc cosine (the kernel answered by the native
// acos, which gives the title's value) and the scale. A seeded sweep with
// parallel, opposite, denormal, huge and NaN vectors, and each vector zero.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "c_runtime/trig_functions.h"
#include "overlay_fixture.h"
#include "qel_pch.h"
#include "records/overlay_views.h"
#include "support/title_constants.h"

namespace race_overlays_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ov = ::overlay_views;

struct Vec {
    uint32_t x, y, z, w;
};

float F(uint32_t bits) { return std::bit_cast<float>(bits); }

// |v| from its squared length: d times the refined reciprocal square root
// (y = 1/sqrt(d); y - ((y y)(d/2) - 1/2) y), d itself for d = 0.
float Length(float d) {
    if (d == 0.0f) return d;
    const float y = 1.0f / std::sqrt(d);
    const float p = (y * y) * (0.5f * d);
    const float s = (p - 0.5f) * y;
    return d * (y - s);
}

float Dot(const Vec& a, const Vec& b) {
    const float xx = F(a.x) * F(b.x), yy = F(a.y) * F(b.y), zz = F(a.z) * F(b.z);
    const float s = xx + yy;
    return s + zz;
}

struct Expected {
    uint32_t result;
    bool calls;
    double quotient;
};

class Angle : public OverlayTest {
protected:
    Angle() {
        fakes_.BindBody(ov::fn::kArcKernel, [](PPCContext& ctx, uint8_t*) { ctx.f1 = c_runtime::Acos(ctx.f1); });
    }

    Expected Model(const Vec& a, const Vec& b) const {
        const float zero = F(K(ov::kZeroWord));
        const float product = Length(Dot(a, a)) * Length(Dot(b, b));
        if (product == zero) return {K(ov::kZeroWord), false, 0.0};
        const float q = Dot(a, b) / product;
        const float angle = static_cast<float>(c_runtime::Acos(q));
        return {std::bit_cast<uint32_t>(angle * F(K(ov::kAngleScale))), true, q};
    }

    void Check(const Vec& a, const Vec& b) {
        const Expected want = Model(a, b);
        const uint64_t calls = fakes_.CallCount(ov::fn::kArcKernel);
        const PPCContext ctx = Run(__imp__sub_821266C8, {.r3 = 0xDEADBEEFCAFEF00Dull,
                                                        .r4 = (uint64_t{a.x} << 32) | a.y,
                                                        .r5 = (uint64_t{a.z} << 32) | a.w,
                                                        .r6 = (uint64_t{b.x} << 32) | b.y,
                                                        .r7 = (uint64_t{b.z} << 32) | b.w});
        const uint32_t got = SingleBits(ctx.f1);
        if (std::isnan(F(want.result))) {
            EXPECT_TRUE(std::isnan(F(got))) << std::hex << got;
        } else {
            EXPECT_EQ(got, want.result) << F(got) << " want " << F(want.result);
        }
        EXPECT_EQ(fakes_.CallCount(ov::fn::kArcKernel) - calls, want.calls ? 1u : 0u);
        if (want.calls) {
            const auto kernel = fakes_.CallsTo(ov::fn::kArcKernel).back().at_entry;
            EXPECT_EQ(kernel.r4, 1u);
            if (!std::isnan(want.quotient)) { EXPECT_EQ(kernel.f1, want.quotient); }
            EXPECT_EQ(kernel.lr, ov::sites::kAngleArcCosine);
        }
    }
};

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
Vec Of(float x, float y, float z, uint32_t w = 0x7FC00001u) { return {Bits(x), Bits(y), Bits(z), w}; }
Vec Scaled(const Vec& v, float k) { return Of(F(v.x) * k, F(v.y) * k, F(v.z) * k, v.w); }

TEST_P(Angle, EitherVectorZero) {
    const Vec zero = Of(0.0f, -0.0f, 0.0f, Bits(5.0f));
    const Vec some = Of(1.0f, 2.0f, -3.0f);
    Check(zero, some);
    Check(some, zero);
    Check(zero, zero);
    // With ZERO 0, as the title's data holds it, the answer is ZERO and no
    // cosine is asked for.
    if (GetParam() == ConstantSet::kPlausible) {
        EXPECT_EQ(Model(zero, some).calls, false);
        EXPECT_EQ(Model(some, zero).result, Bits(0.0f));
    }
}

TEST_P(Angle, NamedVectors) {
    const Vec a = Of(1.5f, -2.25f, 0.75f);
    const Vec cases[][2] = {
        {a, Scaled(a, 3.0f)},                               // parallel
        {a, Scaled(a, -1.0f)},                              // opposite
        {Of(1, 0, 0), Of(0, 1, 0)},                         // a right angle
        {Of(1, 0, 0, Bits(1e30f)), Of(1, 0, 0, 0xFF800000u)},  // w is not used
        {Of(1e-30f, 0, 0), Of(0, 1e-30f, 0)},               // squares that underflow to 0
        {{0x00000001u, 0x00000003u, 0x80000002u, 0}, Of(1, 1, 1)},  // denormal components
        {{0x00400000u, 0, 0, 0}, {0x00400000u, 0x00200000u, 0, 0}},
        {Of(1e20f, 0, 0), Of(1, 1, 0)},                     // a square that overflows
        {Of(std::nanf("1"), 0, 0), Of(1, 0, 0)},            // NaN
        {Of(1, 0, 0), {0x7F800001u, 0, 0, 0}},              // a signalling NaN
        {Of(-INFINITY, 0, 0), Of(1, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c[0].x << " " << c[0].y << " " << c[0].z << " / " << c[1].x
                                        << " " << c[1].y << " " << c[1].z);
        Check(c[0], c[1]);
    }
}

TEST_P(Angle, SeededSweep) {
    std::mt19937 random(20270101u);
    std::uniform_real_distribution<float> wide(-50.0f, 50.0f);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_int_distribution<int> kind(0, 5);
    const auto component = [&]() -> uint32_t {
        switch (kind(random)) {
            case 0: return bits(random) & 0x807FFFFFu;                    // denormal or zero
            case 1: return Bits(wide(random) * 1e-19f);                   // squares near the bottom
            case 2: return Bits(wide(random) * 1e18f);                    // squares near the top
            default: return Bits(wide(random));
        }
    };
    for (int i = 0; i < 300; ++i) {
        const Vec a{component(), component(), component(), bits(random)};
        Vec b{component(), component(), component(), bits(random)};
        if (i % 10 == 3) b = Scaled(a, 0.5f);
        if (i % 10 == 7) b = Scaled(a, -2.0f);
        SCOPED_TRACE(i);
        Check(a, b);
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, Angle, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace race_overlays_test
