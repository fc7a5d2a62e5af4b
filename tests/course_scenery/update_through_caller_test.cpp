// The race frame (RaceScene::Update) reaching the real Scenery::Update of the
// scene data's scenery between the race lights' update and the cars'
// placing: the real camera pass copy from the viewport, the real lists,
// pools and pool objects, the entries as the host model has them, over three
// frames of a moving camera. The race lights, the placing, the racers'
// vehicles and the camera passes' own update are recorded.
#include <gtest/gtest.h>

#include "records/camera_pass.h"
#include "records/race_scene.h"
#include "records/viewport.h"
#include "update_host_model.h"
#include "update_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
namespace rec = cs::record;

constexpr uint32_t kRaceSceneUpdate = 0x8215D2B0u;  // RaceScene::Update(r3 data)
constexpr uint32_t kLightsUpdate = 0x8215D008u;
constexpr uint32_t kPlaceCars = 0x8215C780u;
constexpr uint32_t kRacersVehicle = 0x820C9718u;
constexpr uint32_t kPassUpdate = 0x820A3978u;  // CameraPass::Update
constexpr uint32_t kSceneData = 0x4B300000u;

class ThroughRaceFrame : public testing::TestWithParam<ConstantSet> {};

TEST_P(ThroughRaceFrame, TheRaceFrameUpdatesTheSceneDatasScenery) {
    const Layout layout{.areas = {{Box(0, 0, 50, 50), {{0, Box(10, 10, 12, 12)}, {1, Dot(45, 45)}}},
                                  {Box(60, 0, 90, 40), {{0, Dot(70, 10)}}},
                                  {Box(400, 400, 450, 450), {{0, Dot(420, 420)}}}},
                        .views = {{60, 20, 20}},
                        .fake_passes = false};
    UpdateScene scene(GetParam(), layout);
    auto& s = scene.data.s;
    s.Put(kSceneData + race_scene::data::kScenery, scene.Scenery());
    s.Fake(kLightsUpdate);
    s.Fake(kPlaceCars);
    s.Fake(kRacersVehicle, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    s.Fake(kPassUpdate);
    // Pass 0 (view 0's first link) takes viewport 0's entry 0.
    const uint32_t entry = UpdateScene::kViewports + viewport::Entry(0);
    s.image.Write<float>(entry + viewport::kEntryEye, 20.0f);
    s.image.Write<float>(entry + viewport::kEntryEye + 8, 23.5f);
    s.image.Write<float>(camera_pass::Pass(0) + camera_pass::kEyeX, -1.0f);

    for (const auto& [x, z] : {std::pair{20.0f, 20.0f}, {75.0f, 20.0f}, {420.0f, 380.0f}}) {
        SCOPED_TRACE(x);
        scene.layout.views[0].x = x;
        scene.layout.views[0].z = z;
        scene.MoveView(0, x, z);
        s.log.Clear();
        s.Run(kRaceSceneUpdate, kSceneData);

        EXPECT_EQ(s.image.Read<float>(camera_pass::Pass(0) + camera_pass::kEyeX), 20.0f);
        EXPECT_EQ(s.image.Read<float>(camera_pass::Pass(0) + camera_pass::kEyeZ), 23.5f);
        // Passes 0 to 3 are enabled and linked; 2 and 3 name view 1, which
        // has no viewport, so that only view 0's two are copied and updated.
        ASSERT_EQ(s.log.CallsTo(kPassUpdate).size(), 2u);
        EXPECT_EQ(s.log.CallsTo(kPassUpdate)[0].r[0], camera_pass::Pass(0));
        const HostUpdate want = HostRun(scene.layout, GetParam(), scene.Field(rec::kAreasKept),
                                        scene.Field(rec::kModelsKept), [](uint16_t, uint16_t) { return true; });
        EXPECT_EQ(scene.Entries(), want.entries);
        ASSERT_EQ(scene.ObjectItems().size(), want.objects.size());
        // The scenery's update sits between the lights and the placing.
        const auto& calls = s.log.Calls();
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.front().callee, kLightsUpdate);
        size_t placing = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].callee == kPlaceCars) placing = i;
        for (size_t i = placing; i < calls.size(); ++i) {
            EXPECT_NE(calls[i].callee, UpdateScene::kLightsLoad) << "call " << i;
            EXPECT_NE(calls[i].callee, UpdateScene::kModelLoad) << "call " << i;
        }
    }
    ASSERT_EQ(scene.Entries().size(), 1u);
    EXPECT_EQ(scene.Entries()[0].lights_area, 2u) << "the last frame draws area 2 alone";
}

INSTANTIATE_TEST_SUITE_P(BothSets, ThroughRaceFrame, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
