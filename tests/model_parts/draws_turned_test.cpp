// The parts turned about a pivot part, on both title-word sets, with
// ModelPart::Draw a recording fake: the slot-5 set's part 1 drawn with
// base x RotX(a) x rest x world of part 0 (a the draw block's angle clamped,
// a NaN kept) in scene mode 0 and unturned in the other modes; the slot-10
// set's part 12 with base x RotX(-w) x rest x world kept in the set's +3120
// (w the explicit angle clamped between the lower bound and the set's limit,
// else the limit or the lower bound by the flag bits 0x1 and 0x40 of the
// 64-bit flag word). The matrices are checked bit for bit against the host
// pose model; the products' order, operands, destinations and call sites
// through the matrix hooks; an unbound pivot draws and poses nothing; an
// absent camera pass draws nothing (slot 10 still keeps its pose for the
// set's later draws); records at the top of the guest window. The pose
// model's own order comes first.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "support/pose_chain.h"
#include "model_parts/sets_fixture.h"
#include "qel_pch.h"
#include "support/guest_image.h"
#include "support/matrix_hook_calls.h"
#include "support/title_constants.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace part_sets_test;
using model_parts_pose::Axis;
using model_parts_pose::Matrix;
using test_support::GuestImage;
using test_support::physics::TitleK;

constexpr uint32_t kModelPartDraw = 0x820D06F0u;
constexpr uint32_t kSceneGlobal = 0x826C2E44u;
constexpr uint32_t kScene = test_support::kScratch + 0x200000u;
constexpr uint32_t kDrawBlock = test_support::kScratch + 0x300000u;
constexpr uint32_t kPass = 0x826BAC00u + 592u * 3;
constexpr uint32_t kLowerWord = 0x82000A34u, kUpperWord = 0x82002240u;
// The sets in the record.
constexpr uint32_t kSlot5 = 176 + 5552, kSlot10 = 176 + 24480;
constexpr uint32_t kPose = 3120, kLimit = 3184;
// The functions' ranges.
constexpr uint32_t kSlot5Begin = 0x820E0998u, kSlot5End = 0x820E0B40u;
constexpr uint32_t kSlot10Begin = 0x820E13E0u, kSlot10End = 0x820E1690u;

float F(uint32_t word) { return std::bit_cast<float>(word); }
uint32_t W(float value) { return std::bit_cast<uint32_t>(value); }
float Negated(float value) { return F(W(value) ^ 0x80000000u); }
Matrix Words(const interpolation::Matrix& m) {
    Matrix out{};
    for (size_t k = 0; k < 16; ++k) out[k] = W(m[k]);
    return out;
}
const float kNaN = F(0x7FC0BEEFu);

struct Draw {
    PPCContext ctx;
    Matrix world;  // the 64 bytes at r5 when the draw was made
};

// A model parts record with part 0 of both sets bound and given a rest and
// a base matrix no identity or copy would give, a draw block with its world
// matrix, and the scene's mode.
struct Fixture {
    explicit Fixture(ConstantSet constants, uint32_t record_at = kRecord, uint32_t block_at = kDrawBlock)
        : world(constants), record(record_at), block(block_at) {
        GuestImage& image = world.image;
        image.Write<uint32_t>(kSceneGlobal, kScene);
        image.Write<uint32_t>(kScene + 4, 0);
        for (const uint32_t set : {Set5(), Set10()}) {
            image.Write<uint32_t>(set + 4, 0x50000000u);
            model_parts_pose::WriteMatrix(image, set + 16, Rest());
            model_parts_pose::WriteMatrix(image, set + 80, Base());
        }
        image.Write<float>(Set10() + kLimit, 1.25f);
        model_parts_pose::WriteMatrix(image, block + 16, CarWorld());
        world.fakes.BindBody(kModelPartDraw, [this](PPCContext& ctx, uint8_t*) {
            draws.push_back({ctx, model_parts_pose::ReadMatrix(world.image, static_cast<uint32_t>(ctx.r5))});
        });
    }
    uint32_t Set5() const { return record + kSlot5; }
    uint32_t Set10() const { return record + kSlot10; }
    static Matrix Pattern(float first, float step, float bend) {
        Matrix m{};
        for (uint32_t k = 0; k < 16; ++k) m[k] = W(first + step * static_cast<float>(k) - (k % 3 == 1 ? bend : 0.0f));
        return m;
    }
    static Matrix Rest() { return Pattern(0.75f, 0.125f, 1.5f); }
    static Matrix Base() { return Pattern(-1.0f, 0.3125f, -0.6f); }
    static Matrix CarWorld() { return Pattern(2.5f, -0.21875f, 0.9f); }

