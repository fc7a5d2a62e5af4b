// The type-A group draws (PartGroupA::DrawA and DrawB) on both title-word
// sets, with ModelPart::Draw a recording fake: every world matrix handed on
// against a host model of its chain (the title's own product and rotation
// translations), over side word x offset switch x vector gate x parameter
// kind x special pass; the offset copy of the second instance starting again
// from its own translation; the special-pass redraws with the engine words
// saved, switched and restored; DrawB's refresh of the size table (a size of
// -1 takes the car table's row) and its skinning; the products' order,
// destinations and call sites; an absent camera pass; records at the top of
// the guest window.
#include <gtest/gtest.h>

#include <cmath>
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

constexpr uint32_t kDrawA = 0x820E8AE8u, kDrawB = 0x820E9318u, kDrawBEnd = 0x820E99C0u;
// Group A's words.
constexpr uint32_t kSource1Word = 4, kParamsWord = 8, kSizeTable = 12, kSide = 300, kBones = 304;
constexpr uint32_t kPlaced = 328, kPlacedX = 352, kPlacedY = 356, kPart0 = 368;
constexpr uint32_t kVector1 = 1808, kVector2 = 1824, kGroupSize = 1840;
constexpr uint32_t kCarSize = 736;
constexpr int32_t kCopyCount = 5;  // the parameters' +56: the offset copy's n (and A' size word)

struct Case {
    uint32_t side;    // the group's +300
    uint32_t copies;  // draw block +592
    uint32_t gate;    // draw block +732
    uint32_t kind;    // parameters +0
    bool special;     // scene +5132 bit value 4
};

using Want = GroupADraw;

struct Records {
    uint32_t group = kGroupA;
    uint32_t car = kCar;
};

class Fixture : public GroupDraws {
public:
    explicit Fixture(ConstantSet set, Records at = {}) : GroupDraws(set), at(at) {
        if (at.car != kCar) FillDrawBlock(at.car);
        const uint32_t g = at.group;
        Put(g + kSource1Word, kSource1);
        Put(g + kParamsWord, kParams);
        Put(g + kPart0 + 4, kModelA);
        Put(g + kPart0 + 228, 0x2D);
        for (uint32_t lane = 0; lane < 4; ++lane) {
            PutFloat(g + kVector1 + 4 * lane, 0.75f - 0.5f * static_cast<float>(lane));
            PutFloat(g + kVector2 + 4 * lane, -0.625f + 0.375f * static_cast<float>(lane));
        }
        Put(kParams + 56, static_cast<uint32_t>(kCopyCount));
    }

    void Set(const Case& c) {
        Put(at.group + kSide, c.side);
        Put(at.car + 592, c.copies);
        Put(at.car + 732, c.gate);
        Put(kParams, c.kind);
        Put(test_support::car_scene::kScene + 5132, c.special ? 0x4u : 0x1FBu);
        Put(kEngine0, kEngineBefore0);
        Put(kEngine1, kEngineBefore1);
    }

    // The instances' draws as the group's description gives them; `offset_copies` false for
    // DrawB.
    std::vector<Want> Expected(const Case& c, bool offset_copies) const {
        return ExpectedGroupA(
            *this, {at.group, at.car, c.side, c.copies, c.gate, c.kind, c.special, kCopyCount, offset_copies});
    }

    void ExpectDraws(const Case& c, bool offset_copies) const {
        const std::vector<Want> want = Expected(c, offset_copies);
        ASSERT_EQ(draws.size(), want.size());
        const Matrix special_view = ReadMatrix(Pass(kSpecialPass) + 144);
        for (size_t n = 0; n < want.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "draw " << n);
            const PartDraw& d = draws[n];
            EXPECT_EQ(d.part, at.group + kPart0);
            EXPECT_EQ(d.world_words, want[n].world);
            EXPECT_EQ(d.r6, 0u);
            EXPECT_EQ(d.r7, want[n].r7);
            if (want[n].special_view) {
                EXPECT_NE(d.view, Pass(kCurrentPass) + 144);
                EXPECT_EQ(d.view_words, special_view);
            } else {
                EXPECT_EQ(d.view, Pass(kCurrentPass) + 144);
            }
            // The engine words hold the special pass's state for its draws only.
            const bool switched = want[n].r7 == 1;
            EXPECT_EQ(d.engine0, switched ? kSpecialState : kEngineBefore0);
            EXPECT_EQ(d.engine1, switched ? kSpecialState : kEngineBefore1);
        }
        EXPECT_EQ(Word(kEngine0), kEngineBefore0);
        EXPECT_EQ(Word(kEngine1), kEngineBefore1);
    }

    Records at;
};

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const uint32_t side : {1u, 0u})
        for (const uint32_t copies : {0u, 1u})
            for (const uint32_t gate : {0u, 1u})
                for (const uint32_t kind : {0u, 2u})
                    for (const bool special : {true, false}) cases.push_back({side, copies, gate, kind, special});
    return cases;
}

