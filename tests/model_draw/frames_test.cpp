// The part frames against the host model of parts_model.h on both
// title-word sets: LookFrame over a table of directions (its frame seen at
// the inverse it is handed), and ComputePartMatrices over a table of part
// records and offsets in both modes, the point on or behind the plane and a
// NaN depth leaving both outputs untouched, step 6's fused step and double
// product told apart from their unfused and single forms, and each of the
// shrink and the two clamps reached.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "matrix_math/inverse.h"
#include "model_draw/parts_model.h"
#include "qel_pch.h"
#include "records/model_part.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/race_image.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

namespace pf = part_frames;
namespace callees = model_draw_callees;
using model_draw_test::Vec4;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::physics::ConstantSet;
using test_support::physics::TitleK;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

constexpr uint32_t kRecord = test_support::kScratch;
constexpr uint32_t kM = kRecord + 0x800;
constexpr uint32_t kS = kRecord + 0x900;
constexpr uint32_t kX = kRecord + 0x980;
constexpr uint32_t kV = kRecord + 0xA00;
constexpr uint32_t kP = kRecord + 0xA10, kA = kRecord + 0xA20, kB = kRecord + 0xA30, kOut = kRecord + 0xA40;
constexpr uint32_t kModelOut = kRecord + 0x1000;
constexpr uint32_t kModelScratch = kRecord + 0x2000;
constexpr uint32_t kCanary = 0xA5A5A5A5u;

uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<uint32_t> Words(const GuestImage& image, uint32_t at, uint32_t count) {
    std::vector<uint32_t> words;
    for (uint32_t k = 0; k < count; ++k) words.push_back(image.Read<uint32_t>(at + 4 * k));
    return words;
}
void WriteVec(const GuestImage& image, uint32_t at, const Vec4& v) {
    for (uint32_t k = 0; k < 4; ++k) image.Write<uint32_t>(at + 4 * k, Bits(v[k]));
}
// A matrix turned by `angle` about y and then about x by half of it, with
// translation t.
void WriteMatrix(const GuestImage& image, uint32_t at, float angle, const Vec4& t) {
    const float c = std::cos(angle), s = std::sin(angle), c2 = std::cos(angle / 2), s2 = std::sin(angle / 2);
    const float m[16] = {c, s * s2, -s * c2, 0, 0, c2, s2, 0, s, -c * s2, c * c2, 0, t[0], t[1], t[2], 1};
    for (uint32_t e = 0; e < 16; ++e) image.Write<uint32_t>(at + 4 * e, Bits(m[e]));
}
void FillCanary(const GuestImage& image, uint32_t at, uint32_t words) {
    for (uint32_t k = 0; k < words; ++k) image.Write<uint32_t>(at + 4 * k, kCanary);
}

struct Image {
    explicit Image(ConstantSet set) { test_support::physics::WriteTitleConstants(image, set); }
    GuestImage image;
};

// ---------------------------------------------------------------------------
// LookFrame.

struct LookCase {
    const char* name;
    Vec4 p, a, b;
    bool rows_0_and_2_zero;
};
const LookCase kLookCases[] = {
    {"orthogonal directions", {1.5f, -2, 0.25f, 1}, {0, 1, 0, 0}, {0, 0, 1, 0}, false},
    {"skew directions of odd lengths", {-3, 0.5f, 7, 1}, {0.3f, 2.1f, -0.7f, 5}, {1.9f, -0.2f, 0.6f, -1}, false},
    {"A parallel to B", {0.5f, 0.5f, 0.5f, 1}, {1, 2, 3, 0}, {-2, -4, -6, 0}, true},
    {"B the zero vector", {0, 0, 0, 1}, {0.6f, 0.8f, 0, 1}, {0, 0, 0, 1}, true},
    {"B x A too short for its square", {2, 0, -1, 1}, {0, 1, 0, 0}, {1e-30f, 0, 0, 0}, true},
};