    PPCContext Run5(uint32_t pass = kPass) { return world.Call(&sub_820E0998, {Set5(), block, pass}); }
    PPCContext Run10(uint32_t pass = kPass) { return world.Call(&sub_820E13E0, {Set10(), block, pass}); }
    // The host model's chain for the pivot part of the set and one X turn.
    model_parts_pose::Chain Expected(float angle) const {
        return model_parts_pose::PoseChain(world.image, {{Axis::kX, angle}}, Base(), Rest(), CarWorld());
    }
    float K(uint32_t word) const { return TitleK(word, world.set); }

    World world;
    uint32_t record, block;
    std::vector<Draw> draws;
};

// ---------------------------------------------------------------------------
// The pose model.

// On the plausible words (a one of 1, a zero of 0), a base that only
// translates by t: base x R moves t by R, where R x base would keep it.
TEST(PoseModel, TheBaseComesFirstAndTheRotationsInTheirOrder) {
    GuestImage image;
    test_support::physics::WriteTitleConstants(image, ConstantSet::kPlausible);
    Matrix base = model_parts_pose::Identity();
    base[13] = W(2.0f);
    const Matrix identity = model_parts_pose::Identity();
    const float quarter = 1.5707964f;
    const auto x = model_parts_pose::PoseChain(image, {{Axis::kX, quarter}}, base, identity, identity);
    // (0, 2, 0) turned a quarter about x lies on the z axis.
    EXPECT_NEAR(F(x.turned[13]), 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(F(x.turned[14])), 2.0f, 1e-5f);
    EXPECT_EQ(x.world, x.posed);
    // X then Y against Y then X.
    const auto xy =
        model_parts_pose::PoseChain(image, {{Axis::kX, quarter}, {Axis::kY, quarter}}, base, identity, identity);
    const auto yx =
        model_parts_pose::PoseChain(image, {{Axis::kY, quarter}, {Axis::kX, quarter}}, base, identity, identity);
    EXPECT_NE(xy.rotation, yx.rotation);
    EXPECT_NEAR(std::fabs(F(xy.turned[12])), 2.0f, 1e-5f);  // y -> z -> x
    EXPECT_NEAR(std::fabs(F(yx.turned[14])), 2.0f, 1e-5f);  // y stays under Y, then -> z
}

// ---------------------------------------------------------------------------
// The slot-5 set.

enum class Angle { kAsGiven, kLower, kUpper, kLimit };

