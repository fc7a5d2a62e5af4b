// The post effects' natives against their translated forms, behind
// native_post_effects, on two copies of one image: every guest byte, r3,
// f1, the flush bits and the kept registers; below r1 only the callee
// frames are masked.
#include <gtest/gtest.h>

#include <vector>

#include "forms_fixture.h"
#include "post_effects/flags.h"
#include "qel_pch.h"
#include "records/post_effects.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace post_effects_forms;
namespace pe = post_effects;
namespace pi = test_support::post_effects_image;

std::vector<std::string> Forms(const FormsImage& s, const PPCContext& ctx, PPCFunc* f, const ScratchMask& mask) {
    return Differences(test_support::RunBothForms(s.image, ctx, f, FLAGS_native_post_effects_storage_(), mask), ctx);
}

class SetForms : public testing::TestWithParam<ConstantSet> {};

// Every slot of the table read, word 15 too, with the high words and the
// flush bits the caller left.
TEST_P(SetForms, GetReadsEverySlotOfTheTable) {
    FormsImage s(GetParam());
    for (uint32_t slot : {0u, 2u, 7u, 14u}) s.PlaceEffect(slot, {});
    s.image.Write<uint32_t>(pe::table::kDeclaration, 0x45C0FFEEu);
    for (uint32_t slot = 0; slot < pe::table::kWords; ++slot) {
        const PPCContext ctx = CallContext(slot, slot % 2 == 1);
        for (const auto& d : Forms(s, ctx, &sub_82133AE8, FramesBelow(kEntryR1))) ADD_FAILURE() << "slot " << slot << ": " << d;
    }
}

TEST_P(SetForms, MarkUpdatedMarksTheLiveEffectsAndWritesNoRegister) {
    FormsImage s(GetParam());
    s.PlaceEffect(0, {.updated = 0});
    s.PlaceEffect(5, {.updated = 7});
    s.PlaceEffect(14, {.updated = 1});
    s.image.Write<uint32_t>(pe::table::kDeclaration, 0x45C0FFEEu);
    for (bool flush : {false, true}) {
        const PPCContext ctx = CallContext(0x45000000u, flush);
        const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133A08,
                                                        FLAGS_native_post_effects_storage_(), FramesBelow(kEntryR1));
        for (const auto& d : Differences(outcome, ctx)) ADD_FAILURE() << d;
        EXPECT_EQ(outcome.native.r3, ctx.r3);
        EXPECT_EQ(outcome.native.r4, ctx.r4);
    }
}

struct DestroyCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> effects;  // slot, flags word
    std::vector<uint32_t> destroyed;                     // slots, in the order of the calls
};

class DestroyForms : public testing::TestWithParam<std::tuple<DestroyCase, ConstantSet>> {};

// The same effects destroyed in slot order through their table's slot 1,
// each with (effect, 1), r1 112 below the entry and the loop's return
// address; the kept effects and word 15 left.
TEST_P(DestroyForms, DestroyRaceDestroysTheSameEffectsInSlotOrder) {
    const DestroyCase& c = std::get<0>(GetParam());
    FormsImage s(std::get<1>(GetParam()));
    for (const auto& [slot, flags] : c.effects) s.PlaceEffect(slot, {.flags = flags});
    s.image.Write<uint32_t>(pe::table::kDeclaration, 0x45C0FFEEu);
    const PPCContext ctx = CallContext(0x45000000u, c.effects.size() % 2 == 1);
    const auto outcome = test_support::RunBothForms(s.image, ctx, &sub_82133A70, FLAGS_native_post_effects_storage_(),
                                                    FramesBelow(kEntryR1));
    for (const auto& d : Differences(outcome, ctx)) ADD_FAILURE() << d;

    const auto calls = s.fakes.CallsTo(kDestroyFake);
    ASSERT_EQ(calls.size(), 2 * c.destroyed.size());  // the translated run's calls, then the native's
    for (size_t form = 0; form < 2; ++form) {
        for (size_t i = 0; i < c.destroyed.size(); ++i) {
            const PPCContext& at = calls[form * c.destroyed.size() + i].at_entry;
            EXPECT_EQ(static_cast<uint32_t>(at.r3), EffectAt(c.destroyed[i])) << "call " << i;
            EXPECT_EQ(static_cast<uint32_t>(at.r4), pe::effect::kDeleteFree);
            EXPECT_EQ(static_cast<uint32_t>(at.r1), kEntryR1 - pe::frames::kDestroyRace);
            EXPECT_EQ(static_cast<uint32_t>(at.lr), pe::frames::kDestroyReturn);
        }
    }
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r1), kEntryR1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyForms,
    testing::Combine(
        testing::Values(DestroyCase{"EverySlotEmpty", {}, {}},
                        DestroyCase{"KeepBitOfValue4", {{1, 0}, {3, 4}, {6, 5}, {9, 0}}, {1, 9}},
                        DestroyCase{"HighByteBitIsNoKeepBit", {{2, 0x04000000u}, {4, 0xFFFFFFFBu}}, {2, 4}},
                        DestroyCase{"AllFifteenSlots",
                                    {{0, 0}, {1, 4}, {2, 0}, {3, 0}, {4, 4}, {5, 0}, {6, 0}, {7, 0},
                                     {8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 4}},
                                    {0, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
                        DestroyCase{"LastSlotDestroyed", {{0, 4}, {14, 0}}, {14}}),
        testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)); });

