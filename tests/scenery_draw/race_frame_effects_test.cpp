// The race frame reaching the post effects' recording loop: Race::Draw's
// built body runs with the loop as built, after the scene's draw, and the
// loop records the live effect whose descriptor names a pass the frame
// enabled, and only that one. The loop's own rule is tested in the post
// effects' suite; this shows the frame's call and its place.
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "draw_world.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/post_effects.h"
#include "records/race_data.h"
#include "records/race_scene.h"
#include "records/viewport.h"

namespace scenery_draw_test {
namespace {
namespace QEL_TEST_UNIT {

namespace pe = ::post_effects;
namespace fx = ::post_effects::effect;

constexpr uint32_t kRaceData = 0x4B400000u;
constexpr uint32_t kRaceScene = 0x4B500000u;
constexpr uint32_t kEnableForView = 0x820AA1A8u;
constexpr uint32_t kRecordBegins = 0x8209F8A0u, kRecordEnds = 0x8209F900u;
constexpr uint32_t kSceneRelease = 0x820C9608u, kSceneDraw = 0x820C5DE8u;
// The effects' class table (slot 0 the record fake) and two effects: one
// on a pass the frame enables, one on a pass it leaves disabled.
constexpr uint32_t kEffectTable = 0x4B700000u, kRecordFake = 0x82F83000u;
constexpr uint32_t kShown = 0x4B710000u, kHidden = 0x4B720000u;
constexpr uint32_t kShownSlot = 2, kHiddenSlot = 11;
constexpr uint32_t kShownPass = 7, kHiddenPass = 12;

class RaceFrameEffects : public ::testing::TestWithParam<ConstantSet> {
protected:
    RaceFrameEffects() {
        w.Put(race_data::kPointer, kRaceData);
        w.Put(kRaceData + race_data::kSetupOrigin, 0);
        w.Put(kRaceScene + race_scene::data::kScenery, kScenery);
        for (uint32_t slot : race_scene::data::kScreenSlots) w.Put(kRaceScene + slot, 0);
        for (uint32_t callee : {kRecordBegins, kRecordEnds, kSceneRelease, kSceneDraw})
            w.s.Fake(callee, [this, callee](PPCContext&, uint8_t*) { frame_calls.push_back(callee); });
        w.s.Fake(kEnableForView, [this](PPCContext&, uint8_t*) {
            for (uint32_t n = 0; n < camera_pass::kCount; ++n)
                if (frame.enabled[n]) w.Put(camera_pass::Pass(n) + camera_pass::kEnabled, 1);
        });
        w.Put(kEffectTable + 4 * fx::kSlotRecord, kRecordFake);
        w.s.FakeUnlisted(kRecordFake, [this](PPCContext& ctx, uint8_t*) {
            frame_calls.push_back(kRecordFake);
            recorded.push_back(static_cast<uint32_t>(ctx.r3));
        });
        for (uint32_t s = 0; s < pe::table::kEffectSlots; ++s) w.Put(pe::table::Slot(s), 0);
        for (const auto& [effect, slot, pass] : {std::tuple{kShown, kShownSlot, kShownPass},
                                                 std::tuple{kHidden, kHiddenSlot, kHiddenPass}}) {
            w.Put(effect + fx::kTable, kEffectTable);
            w.Put(effect + fx::kOff, 0);
            w.Put(effect + fx::kUpdated, 1);
            w.Put(effect + fx::kVerticesUsed, 6);
            w.Put(effect + fx::kBank, 0);
            w.Put(pe::descriptor::At(slot) + pe::descriptor::kCameraPass, pass);
            w.Put(pe::table::Slot(slot), effect);
        }
    }

    void Draw() {
        w.Build(frame);
        w.Put(viewport::kTableWord, kViewportTable);
        w.Put(kViewports + viewport::kViewKind, 3);
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kRaceScene;
        ctx.lr = kTestReturn;
        __imp__sub_8215B4F8(ctx, w.s.image.base());  // Race::Draw
    }

    DrawWorld w{GetParam()};
    Frame frame;
    std::vector<uint32_t> frame_calls, recorded;
};

TEST_P(RaceFrameEffects, TheFrameRecordsTheEffectsOfItsEnabledPassesAfterTheScene) {
    frame.enabled = Frame::Every(false);
    for (uint32_t n : {0u, 1u, kShownPass, 17u}) frame.enabled[n] = true;
    Draw();
    EXPECT_EQ(frame_calls, (std::vector<uint32_t>{kRecordBegins, kRecordEnds, kSceneRelease, kSceneDraw, kRecordFake}));
    EXPECT_EQ(recorded, std::vector<uint32_t>{kShown});
    EXPECT_EQ(w.Word(kShown + fx::kVerticesUsed), 0u);
    EXPECT_EQ(w.Word(kShown + fx::kUpdated), 0u);
    EXPECT_EQ(w.Word(kShown + fx::kBank), 1u);
    EXPECT_EQ(w.Word(kHidden + fx::kVerticesUsed), 6u);
    EXPECT_EQ(w.Word(kHidden + fx::kUpdated), 1u);
    EXPECT_EQ(w.Word(kHidden + fx::kBank), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sets, RaceFrameEffects, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) { return test_support::course_scenery::SetName(info.param); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace scenery_draw_test