TEST(ModelDrawLookFrame, MatchesTheModelAndHandsTheInverseTheFrameItBuilt) {
    for (const ConstantSet set : kSets) {
        for (const LookCase& c : kLookCases) {
            Image world(set);
            FakeCallees fakes(world.image);
            std::vector<uint32_t> frame;  // the matrix the inverse was asked of
            fakes.BindBody(callees::kMatrixInverse, [&](PPCContext& ctx, uint8_t* base) {
                frame = Words(world.image, static_cast<uint32_t>(ctx.r4), 16);
                matrix_math::Inverse(base, static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4));
            });
            WriteVec(world.image, kP, c.p);
            WriteVec(world.image, kA, c.a);
            WriteVec(world.image, kB, c.b);
            GuestImage expected = world.image.Clone();
            model_draw_test::LookFrame(expected, kModelOut, kP, kA, kB, kModelScratch);
            test_support::race::Call(world.image, &sub_820D1D70, {kOut, kP, kA, kB});
            SCOPED_TRACE(std::string(SetName(set)) + ": " + c.name);
            EXPECT_EQ(Words(world.image, kOut, 16), Words(expected, kModelOut, 16));
            ASSERT_EQ(frame.size(), 16u);
            if (c.rows_0_and_2_zero) {
                for (const uint32_t e : {0u, 1u, 2u, 3u, 8u, 9u, 10u, 11u}) EXPECT_EQ(frame[e], 0u) << "element " << e;
                const auto row1 = model_draw_test::Normalise(c.a[0], c.a[1], c.a[2]);
                for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(frame[4 + k], Bits(row1[k]));
            }
            if (set == ConstantSet::kPlausible && !c.rows_0_and_2_zero) {
                // An orthonormal frame: the rows have unit length and row 2 is
                // perpendicular to rows 0 and 1.
                auto f = [&](uint32_t e) { return std::bit_cast<float>(frame[e]); };
                for (uint32_t r = 0; r < 3; ++r)
                    EXPECT_NEAR(f(4 * r) * f(4 * r) + f(4 * r + 1) * f(4 * r + 1) + f(4 * r + 2) * f(4 * r + 2), 1.0f,
                                1e-6f);
                EXPECT_NEAR(f(0) * f(8) + f(1) * f(9) + f(2) * f(10), 0.0f, 1e-6f);
                EXPECT_NEAR(f(4) * f(8) + f(5) * f(9) + f(6) * f(10), 0.0f, 1e-6f);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// ComputePartMatrices.

struct Part {
    float r_angle = 0;
    Vec4 r_translation{0, 0, 0, 1};
    float m_angle = 0;
    Vec4 m_translation{0, 0, 0, 1};
    Vec4 normal{1, 0, 0, 0};
    Vec4 v{0, 0, 0, 1};
};

void WritePart(const GuestImage& image, const Part& part) {
    WriteMatrix(image, kRecord + pf::kPartMatrix, part.r_angle, part.r_translation);
    WriteMatrix(image, kM, part.m_angle, part.m_translation);
    WriteVec(image, kRecord + pf::kPlaneNormal, part.normal);
    WriteVec(image, kV, part.v);
    FillCanary(image, kS, 16);
    FillCanary(image, kX, 16);
}

// Runs both forms on the part; checks the result and both outputs agree
// (untouched when the result is 0) and gives the result.
uint32_t ExpectAgreement(const GuestImage& image, uint32_t mode, const std::string& what) {
    GuestImage expected = image.Clone();
    const uint32_t want =
        model_draw_test::ComputePartMatrices(expected, kRecord, kM, kS, kX, kV, mode, kModelScratch);
    const PPCContext ctx = test_support::race::Call(image, &sub_820D1EB8, {kRecord, kM, kS, kX, kV, 1, mode, 1});
    EXPECT_EQ(static_cast<uint32_t>(ctx.r3), want) << what;
    EXPECT_EQ(Words(image, kS, 16), Words(expected, kS, 16)) << what;
    EXPECT_EQ(Words(image, kX, 16), Words(expected, kX, 16)) << what;
    if (want == 0) {
        EXPECT_EQ(Words(image, kS, 16), std::vector<uint32_t>(16, kCanary)) << what;
        EXPECT_EQ(Words(image, kX, 16), std::vector<uint32_t>(16, kCanary)) << what;
    }
    return want;
}

struct PartCase {
    const char* name;
    Part part;
    uint32_t result[2];  // in the plausible set, in modes 0 and 1 (mode 1's axis is the mirrored side, -1)
};
const PartCase kPartCases[] = {
    {"a turned part and matrix with an offset", {0.4f, {0.5f, -1, 2, 1}, -0.7f, {3, 0.25f, -4, 1}, {0.8f, 0.6f, 0, 0}, {0.3f, -0.2f, 1.7f, 1}}, {1, 1}},
    {"the offset point at the frame's origin (T = 0)", {0.4f, {0, 0, 0, 1}, 0.9f, {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, 0, 0}}, {1, 0}},
    {"the point behind the plane", {0, {0, 0, 0, 1}, 0, {0, 0, 0, 1}, {-1, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 1}}, {0, 1}},
    {"a far offset along z", {0.1f, {1, 1, 1, 1}, 0.2f, {1, 2, 0, 1}, {0.6f, 0, 0.8f, 0}, {0, 0, 30000, 1}}, {1, 1}},
};

TEST(ModelDrawComputePartMatrices, MatchesTheModelInBothModes) {
    for (const ConstantSet set : kSets) {
        for (const PartCase& c : kPartCases) {
            for (const uint32_t mode : {0u, 1u}) {
                Image world(set);
                WritePart(world.image, c.part);
                const uint32_t result =
                    ExpectAgreement(world.image, mode, std::string(SetName(set)) + ", mode " + std::to_string(mode) +
                                                           ": " + c.name);
                if (set == ConstantSet::kPlausible) {
                    EXPECT_EQ(result, c.result[mode]) << c.name << ", mode " << mode;
                }
            }
        }
    }
}

TEST(ModelDrawComputePartMatrices, APointOnThePlaneOrANaNDepthLeavesBothOutputs) {
    // With both matrices the identity the point is (s, K0, K0, K1), so a
    // normal (0, 1, 0) gives D = K0 exactly; a NaN normal a NaN D.
    for (const ConstantSet set : kSets) {
        for (const Vec4 normal : {Vec4{0, 1, 0, 0}, Vec4{kNaN, 0, 0, 0}, Vec4{0, 0, kNaN, 0}}) {
            Image world(set);
            Part part;
            part.normal = normal;
            part.v = {1, 2, 3, 1};
            WritePart(world.image, part);
            EXPECT_EQ(ExpectAgreement(world.image, 0, SetName(set)), 0u);
        }
    }
}

// The part whose offset point lands at depth tz: both matrices the identity,
// so the point is (s, K0, K0, K1) and T = V = (0.5, 0.25, tz, 1); the normal
// (1, 0, 0) or (-1, 0, 0), whichever puts the point in front.
Part DepthPart(ConstantSet set, uint32_t mode, float tz) {
    Part part;
    part.normal = {TitleK(mode == 0 ? pf::k::kK1 : pf::k::kKA, set) > 0 ? 1.0f : -1.0f, 0, 0, 0};
    part.v = {0.5f, 0.25f, tz, 1};
    return part;
}

TEST(ModelDrawComputePartMatrices, StepSixIsOneFusedStepAndADoubleProduct) {
    // The scrambled set: its depth factors are not powers of two, so the
    // fused and the unfused first step can differ.
    for (const uint32_t mode : {0u, 1u}) {
        Image world(ConstantSet::kScrambled);
        bool fused_shown = false, double_shown = false;
        for (int k = 1; k < 4000 && !(fused_shown && double_shown); ++k) {
            const float tz = 1.0f + 0.0137f * static_cast<float>(k) * static_cast<float>(k);
            const uint32_t q = Bits(model_draw_test::ScaleFactor(world.image, tz, mode));
            const bool fused = Bits(model_draw_test::ScaleFactor(world.image, tz, mode, false, true)) != q;
            const bool dbl = Bits(model_draw_test::ScaleFactor(world.image, tz, mode, true, false)) != q;
            if (!(fused && !fused_shown) && !(dbl && !double_shown)) continue;
            WritePart(world.image, DepthPart(ConstantSet::kScrambled, mode, tz));
            ASSERT_EQ(ExpectAgreement(world.image, mode, "tz " + std::to_string(tz)), 1u);
            fused_shown |= fused;
            double_shown |= dbl;
        }
        EXPECT_TRUE(fused_shown) << "mode " << mode;
        EXPECT_TRUE(double_shown) << "mode " << mode;
    }
}

TEST(ModelDrawComputePartMatrices, TheShrinkAndBothClampsAreReached) {
    for (const ConstantSet set : kSets) {
        for (const uint32_t mode : {0u, 1u}) {
            Image world(set);
            bool reached[4] = {};
            for (int k = 0; k < 80; ++k) {
                for (const float sign : {1.0f, -1.0f}) {
                    const float tz = sign * std::pow(1.37f, static_cast<float>(k));
                    int branch = 0;
                    model_draw_test::ScaleFactor(world.image, tz, mode, true, true, &branch);
                    if (branch > 3 || reached[branch]) continue;
                    reached[branch] = true;
                    WritePart(world.image, DepthPart(set, mode, tz));
                    ASSERT_EQ(ExpectAgreement(world.image, mode,
                                              std::string(SetName(set)) + " branch " + std::to_string(branch)),
                              1u);
                    const float q = std::bit_cast<float>(world.image.Read<uint32_t>(kS)) /
                                    std::bit_cast<float>(world.image.Read<uint32_t>(kS + 40));
                    if (branch == 2) {
                        EXPECT_FLOAT_EQ(q, TitleK(pf::k::kKL, set));
                    } else if (branch == 3) {
                        EXPECT_FLOAT_EQ(q, TitleK(pf::k::kKU, set));
                    } else if (branch == 1) {
                        EXPECT_LT(std::fabs(q), TitleK(pf::k::kKJ, set) * TitleK(pf::k::kKJ, set));
                    }
                }
            }
            for (int b = 0; b < 4; ++b) EXPECT_TRUE(reached[b]) << SetName(set) << " mode " << mode << " branch " << b;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
