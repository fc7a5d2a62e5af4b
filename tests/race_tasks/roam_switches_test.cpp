// The roaming tick's vector steps through the math library's switches: with
// the native vector library and matrix math off and on, the tick leaves the
// same heading, positions and difference in its frame and decides the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "matrix_math/flags.h"
#include "roam_fixture.h"
#include "support/scoped_switch.h"
#include "vehicle_accessors/flags.h"

namespace roam_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::ScopedSwitch;

// The tick's frame: 368 bytes below the test context's stack pointer, the
// vectors from +80 to the end of the track position copy at +244; the
// player's flattened position at +112.
constexpr uint32_t kFrameLocals = test_support::kStackTop - 0x100 - 368 + 80;
constexpr uint32_t kLocalsSize = 164;
constexpr uint32_t kPlayerPoint = kFrameLocals + 112 - 80;
constexpr float kPlayerX = 12.5f;

struct Outcome {
    std::vector<uint32_t> frame, posted;
    uint32_t item;
    float player_x, player_y, flat_height;
};

Outcome RunWith(ConstantSet set, bool native) {
    ScopedSwitch vectors{FLAGS_native_vector_library_storage_(), native};
    ScopedSwitch matrices{FLAGS_native_matrix_math_storage_(), native};
    rw::RaceWorld world{{.constants = set}};
    RoamCourse course{world, 2};
    course.SetOrientation(0, {0.05f, 0.2f, -0.03f, 0.978f});
    course.Put(0, kPlayerX, -7.25f, 3.0f);
    course.Put(1, 14.0f, -7.5f, 2.5f);
    course.Tick();
    Outcome o{{}, course.world.Queued(), course.ChallengeItem(), world.Read<float>(kPlayerPoint),
              world.Read<float>(kPlayerPoint + 4), world.Read<float>(kFlatHeight)};
    for (uint32_t k = 0; k < kLocalsSize; k += 4) o.frame.push_back(world.Read<uint32_t>(kFrameLocals + k));
    return o;
}

class RoamSwitches : public ::testing::TestWithParam<ConstantSet> {};

TEST_P(RoamSwitches, GiveTheSameWords) {
    const Outcome translated = RunWith(GetParam(), false);
    const Outcome native = RunWith(GetParam(), true);
    EXPECT_EQ(translated.frame, native.frame);
    EXPECT_EQ(translated.posted, native.posted);
    EXPECT_EQ(translated.item, native.item);
    // The words compared are the tick's: its player point in the frame.
    EXPECT_EQ(translated.player_x, kPlayerX);
    EXPECT_EQ(translated.player_y, translated.flat_height);
}

TEST(RoamSwitchesPlausible, ChallengeTheRivalEitherWay) {
    EXPECT_EQ(RunWith(ConstantSet::kPlausible, false).item, kItemBase + 1);
    EXPECT_EQ(RunWith(ConstantSet::kPlausible, true).item, kItemBase + 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, RoamSwitches, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace roam_test
