// The translated tick and streak update against the host model: a ring of
// squares, tethered and loose streaks emitted across the ring's end, then
// ticks of the streak (active and idle, modes 0 and 1) and the tick, every
// sparks word and the random state compared after each call, on both
// title-word sets, until the ring has emptied.
#include <array>
#include <cstdint>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "race_overlays/flags.h"
#include "race_overlays/views.h"
#include "records/sparks.h"
#include "sparks_fixture.h"
#include "support/scoped_switch.h"

namespace sparks_test {
namespace {
namespace QEL_TEST_UNIT {

namespace sp = ::sparks;

class SparksTick : public SparksTest {
protected:
    void ExpectSameAsModel(const char* what, int tick) const {
        ASSERT_EQ(State(), model_image_.Read<uint32_t>(race_overlays::kRandState)) << what << " tick " << tick;
        for (uint32_t k = 0; k < sp::kSize; k += 4)
            ASSERT_EQ(W(kSparks + k), model_image_.Read<uint32_t>(kSparks + k))
                << what << " tick " << tick << ": the word +" << k;
    }
};

TEST_P(SparksTick, TickAndStreakAsTheModelRunsThem) {
    test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), false};
    WriteParams({24, 0.2f, 220.0f, 8});
    Build();
    PutW(kSparks + sp::kFirst, 190);
    PutW(kSparks + sp::kNext, 190);
    for (int n = 0; n < 30; ++n) {
        WriteVec(kSparks + sp::kLast, {1.0f + 0.5f * n, 0.25f, -0.75f * n, 1.0f});
        Emit(kSparks, kOrigin, n % 4 == 0 ? 0.5 : 0.0, {2.0f + 0.4f * n, 0.5f + 0.1f * (n % 3), -0.7f * n, 1.0f});
    }
    SyncModel();
    model_image_.Write<uint32_t>(race_overlays::kRandState, State());
    for (int tick = 0; tick < 40; ++tick) {
        const std::array<float, 4> anchor{4.0f + 0.25f * tick, 1.0f, -6.0f + 0.5f * tick, 1.0f};
        const uint32_t active = (tick / 6) % 2 == 0 ? 1u : 0u, mode = (tick / 9) % 2;
        const double speed = 5.0 + 7.5 * tick;
        Streak(kSparks, speed, {anchor[0], anchor[1], anchor[2], anchor[3]}, active, mode);
        model_.UpdateStreak(kSparks, speed, anchor, active, mode);
        ExpectSameAsModel("the streak", tick);
        Call(sub_8212DDC8, kSparks);
        model_.Update(kSparks);
        ExpectSameAsModel("the tick", tick);
    }
    EXPECT_EQ(W(kSparks + sp::kLive), 0u);
}

// Emissions of every kind against the model: strengths at and above ZERO,
// the position above and below the origin on each axis and no backward
// motion, across the ring's end, each leaving the same words, random state,
// r3 and f1.
TEST_P(SparksTick, EmissionsAsTheModelFillsThem) {
    test_support::ScopedSwitch form{FLAGS_native_race_overlays_storage_(), false};
    Build();
    PutW(kSparks + sp::kFirst, 185);
    PutW(kSparks + sp::kNext, 185);
    SyncModel();
    model_image_.Write<uint32_t>(race_overlays::kRandState, State());
    const double zero = K(sp::kZeroWord);
    std::array<int, 3> kinds{};
    for (int n = 0; n < 40; ++n) {
        const std::array<float, 4> last{2.0f + 0.3f * n, 0.75f, -1.0f - 0.2f * n, 1.0f};
        const std::array<float, 4> position =
            n % 7 == 0 ? last : std::array<float, 4>{4.0f + (n % 3 - 1) * 1.5f, 1.0f + (n % 2 ? 0.5f : -0.5f),
                                                     -6.0f + (n % 5 - 2) * 0.75f, 1.0f};
        WriteVec(kSparks + sp::kLast, {last[0], last[1], last[2], last[3]});
        for (uint32_t k = 0; k < 4; ++k) model_image_.Write<float>(kSparks + sp::kLast + 4 * k, last[k]);
        const double strength = n % 3 == 0 ? zero : n % 3 == 1 ? zero + 0.5 : zero - 0.25;
        const PPCContext ctx = Emit(kSparks, kOrigin, strength, {position[0], position[1], position[2], position[3]});
        float x_velocity = 0;
        const uint32_t result = model_.Emit(kSparks, kOrigin, strength, position, &x_velocity);
        ASSERT_EQ(static_cast<uint32_t>(ctx.r3), result) << "emission " << n;
        EXPECT_EQ(static_cast<float>(ctx.f1), x_velocity) << "emission " << n;
        ExpectSameAsModel("the emission", n);
        if (result == 1) ++kinds[W(kSparks + sp::Entry((185 + n) % sp::kEntryCount) + 128)];
    }
    for (uint32_t kind = 0; kind < 3; ++kind) EXPECT_GT(kinds[kind], 0) << "kind " << kind;
}

INSTANTIATE_TEST_SUITE_P(Sets, SparksTick, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace sparks_test