std::string Name(const Case& c) {
    return testing::PrintToString(std::array<uint32_t, 5>{c.side, c.copies, c.gate, c.kind, c.special ? 1u : 0u});
}

TEST(PartGroupADraws, DrawAHandsOnEveryChainOverTheEdgeTable) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        for (const Case& c : AllCases()) {
            SCOPED_TRACE(Name(c));
            f.Set(c);
            f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
            f.ExpectDraws(c, true);
        }
    }
}

TEST(PartGroupADraws, TheFirstSideWithOffsetCopiesDrawsTheIdentitySecondAndFourth) {
    Fixture f(ConstantSet::kScrambled);
    f.Set({1, 1, 0, 0, false});
    f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
    ASSERT_EQ(f.draws.size(), 4u);
    EXPECT_EQ(f.draws[1].world_words, HostChain::Identity());
    EXPECT_EQ(f.draws[3].world_words, HostChain::Identity());
    EXPECT_NE(f.draws[0].world_words, HostChain::Identity());
    // A' makes the copies: its second and fourth are no identity and differ
    // from the instance they copy.
    f.Set({0, 1, 0, 0, false});
    f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
    ASSERT_EQ(f.draws.size(), 4u);
    EXPECT_NE(f.draws[1].world_words, f.draws[0].world_words);
    EXPECT_NE(f.draws[3].world_words, f.draws[2].world_words);
}

TEST(PartGroupADraws, SpecialPassSavesTheEngineWordsCrosswiseAndRestoresThem) {
    Fixture f(ConstantSet::kScrambled);
    f.Set({0, 1, 0, 0, true});
    f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
    const uint32_t s = test_support::car_scene::kScene;
    EXPECT_EQ(f.Word(s + 5148), kEngineBefore1);
    EXPECT_EQ(f.Word(s + 5152), kEngineBefore0);
    // Kind 2, a disabled special pass or its switch off: the slots keep
    // their words.
    struct Off {
        const char* name;
        uint32_t kind, enabled, switches;
    };
    for (const Off off : {Off{"kind 2", 2, 1, 0x4}, Off{"pass disabled", 0, 0, 0x4}, Off{"switch off", 0, 1, 0x1FB}}) {
        SCOPED_TRACE(off.name);
        f.Put(s + 5148, kSlotCanary);
        f.Put(s + 5152, kSlotCanary + 1);
        f.Set({0, 1, 0, off.kind, true});
        f.Put(s + 5132, off.switches);
        f.Put(Fixture::Pass(kSpecialPass) + 588, off.enabled);
        f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
        EXPECT_EQ(f.draws.size(), 4u);
        for (const PartDraw& d : f.draws) EXPECT_EQ(d.r7, 0u);
        EXPECT_EQ(f.Word(s + 5148), kSlotCanary);
        EXPECT_EQ(f.Word(s + 5152), kSlotCanary + 1);
        f.Put(Fixture::Pass(kSpecialPass) + 588, 1);
    }
}

TEST(PartGroupADraws, ProductsGoOneByOneIntoFreshLocalsAtSitesOfTheirOwn) {
    Fixture f(ConstantSet::kScrambled);
    f.Set({0, 1, 0, 0, true});
    test_support::MatrixHookCalls hooks;
    f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
    const auto multiplies = OwnMultiplies(hooks, kDrawA, kDrawB);
    const auto copies = hooks.Copies();
    ASSERT_EQ(multiplies.size(), 14u);  // 3 + 3 for the first instance, 4 + 4 for the second
    ASSERT_EQ(copies.size(), 4u);
    ASSERT_EQ(f.draws.size(), 8u);
    std::set<uint32_t> sites, outs;
    for (const auto& call : multiplies) {
        EXPECT_GT(call.caller, kDrawA);
        EXPECT_LT(call.caller, kDrawB);
        EXPECT_EQ(call.out % 16, 0u);
        sites.insert(call.caller);
        outs.insert(call.out);
    }
    for (const auto& call : copies) sites.insert(call.caller);
    EXPECT_EQ(sites.size(), 18u);
    EXPECT_EQ(outs.size(), 14u);
    // The first chain: X2 . Y2, then . T, then . O, each taking the last
    // product; its copy is the first draw's world.
    EXPECT_EQ(multiplies[0].a, kCar + 336 + 128);
    EXPECT_EQ(multiplies[0].b, kCar + 80 + 128);
    EXPECT_EQ(multiplies[1].a, multiplies[0].out);
    EXPECT_EQ(multiplies[2].a, multiplies[1].out);
    EXPECT_EQ(multiplies[2].b, kCar + 16);
    EXPECT_EQ(copies[0].b, multiplies[2].out);
    EXPECT_EQ(copies[0].out, f.draws[0].world);
    EXPECT_EQ(copies[1].out, f.draws[1].world);
    // The second instance's chain starts from R and takes pair 3.
    EXPECT_EQ(multiplies[6].b, kCar + 336 + 192);
    EXPECT_EQ(multiplies[7].b, kCar + 80 + 192);
    EXPECT_EQ(multiplies[9].b, kCar + 16);
    EXPECT_EQ(copies[2].out, f.draws[4].world);
    // Ascending with their place in the routine.
    for (size_t n = 1; n < multiplies.size(); ++n) EXPECT_LT(multiplies[n - 1].caller, multiplies[n].caller);
    for (size_t n = 1; n < f.draws.size(); ++n) EXPECT_LT(f.draws[n - 1].lr, f.draws[n].lr);
}