// The race's display toggle: the screen objects present (hidden 0, 1 and a
// stray 5) or absent, every no-history word, the scenery's bit and the
// scene's word; r3 the race record's word +31160. Run once and twice.
struct ToggleCase {
    const char* name;
    bool third_object;  // the word +31160 holds an object, else 0
    uint32_t scenery_flags, scene_word;
};

class ToggleForms : public testing::TestWithParam<std::tuple<ToggleCase, ConstantSet>> {};

TEST_P(ToggleForms, ToggleEffectsOnceAndTwice) {
    const ToggleCase& c = std::get<0>(GetParam());
    FormsImage s(std::get<1>(GetParam()));
    const uint8_t hidden[3] = {0, 1, 5};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t object = kScreenObjects + 0x40u * i;
        for (uint32_t offset = 0; offset < 0x40; offset += 4) s.image.Write<uint32_t>(object + offset, 0xC3C3C3C3u);
        s.image.Write<uint8_t>(object + pe::screen_object::kHidden, hidden[i]);
        const bool present = i != 2 || c.third_object;
        s.image.Write<uint32_t>(kRace + pe::race_record::kScreenObjects[i], present ? object : 0u);
    }
    s.PlaceEffect(0, {.no_history = 0});
    s.PlaceEffect(3, {.no_history = 1});
    s.PlaceEffect(14, {.no_history = 7});
    s.image.Write<uint32_t>(pi::kScenery + pe::race_record::kSceneryFlags, c.scenery_flags);
    s.image.Write<uint32_t>(pi::kScene + pe::race_record::kSceneEffectsWord, c.scene_word);
    for (int times : {1, 2}) {
        const PPCContext ctx = CallContext(kRace, times == 2);
        const auto run = [times](PPCContext& ctx, uint8_t* base) {
            const uint64_t r3 = ctx.r3;
            for (int i = 0; i < times; ++i) {
                ctx.r3 = r3;
                sub_8215B690(ctx, base);
            }
        };
        auto outcome = test_support::RunTwoForms(
            s.image, ctx,
            [&](PPCContext& ctx, uint8_t* base) {
                test_support::ScopedSwitch off(FLAGS_native_post_effects_storage_(), false);
                run(ctx, base);
            },
            [&](PPCContext& ctx, uint8_t* base) {
                test_support::ScopedSwitch on(FLAGS_native_post_effects_storage_(), true);
                run(ctx, base);
            },
            FramesBelow(kEntryR1));
        for (const auto& d : Differences(outcome, ctx)) ADD_FAILURE() << times << " toggle(s): " << d;
        EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.third_object ? kScreenObjects + 0x80u : 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ToggleForms,
    testing::Combine(testing::Values(ToggleCase{"AllThreeObjects", true, 0x00004001u, 0},
                                     ToggleCase{"NoThirdObject", false, 0xFFFFBFFFu, 3}),
                     testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + SetName(std::get<1>(info.param)); });

// An effect whose 8,068 bytes end at 2^32: its words where the guest's
// 32-bit arithmetic puts them, in both forms of every operation.
TEST_P(SetForms, AnEffectEndingAtTheTopOfTheWindow) {
    FormsImage s(GetParam());
    const uint32_t top = static_cast<uint32_t>(0x100000000ull - pe::screen_copy::kSize);
    s.PlaceEffect(4, {.flags = 0, .no_history = 1, .updated = 0}, top);
    s.PlaceEffect(6, {.flags = 4});
    for (PPCFunc* f : {&sub_82133A08, &sub_82133A70}) {
        for (const auto& d : Forms(s, CallContext(0), f, FramesBelow(kEntryR1))) ADD_FAILURE() << d;
    }
    s.image.Write<uint32_t>(kRace + pe::race_record::kScreenObjects[0], 0xFFFFFFE6u);  // hidden byte at 2^32 - 1
    for (const auto& d : Forms(s, CallContext(kRace), &sub_8215B690, FramesBelow(kEntryR1))) ADD_FAILURE() << d;
    for (const auto& d : Forms(s, CallContext(4), &sub_82133AE8, FramesBelow(kEntryR1))) ADD_FAILURE() << d;
}

INSTANTIATE_TEST_SUITE_P(Sets, SetForms, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
