// The whole: a course the real data load built, with light sets in its
// areas, updated for 100 frames while two views move across it, and seven
// objects lit each frame through SceneLights::ForObject; native_course_scenery
// and native_nearest_lights flipped on fixed schedules in one run, both off
// in the other. After every frame both images hold the same words (all but
// the stack below the callers' r1) and the objects' flags, matrices, light
// slots and weights agree.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "course_lights/light_world.h"
#include "course_scenery/flags.h"
#include "hooks/flags.h"
#include "qel_pch.h"
#include "records/course_scenery.h"
#include "records/object_lights.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "update_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using course_scenery_test::Box;
using course_scenery_test::CourseArea;
using course_scenery_test::Layout;
using course_scenery_test::UpdateScene;
using test_support::physics::ConstantSet;
namespace cl = course_lights_test;
namespace cs = ::course_scenery;
namespace po = ::course_scenery::pool_object;
namespace ol = ::object_lights;
namespace sw = ::object_lights::scene_words;

constexpr uint32_t kAreas = 8, kObjects = 7, kFrames = 100;
constexpr uint32_t kLightSets = 0x4C000000u;  // area a's light set at + 0x1000 a
constexpr uint32_t kScene = 0x4C100000u;
constexpr uint32_t kRecords = 0x4C110000u;  // object k's ObjectLights at + 0x400 k
constexpr uint32_t kWorlds = 0x4C120000u;   // object k's world matrix at + 64 k

// Eight areas of 120 by 120 in two rows, two scenery objects each (16 model
// assets in all, so that the streamed pools hold every object named).
Layout CourseLayout() {
    Layout layout;
    for (uint32_t a = 0; a < kAreas; ++a) {
        const float x = -300.0f + 150.0f * static_cast<float>(a % 4), z = -150.0f + 150.0f * static_cast<float>(a / 4);
        layout.areas.push_back(CourseArea{Box(x, z, x + 120, z + 120),
                                          {{0, Box(x + 10, z + 10, x + 40, z + 30)}, {1, Box(x + 70, z + 60, x + 90, z + 110)}}});
    }
    layout.views = {{160, -320, -100}, {140, 250, 80}};
    return layout;
}

// Area a's lights: some spread over the area, some in pairs closer than the
// merge radius, a ceiling high above; the first table searched twice.
cl::LightSet AreaLights(uint32_t a) {
    const float x = -300.0f + 150.0f * static_cast<float>(a % 4), z = -150.0f + 150.0f * static_cast<float>(a / 4);
    cl::GroupTable first, second;
    first.groups.resize(2);
    second.groups.resize(1);
    for (uint32_t j = 0; j < 12; ++j) {
        const float fx = x + 10.0f * static_cast<float>(j % 4) + 5.0f, fz = z + 30.0f * static_cast<float>(j / 4) + 7.0f;
        first.groups[0].push_back(cl::At(fx, 4.0f + static_cast<float>(j), fz, 0x1000 * a + 16 * j));
        if (j % 3 == 0) first.groups[0].push_back(cl::At(fx + 0.25f, 4.5f + static_cast<float>(j), fz, 0x1000 * a + 16 * j + 8));
        second.groups[0].push_back(cl::At(fx + 60.0f, 20.0f - static_cast<float>(j), fz + 15.0f, 0x800 + 0x1000 * a + 16 * j));
    }
    // A ceiling of lights 20 apart high over the area, so that an object
    // below has several inside its inner cone.
    for (uint32_t j = 0; j < 36; ++j)
        second.groups[0].push_back(cl::At(x + 20.0f * static_cast<float>(j % 6), 40.0f + static_cast<float>(j % 5),
                                          z + 20.0f * static_cast<float>(j / 6), 0x400 + 0x1000 * a + 16 * j));
    first.groups[1] = {cl::At(x, 1.0f, z, 0xDEAD)};  // never read
    return cl::LightSet{{first, second}};
}

// One run: the course, its area lights' loads giving each area its set, the
// scene's light block, and the seven objects.
class WholeRun {
public:
    explicit WholeRun(ConstantSet set) : scene(set, CourseLayout()) {
        auto& s = scene.data.s;
        for (uint32_t a = 0; a < kAreas; ++a) s.image.WriteBytes(kLightSets + 0x1000 * a, cl::SetBytes(AreaLights(a)));
        s.FakeUnlisted(UpdateScene::kLightsLoad, [](PPCContext& ctx, uint8_t* base) {
            const uint32_t object = static_cast<uint32_t>(ctx.r3);
            const uint32_t flags = guest::load_be<uint32_t>(base, object + po::kFlags) & ~po::kLoadFlags;
            guest::store_be<uint32_t>(base, object + po::kFlags, (flags & ~po::kPending) | po::kLoaded);
            const uint32_t area = guest::load_be<uint16_t>(base, object + cs::keys::kAreaLightsKey);
            guest::store_be<uint32_t>(base, object + cs::classes::kLights, kLightSets + 0x1000 * area);
        });
        s.Put(sw::kSceneGlobal, kScene);
        s.Put(sw::kSceneryGlobal, scene.Scenery());
        s.Put(kScene + sw::kLighting, 0);
        for (uint32_t i = 0; i < 4; ++i) {
            s.image.Write<float>(kScene + sw::kColourF1 + 4 * i, 0.5f + 0.125f * static_cast<float>(i));
            s.image.Write<float>(kScene + sw::kColourF2 + 4 * i, 1.25f - 0.25f * static_cast<float>(i));
            s.image.Write<float>(kScene + sw::kConeS1 + 4 * i, 0.0625f * static_cast<float>(i + 3));
            s.image.Write<float>(kScene + sw::kVectorS2 + 4 * i, -0.5f + 0.25f * static_cast<float>(i));
        }
        s.image.Write<float>(kScene + sw::kSpotAngle, 12.0f);
        s.image.Write<float>(kScene + sw::kWeightScale, 0.75f);
    }