TEST(PartGroupADraws, TheOffsetCopyIsOneFusedStep) {
    for (const ConstantSet set : kSets) {
        Fixture f(set);
        // x = -(t k3 rounded): a product rounded before the sum gives 0, the
        // fused step the product's rounding error; T as the copy's chain
        // takes it shows which.
        const float k3 = f.TitleFloat(kK3);
        const float t = (static_cast<float>(kCopyCount) * f.TitleFloat(kK1)) * f.TitleFloat(kK2);
        const float x = -(t * k3);
        ASSERT_NE(W(std::fmaf(t, k3, x)), W(t * k3 + x));
        f.PutFloat(kGroupA + kVector1, x);
        const Case c{0, 1, 0, 0, false};
        f.Set(c);
        test_support::MatrixHookCalls hooks;
        f.Draw(kDrawA, kGroupA, Fixture::Pass(kCurrentPass));
        const auto multiplies = OwnMultiplies(hooks, kDrawA, kDrawB);
        ASSERT_EQ(multiplies.size(), 14u);
        // The offset copy's chain: X2 . Y2, then . T.
        EXPECT_EQ(multiplies[4].a, multiplies[3].out);
        EXPECT_EQ(W(multiplies[4].bWords[12]), W(std::fmaf(t, k3, x)));
        EXPECT_EQ(W(multiplies[1].bWords[12]), W(x));  // the first instance's T
        f.ExpectDraws(c, true);
    }
}

struct RefreshCase {
    const char* name;
    uint32_t side;
    int32_t size;  // the side's size word
};

