// The type-B group draws (PartGroupB::DrawA and DrawB) on both title-word
// sets, with ModelPart::Draw a recording fake: the first instance's five
// draws, the second's four mirrored draws between the two entry-kind swaps
// and its turned part 0, every world matrix against a host model of its
// chain (the title's own product and rotation translations) over side word
// x vector gate x spread; the swaps' model read for each call; DrawB's two
// one-bone skinning jobs (the second without the first one's test, the model
// read once); the products' order and sites and the overwritten first copy;
// an absent camera pass; records at the top of the guest window.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "part_groups/group_draws_fixture.h"
#include "qel_pch.h"
#include "support/matrix_hook_calls.h"
#include "support/unreadable_page.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace group_draws_test;

constexpr uint32_t kDrawA = 0x820E9A28u, kDrawB = 0x820EA148u, kDrawBEnd = 0x820EA8E8u;
// Group B's words.
constexpr uint32_t kSide = 12, kSkinValue = 16, kSpread = 20, kVector1 = 1712, kVector2 = 1728;
constexpr uint32_t kGroupSize = 1744, kCarSize = 736;
constexpr uint32_t PartAt(uint32_t k) { return 32 + 240 * k; }
constexpr uint32_t kModelB = 0x4D050000u, kOtherModel = 0x4D060000u;
constexpr uint32_t kNode[4] = {0x31, 0x32, 0x33, 0x34};  // parts 0..3's node indexes
constexpr float kSkin = 0.8125f;

struct Case {
    uint32_t side;
    uint32_t gate;
    float spread;
};

struct Records {
    uint32_t group = kGroupB;
    uint32_t car = kCar;
};

// One skinning job as Model::PrepareSkinJob received it.
struct Job {
    uint32_t model, job, node, bone, count;
    float value;
};

class Fixture : public GroupDraws {
public:
    explicit Fixture(ConstantSet set, Records at = {}) : GroupDraws(set), at(at) {
        if (at.car != kCar) FillDrawBlock(at.car);
        const uint32_t g = at.group;
        for (uint32_t k = 0; k < 7; ++k) Put(g + PartAt(k) + 4, k == 0 ? kModelB : kOtherModel + k);
        for (uint32_t k = 0; k < 4; ++k) Put(g + PartAt(k) + 228, kNode[k]);
        PutFloat(g + kSkinValue, kSkin);
        for (uint32_t lane = 0; lane < 4; ++lane) {
            PutFloat(g + kVector1 + 4 * lane, 0.5f - 0.25f * static_cast<float>(lane));
            PutFloat(g + kVector2 + 4 * lane, -0.375f + 0.625f * static_cast<float>(lane));
        }
        Fake(kPrepareSkinJob, [this](PPCContext& ctx, uint8_t*) {
            order.push_back(kPrepareSkinJob);
            jobs.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4), static_cast<uint32_t>(ctx.r5),
                            Word(static_cast<uint32_t>(ctx.r6)), static_cast<uint32_t>(ctx.r8),
                            Float(static_cast<uint32_t>(ctx.r7))});
        });
    }

    void Set(const Case& c) {
        Put(at.group + kSide, c.side);
        Put(at.car + 732, c.gate);
        PutFloat(at.group + kSpread, c.spread);
        Put(at.group + PartAt(0) + 4, kModelB);
        jobs.clear();
    }

    // The ten draws as the title makes them: (part, world).
    std::vector<std::pair<uint32_t, Matrix>> Expected(const Case&) const {
        return ExpectedGroupB(*this, at.group, at.car);
    }

    void ExpectDraws(const Case& c) const {
        const auto want = Expected(c);
        ASSERT_EQ(draws.size(), want.size());
        for (size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "draw " << n);
            const PartDraw& d = draws[n];
            EXPECT_EQ(d.part, at.group + PartAt(want[n].first));
            EXPECT_EQ(d.world_words, want[n].second);
            EXPECT_EQ(d.view, Pass(kCurrentPass) + 144);
            EXPECT_EQ(d.r6, 0u);
            EXPECT_EQ(d.r7, 0u);
            EXPECT_EQ(d.engine0, kEngineBefore0);
            EXPECT_EQ(d.engine1, kEngineBefore1);
        }
        // The two swaps enclose exactly the four mirrored draws.
        const uint32_t D = kModelPartDraw, S = kSetEntryFlags;
        const std::vector<uint32_t> draws_and_swaps = {D, D, D, D, D, S, D, D, D, D, S, D};
        std::vector<uint32_t> got;
        for (const uint32_t callee : order)
            if (callee == D || callee == S) got.push_back(callee);
        EXPECT_EQ(got, draws_and_swaps);
    }

    Records at;
    std::vector<Job> jobs;
};

