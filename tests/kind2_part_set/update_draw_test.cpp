// The kind-2 part set's update and draw: a ready set answers at once; the
// update waits for its pool-A object and then its panel (the panel's bind a
// draw step: hidden, the set is ready all the same), takes the object's six
// slot models and binds each part to its slot's model by its own binder,
// parts 14 and 15 given the entry value; the draw by scene mode and the
// draw block's switch bits in the order 13, 5, 1, 2, 0, 3, 7, 8, 14/15/16,
// then the lit parts 4 and 6 (skipped entirely while unbound), lit by the
// scene's lights in the race scene only; the model draw handing its six
// arguments on.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "kind2_part_set/kind2_fixture.h"
#include "pool_claims.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace kind2_fixture;
using cs::ExpectedCall;
namespace pb = pool_b2;
namespace pp = pool_b2_parts;
namespace obj = pool_b2_object;
namespace fn = pool_b2_fn;
namespace mp = model_part;

inline constexpr uint32_t kDrawBlock = 0x4AC00000u;
inline constexpr uint32_t kWorld = kDrawBlock + car_draw_block::kWorld;
inline constexpr uint32_t kView = 0x826BAC90u;  // camera pass 0's +144
inline constexpr float kSceneScale = 1.375f;    // the draw block's +628
inline constexpr uint32_t kLitModel[2] = {0x4C100000u, 0x4C200000u};  // parts 4 and 6's models when bound
inline constexpr uint32_t kLitNode[2] = {33, 61};
inline constexpr uint32_t kFlagBefore = 0x5A5A5A5Au;

uint64_t Bits(float value) { return std::bit_cast<uint64_t>(static_cast<double>(value)); }

class UpdateDraw : public ::testing::TestWithParam<ConstantSet> {
protected:
    UpdateDraw() : set_({.constants = GetParam()}) {
        pool_claims::ResetForTesting();
        set_.ClaimAndSetUp(0, set_.Params(0));
        set_.scene.log.Clear();
    }

    uint32_t Word(uint32_t at) const { return set_.Word(at); }
    float One() const { return set_.TitleFloat(pool_b2_k::kOne); }

    // The object's readiness answers `ready`, the panel's bind `bound`; the
    // binders record and bind part k to node 100 + k of the model they get.
    void FakeUpdateCallees(uint32_t ready, uint32_t bound) {
        set_.Fake(fn::kObjectReady, [ready](PPCContext& ctx, uint8_t*) { ctx.r3 = ready; });
        set_.Fake(fn::kPanelBind, [bound](PPCContext& ctx, uint8_t*) { ctx.r3 = bound; });
        const auto bind = [this](PPCContext& ctx, uint8_t*) {
            const uint32_t part = static_cast<uint32_t>(ctx.r3);
            set_.Put(part + mp::kModel, static_cast<uint32_t>(ctx.r4));
            set_.Put(part + mp::kPartIndex, 100 + (part - (record_ + pb::kParts)) / pb::kPartSize);
            ctx.r3 = 1;
        };
        set_.Fake(mp::fn::kBindToNode, bind);
        set_.Fake(mp::fn::kBindToNodeWithMatrix, bind);
        set_.Fake(fn::kSetEntryValueAndWord);
    }

    uint32_t Update() { return static_cast<uint32_t>(set_.Call(&sub_820DBFF8, record_).r3); }

    const uint32_t record_ = Kind2Scene::Record(0);
    const uint32_t object_ = Kind2Scene::Object(0);
    const uint32_t panel_ = Kind2Scene::Panel(0);
    Kind2Scene set_;
};

TEST_P(UpdateDraw, AReadySetAnswersOneCallingNothing) {
    FakeUpdateCallees(1, 1);
    set_.Put(record_ + pb::kReady, 1);
    EXPECT_EQ(Update(), 1u);
    EXPECT_TRUE(set_.scene.log.Calls().empty());
}

// Not ready yet: the object first, then the panel; the panel takes the
// object's skeleton word before its bind, whatever the bind answers.
TEST_P(UpdateDraw, TheUpdateWaitsForTheObjectThenThePanel) {
    set_.Put(object_ + obj::kSkeletonHook, 0x7E57AB1Eu);
    set_.Put(panel_ + pool_b2_panel::kKind2Skeleton, 0);
    FakeUpdateCallees(0, 1);
    EXPECT_EQ(Update(), 0u);
    EXPECT_EQ(set_.Log({ExpectedCall{"readiness", fn::kObjectReady}.R(3, object_)}), "");
    EXPECT_EQ(Word(panel_ + pool_b2_panel::kKind2Skeleton), 0u) << "not before the object is ready";

    set_.scene.log.Clear();
    FakeUpdateCallees(1, 0);
    EXPECT_EQ(Update(), 0u);
    EXPECT_EQ(set_.Log({ExpectedCall{"readiness", fn::kObjectReady}.R(3, object_),
                        ExpectedCall{"the panel's bind", fn::kPanelBind}.R(3, panel_)}),
              "");
    EXPECT_EQ(Word(panel_ + pool_b2_panel::kKind2Skeleton), 0x7E57AB1Eu);
    EXPECT_EQ(Word(record_ + pb::kReady), 0u);
    for (uint32_t j = 0; j < pb::kSlotCount; ++j) EXPECT_EQ(Word(record_ + pb::SlotModel(j)), 0u) << j;
}

