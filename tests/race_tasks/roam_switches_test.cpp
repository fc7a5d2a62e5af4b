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

using test_support::ScopedSwitch;

// The tick's frame: 352 bytes below the test context's stack pointer, the
// vectors from +80 to the end of the track position copy at +244.
constexpr uint32_t kFrameLocals = test_support::kStackTop - 0x100 - 352 + 80;
constexpr uint32_t kLocalsSize = 164;

struct Outcome {
    std::vector<uint32_t> frame, posted;
    uint32_t item;
};

Outcome RunWith(ConstantSet set, bool native) {
    ScopedSwitch vectors{FLAGS_native_vector_library_storage_(), native};
    ScopedSwitch matrices{FLAGS_native_matrix_math_storage_(), native};
    rw::RaceWorld world{{.constants = set}};
    RoamCourse course{world, 2};
    course.SetOrientation(0, {0.05f, 0.2f, -0.03f, 0.978f});
    course.Put(0, 12.5f, -7.25f, 3.0f);
    course.Put(1, 14.0f, -7.5f, 2.5f);
    course.Tick();
    Outcome o{{}, course.Posted(), course.ChallengeItem()};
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
}

TEST(RoamSwitchesPlausible, ChallengeTheRivalEitherWay) {
    EXPECT_EQ(RunWith(ConstantSet::kPlausible, false).item, kItemBase + 1);
    EXPECT_EQ(RunWith(ConstantSet::kPlausible, true).item, kItemBase + 1);
}

INSTANTIATE_TEST_SUITE_P(Sets, RoamSwitches, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         [](const auto& info) {
                             return std::string(info.param == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
                         });

}  // namespace
}  // namespace roam_test