TEST(PartGroupBDraws, BothInstancesOverSideGateAndSpread) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        for (const uint32_t side : {1u, 0u})
            for (const uint32_t gate : {0u, 1u})
                for (const float spread : {0.0f, 0.375f, -1.25f}) {
                    const Case c{side, gate, spread};
                    SCOPED_TRACE(testing::Message() << "side " << side << " gate " << gate << " spread " << spread);
                    for (const uint32_t function : {kDrawA, kDrawB}) {
                        f.Set(c);
                        f.Draw(function, kGroupB, Fixture::Pass(kCurrentPass));
                        f.ExpectDraws(c);
                    }
                }
    }
}

TEST(PartGroupBDraws, TheSwapsReadPartZerosModelForEachCall) {
    Fixture f(ConstantSet::kScrambled);
    f.Set({1, 0, 0.375f});
    bool first = true;
    f.Fake(kSetEntryFlags, [&f, &first](PPCContext&, uint8_t*) {
        f.order.push_back(kSetEntryFlags);
        if (first) f.Put(kGroupB + PartAt(0) + 4, kOtherModel);
        first = false;
    });
    f.Draw(kDrawA, kGroupB, Fixture::Pass(kCurrentPass));
    const auto swaps = f.scene.log.CallsTo(kSetEntryFlags);
    ASSERT_EQ(swaps.size(), 2u);
    EXPECT_EQ(swaps[0].r[0], kModelB);
    EXPECT_EQ(swaps[1].r[0], kOtherModel);
    EXPECT_LT(swaps[0].lr, swaps[1].lr);
}

TEST(PartGroupBDraws, DrawBSkinsPartsZeroAndTwoWithOneBoneEach) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        // Bound part 0: both jobs, the model read once (the first job's
        // change of the word does not reach the second).
        f.Set({0, 0, 0.375f});
        f.Fake(kPrepareSkinJob, [&f](PPCContext& ctx, uint8_t*) {
            f.order.push_back(kPrepareSkinJob);
            f.jobs.push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.r4),
                              static_cast<uint32_t>(ctx.r5), f.Word(static_cast<uint32_t>(ctx.r6)),
                              static_cast<uint32_t>(ctx.r8), f.Float(static_cast<uint32_t>(ctx.r7))});
            f.Put(kGroupB + PartAt(0) + 4, kOtherModel);
        });
        f.Draw(kDrawB, kGroupB, Fixture::Pass(kCurrentPass));
        ASSERT_EQ(f.jobs.size(), 2u);
        const auto skins = f.scene.log.CallsTo(kSkinPart);
        ASSERT_EQ(skins.size(), 2u);
        for (uint32_t n = 0; n < 2; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(f.jobs[n].model, kModelB);
            EXPECT_EQ(f.jobs[n].node, kNode[2 * n]);
            EXPECT_EQ(f.jobs[n].bone, kNode[2 * n + 1]);
            EXPECT_EQ(f.jobs[n].value, kSkin);
            EXPECT_EQ(f.jobs[n].count, 1u);
            EXPECT_EQ(f.jobs[n].job % 16, 0u);
            EXPECT_EQ(skins[n].r[0], kModelB);
            EXPECT_EQ(skins[n].r[1], f.jobs[n].job);
            EXPECT_EQ(skins[n].r[2], kNode[2 * n]);
        }
        // The jobs come before every draw.
        ASSERT_GE(f.order.size(), 4u);
        EXPECT_EQ(f.order[0], kPrepareSkinJob);
        EXPECT_EQ(f.order[1], kSkinPart);
        EXPECT_EQ(f.order[2], kPrepareSkinJob);
        EXPECT_EQ(f.order[3], kSkinPart);

        // Unbound part 0: only the second job, on the model word 0.
        f.Set({0, 0, 0.375f});
        f.Put(kGroupB + PartAt(0) + 4, 0);
        f.Draw(kDrawB, kGroupB, Fixture::Pass(kCurrentPass));
        ASSERT_EQ(f.jobs.size(), 1u);
        EXPECT_EQ(f.jobs[0].model, 0u);
        EXPECT_EQ(f.jobs[0].node, kNode[2]);
        EXPECT_EQ(f.jobs[0].bone, kNode[3]);
        ASSERT_EQ(f.scene.log.CallsTo(kSkinPart).size(), 1u);
        EXPECT_EQ(f.scene.log.CallsTo(kSkinPart)[0].r[0], 0u);
        for (const auto& call : f.scene.log.Calls()) {
            EXPECT_GT(call.lr, kDrawB);
            EXPECT_LT(call.lr, kDrawBEnd);
        }
    }
}

