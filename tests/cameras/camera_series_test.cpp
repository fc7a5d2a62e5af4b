// The camera's angle reduction and its sine and cosine series against an
// oracle that follows the steps one by one in plain host arithmetic (the
// vector unit's flushing done by hand on every operand and result), bit for
// bit over edge values and seeded sweeps on both constant sets.
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include <gtest/gtest.h>
#include <fmt/format.h>

#include "cameras/camera_fixture.h"
#include "cameras/library_camera.h"
#include "support/edge_values.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace camera_tests;
namespace words = library_camera::words;

// Each step through a volatile, so that the compiler neither fuses nor
// reorders what the oracle spells out; an invalid operation on numbers gives
// the processor's default NaN, 0x7FC00000, not the host's.
float Guest(float result, float a, float b) {
    if (result == result || a != a || b != b) return result;
    return std::bit_cast<float>(0x7FC00000u);
}
float Add(float a, float b) {
    volatile float sum = a + b;
    return Guest(sum, a, b);
}
float Mul(float a, float b) {
    volatile float product = a * b;
    return Guest(product, a, b);
}

// The vector unit's reading and writing of a lane: a denormal is a zero of
// its sign.
float Flushed(float x) { return std::fpclassify(x) == FP_SUBNORMAL ? std::copysign(0.0f, x) : x; }
float VMul(float a, float b) { return Flushed(Mul(Flushed(a), Flushed(b))); }
float VAdd(float a, float b) { return Flushed(Add(Flushed(a), Flushed(b))); }
float Dot(const float k[4], const float w[4]) {
    return VAdd(VAdd(VMul(k[3], w[3]), VMul(k[2], w[2])), VAdd(VMul(k[1], w[1]), VMul(k[0], w[0])));
}

struct Oracle {
    const GuestImage& image;

    float Word(uint32_t address) const { return image.Read<float>(address); }

    // Steps 1 to 6 of the reduction; a NaN is the processor's: the angle's,
    // quieted, its sign flipped by the negation.
    float Reduce(float a) const {
        if (std::isnan(a)) return Bits((std::bit_cast<uint32_t>(a) | 0x00400000u) ^ 0x80000000u);
        const float pi = Bits(lc::kPiBits | (std::bit_cast<uint32_t>(a) & 0x80000000u));
        const float k = Mul(Word(words::kReductionScale), Add(a, pi));
        int32_t n;
        if (std::isnan(k) || k < -2147483648.0f) n = INT32_MIN;
        else if (k >= 2147483647.0f) n = INT32_MAX;
        else n = static_cast<int32_t>(k);
        const double t = std::fma(static_cast<double>(static_cast<float>(n)), static_cast<double>(Word(words::kReductionStep)),
                                  -static_cast<double>(a));
        return static_cast<float>(-t);
    }

    cameras::SeriesValues Series(float x) const {
        const float x2 = Mul(x, x), x3 = Mul(x2, x);
        const float v[4] = {Word(words::kOne), x, x2, x3};
        float p[4], q[4], pe1[4], pe2[4], qo1[4], qo2[4];
        for (int i = 0; i < 4; ++i) p[i] = VMul(v[i], v[i]);
        for (int i = 0; i < 4; ++i) q[i] = VMul(x, p[i]);
        const float x8 = VMul(p[3], x2);
        for (int i = 0; i < 4; ++i) {
            pe1[i] = VMul(p[i], x8);
            qo1[i] = VMul(q[i], x8);
        }
        for (int i = 0; i < 4; ++i) {
            pe2[i] = VMul(pe1[i], x8);
            qo2[i] = VMul(x8, qo1[i]);
        }
        auto table = [&](uint32_t address, float out[4]) {
            for (uint32_t i = 0; i < 4; ++i) out[i] = Word(address + 4 * i);
        };
        float k[6][4];
        table(words::kEvenSeries, k[0]);
        table(words::kEvenSeries + 16, k[1]);
        table(words::kEvenSeries + 32, k[2]);
        table(words::kOddSeries, k[3]);
        table(words::kOddSeries + 16, k[4]);
        table(words::kOddSeries + 32, k[5]);
        const float cv = Add(Dot(k[0], p), Add(Dot(k[1], pe1), Dot(k[2], pe2)));
        const float sv = Add(Dot(k[3], q), Add(Dot(k[4], qo1), Dot(k[5], qo2)));
        return {cv, sv};
    }
};

uint32_t W(float x) { return std::bit_cast<uint32_t>(x); }

