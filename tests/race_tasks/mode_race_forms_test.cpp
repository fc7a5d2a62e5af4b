// The scripted race with the switches of the areas its callees belong to
// all off (every callee translated) and then all on (every callee that has
// a native form runs it), each on its own copy of one image set up to the
// racing state: both races must leave every guest word the same, also with
// the race's progress record running past the top of guest memory.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/flags.h"
#include "data_tables/flags.h"
#include "matrix_math/flags.h"
#include "mode_race_script.h"
#include "post_effects/flags.h"
#include "support/differential.h"
#include "support/scoped_switch.h"
#include "track_route/flags.h"
#include "vehicle_accessors/flags.h"

namespace {
namespace QEL_TEST_UNIT {

using mode_race::ScriptedRace;
using test_support::physics::ConstantSet;

void SetCalleeSwitches(bool native) {
    FLAGS_native_vehicle_accessors_storage_().set(native);
    FLAGS_native_vector_library_storage_().set(native);
    FLAGS_native_track_route_storage_().set(native);
    FLAGS_native_ai_drivers_storage_().set(native);
    FLAGS_native_post_effects_storage_().set(native);
    FLAGS_native_data_tables_storage_().set(native);
    FLAGS_native_matrix_math_storage_().set(native);
}

// Where the race rules' progress record lies: the suite's usual block, or
// 4 KiB below the top of guest memory, so that the 7,248-byte record runs
// past the top and its racers' records, slots and tables continue at guest 0.
inline constexpr uint32_t kProgressAcrossTheTop = 0xFFFFF000u;
static_assert(kProgressAcrossTheTop + race_progress::kSize < kProgressAcrossTheTop, "the record wraps");

struct FormsCase {
    const char* name;
    ConstantSet constants;
    uint32_t progress;
};

class ModeRaceForms : public testing::TestWithParam<FormsCase> {};

TEST_P(ModeRaceForms, EveryGuestWordIsTheSameWithTheCalleeSwitchesOffAndOn) {
    test_support::ScopedSwitch keep_accessors{FLAGS_native_vehicle_accessors_storage_(), true};
    test_support::ScopedSwitch keep_vectors{FLAGS_native_vector_library_storage_(), true};
    test_support::ScopedSwitch keep_route{FLAGS_native_track_route_storage_(), true};
    test_support::ScopedSwitch keep_ai{FLAGS_native_ai_drivers_storage_(), true};
    test_support::ScopedSwitch keep_effects{FLAGS_native_post_effects_storage_(), true};
    test_support::ScopedSwitch keep_tables{FLAGS_native_data_tables_storage_(), true};
    test_support::ScopedSwitch keep_matrices{FLAGS_native_matrix_math_storage_(), true};

    ScriptedRace race(GetParam().constants, GetParam().progress);
    uint32_t ticks_off = 0, ticks_on = 0;
    const auto outcome = test_support::RunTwoForms(
        race.world().image_, test_support::MakeContext(),
        [&](PPCContext& ctx, uint8_t* base) {
            SetCalleeSwitches(false);
            ticks_off = race.RunToEndOn(ctx, base);
        },
        [&](PPCContext& ctx, uint8_t* base) {
            SetCalleeSwitches(true);
            ticks_on = race.RunToEndOn(ctx, base);
        });
    EXPECT_EQ(ticks_off, race.script().GoalTick(0)) << "the race reached the goal";
    EXPECT_EQ(ticks_on, ticks_off);
    for (const std::string& difference : outcome.differences) ADD_FAILURE() << difference;
}

INSTANTIATE_TEST_SUITE_P(
    Race, ModeRaceForms,
    testing::Values(FormsCase{"WithPlausibleWords", ConstantSet::kPlausible, mode_race::kProgress},
                    FormsCase{"WithScrambledWords", ConstantSet::kScrambled, mode_race::kProgress},
                    FormsCase{"WithTheProgressRecordAcrossTheTop", ConstantSet::kPlausible, kProgressAcrossTheTop},
                    FormsCase{"WithScrambledWordsAndTheProgressRecordAcrossTheTop", ConstantSet::kScrambled,
                              kProgressAcrossTheTop}),
    [](const testing::TestParamInfo<FormsCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