    // The views and the objects at frame f.
    void Place(uint32_t f) {
        const float t = static_cast<float>(f);
        scene.MoveView(0, -320.0f + 6.5f * t, -100.0f + 2.0f * t);
        scene.MoveView(1, 250.0f - 5.5f * t, 80.0f - 1.5f * t);
        for (uint32_t k = 0; k < kObjects; ++k) {
            const uint32_t world = kWorlds + 64 * k;
            for (uint32_t i = 0; i < 16; ++i) scene.data.s.image.Write<float>(world + 4 * i, i % 5 == 0 ? 1.0f : 0.0f);
            const float x = (k % 2 == 0 ? -320.0f + 6.5f * t : 250.0f - 5.5f * t) + 4.0f * static_cast<float>(k);
            scene.data.s.image.Write<float>(world + 48, x);
            scene.data.s.image.Write<float>(world + 52, 0.5f);
            scene.data.s.image.Write<float>(world + 56, (k % 2 == 0 ? -100.0f + 2.0f * t : 80.0f - 1.5f * t) + 3.0f);
        }
    }

    void Frame(uint32_t f) {
        Place(f);
        scene.Frame();
        for (uint32_t k = 0; k < kObjects; ++k) {
            PPCContext ctx = test_support::MakeContext();
            const uint32_t record = kRecords + 0x400 * k;
            ctx.r3 = record, ctx.r4 = kWorlds + 64 * k, ctx.r5 = k == 6 ? 0 : 1;
            ctx.lr = 0x820DC1F4u;
            const uint32_t slot = image().Read<uint32_t>(ol::slots::kPositions);
            sub_820C9170(ctx, scene.data.s.image.base());
            slots_written += image().Read<uint32_t>(ol::slots::kPositions) != slot;
            for (uint32_t i = 0; i < ol::record::kFlagCount; ++i)
                flags_set += image().Read<uint32_t>(record + ol::record::Flag(i)) != 0;
        }
    }

    const test_support::GuestImage& image() const { return scene.data.s.image; }

    UpdateScene scene;
    uint32_t slots_written = 0, flags_set = 0;  // over the run's calls
};

class WholeCourse : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(WholeCourse, FlippedSwitchesLeaveTheWordsOfAnAllTranslatedRun) {
    test_support::ScopedSwitch scenery(FLAGS_native_course_scenery_storage_(), false);
    test_support::ScopedSwitch lights(FLAGS_native_nearest_lights_storage_(), false);
    auto flipped = std::make_unique<WholeRun>(GetParam());
    auto translated = std::make_unique<WholeRun>(GetParam());
    const uint32_t bottom = test_support::kStackTop - test_support::kStackSize;
    const uint32_t r1 = static_cast<uint32_t>(test_support::MakeContext().r1);
    auto outside_stack = [&](uint32_t a) { return a < bottom || a >= r1; };
    ASSERT_EQ(test_support::ChangedAddresses(flipped->image(), translated->image(), 8, outside_stack).size(), 0u);
    uint32_t frames_with_entries = 0;
    for (uint32_t f = 0; f < kFrames; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        FLAGS_native_course_scenery_storage_().set(f % 14 < 7);
        FLAGS_native_nearest_lights_storage_().set(f % 6 >= 2);
        flipped->Frame(f);
        FLAGS_native_course_scenery_storage_().set(false);
        FLAGS_native_nearest_lights_storage_().set(false);
        translated->Frame(f);
        const auto changed = test_support::ChangedAddresses(flipped->image(), translated->image(), 8, outside_stack);
        for (const uint32_t a : changed) ADD_FAILURE() << std::hex << "guest word 0x" << a << " differs";
        if (!changed.empty()) return;
        frames_with_entries += flipped->scene.Field(cs::record::kFilled) != 0;
    }
    // The run saw filled entries on most frames, and lights.
    EXPECT_GT(frames_with_entries, kFrames / 2);
    EXPECT_GT(flipped->slots_written, kFrames) << "lights found for the objects";
    EXPECT_GT(flipped->flags_set, kFrames) << "lights inside the objects' inner cones";
}

INSTANTIATE_TEST_SUITE_P(Sets, WholeCourse, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