// Angles where the reduction's steps matter: the edges, values about plus
// and minus pi (the multiple changes there), huge values (the conversion
// saturates) and denormals.
std::vector<float> Angles(uint32_t seed) {
    std::vector<float> angles;
    for (const auto& edge : test_support::kEdgeFloats) angles.push_back(edge.value());
    for (int d = -6; d <= 6; ++d)
        for (const uint32_t sign : {0u, 0x80000000u}) {
            angles.push_back(Bits((0x40490FDBu + static_cast<uint32_t>(d)) | sign));  // about pi
            angles.push_back(Bits((0x40C90FDBu + static_cast<uint32_t>(d)) | sign));  // about 2 pi
        }
    for (const float huge : {3.0e9f, -3.0e9f, 1.0e20f, -1.0e38f, 1.3493037e10f}) angles.push_back(huge);
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> moderate(-40.0f, 40.0f);
    for (int k = 0; k < 400; ++k) angles.push_back(k % 4 == 0 ? Bits(static_cast<uint32_t>(random())) : moderate(random));
    return angles;
}

class CameraSeries : public testing::TestWithParam<ConstantSet> {};

TEST_P(CameraSeries, TheReductionFollowsItsStepsForEveryAngle) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = GetParam()});
    const Oracle oracle{image};
    for (const float a : Angles(5101)) EXPECT_EQ(W(cameras::ReduceAngle(image.base(), a)), W(oracle.Reduce(a))) << fmt::format("angle {:08X}", W(a));
}

TEST_P(CameraSeries, TheSeriesFollowsItsStepsForEveryReducedValue) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = GetParam()});
    const Oracle oracle{image};
    std::vector<float> values = Angles(5102);
    for (const float a : Angles(5103)) values.push_back(oracle.Reduce(a));
    for (const uint32_t tiny : {0x00000010u, 0x80000010u, 0x00800000u, 0x1F800000u, 0x20000000u, 0x9F000000u})
        values.push_back(Bits(tiny));  // the powers cross into the denormals
    for (const float x : values) {
        const cameras::SeriesValues got = cameras::SinCosSeries(image.base(), x), want = oracle.Series(x);
        EXPECT_EQ(W(got.cosine), W(want.cosine)) << fmt::format("cosine of {:08X}", W(x));
        EXPECT_EQ(W(got.sine), W(want.sine)) << fmt::format("sine of {:08X}", W(x));
    }
}

INSTANTIATE_TEST_SUITE_P(ConstantSets, CameraSeries, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "OnPlausibleWords"
                                                                                      : "OnScrambledWords");
                         });

// The edges the reduction is known by, on the plausible words (1 / 2 pi and
// 2 pi): a NaN angle saturates the conversion without trapping and comes out
// NaN; -0 and +0 both take the multiple 0; below -pi the negative pi moves
// the angle up by one period, where +pi would have left it.
TEST(CameraReduction, KeepsItsEdges) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = ConstantSet::kPlausible});
    EXPECT_EQ(W(cameras::ReduceAngle(image.base(), Bits(0x7FC12345u))), 0xFFC12345u);
    EXPECT_EQ(W(cameras::ReduceAngle(image.base(), Bits(0x7F800001u))), 0xFFC00001u);
    EXPECT_EQ(W(cameras::ReduceAngle(image.base(), -0.0f)), 0x80000000u);
    EXPECT_EQ(W(cameras::ReduceAngle(image.base(), 0.0f)), 0x80000000u);
    EXPECT_NEAR(cameras::ReduceAngle(image.base(), -4.0f), -4.0f + 2 * M_PI, 1e-6);
    EXPECT_NEAR(cameras::ReduceAngle(image.base(), 4.0f), 4.0f - 2 * M_PI, 1e-6);
    EXPECT_EQ(W(cameras::ReduceAngle(image.base(), 3.0f)), W(3.0f));
    EXPECT_TRUE(std::isinf(cameras::ReduceAngle(image.base(), INFINITY)));
}

// On the plausible words the series are the sine and cosine.
TEST(CameraSeries, OnTheTaylorTermsIsTheSineAndCosine) {
    const GuestImage image = test_support::camera::MakeCameraImage({.constants = ConstantSet::kPlausible});
    for (float x = -3.1f; x < 3.15f; x += 0.05f) {
        const cameras::SeriesValues series = cameras::SinCosSeries(image.base(), x);
        EXPECT_NEAR(series.cosine, std::cos(x), 4e-6) << x;
        EXPECT_NEAR(series.sine, std::sin(x), 4e-6) << x;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