TEST(DrawsTurnedSlot5, PartOneTurnedByTheClampedAngle) {
    struct Case {
        const char* name;
        float angle;
        Angle expected;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"inside", 0.7f, Angle::kAsGiven},
        {"just inside the upper bound", 3.0f, Angle::kAsGiven},
        {"below the lower bound", -1.5f, Angle::kLower},
        {"above the upper bound", 4.0f, Angle::kUpper},
        {"minus infinity", -inf, Angle::kLower},
        {"infinity", inf, Angle::kUpper},
        // Below neither lower bound (+0 and -0.03125): kept with its sign.
        {"minus zero", -0.0f, Angle::kAsGiven},
        {"NaN", kNaN, Angle::kAsGiven},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
            Fixture f(set);
            f.world.image.Write<float>(f.block + 640, c.angle);
            const float a = c.expected == Angle::kLower   ? f.K(kLowerWord)
                            : c.expected == Angle::kUpper ? f.K(kUpperWord)
                                                          : c.angle;
            const auto expected = f.Expected(a);
            test_support::MatrixHookCalls hooks;
            const PPCContext out = f.Run5();
            ASSERT_EQ(f.draws.size(), 1u);
            const Draw& d = f.draws[0];
            EXPECT_EQ(d.ctx.r3, f.Set5() + 240);
            EXPECT_EQ(d.ctx.r4, kPass + 144);
            EXPECT_EQ(d.ctx.r6, 0u);
            EXPECT_EQ(d.ctx.r7, 0u);
            // R lies in the function's own frame.
            EXPECT_GE(d.ctx.r5, d.ctx.r1);
            EXPECT_LT(d.ctx.r5, out.r1);
            EXPECT_EQ(d.world, expected.world);
            const auto multiplies = model_parts_pose::CallsFrom(hooks.Multiplies(), kSlot5Begin, kSlot5End);
            ASSERT_FALSE(multiplies.empty());
            EXPECT_EQ(Words(multiplies[0].bWords), expected.rotation);
        }
    }
}

// The lower clamp first, then the upper: with a lower bound above the upper
// one, an angle below both ends at the upper bound.
TEST(DrawsTurnedSlot5, TheLowerClampComesFirst) {
    Fixture f(ConstantSet::kScrambled);
    const float upper = f.K(kUpperWord);
    f.world.image.Write<float>(kLowerWord, upper + 1.0f);
    f.world.image.Write<float>(f.block + 640, upper - 10.0f);
    const auto expected = f.Expected(upper);
    f.Run5();
    ASSERT_EQ(f.draws.size(), 1u);
    EXPECT_EQ(f.draws[0].world, expected.world);
}

TEST(DrawsTurnedSlot5, OtherScenesDrawPartOneWithTheCarsWorld) {
    for (const uint32_t mode : {1u, 2u, 0x80000000u}) {
        SCOPED_TRACE(mode);
        Fixture f(ConstantSet::kScrambled);
        f.world.image.Write<uint32_t>(kScene + 4, mode);
        f.world.image.Write<float>(f.block + 640, 4.0f);
        test_support::MatrixHookCalls hooks;
        f.Run5();
        ASSERT_EQ(f.draws.size(), 1u);
        EXPECT_EQ(f.draws[0].ctx.r3, f.Set5() + 240);
        EXPECT_EQ(f.draws[0].ctx.r4, kPass + 144);
        EXPECT_EQ(f.draws[0].ctx.r5, f.block + 16);
        EXPECT_EQ(f.draws[0].ctx.r7, 0u);
        EXPECT_GT(f.draws[0].ctx.lr, kSlot5Begin);
        EXPECT_LT(f.draws[0].ctx.lr, kSlot5End);
        EXPECT_TRUE(hooks.Multiplies().empty());
        EXPECT_TRUE(hooks.Copies().empty());
    }
}

// An unbound pivot or an absent pass: nothing drawn, multiplied or written,
// in either scene mode.
TEST(DrawsTurnedSlot5, AnUnboundPivotOrAnAbsentPassDrawsNothing) {
    for (const uint32_t mode : {0u, 1u}) {
        for (const bool unbound : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (unbound ? ", unbound pivot" : ", absent pass"));
            Fixture f(ConstantSet::kPlausible);
            f.world.image.Write<uint32_t>(kScene + 4, mode);
            if (unbound) f.world.image.Write<uint32_t>(f.Set5() + 4, 0);
            const GuestImage before = f.world.image.Clone();
            test_support::MatrixHookCalls hooks;
            f.Run5(unbound ? kPass : 0);
            EXPECT_TRUE(f.draws.empty());
            EXPECT_TRUE(hooks.Multiplies().empty());
            EXPECT_TRUE(hooks.Copies().empty());
            EXPECT_EQ(ChangedOutside(before, f.world.image, f.record, kRecordSize, {}), std::vector<uint32_t>{});
        }
    }
}