// Ready: the six slot models, every part bound to its slot's model in part
// order by its own binder, then parts 14 and 15's entries given ONE.
TEST_P(UpdateDraw, TheUpdateTakesTheSixSlotModelsAndBindsEachPartToItsSlot) {
    FakeUpdateCallees(1, 1);
    EXPECT_EQ(Update(), 1u);
    EXPECT_EQ(Word(record_ + pb::kReady), 1u);
    const uint32_t slots[pb::kSlotCount] = {688, 1152, 1616, 2080, 2544, 3008};
    for (uint32_t j = 0; j < pb::kSlotCount; ++j) EXPECT_EQ(Word(record_ + pb::SlotModel(j)), object_ + slots[j]) << j;
    // Parts 0-2 take slot 4, 3-4 slot 5, 5 slot 0, 6-7 slot 1, 8 slot 2 and
    // 9-16 slot 3; 9-12 bind by their second names to skeleton nodes.
    const uint32_t part_slot[pb::kPartCount] = {4, 4, 4, 5, 5, 0, 1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    std::vector<ExpectedCall> want{ExpectedCall{"readiness", fn::kObjectReady}.R(3, object_),
                                   ExpectedCall{"the panel's bind", fn::kPanelBind}.R(3, panel_)};
    for (uint32_t k = 0; k < pb::kPartCount; ++k) {
        const bool skeleton = k >= 9 && k <= 12;
        want.push_back(ExpectedCall{fmt::format("part {}", k),
                                    skeleton ? mp::fn::kBindToNodeWithMatrix : mp::fn::kBindToNode}
                           .R(3, Kind2Scene::Part(record_, k))
                           .R(4, object_ + slots[part_slot[k]]));
    }
    for (uint32_t k : pp::kValuedParts)
        want.push_back(ExpectedCall{fmt::format("part {}'s value", k), fn::kSetEntryValueAndWord}
                           .R(3, object_ + slots[3])
                           .R(4, 100 + k)
                           .F(1, Bits(One())));
    EXPECT_EQ(set_.Log(want), "");
}

// With the panel's bind hidden the step does not run and r3 keeps the
// panel: the set is ready and bound all the same.
TEST_P(UpdateDraw, AHiddenPanelBindCountsAsReady) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820E4140");
    debug::ResetDrawStepsForTesting();
    FakeUpdateCallees(1, 0);
    EXPECT_EQ(Update(), 1u);
    debug::ResetDrawStepsForTesting();
    EXPECT_TRUE(set_.scene.log.CallsTo(fn::kPanelBind).empty());
    EXPECT_EQ(Word(record_ + pb::kReady), 1u);
    EXPECT_EQ(set_.scene.log.CallsTo(mp::fn::kBindToNode).size(), 13u);
}

// The draw by scene mode and switch bits.
struct DrawCase {
    const char* name;
    uint32_t mode;
    uint8_t flags;  // the draw block's byte +7
    bool part4_bound, part6_bound;
};

