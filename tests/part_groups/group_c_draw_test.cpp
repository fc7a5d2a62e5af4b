// The C groups' draw: the parts and world matrices against the host chain
// model over side x offset-copy switch x vector gate x spread, the parts the
// pairs' state words choose, the mirrored product made and drawn by no
// step, the call sites, an absent camera pass and a group at the top of the
// 4 GiB window.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "part_groups/group_draws_world.h"
#include "support/matrix_hook_calls.h"
#include "support/unreadable_page.h"

namespace part_group_draws_test::group_c {
namespace {

constexpr uint32_t kDrawC = 0x820EA950u, kAfterDrawC = 0x820EB320u;
constexpr uint32_t kMirrorZ = 0x82001BE0u;
constexpr int32_t kOffsetCount = 5;

using Instances = GroupCInstances;

// The host model of one draw of the group at `group`, from the image's words.
Instances Expected(const DrawWorld& w, uint32_t group, uint32_t block, uint32_t side, float spread) {
    return ExpectedGroupC(w, group, block, side, spread, kOffsetCount);
}

void Prepare(DrawWorld& w, uint32_t group, uint32_t block, uint32_t side, float spread, const BlockWords& words) {
    w.WriteBlock(block, words);
    w.WriteGroupC(group, side, spread);
    w.image.Write<int32_t>(kParams + 56, kOffsetCount);
}

void ExpectDraws(const DrawWorld& w, uint32_t group, const Instances& want) {
    const auto draws = w.Of(kPartDraw);
    ASSERT_EQ(draws.size(), want.draws.size());
    for (size_t n = 0; n < draws.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(draws[n].ctx.r3, PartAt(group, want.draws[n].part));
        EXPECT_EQ(draws[n].ctx.r4, Pass(kCurrentPass) + 144);
        EXPECT_EQ(draws[n].ctx.r6, 0u);
        EXPECT_EQ(draws[n].ctx.r7, 0u);
        EXPECT_EQ(draws[n].world, want.draws[n].world);
        EXPECT_NE(draws[n].world, want.mirrored);
    }
}

struct MatrixCase {
    uint32_t side;
    uint32_t offset_copy;
    uint32_t gate;
    float spread;
};

class GroupCMatrices : public testing::TestWithParam<MatrixCase> {};

TEST_P(GroupCMatrices, PartSixAndTheChosenPartTakeEachInstancesChainAndTheMirroredOneIsDrawnByNoStep) {
    const MatrixCase c = GetParam();
    for (const ConstantSet set : kSets) {
        DrawWorld w(set);
        Prepare(w, kGroup, kBlock, c.side, c.spread,
                {.gate = c.gate, .offset_copy = c.offset_copy, .states = {1, 2, 2, 1}});
        const Instances want = Expected(w, kGroup, kBlock, c.side, c.spread);
        w.Run(&sub_820EA950, kGroup, Pass(kCurrentPass));
        ExpectDraws(w, kGroup, want);
        if (c.side != 0 && c.offset_copy != 0) {
            const auto draws = w.Of(kPartDraw);
            EXPECT_EQ(draws[2].world, DrawWorld::Identity());  // only C' computes an offset copy
            EXPECT_EQ(draws[7].world, DrawWorld::Identity());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SideOffsetGateSpread, GroupCMatrices,
                         testing::Values(MatrixCase{1, 0, 0, 0.375f}, MatrixCase{0, 0, 0, 0.375f},
                                         MatrixCase{1, 1, 0, 0.375f}, MatrixCase{0, 1, 0, 0.375f},
                                         MatrixCase{0, 0x80000000u, 1, -1.5f}, MatrixCase{1, 0, 1, 0.375f},
                                         MatrixCase{0, 1, 0, 0.0f}),
                         [](const auto& info) {
                             const MatrixCase& c = info.param;
                             return std::string(c.side ? "C" : "CPrime") + (c.offset_copy ? "_OffsetCopy" : "_Plain") +
                                    (c.gate ? "_VectorsGated" : "_VectorsIn") +
                                    (c.spread == 0.0f ? "_NoSpread" : "_Spread");
                         });

// Each instance reads its own pair's state word: 1 part 2, 2 part 4, any
// other word part 0; the other pairs hold words that would choose otherwise.
TEST(GroupCStates, EachInstanceDrawsThePartItsOwnPairsStateWordChooses) {
    const uint32_t states[] = {0, 1, 2, 3, 0xFFFFFFFFu};
    const uint32_t parts[] = {0, 2, 4, 0, 0};
    for (const uint32_t side : {1u, 0u}) {
        for (size_t a = 0; a < 5; ++a) {
            const size_t b = (a + 2) % 5;
            SCOPED_TRACE(testing::Message() << "side " << side << " states " << states[a] << ", " << states[b]);
            BlockWords words;
            const uint32_t p = side != 0 ? 0 : 2;
            for (uint32_t k = 0; k < 4; ++k) words.states[k] = 1 + (k + a) % 2;  // never the case's choice
            words.states[p] = states[a];
            words.states[p + 1] = states[b];
            DrawWorld w(ConstantSet::kPlausible);
            Prepare(w, kGroup, kBlock, side, 0.375f, words);
            w.Run(&sub_820EA950, kGroup, Pass(kCurrentPass));
            const auto draws = w.Of(kPartDraw);
            ASSERT_EQ(draws.size(), 4u);
            EXPECT_EQ(draws[0].ctx.r3, PartAt(kGroup, 6));
            EXPECT_EQ(draws[1].ctx.r3, PartAt(kGroup, parts[a]));
            EXPECT_EQ(draws[2].ctx.r3, PartAt(kGroup, 6));
            EXPECT_EQ(draws[3].ctx.r3, PartAt(kGroup, parts[b]));
        }
    }
}

// The products: the first chain (3), C''s offset chain (3), the mirrored
// chain (4) from Mi, whose copy goes into W1 and is drawn by no step, the
// turned chain (4) and C''s second offset chain (4); each call at a return
// address of its own inside the routine.
TEST(GroupCSites, TheMirroredProductIsMadeAndEveryCallHasASiteOfItsOwn) {
    for (const uint32_t side : {1u, 0u}) {
        SCOPED_TRACE(side);
        DrawWorld w(ConstantSet::kScrambled);
        Prepare(w, kGroup, kBlock, side, 0.375f, {.offset_copy = 1});
        const Instances want = Expected(w, kGroup, kBlock, side, 0.375f);
        test_support::MatrixHookCalls hooks;
        w.Run(&sub_820EA950, kGroup, Pass(kCurrentPass));
        const auto multiplies = Products(hooks.Multiplies());
        const auto copies = hooks.Copies();
        const size_t chains = side != 0 ? 3 : 5;
        ASSERT_EQ(multiplies.size(), side != 0 ? 11u : 18u);
        ASSERT_EQ(copies.size(), chains);
        const size_t mirrored = side != 0 ? 3 : 6, mirrored_copy = side != 0 ? 1 : 2;
        Matrix mi = DrawWorld::Identity();
        mi[10] = std::bit_cast<uint32_t>(w.K(kMirrorZ));
        for (uint32_t e = 0; e < 16; ++e)
            EXPECT_EQ(std::bit_cast<uint32_t>(multiplies[mirrored].aWords[e]), mi[e]) << e;
        EXPECT_EQ(multiplies[mirrored].b, kBlock + 336 + 64 * (side != 0 ? 1 : 3));
        EXPECT_EQ(copies[mirrored_copy].b, multiplies[mirrored + 3].out);
        const auto draws = w.Of(kPartDraw);
        EXPECT_EQ(copies[mirrored_copy].out, draws[0].ctx.r5);  // W1, drawn by the first instance only
        EXPECT_EQ(w.WordsAt(static_cast<uint32_t>(copies[mirrored_copy].out)), want.mirrored);
        std::set<uint32_t> sites, outs;
        for (const auto& call : multiplies) {
            EXPECT_TRUE(sites.insert(call.caller).second) << std::hex << call.caller;
            EXPECT_TRUE(outs.insert(call.out).second);
            EXPECT_EQ(call.out % 16, 0u);
        }
        for (const auto& call : copies) EXPECT_TRUE(sites.insert(call.caller).second) << std::hex << call.caller;
        for (const Event& e : w.events) EXPECT_TRUE(sites.insert(static_cast<uint32_t>(e.ctx.lr)).second);
        for (const uint32_t site : sites) {
            EXPECT_GT(site, kDrawC);
            EXPECT_LT(site, kAfterDrawC);
        }
    }
}

// qel-fix: an absent pass draws nothing and reads nothing at the guest's
// first page.
TEST(GroupCAbsentPass, NothingIsDrawnOrRead) {
    DrawWorld w(ConstantSet::kScrambled);
    Prepare(w, kGroup, kBlock, 0, 0.375f, {.offset_copy = 1});
    test_support::MatrixHookCalls hooks;
    {
        test_support::UnreadablePage unreadable(w.image.base(), 0);
        w.Run(&sub_820EA950, kGroup, 0);
    }
    EXPECT_TRUE(w.events.empty());
    EXPECT_TRUE(hooks.Multiplies().empty());
    EXPECT_TRUE(hooks.Copies().empty());
}

TEST(GroupCTopOfWindow, AGroupEndingAt4GiBAndAFrameBelowItDrawAsAnywhere) {
    constexpr uint32_t kTopGroup = 0u - kCSize;
    constexpr uint32_t kTopBlock = 0xFFFF0000u;
    for (const bool stack_at_top : {false, true}) {
        SCOPED_TRACE(stack_at_top ? "stack at the top" : "group at the top");
        DrawWorld w(ConstantSet::kPlausible);
        const uint32_t group = stack_at_top ? kGroup : kTopGroup;
        Prepare(w, group, kTopBlock, 0, 0.375f, {.offset_copy = 1, .states = {0, 0, 2, 1}});
        const Instances want = Expected(w, group, kTopBlock, 0, 0.375f);
        const uint32_t sp = stack_at_top ? 0u : test_support::kStackTop - 0x100;
        const PPCContext out = w.Run(&sub_820EA950, group, Pass(kCurrentPass), kTopBlock, sp);
        EXPECT_EQ(static_cast<uint32_t>(out.r1), sp);
        ExpectDraws(w, group, want);
    }
}

}  // namespace
}  // namespace part_group_draws_test::group_c