// ---------------------------------------------------------------------------
// The products of both draws: their order, operands and destinations, and
// one return address each inside the calling function.

// T1 = Q x R (Q the pivot's base, R the rotation), T2 = T1 x P (P the
// pivot's rest), `kept` = T2, T3 = kept x world, `kept` = T3.
void ExpectPoseProducts(const std::vector<interpolation::MatrixHookCall>& m,
                        const std::vector<interpolation::MatrixHookCall>& c, const model_parts_pose::Chain& expected,
                        uint32_t kept, uint32_t world) {
    EXPECT_EQ(Words(m[0].aWords), Fixture::Base());
    EXPECT_EQ(Words(m[0].bWords), expected.rotation);
    EXPECT_EQ(m[1].a, m[0].out);
    EXPECT_EQ(Words(m[1].bWords), Fixture::Rest());
    EXPECT_EQ(c[0].out, kept);
    EXPECT_EQ(c[0].b, m[1].out);
    EXPECT_EQ(m[2].a, kept);
    EXPECT_EQ(m[2].b, world);
    EXPECT_EQ(Words(m[2].aWords), expected.posed);
    EXPECT_EQ(c[1].out, kept);
    EXPECT_EQ(c[1].b, m[2].out);
}

TEST(DrawsTurned, TheProductsInTheirOrderIntoMatricesOfTheirOwnAtSitesOfTheirOwn) {
    std::set<uint32_t> sites;
    {
        SCOPED_TRACE("slot 5");
        Fixture f(ConstantSet::kScrambled);
        f.world.image.Write<float>(f.block + 640, 1.0f);
        const auto expected = f.Expected(1.0f);
        test_support::MatrixHookCalls hooks;
        f.Run5();
        ASSERT_EQ(f.draws.size(), 1u);
        const auto m = model_parts_pose::CallsFrom(hooks.Multiplies(), kSlot5Begin, kSlot5End);
        const auto c = hooks.Copies();
        ASSERT_EQ(m.size(), 3u);
        ASSERT_EQ(c.size(), 2u);
        const uint32_t r = static_cast<uint32_t>(f.draws[0].ctx.r5);
        EXPECT_EQ(m[0].b, r);  // R turned, then the pose kept in it
        ExpectPoseProducts(m, c, expected, r, f.block + 16);
        const std::set<uint32_t> outs = {m[0].out, m[1].out, m[2].out, r, m[0].a, m[1].b};
        EXPECT_EQ(outs.size(), 6u);  // Q, P, T1, T2, T3 and R apart
        model_parts_pose::ExpectSitesInOrder(
            {m[0].caller, m[1].caller, c[0].caller, m[2].caller, c[1].caller, static_cast<uint32_t>(f.draws[0].ctx.lr)},
            kSlot5Begin, kSlot5End, sites);
    }
    {
        SCOPED_TRACE("slot 10");
        Fixture f(ConstantSet::kScrambled);
        f.world.image.Write<uint32_t>(f.block + 688, 1);
        f.world.image.Write<float>(f.block + 692, 0.5f);
        const auto expected = f.Expected(-0.5f);
        test_support::MatrixHookCalls hooks;
        const PPCContext out = f.Run10();
        ASSERT_EQ(f.draws.size(), 1u);
        const auto m = model_parts_pose::CallsFrom(hooks.Multiplies(), kSlot10Begin, kSlot10End);
        const auto c = hooks.Copies();
        ASSERT_EQ(m.size(), 3u);
        ASSERT_EQ(c.size(), 2u);
        const uint32_t pose = f.Set10() + kPose;
        ExpectPoseProducts(m, c, expected, pose, f.block + 16);
        const std::set<uint32_t> outs = {m[0].out, m[1].out, m[2].out, pose, m[0].a, m[0].b, m[1].b};
        EXPECT_EQ(outs.size(), 7u);   // Q, R, P, T1, T, U and the set's matrix apart
        for (const auto& call : m) {  // the products in the function's own frame
            EXPECT_GE(call.out, f.draws[0].ctx.r1);
            EXPECT_LT(call.out, out.r1);
        }
        model_parts_pose::ExpectSitesInOrder(
            {m[0].caller, m[1].caller, c[0].caller, m[2].caller, c[1].caller, static_cast<uint32_t>(f.draws[0].ctx.lr)},
            kSlot10Begin, kSlot10End, sites);
    }
}

