// The tyre-mark step: the window of each slip episode, the segment mode,
// the camera flag by wheel and mode, and Trail::AddPoint's registers.
#include <bit>
#include <cmath>
#include <limits>

#include "effect_fixture.h"
#include "hooks/vehicle_speed.h"
#include "records/overlay_views.h"
#include "support/title_constants.h"

namespace car_overlays_effect_steps_test {
namespace {
namespace QEL_TEST_UNIT {

namespace ow = ::test_support::physics::overlay_words;

class TrailsTest : public EffectStepsTest {};

// The ticks (counting the first slipping tick as 1) on which wheel 0 adds a
// point during a slip of `ticks` ticks.
struct Window {
    uint32_t first, last;
};

TEST_P(TrailsTest, PointsAreLaidOnTicksFirstPlusOneToLastPlusOneOfEachSlip) {
    for (const Window window : {Window{3, 10}, Window{0, 0}, Window{0, 2}, Window{1, 1}, Window{5, 4}}) {
        SCOPED_TRACE(testing::Message() << "first " << window.first << " last " << window.last);
        SetWord(ow::kFirstMarkTick, window.first);
        SetWord(ow::kLastMarkTick, window.last);
        for (uint32_t i = 0; i < 4; ++i) SetWord(kObject + es::WheelWord(i, es::kSlipTicks), 0);
        const float c0 = K(test_support::physics::kZeroWord);
        slip_ = {0.5f, c0, c0, c0};
        const uint32_t slipping = 2 * window.last + 6;
        for (int episode = 0; episode < 2; ++episode) {
            std::vector<uint32_t> added;
            for (uint32_t tick = 1; tick <= slipping; ++tick) {
                RunBoth(Step::kTrails);
                for (const OpCall& call : CallsTo(es::fn::kTrailAddPoint))
                    if (call.r3 == ChildOf(es::Trail(0))) added.push_back(tick);
            }
            std::vector<uint32_t> expected;
            for (uint32_t tick = window.first + 1; tick <= window.last + 1; ++tick) expected.push_back(tick);
            // A last tick of 0 caps the counter at 0: every slipping tick lays a point.
            if (window.first == 0 && window.last == 0)
                for (uint32_t tick = 2; tick <= slipping; ++tick) expected.push_back(tick);
            EXPECT_EQ(added, expected) << "episode " << episode;
            EXPECT_EQ(Word(kObject + es::WheelWord(0, es::kSlipTicks)), 2 * window.last);
            // A tick without slip ends the episode.
            slip_[0] = K(test_support::physics::kZeroWord);
            RunBoth(Step::kTrails);
            EXPECT_TRUE(CallsTo(es::fn::kTrailAddPoint).empty());
            EXPECT_EQ(Word(kObject + es::WheelWord(0, es::kSlipTicks)), 0u);
            slip_[0] = 0.5f;
        }
    }
}

// The slip is compared with C0: equal lays nothing, a NaN lays a point; the
// wheel must be on the ground and on a marking surface too.
TEST_P(TrailsTest, AWheelMarksOnGroundOnAMarkingSurfaceWithASlipOtherThanC0) {
    SetWord(ow::kFirstMarkTick, 0);
    SetWord(ow::kLastMarkTick, 5);
    struct Case {
        bool ground;
        uint16_t kind;
        float slip;
        bool marks;
    };
    const float c0 = K(test_support::physics::kZeroWord);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{true, 0, 0.5f, true}, Case{true, 0, c0, false}, Case{true, 0, nan, true},
                         Case{false, 0, 0.5f, false}, Case{true, 1, 0.5f, false}, Case{true, 2, 0.5f, false},
                         Case{true, 8, 0.5f, false}, Case{true, 3, 0.5f, true}, Case{true, 9, 0.5f, true},
                         Case{true, 0xFFFF, 0.5f, true}}) {
        SCOPED_TRACE(testing::Message() << "ground " << c.ground << " kind " << c.kind << " slip " << c.slip);
        SetWord(kObject + es::WheelWord(1, es::kSlipTicks), 0);
        SetWheel(1, c.ground, c.kind);
        slip_ = {c0, c.slip, c0, c0};
        RunBoth(Step::kTrails);
        bool added = false;
        for (const OpCall& call : CallsTo(es::fn::kTrailAddPoint)) added |= call.r3 == ChildOf(es::Trail(1));
        EXPECT_EQ(added, c.marks);
        EXPECT_EQ(Word(kObject + es::WheelWord(1, es::kSlipTicks)), c.marks ? 1u : 0u);
        EXPECT_EQ(CallsTo(es::fn::kTrailSetLastPosition).size(), 4u);
    }
}

// Camera modes 1 and 2 give the front wheels' points camera flag 0; the
// rear wheels' always carry 1.
TEST_P(TrailsTest, CameraModesOneAndTwoClearTheFlagOfTheFrontWheelsOnly) {
    SetWord(ow::kFirstMarkTick, 0);
    SetWord(ow::kLastMarkTick, 5);
    slip_ = {0.5f, 0.5f, 0.5f, 0.5f};
    for (const auto& [mode, flags] : {std::pair{0u, std::array{1u, 1u, 1u, 1u}}, {1u, {0u, 0u, 1u, 1u}},
                                      {2u, {0u, 0u, 1u, 1u}}, {3u, {1u, 1u, 1u, 1u}}, {0xFFFFFFFFu, {1u, 1u, 1u, 1u}}}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        SetWord(kObject + co::kCameraMode, mode);
        RunBoth(Step::kTrails);
        const std::vector<OpCall> adds = CallsTo(es::fn::kTrailAddPoint);
        ASSERT_EQ(adds.size(), 4u);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(adds[i].r8, flags[i]) << "wheel " << i;
    }
}

// Trail::AddPoint(r3 trail, r4 the point in the frame at r1 - 224 + 80,
// r5:r6 the up vector (0, 1, 0, 0) by value, r7 the segment mode, r8 the
// camera flag, f1 the speed, f2 the width); a refused point starts the next
// as a new segment.
TEST_P(TrailsTest, AddPointTakesTheTrailThePointTheUpVectorTheModeTheFlagTheSpeedAndTheWidth) {
    SetWord(ow::kFirstMarkTick, 0);
    SetWord(ow::kLastMarkTick, 5);
    const float c0 = K(test_support::physics::kZeroWord);
    slip_ = {0.5f, c0, c0, c0};
    const uint32_t r1 = kCaller - es::frames::kTrails;
    const auto expect_call = [&](uint64_t mode) {
        const std::vector<OpCall> adds = CallsTo(es::fn::kTrailAddPoint);
        ASSERT_EQ(adds.size(), 1u);
        const OpCall& add = adds[0];
        EXPECT_EQ(add.r3, ChildOf(es::Trail(0)));
        EXPECT_EQ(add.r4, r1 + 80);
        EXPECT_EQ(add.r5, 0x000000003F800000ull);
        EXPECT_EQ(add.r6, 0u);
        EXPECT_EQ(add.r7, mode);
        EXPECT_EQ(add.r8, 1u);
        EXPECT_EQ(add.f1, std::bit_cast<uint64_t>(static_cast<double>(hooks::Vehicle_GetSpeedKmh(image_.base(), Vehicle()))));
        const float base = 0.3f * K(0x82001FBCu);
        EXPECT_EQ(add.f2, std::bit_cast<uint64_t>(static_cast<double>(base * K(0x820021E8u))));
        EXPECT_EQ(add.lr, es::sites::Trail(0, es::sites::kTrailAdd));
        EXPECT_EQ(add.r1, r1);
        // The point: contact + the world offset, then + the trail offset.
        const uint32_t c = Vehicle() + overlay_views::vehicle::kContacts + overlay_views::vehicle::kContactPoint;
        for (uint32_t k = 0; k < 4; ++k) {
            const float first = k < 3 ? Float(c + 4 * k) + K(ow::kWorldOffset + 4 * k) : K(test_support::physics::kOneWord);
            EXPECT_EQ(std::bit_cast<float>(add.data[k]), first + K(ow::kTrailOffset + 4 * k)) << "lane " << k;
        }
    };
    RunBoth(Step::kTrails);
    expect_call(es::kStartsMark);
    RunBoth(Step::kTrails);
    expect_call(es::kContinuesMark);
    refuse_points_ = 1;
    RunBoth(Step::kTrails);
    EXPECT_EQ(Word(kObject + es::WheelWord(0, es::kAddedLast)), 0u);
    refuse_points_ = 0;
    RunBoth(Step::kTrails);
    expect_call(es::kStartsMark);
}

INSTANTIATE_TEST_SUITE_P(Sets, TrailsTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace car_overlays_effect_steps_test
