// The trail's life, run translated against the host model on both title-word
// sets: construction and Init through slot 6 (which resets through slot 3),
// the reset of rings of 0 and 0xFFFFFFFF slots, the points laid (the run
// word, the last position, a full ring, a NaN distance, the peak alpha's
// cap and conversions), the ring aged (one expiry a tick, visibility after
// two ticks, the fade), the destructor's free, and a trail at the top of the
// window.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "qel_pch.h"
#include "records/trail_marker.h"
#include "trail_fixture.h"

namespace trail_marker_test {
namespace {
namespace QEL_TEST_UNIT {

namespace tr = ::trail_marker::trail;
namespace pt = ::trail_marker::point;
namespace ts = ::trail_marker::trail_settings;
namespace words = ::trail_marker::words;
namespace tw = ::test_support::physics::trail_words;

using TrailLife = TrailTest;

uint32_t SlotAt(uint32_t trail, uint32_t k) { return trail + tr::Slot(k); }

TEST_P(TrailLife, ConstructionAndInitLeaveTheModelsWords) {
    Run(sub_8212A140, kTrail);
    model_.Construct(kTrail);
    ExpectTrailSame("constructed");
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + 4), 0x5A000004u) << "the Overlay base's words are not the trail's";
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::kHead), 0x5A000000u + tr::kHead) << "the ring is Init's to set";

    Build();
    ExpectTrailSame("initialised");
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::kCapacity), 500u);
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::kSettings), kSettings);
    EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, 499) + pt::kAlpha), 1u);
    EXPECT_EQ(image_.Read<uint32_t>(kTrail + tr::kLast + 12), test_support::physics::TitleWordValue(
                                                                   ::trail_marker::kOneWord, set_));
}

// N of 0 and 0xFFFFFFFF (below 1 as a signed word) reset no slot.
TEST_P(TrailLife, ResetOfAnEmptyOrWrappedCapacityTouchesNoSlot) {
    for (const uint32_t n : {tr::kNoCapacity, tr::kWrappedCapacity}) {
        Build(kTrail, n);
        ExpectTrailSame("N = " + std::to_string(n));
        EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, 0) + pt::kRed), 0x5A000000u + tr::Slot(0) + pt::kRed);
        Update();
        ExpectTrailSame("updated, N = " + std::to_string(n));
        WritePoint(1.0f, 2.0f, 3.0f);
        EXPECT_FALSE(AddPoint(1, 1, 50.0, 1.0)) << "a ring of no slots takes no point";
    }
}

// The run word: 1 for a new mark, 2 while it continues on a ring that is not
// empty, 1 again after a gap.
TEST_P(TrailLife, RunWordStartsContinuesAndStartsAgain) {
    Build();
    struct Step {
        float x;
        uint32_t mode, run;
    };
    const Step steps[] = {
        {1.0f, 2, pt::kStartsRun},     // continues, but the ring is empty
        {2.0f, 2, pt::kContinuesRun},  // continued
        {3.0f, 1, pt::kStartsRun},     // a new mark
        {4.5f, 2, pt::kContinuesRun},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        WritePoint(steps[i].x, 0.0f, 0.5f * steps[i].x);
        EXPECT_TRUE(AddPoint(steps[i].mode, 1, 60.0, 0.8));
        SetLast();
        ExpectTrailSame("point " + std::to_string(i));
        EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, i) + pt::kRun), steps[i].run) << "point " << i;
    }
}

// A point at exactly the last position is not laid (its distance is 0,
// compared with ZERO: in the scrambled set ZERO is not 0 and the point is
// laid, its edges NaN); a NaN distance is laid.
TEST_P(TrailLife, SamePlaceIsRefusedAndNanDistanceIsLaid) {
    const bool refused = set_ == ConstantSet::kPlausible;
    Build();
    WritePoint(5.0f, 1.0f, -2.0f);
    EXPECT_TRUE(AddPoint(1, 1, 40.0, 1.0));
    SetLast();
    EXPECT_EQ(AddPoint(2, 1, 40.0, 1.0), !refused) << "distance 0";
    ExpectTrailSame("same place");
    const int32_t live = refused ? 1 : 2;
    EXPECT_EQ(image_.Read<int32_t>(kTrail + tr::kLive), live);
    WritePoint(std::numeric_limits<float>::quiet_NaN(), 1.0f, -2.0f);
    EXPECT_TRUE(AddPoint(2, 1, 40.0, 1.0)) << "a NaN distance is not ZERO";
    ExpectTrailSame("NaN distance");
    EXPECT_EQ(image_.Read<int32_t>(kTrail + tr::kLive), live + 1);
}

TEST_P(TrailLife, FullRingRefusesAndWrapsItsTail) {
    Build(kTrail, 3);
    for (int i = 0; i < 3; ++i) {
        WritePoint(static_cast<float>(i + 1), 0.0f, 0.0f);
        EXPECT_TRUE(AddPoint(2, 1, 10.0, 1.0));
        SetLast();
    }
    EXPECT_EQ(image_.Read<int32_t>(kTrail + tr::kTail), 0) << "3 mod 3";
    WritePoint(9.0f, 0.0f, 0.0f);
    EXPECT_FALSE(AddPoint(2, 1, 10.0, 1.0)) << "live = N";
    ExpectTrailSame("full");
}