// ---------------------------------------------------------------------------
// The slot-10 set.

TEST(DrawsTurnedSlot10, PartTwelveTurnedByTheNegatedHingeAngle) {
    struct Case {
        const char* name;
        uint32_t given;  // the draw block's +688
        float angle;     // its +692
        uint64_t flags;  // its +0
        float limit;     // the set's +3184
        Angle expected;
    };
    const Case cases[] = {
        {"given, inside", 1, 0.4f, 0, 1.25f, Angle::kAsGiven},
        {"given, any non-zero word", 0x80000000u, 0.4f, 0, 1.25f, Angle::kAsGiven},
        {"given, the flags not read", 1, 0.4f, 0x41, 1.25f, Angle::kAsGiven},
        {"given, below the lower bound", 1, -2.0f, 0, 1.25f, Angle::kLower},
        {"given, above the limit", 1, 3.0f, 0x41, 1.25f, Angle::kLimit},
        {"given, at the limit", 1, 1.25f, 0, 1.25f, Angle::kLimit},
        {"given, a limit below the lower bound", 1, -2.0f, 0, -1.0f, Angle::kLimit},
        {"given NaN", 1, kNaN, 0, 1.25f, Angle::kAsGiven},
        {"none: the limit", 0, 0.4f, 0, 1.25f, Angle::kLimit},
        {"none, a limit above pi", 0, 0.4f, 0, 7.5f, Angle::kLimit},
        {"none, bit 0x1", 0, 0.4f, 0x1, 1.25f, Angle::kLower},
        {"none, bit 0x40", 0, 0.4f, 0x40, 1.25f, Angle::kLower},
        {"none, both bits", 0, 0.4f, 0x41, 1.25f, Angle::kLower},
        {"none, every other bit", 0, 0.4f, ~uint64_t{0x41}, 1.25f, Angle::kLimit},
        {"none, the bits in the upper word", 0, 0.4f, uint64_t{0x41} << 32, 1.25f, Angle::kLimit},
        {"none, a NaN limit", 0, 0.4f, 0, kNaN, Angle::kLimit},
    };
    for (const ConstantSet set : kSets) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.name << (set == ConstantSet::kPlausible ? ", plausible" : ", scrambled"));
            Fixture f(set);
            GuestImage& image = f.world.image;
            image.Write<uint32_t>(f.block + 688, c.given);
            image.Write<float>(f.block + 692, c.angle);
            image.Write<uint64_t>(f.block, c.flags);
            image.Write<float>(f.Set10() + kLimit, c.limit);
            const float w = c.expected == Angle::kLower   ? f.K(kLowerWord)
                            : c.expected == Angle::kLimit ? c.limit
                                                          : c.angle;
            const auto expected = f.Expected(Negated(w));
            const GuestImage before = image.Clone();
            test_support::MatrixHookCalls hooks;
            f.Run10();
            ASSERT_EQ(f.draws.size(), 1u);
            const Draw& d = f.draws[0];
            EXPECT_EQ(d.ctx.r3, f.Set10() + 2880);
            EXPECT_EQ(d.ctx.r4, kPass + 144);
            EXPECT_EQ(d.ctx.r5, f.Set10() + kPose);
            EXPECT_EQ(d.ctx.r6, 0u);
            EXPECT_EQ(d.ctx.r7, 0u);
            EXPECT_EQ(d.world, expected.world);
            const auto multiplies = model_parts_pose::CallsFrom(hooks.Multiplies(), kSlot10Begin, kSlot10End);
            ASSERT_FALSE(multiplies.empty());
            EXPECT_EQ(Words(multiplies[0].bWords), expected.rotation);
            // The pose stays in the set's matrix for the set's later draws,
            // and nothing else of the record changes.
            EXPECT_EQ(model_parts_pose::ReadMatrix(image, f.Set10() + kPose), expected.world);
            EXPECT_EQ(ChangedOutside(before, image, f.record, kRecordSize, {{f.Set10() + kPose, 64}}),
                      std::vector<uint32_t>{});
        }
    }
}

