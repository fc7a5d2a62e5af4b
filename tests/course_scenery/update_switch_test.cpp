// The update with native_course_scenery flipped on fixed schedules between
// frames (its lists' and pool objects' natives in place of the translated
// callees) leaves every guest word of an all-translated run, over 24 frames
// of two moving views on a streamed and on a resident course; the stack
// below the caller's r1 is the functions' scratch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_scenery/flags.h"
#include "records/course_scenery.h"
#include "support/car_scene.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "update_scene.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_scenery_test;
namespace cs = ::course_scenery;
using test_support::GuestImage;

constexpr uint32_t kFrames = 24;

Layout Course(uint32_t mode) {
    Layout layout{.mode = mode};
    for (uint32_t a = 0; a < 6; ++a) {
        const float x = 60.0f * static_cast<float>(a % 3), z = 60.0f * static_cast<float>(a / 3);
        CourseArea area{Box(x, z, x + 60, z + 60), {}};
        for (uint32_t i = 0; i < 2 + a % 2; ++i)
            area.objects.push_back({i, Box(x + 20 * i, z + 5, x + 20 * i + 8, z + 12)});
        layout.areas.push_back(area);
    }
    layout.views = {{45, 10, 10}, {30, 170, 110}};
    return layout;
}

// The frames on `image` with the switch from `schedule` (one character per
// frame, taken in turn); r3 after each.
std::vector<uint64_t> Frames(UpdateScene& scene, const GuestImage& image, const std::string& schedule) {
    auto& flag = FLAGS_native_course_scenery_storage_();
    const bool before = flag.get();
    std::vector<uint64_t> results;
    for (uint32_t f = 0; f < kFrames; ++f) {
        flag.set(schedule[f % schedule.size()] == '1');
        const float t = static_cast<float>(f);
        image.Write<float>(UpdateScene::kViewports + cs::update::kCameraX, 10.0f + 7.0f * t);
        image.Write<float>(UpdateScene::kViewports + cs::update::kCameraZ, 10.0f + 4.0f * t);
        image.Write<float>(UpdateScene::kViewports + 0x800 + cs::update::kCameraX, 170.0f - 6.5f * t);
        results.push_back(
            test_support::car_scene::RunAt(image, cs::update_fn::kUpdate, scene.Scenery(), 0, 0, 0, 0x82100004u).r3);
    }
    flag.set(before);
    return results;
}

class UpdateSwitch : public testing::TestWithParam<std::tuple<uint32_t, ConstantSet>> {};

TEST_P(UpdateSwitch, FlippedOnSchedulesLeavesTheWordsOfAnAllTranslatedRun) {
    UpdateScene scene(std::get<1>(GetParam()), Course(std::get<0>(GetParam())));
    scene.HoldBack(1, 1);
    const GuestImage translated = scene.data.s.image.Clone();
    const std::vector<uint64_t> want = Frames(scene, translated, "0");
    ASSERT_NE(translated.Read<uint32_t>(scene.Scenery() + cs::record::kFilled), 0u) << "the run fills entries";
    for (const std::string schedule : {"1", "10", "0110", "1101001"}) {
        SCOPED_TRACE("schedule " + schedule);
        const GuestImage mixed = scene.data.s.image.Clone();
        EXPECT_EQ(Frames(scene, mixed, schedule), want);
        const uint32_t below = test_support::MakeContext().r1;
        const auto changed = test_support::ChangedAddresses(translated, mixed, 16, [&](uint32_t address) {
            return !(address < below && address >= test_support::kStackTop - 0x10000);
        });
        for (const uint32_t address : changed)
            ADD_FAILURE() << "guest 0x" << std::hex << address << ": translated "
                          << int(translated.Read<uint8_t>(address)) << ", mixed " << int(mixed.Read<uint8_t>(address));
    }
}

INSTANTIATE_TEST_SUITE_P(ModesAndSets, UpdateSwitch,
                         testing::Combine(testing::Values(0u, 1u),
                                          testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == 0 ? "Resident" : "Streamed") +
                                    (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
