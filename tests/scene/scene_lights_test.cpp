// The scene's light block as SceneLights::Init fills it, against a host
// model of the block: seventeen vectors of the title's constants, three of
// them cone records (the cosines of two title doubles, each rounded to
// single, one over their difference rounded to single, a fourth constant),
// then the weight scale; the last twelve bytes left alone. With the runtime's
// cos as built, translated and native; and with cos faked, to pin which
// angle each call takes, its return address, the rounding before the
// difference and the frame kept across the calls.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "c_runtime/flags.h"
#include "c_runtime/trig_functions.h"
#include "qel_pch.h"
#include "support/scene_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace sc = scene_core;
namespace li = sc::lights;
using test_support::physics::TitleK;
using test_support::physics::TitleWordValue;

constexpr uint32_t kPoison = 0x5A5A5A5Au;
constexpr uint32_t kCos = 0x825A8978u;
constexpr uint32_t kReturn = 0x82100004u;
constexpr uint32_t kSceneLow = 0x4AF50000u;
constexpr uint32_t kSceneTop = 0u - sc::record::kSize;  // the block's last word ends at 2^32

constexpr uint32_t K(uint32_t low) { return 0x82000000u | low; }

// The block as the title fills it, written down from its description: each
// vector's four constants, or a cone (its two angles and fourth constant).
struct Vector {
    bool cone;
    std::array<uint32_t, 4> words;  // constants; for a cone: first angle, second angle, fourth, unused
};
constexpr Vector V(uint32_t x, uint32_t y, uint32_t z, uint32_t w) { return {false, {K(x), K(y), K(z), K(w)}}; }
constexpr Vector Cone(uint32_t second_angle, uint32_t fourth) {
    return {true, {K(0x2FE0), K(second_angle), K(fourth), 0}};
}
constexpr std::array<Vector, li::kVectors> kBlock{{
    V(0x2674, 0x2674, 0x2674, 0x0A30), V(0x21F4, 0x21F4, 0x21F4, 0x0A30), V(0x2968, 0x2968, 0x2968, 0x0A34),
    V(0x21F8, 0x21F8, 0x21F8, 0x0A30), V(0x296C, 0x296C, 0x296C, 0x0A30), V(0x2208, 0x2208, 0x2208, 0x0A34),
    V(0x21E8, 0x21E8, 0x21E8, 0x0A30), V(0x21F4, 0x21F4, 0x21F4, 0x21F4), V(0x1070, 0x2A14, 0x0A34, 0x0A30),
    V(0x0A30, 0x29F8, 0x0A34, 0x0A34), V(0x0A30, 0x0A34, 0x0A34, 0x0A34), Cone(0x2FD8, 0x2FD0),
    Cone(0x2FC8, 0x2FC0),              V(0x2CCC, 0x222C, 0x0A30, 0x0A30), V(0x2578, 0x2A08, 0x0A30, 0x0A30),
    Cone(0x2FB8, 0x2FB4),              V(0x2CC4, 0x222C, 0x0A30, 0x0A30),
}};
constexpr uint32_t kWeightScale = K(0x256C);

uint32_t F(float value) { return std::bit_cast<uint32_t>(value); }

// The expected 276 written bytes as words, each cone's cosines from `cos`
// (called in block order, first angle then second).
template <class CosFn>
std::vector<uint32_t> ExpectedBlock(const SceneImage& s, ConstantSet set, CosFn cos) {
    std::vector<uint32_t> words;
    for (const Vector& v : kBlock) {
        if (!v.cone) {
            for (uint32_t c : v.words) words.push_back(TitleWordValue(c, set));
            continue;
        }
        const float first = static_cast<float>(cos(s.image.Read<double>(v.words[0])));
        const float second = static_cast<float>(cos(s.image.Read<double>(v.words[1])));
        const double difference = static_cast<double>(first) - static_cast<double>(second);
        words.push_back(F(first));
        words.push_back(F(second));
        words.push_back(F(static_cast<float>(static_cast<double>(TitleK(K(0x0A30), set)) / difference)));
        words.push_back(TitleWordValue(v.words[2], set));
    }
    words.push_back(TitleWordValue(kWeightScale, set));
    return words;
}

struct Case {
    const char* name;
    ConstantSet constants;
    bool native;  // the runtime's cos native (the faked-cos cases leave it)
    uint32_t scene;
};

class SceneLightsInit : public ::testing::TestWithParam<Case> {
protected:
    SceneImage s{{.constants = GetParam().constants}};

    uint32_t Block() const { return GetParam().scene + sc::record::kLights; }
    void PoisonAround() const {
        for (uint32_t at = 0; at < li::kSize; at += 4) s.Put(Block() + at, kPoison);
        s.Put(Block() - 4, kPoison);
    }
    void ExpectBlock(const std::vector<uint32_t>& expected) const {
        ASSERT_EQ(expected.size() * 4, li::kWritten);
        for (uint32_t at = 0; at < li::kWritten; at += 4)
            EXPECT_EQ(s.Word(Block() + at), expected[at / 4]) << "block +" << at;
        for (uint32_t at = li::kWritten; at < li::kSize; at += 4)
            EXPECT_EQ(s.Word(Block() + at), kPoison) << "block +" << at << " is not written";
        EXPECT_EQ(s.Word(Block() - 4), kPoison);
    }
};

TEST_P(SceneLightsInit, FillsTheBlockWithTheRuntimesCosineTranslatedAndNative) {
    const Case& c = GetParam();
    test_support::ScopedSwitch math(FLAGS_native_math_storage_(), c.native);
    test_support::ScopedSwitch runtime(FLAGS_native_c_runtime_storage_(), c.native);
    PoisonAround();
    s.Run(sc::fn::kLightsInit, Block());
    ExpectBlock(ExpectedBlock(s, c.constants, [](double x) { return c_runtime::Cos(x); }));
}