// An absent pass draws nothing but keeps the pose in +3120, which the set's
// later draws read; an unbound pivot neither poses nor draws.
TEST(DrawsTurnedSlot10, AnAbsentPassKeepsThePoseAndAnUnboundPivotDoesNothing) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(set == ConstantSet::kPlausible ? "plausible" : "scrambled");
        {
            Fixture f(set);
            const auto expected = f.Expected(Negated(1.25f));
            test_support::MatrixHookCalls hooks;
            f.Run10(0);
            EXPECT_TRUE(f.draws.empty());
            EXPECT_EQ(model_parts_pose::ReadMatrix(f.world.image, f.Set10() + kPose), expected.world);
            EXPECT_EQ(model_parts_pose::CallsFrom(hooks.Multiplies(), kSlot10Begin, kSlot10End).size(), 3u);
            EXPECT_EQ(hooks.Copies().size(), 2u);
        }
        {
            Fixture f(set);
            f.world.image.Write<uint32_t>(f.Set10() + 4, 0);
            f.world.Fill(f.Set10() + kPose, 64, kCanary);
            const GuestImage before = f.world.image.Clone();
            test_support::MatrixHookCalls hooks;
            f.Run10();
            EXPECT_TRUE(f.draws.empty());
            EXPECT_TRUE(hooks.Multiplies().empty());
            EXPECT_TRUE(hooks.Copies().empty());
            EXPECT_EQ(ChangedOutside(before, f.world.image, f.record, kRecordSize, {}), std::vector<uint32_t>{});
        }
    }
}

// ---------------------------------------------------------------------------
// A model parts record, then a draw block, whose last words end at 2^32:
// every part word, set matrix and world matrix where the guest's 32-bit
// arithmetic puts it.
TEST(DrawsTurned, RecordsAtTheTopOfTheWindow) {
    constexpr uint32_t kTopRecord = 0u - kRecordSize;  // 0xFFFF6E50
    constexpr uint32_t kTopBlock = 0u - 736u;          // 0xFFFFFD20
    const std::pair<uint32_t, uint32_t> places[] = {{kTopRecord, kDrawBlock}, {kRecord, kTopBlock}};
    for (const auto& [record, block] : places) {
        SCOPED_TRACE(testing::Message() << std::hex << "record 0x" << record << ", draw block 0x" << block);
        Fixture f(ConstantSet::kScrambled, record, block);
        f.world.image.Write<float>(block + 640, 0.625f);
        f.world.image.Write<uint32_t>(block + 688, 1);
        f.world.image.Write<float>(block + 692, 0.375f);
        const auto turned = f.Expected(0.625f);
        const auto hinged = f.Expected(Negated(0.375f));
        f.Run5();
        f.Run10();
        ASSERT_EQ(f.draws.size(), 2u);
        EXPECT_EQ(f.draws[0].ctx.r3, f.Set5() + 240);
        EXPECT_EQ(f.draws[0].world, turned.world);
        EXPECT_EQ(f.draws[1].ctx.r3, f.Set10() + 2880);
        EXPECT_EQ(f.draws[1].ctx.r5, f.Set10() + kPose);
        EXPECT_EQ(f.draws[1].world, hinged.world);
        EXPECT_EQ(model_parts_pose::ReadMatrix(f.world.image, f.Set10() + kPose), hinged.world);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