TEST(PartGroupADraws, DrawBRefreshesTheTableThenSkinsPartZeroAndDrawsBothInstances) {
    for (const ConstantSet set : kSets) {
        for (const RefreshCase rc :
             {RefreshCase{"first side, size 17", 1, 17}, RefreshCase{"second side, size 21", 0, 21},
              RefreshCase{"first side, row", 1, -1}, RefreshCase{"second side, row", 0, -1}}) {
            SCOPED_TRACE(rc.name);
            Fixture f(set);
            const uint32_t size_word = kParams + (rc.side ? 44 : 56);
            f.Put(size_word, static_cast<uint32_t>(rc.size));
            f.PutFloat(size_word + 8, rc.side ? 2.75f : -0.3125f);
            f.Put(kParams + 72, 3);
            f.Put(kParams + 76, 0xFFFFFFFEu);
            f.Put(kSource1, 20);
            f.Put(kCarRows + 44 * 20, 16);
            // Fill rewrites the size word: the placement takes it read again.
            f.Fake(kFill, [&f, size_word](PPCContext&, uint8_t*) {
                f.order.push_back(kFill);
                f.Put(size_word, 13);
            });
            const Case c{rc.side, 1, 0, 0, true};
            f.Set(c);
            f.Draw(kDrawB, kGroupA, Fixture::Pass(kCurrentPass));

            const auto fills = f.scene.log.CallsTo(kFill);
            const auto places = f.scene.log.CallsTo(kPlacement);
            ASSERT_EQ(places.size(), 1u);
            const uint32_t v = rc.size == -1 ? 16u + (rc.side ? 3u : 0xFFFFFFFEu) : 13u;
            EXPECT_EQ(places[0].r[0], v);
            EXPECT_EQ(places[0].r[1], kGroupA + kSizeTable);
            EXPECT_EQ(places[0].r[2], kGroupA + kPlaced);
            EXPECT_EQ(places[0].r[3], kGroupA + kPlacedX);
            EXPECT_EQ(places[0].r[4], kGroupA + kPlacedY);
            if (rc.size == -1) {
                EXPECT_TRUE(fills.empty());
            } else {
                ASSERT_EQ(fills.size(), 1u);
                EXPECT_EQ(fills[0].r[0], kGroupA + kSizeTable);
                EXPECT_EQ(fills[0].r[1], static_cast<uint32_t>(rc.size));
                EXPECT_EQ(fills[0].r[2], size_word + 4);
                EXPECT_EQ(fills[0].f[0], std::bit_cast<uint64_t>(static_cast<double>(rc.side ? 2.75f : -0.3125f)));
            }
            const auto jobs = f.scene.log.CallsTo(kPrepareSkinJob);
            const auto skins = f.scene.log.CallsTo(kSkinPart);
            ASSERT_EQ(jobs.size(), 1u);
            ASSERT_EQ(skins.size(), 1u);
            EXPECT_EQ(jobs[0].r[0], kModelA);
            EXPECT_EQ(jobs[0].r[2], 0x2Du);
            EXPECT_EQ(jobs[0].r[3], kGroupA + kBones);
            EXPECT_EQ(jobs[0].r[4], kGroupA + kPlaced);
            EXPECT_EQ(jobs[0].r[5], 5u);
            EXPECT_EQ(jobs[0].r[1] % 16, 0u);
            EXPECT_EQ(skins[0].r[0], kModelA);
            EXPECT_EQ(skins[0].r[1], jobs[0].r[1]);
            EXPECT_EQ(skins[0].r[2], 0x2Du);
            // The order: refresh, skinning, then the draws; no offset copy.
            std::vector<uint32_t> want_order;
            if (rc.size != -1) want_order.push_back(kFill);
            for (const uint32_t callee : {kPlacement, kPrepareSkinJob, kSkinPart, kModelPartDraw, kModelPartDraw,
                                          kModelPartDraw, kModelPartDraw})
                want_order.push_back(callee);
            EXPECT_EQ(f.order, want_order);
            f.ExpectDraws(c, false);
            for (const auto& call : f.scene.log.Calls()) {
                EXPECT_GT(call.lr, kDrawB);
                EXPECT_LT(call.lr, kDrawBEnd);
            }
        }
    }
}

TEST(PartGroupADraws, DrawBOfKindThreeKeepsTheTableAndStillSkins) {
    Fixture f(ConstantSet::kPlausible);
    f.Set({1, 0, 0, 3, true});
    f.Draw(kDrawB, kGroupA, Fixture::Pass(kCurrentPass));
    EXPECT_TRUE(f.scene.log.CallsTo(kFill).empty());
    EXPECT_TRUE(f.scene.log.CallsTo(kPlacement).empty());
    EXPECT_EQ(f.scene.log.CallsTo(kPrepareSkinJob).size(), 1u);
    EXPECT_EQ(f.scene.log.CallsTo(kSkinPart).size(), 1u);
    f.ExpectDraws({1, 0, 0, 3, true}, false);
}

TEST(PartGroupADraws, AnAbsentPassDrawsNothingAndReadsNothingLow) {
    for (const uint32_t function : {kDrawA, kDrawB}) {
        Fixture f(ConstantSet::kScrambled);
        f.Set({0, 1, 0, 0, true});
        const uint32_t s = test_support::car_scene::kScene;
        {
            test_support::UnreadablePage canary(f.scene.image.base(), 0);
            f.Draw(function, kGroupA, 0);
        }
        EXPECT_TRUE(f.order.empty());
        EXPECT_TRUE(f.draws.empty());
        EXPECT_EQ(f.Word(s + 5148), kSlotCanary);
        EXPECT_EQ(f.Word(kEngine0), kEngineBefore0);
    }
}

TEST(PartGroupADraws, RecordsEndingAtTheTopOfTheWindow) {
    for (const Records at : {Records{0u - kGroupSize, kCar}, Records{kGroupA, 0u - kCarSize}}) {
        Fixture f(ConstantSet::kScrambled, at);
        for (const Case c : {Case{0, 1, 0, 0, true}, Case{1, 1, 0, 0, true}}) {
            f.Set(c);
            f.Draw(kDrawA, at.group, Fixture::Pass(kCurrentPass), at.car);
            f.ExpectDraws(c, true);
        }
        f.Set({0, 0, 0, 0, true});
        f.Draw(kDrawB, at.group, Fixture::Pass(kCurrentPass), at.car);
        f.ExpectDraws({0, 0, 0, 0, true}, false);
        EXPECT_EQ(f.scene.log.CallsTo(kPrepareSkinJob).at(0).r[3], at.group + kBones);
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