// cos faked: each answer a double single precision cannot hold, so that a
// quotient formed before the cosines are rounded shows; the second angles'
// cosines far smaller than the first's, so that a difference rounded to
// single shows too; and every volatile register left as junk, as a real
// callee may.
class SceneLightsInitFakedCos : public SceneLightsInit {};

TEST_P(SceneLightsInitFakedCos, TakesEachConesAnglesInOrderAndKeepsItsFrameAcrossTheCalls) {
    const Case& c = GetParam();
    struct CosCall {
        uint64_t angle;
        uint64_t lr;
    };
    std::vector<CosCall> calls;
    const uint64_t inner = s.image.Read<uint64_t>(K(0x2FE0));
    auto answer = [inner](double angle) {
        const uint64_t bits = std::bit_cast<uint64_t>(angle);
        return bits == inner ? 0.92 + 3.0e-9 : 3.0e-5 * (1.0 + static_cast<double>(bits % 977) * 1.0e-3) + 1.0e-13;
    };
    s.fakes.BindBody(kCos, [&](PPCContext& ctx, uint8_t*) {
        calls.push_back({std::bit_cast<uint64_t>(ctx.f1), ctx.lr});
        ctx.f1 = answer(ctx.f1);
        const double nan = std::bit_cast<double>(0x7FF4A5A5A5A5A5A5ull);
        for (double* f : {&ctx.f0, &ctx.f2, &ctx.f3, &ctx.f12, &ctx.f13}) *f = nan;
        uint64_t junk = 0xDEAD0000BEEF0000ull;
        for (uint64_t* r : {&ctx.r0, &ctx.r3, &ctx.r4, &ctx.r5, &ctx.r9, &ctx.r10, &ctx.r11, &ctx.r12}) *r = junk++;
    });
    PoisonAround();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = Block();
    ctx.r31 = 0x3131313131313131ull;
    ctx.f31 = -31.5;
    ctx.f30 = 30.25;
    ctx.lr = kReturn;
    const uint64_t r1 = ctx.r1;
    sub_820C8528(ctx, s.image.base());
    EXPECT_EQ(ctx.r1, r1);
    EXPECT_EQ(ctx.lr, kReturn);
    EXPECT_EQ(ctx.r31, 0x3131313131313131ull);
    EXPECT_EQ(ctx.f31, -31.5);
    EXPECT_EQ(ctx.f30, 30.25);

    const uint32_t angles[3][2] = {{K(0x2FE0), K(0x2FD8)}, {K(0x2FE0), K(0x2FC8)}, {K(0x2FE0), K(0x2FB8)}};
    ASSERT_EQ(calls.size(), 6u);
    for (uint32_t cone = 0; cone < 3; ++cone)
        for (uint32_t n = 0; n < 2; ++n) {
            const CosCall& call = calls[2 * cone + n];
            EXPECT_EQ(call.angle, s.image.Read<uint64_t>(angles[cone][n])) << "cone " << cone << " angle " << n;
            EXPECT_EQ(call.lr, li::kAfterCos[cone][n]) << "cone " << cone << " angle " << n;
        }
    ExpectBlock(ExpectedBlock(s, c.constants, answer));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLightsInit,
    ::testing::Values(Case{"ScrambledTranslatedCos", ConstantSet::kScrambled, false, kSceneLow},
                      Case{"ScrambledNativeCos", ConstantSet::kScrambled, true, kSceneLow},
                      Case{"PlausibleTranslatedCos", ConstantSet::kPlausible, false, kSceneLow},
                      Case{"PlausibleNativeCos", ConstantSet::kPlausible, true, kSceneLow},
                      Case{"TopOfTheWindowTranslatedCos", ConstantSet::kScrambled, false, kSceneTop},
                      Case{"TopOfTheWindowNativeCos", ConstantSet::kScrambled, true, kSceneTop}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneLightsInitFakedCos,
    ::testing::Values(Case{"Scrambled", ConstantSet::kScrambled, false, kSceneLow},
                      Case{"Plausible", ConstantSet::kPlausible, false, kSceneLow},
                      Case{"TopOfTheWindow", ConstantSet::kScrambled, false, kSceneTop}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Meaning, on the plausible set: the cones hold the cosines of their angles
// in falling order, the inner first, and one over their gap.
TEST(SceneLightsMeaning, TheConesHoldTheInnerCosineFirstAndOneOverTheGap) {
    SceneImage s{{.constants = ConstantSet::kPlausible}};
    const uint32_t block = kSceneLow + sc::record::kLights;
    s.Run(sc::fn::kLightsInit, block);
    for (uint32_t cone : {li::kLampCone, li::kOtherCarsCone, li::kCourseCone}) {
        const float inner = s.image.Read<float>(block + cone + li::kConeFirst);
        const float outer = s.image.Read<float>(block + cone + li::kConeSecond);
        EXPECT_NEAR(inner, 0.9238795f, 1e-6f) << cone;  // cos(pi / 8)
        EXPECT_GT(inner, outer) << cone;
        EXPECT_NEAR(s.image.Read<float>(block + cone + li::kConeQuotient), 1.0f / (inner - outer), 1e-4f) << cone;
    }
    EXPECT_NEAR(s.image.Read<float>(block + li::kLampCone + li::kConeSecond), 0.70710677f, 1e-6f);  // cos(pi / 4)
    EXPECT_NEAR(s.image.Read<float>(block + li::kOtherCarsCone + li::kConeSecond), 0.5f, 1e-6f);   // cos(pi / 3)
}

}  // namespace QEL_TEST_UNIT
}  // namespace