TEST_P(UpdateDraw, DrawOrderAndLightingByModeAndSwitches) {
    static const DrawCase kCases[] = {
        {"race scene, both bits, both lit parts bound", 1, 0x41, true, true},
        {"race scene, no bit, no lit part bound", 1, 0x00, false, false},
        {"front end, bit 0x01, part 4 bound", 0, 0x01, true, false},
        {"front end, bit 0x40, part 6 bound", 0, 0x40, false, true},
        {"front end, other bits only", 0, 0xBE, true, true},
        {"scene mode 2", 2, 0x41, true, true},
        {"scene mode 7", 7, 0x41, true, true},
    };
    auto& log = set_.scene.log;
    std::vector<uint32_t> lit_flag_at_draw;
    bool rows_set = true;
    set_.Fake(mp::fn::kDraw, [&](PPCContext& ctx, uint8_t*) {
        const uint32_t part = static_cast<uint32_t>(ctx.r3);
        for (uint32_t i = 0; i < 2; ++i)
            if (part == Kind2Scene::Part(record_, pp::kLitParts[i]))
                lit_flag_at_draw.push_back(Word(kLitModel[i] + pool_b2_model::kLitFlag));
    });
    set_.Fake(fn::kSceneLights, [&](PPCContext& ctx, uint8_t*) {
        for (uint32_t k = 0; k < pool_b2_lights::kRowCount; ++k)
            rows_set = rows_set && Word(static_cast<uint32_t>(ctx.r3) + 48 + 16 * k + 12) ==
                                       std::bit_cast<uint32_t>(One());
    });
    set_.Fake(fn::kPanelDraw);
    set_.Fake(fn::kSetKind1002Value);
    set_.Put(kDrawBlock + car_draw_block::kSceneScale, std::bit_cast<uint32_t>(kSceneScale));
    for (const DrawCase& c : kCases) {
        SCOPED_TRACE(c.name);
        log.Clear();
        lit_flag_at_draw.clear();
        rows_set = true;
        set_.Put(cs::kScene + 4, c.mode);
        set_.scene.image.Write<uint8_t>(kDrawBlock + car_draw_block::kFlagByte, c.flags);
        set_.Put(440, kFlagBefore);  // guest 440: an unbound part's model flag
        const bool bound[2] = {c.part4_bound, c.part6_bound};
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t part = Kind2Scene::Part(record_, pp::kLitParts[i]);
            set_.Put(part + mp::kModel, bound[i] ? kLitModel[i] : 0);
            set_.Put(part + mp::kPartIndex, kLitNode[i]);
            set_.Put(kLitModel[i] + pool_b2_model::kLitFlag, kFlagBefore);
        }
        set_.Call(&sub_820DC498, record_, kDrawBlock);

        std::vector<ExpectedCall> want;
        if (c.mode <= 1) {
            if (c.mode == 1) want.push_back(ExpectedCall{"the lights", fn::kSceneLights}.R(4, kWorld).R(5, 0));
            want.push_back(ExpectedCall{"the panel", fn::kPanelDraw}.R(3, panel_).R(4, kDrawBlock));
            const auto part = [&](uint32_t k) {
                want.push_back(ExpectedCall{fmt::format("part {}", k), mp::fn::kDraw}
                                   .R(3, Kind2Scene::Part(record_, k))
                                   .R(4, kView)
                                   .R(5, kWorld)
                                   .R(6, 0)
                                   .R(7, 0));
            };
            for (uint32_t k : {13u, 5u, 1u, 2u, 0u, 3u, 7u, 8u}) part(k);
            if ((c.flags & 0x01) != 0) part(14);
            if ((c.flags & 0x40) != 0) part(15);
            part(16);
            for (uint32_t i = 0; i < 2; ++i) {
                if (!bound[i]) continue;
                want.push_back(ExpectedCall{fmt::format("part {}'s value", pp::kLitParts[i]), fn::kSetKind1002Value}
                                   .R(3, kLitModel[i])
                                   .R(4, kLitNode[i])
                                   .F(1, Bits(kSceneScale)));
                part(pp::kLitParts[i]);
            }
        }
        EXPECT_EQ(set_.Log(want), "");
        EXPECT_TRUE(rows_set) << "the light block's rows' w are ONE before the lights";
        EXPECT_EQ(lit_flag_at_draw.size(), (c.mode <= 1 ? uint32_t{bound[0]} + uint32_t{bound[1]} : 0u));
        for (uint32_t flag : lit_flag_at_draw) EXPECT_EQ(flag, 1u) << "a lit part draws with its model's +440 at 1";
        for (uint32_t i = 0; i < 2; ++i)
            EXPECT_EQ(Word(kLitModel[i] + pool_b2_model::kLitFlag), bound[i] && c.mode <= 1 ? 0u : kFlagBefore) << i;
        EXPECT_EQ(Word(440), kFlagBefore) << "an unbound lit part writes no flag";
    }
}

// The model draw: the object's slot models, then the panel's object, each
// with the six arguments as received.
TEST_P(UpdateDraw, TheModelDrawHandsItsArgumentsToTheObjectThenThePanel) {
    set_.Fake(fn::kObjectDraw, [](PPCContext& ctx, uint8_t*) {
        ctx.r4 = ctx.r5 = ctx.r6 = ctx.r7 = ctx.r8 = ctx.r9 = 0xDEAD;  // the callee's registers are its own
    });
    set_.Fake(fn::kPanelDrawObject);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = record_;
    ctx.r4 = 0x11;
    ctx.r5 = 0x22;
    ctx.r6 = 0x33;
    ctx.r7 = 0x44;
    ctx.r8 = 0x55;
    ctx.r9 = 0x66;
    ctx.lr = 0x82100004u;
    sub_820DC138(ctx, set_.scene.image.base());
    EXPECT_EQ(set_.Log({ExpectedCall{"the object", fn::kObjectDraw}.R(3, object_).R(4, 0x11).R(5, 0x22).R(6, 0x33)
                            .R(7, 0x44).R(8, 0x55).R(9, 0x66),
                        ExpectedCall{"the panel", fn::kPanelDrawObject}.R(3, panel_).R(4, 0x11).R(5, 0x22).R(6, 0x33)
                            .R(7, 0x44).R(8, 0x55).R(9, 0x66)}),
              "");
}

INSTANTIATE_TEST_SUITE_P(Sets, UpdateDraw, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