// The peak's conversions: 300.7 truncates to 300, NaN to 0x80000000; the cap.
TEST_P(TrailLife, PeakAlphaConversionsAndCap) {
    struct Case {
        const char* name;
        float base, cap;
        double speed;
        uint32_t alpha;
    };
    const Case cases[] = {
        {"300.7", 300.7f, 1000.0f, 0.0, 300},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), 1000.0f, 0.0, 0x80000000u},
        {"capped", 10.0f, 7.5f, 100.0, 7},
    };
    for (const Case& c : cases) {
        Build();
        WriteBoth<float>(kSettingsAlphaBase, c.base);
        WriteBoth<float>(tw::kPeakCap, c.cap);
        WritePoint(1.0f, 2.0f, 3.0f);
        EXPECT_TRUE(AddPoint(1, 0, c.speed, 1.0));
        ExpectTrailSame(c.name);
        EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, 0) + pt::kAlpha), c.alpha) << c.name;
    }
}

// Several points at zero life: one expires a tick; the next head starts a run.
TEST_P(TrailLife, ExpiryRemovesOnePointATick) {
    Build();
    WriteBoth<uint32_t>(kSettingsLife, 1);
    for (int i = 0; i < 4; ++i) {
        WritePoint(static_cast<float>(i + 1), 0.0f, 1.0f);
        EXPECT_TRUE(AddPoint(2, 0, 30.0, 1.0));
        SetLast();
    }
    for (int tick = 0; tick < 6; ++tick) {
        Update();
        ExpectTrailSame("tick " + std::to_string(tick));
        const int32_t live = image_.Read<int32_t>(kTrail + tr::kLive);
        EXPECT_EQ(live, tick == 0 ? 4 : std::max(0, 4 - tick)) << "tick " << tick;
        if (live > 0) {
            const int32_t head = image_.Read<int32_t>(kTrail + tr::kHead);
            if (tick > 0) {
                EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, head) + pt::kRun), pt::kStartsRun);
            }
        }
    }
}

// A point laid hidden shows two ticks on; its alpha fades over the last ticks.
TEST_P(TrailLife, VisibilityAndFadeOverALife) {
    Build();
    WriteBoth<uint32_t>(kSettingsLife, 12);
    WriteBoth<uint32_t>(kSettingsFade, 5);
    WritePoint(1.0f, 0.0f, 1.0f);
    EXPECT_TRUE(AddPoint(1, 0, 90.0, 1.5));
    for (int tick = 0; tick < 14; ++tick) {
        Update();
        ExpectTrailSame("tick " + std::to_string(tick));
        if (tick == 0) {
            EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, 0) + pt::kVisible), 0u) << "one tick on";
        }
        if (tick == 1) {
            EXPECT_EQ(image_.Read<uint32_t>(SlotAt(kTrail, 0) + pt::kVisible), 1u) << "two ticks on";
        }
    }
}

// The destructor's free by bit 0 of the flags.
TEST_P(TrailLife, DestructorFreesByFlag) {
    fakes_.BindBody(::trail_marker::fn::kFree);
    Build();
    for (const uint32_t flags : {0u, 1u}) {
        const PPCContext ctx = Run(sub_8212A1C0, kTrail, flags);
        EXPECT_EQ(static_cast<uint32_t>(ctx.r3), kTrail);
        EXPECT_EQ(image_.Read<uint32_t>(kTrail), ::trail_marker::fn::kOverlayBaseTable);
    }
    const auto frees = fakes_.CallsTo(::trail_marker::fn::kFree);
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.r3), kTrail);
    EXPECT_EQ(static_cast<uint32_t>(frees[0].at_entry.lr), ::trail_marker::sites::kTrailDestructFree);
}

// A trail whose last word is the window's last: every word where the
// guest's 32-bit arithmetic puts it.
TEST_P(TrailLife, TrailAtTheTopOfTheWindow) {
    static_assert(uint64_t{kTopTrail} + tr::kRecordSize == 0x100000000ull);
    Build(kTopTrail);
    for (int i = 0; i < 30; ++i) {
        WritePoint(0.5f * static_cast<float>(i), 0.0f, 0.25f * static_cast<float>(i * i) + 1.0f);
        EXPECT_TRUE(AddPoint(i == 0 ? 1 : 2, 1, 50.0 + i, 0.9, kTopTrail));
        SetLast(kTopTrail);
        Update(kTopTrail);
    }
    ExpectTrailSame("top", kTopTrail);
    EXPECT_EQ(image_.Read<int32_t>(kTopTrail + tr::kLive), 30);
}

INSTANTIATE_TEST_SUITE_P(Sets, TrailLife, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace trail_marker_test