TEST(PartGroupBDraws, ProductsCopiesAndSites) {
    for (const uint32_t function : {kDrawA, kDrawB}) {
        const uint32_t end = function == kDrawA ? kDrawB : kDrawBEnd;
        Fixture f(ConstantSet::kScrambled);
        f.Set({1, 0, 0.375f});
        test_support::MatrixHookCalls hooks;
        f.Draw(function, kGroupB, Fixture::Pass(kCurrentPass));
        const auto multiplies = OwnMultiplies(hooks, function, end);
        const auto copies = hooks.Copies();
        ASSERT_EQ(multiplies.size(), 11u);  // 3 for the first instance, 4 mirrored, 4 turned
        ASSERT_EQ(copies.size(), 4u);
        ASSERT_EQ(f.draws.size(), 10u);
        // The first copy is W1 <- O, made and then overwritten by the chain's.
        EXPECT_EQ(copies[0].b, kCar + 16);
        EXPECT_EQ(copies[0].out, f.draws[0].world);
        EXPECT_EQ(copies[1].out, f.draws[0].world);
        EXPECT_EQ(copies[1].b, multiplies[2].out);
        // The mirrored chain starts from the mirror: row 2's z the title's word.
        EXPECT_EQ(W(multiplies[3].aWords[10]), f.scene.TitleWord(kMirror));
        EXPECT_EQ(multiplies[3].b, kCar + 336 + 64);
        EXPECT_EQ(copies[2].out, f.draws[5].world);
        EXPECT_EQ(copies[3].out, f.draws[9].world);
        EXPECT_EQ(copies[3].b, multiplies[10].out);
        std::set<uint32_t> sites, outs;
        for (const auto& call : multiplies) {
            sites.insert(call.caller);
            outs.insert(call.out);
            EXPECT_EQ(call.out % 16, 0u);
        }
        for (const auto& call : copies) {
            sites.insert(call.caller);
            EXPECT_GT(call.caller, function);
            EXPECT_LT(call.caller, end);
        }
        EXPECT_EQ(sites.size(), 15u);
        EXPECT_EQ(outs.size(), 11u);
        for (size_t n = 1; n < multiplies.size(); ++n) EXPECT_LT(multiplies[n - 1].caller, multiplies[n].caller);
        for (size_t n = 1; n < f.draws.size(); ++n) EXPECT_LT(f.draws[n - 1].lr, f.draws[n].lr);
    }
}

TEST(PartGroupBDraws, AnAbsentPassDrawsNothingAndReadsNothingLow) {
    for (const uint32_t function : {kDrawA, kDrawB}) {
        Fixture f(ConstantSet::kScrambled);
        f.Set({0, 0, 0.375f});
        {
            test_support::UnreadablePage canary(f.scene.image.base(), 0);
            f.Draw(function, kGroupB, 0);
        }
        EXPECT_TRUE(f.order.empty());
        EXPECT_TRUE(f.draws.empty());
    }
}

TEST(PartGroupBDraws, RecordsEndingAtTheTopOfTheWindow) {
    for (const Records at : {Records{0u - kGroupSize, kCar}, Records{kGroupB, 0u - kCarSize}}) {
        Fixture f(ConstantSet::kScrambled, at);
        for (const uint32_t function : {kDrawA, kDrawB}) {
            const Case c{0, 0, 0.375f};
            f.Set(c);
            f.Draw(function, at.group, Fixture::Pass(kCurrentPass), at.car);
            f.ExpectDraws(c);
        }
        EXPECT_EQ(f.jobs.size(), 2u);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
