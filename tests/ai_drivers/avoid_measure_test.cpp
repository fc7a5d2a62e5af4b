// AiPath::AvoidOthers as the path update calls it: the measure records in
// its 272-byte frame, the list positions it skips and cuts, the lane step
// with 0 to 3 lanes, and a race of more than seven racers, each against the
// translated twin.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ai_avoid_guest.h"
#include "avoid_fixture.h"

namespace avoid_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace me = ai_drivers::measure;
namespace en = ai_drivers::entry;
namespace af = ai_drivers::avoid_frames;

constexpr float kInf = std::numeric_limits<float>::infinity();

int32_t ListAt(const test_support::GuestImage& image, uint32_t driver, uint32_t i) {
    return image.Read<int32_t>(driver + dr::kReactionList + 4 * i);
}

AvoidImage::Run CompareAndRun(const AvoidImage& t) {
    const PPCContext ctx = AvoidImage::Context(t.Path());
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiPath_AvoidOthers), NativeAvoidOthers(), AvoidFrames()));
    return t.RunOne(ctx, NativeAvoidOthers());
}

std::vector<EntryValues> Shifted(int count) {
    std::vector<EntryValues> entries;
    for (int i = 0; i < count; ++i) entries.push_back({.shift = 0.125f * static_cast<float>(i), .low = -5, .high = 5});
    return entries;
}

TEST(Measure, SumsThePathShiftFromEntryTwoAndCarriesItFromCarToCar) {
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(Shifted(8), 0, 2, 8.0f, 7);
    t.SetOwn({.half_width = 0.875f});
    t.PlaceOther({.slot = 1, .x = -1.25f, .half_width = 1.0f, .gap = -6.0f, .meet = 3, .flags = 0});
    t.PlaceOther({.slot = 2, .lateral = 2.5f, .half_width = 0.75f, .gap = 5.0f, .meet = 5, .flags = 0x4});
    t.SetList({1, 2});
    const auto run = CompareAndRun(t);
    const auto& image = run.image;
    EXPECT_EQ(image.Read<int16_t>(Record(0) + me::kMeetEntry), 3);
    EXPECT_EQ(image.Read<int16_t>(Record(0) + me::kNarrowTo), 7) << "raised to lineCount";
    EXPECT_EQ(image.Read<float>(Record(0) + me::kOwnShift), 0.25f + 0.375f);
    EXPECT_EQ(image.Read<float>(Record(0) + me::kRoom), 1.875f);
    // Entry 4 is 3 steps' gap ahead plus one: its slice's centre lies at x 1.
    EXPECT_EQ(image.Read<float>(Record(0) + me::kOtherOffset), -1.25f - 1.0f);
    EXPECT_EQ(image.Read<int16_t>(Record(1) + me::kMeetEntry), 5);
    EXPECT_EQ(image.Read<int16_t>(Record(1) + me::kNarrowTo), 6) << "0x4: not raised";
    EXPECT_EQ(image.Read<float>(Record(1) + me::kOwnShift), 0.625f + 0.5f + 0.625f);
    EXPECT_EQ(image.Read<float>(Record(1) + me::kRoom), 1.625f);
    EXPECT_EQ(image.Read<float>(Record(1) + me::kOtherOffset), 2.5f) << "a car behind: its own offset";
    for (uint32_t i = 2; i < af::kRecordSlots; ++i) {
        for (uint32_t at = 0; at < af::kRecordSize; at += 4)
            EXPECT_EQ(image.Read<uint32_t>(Record(i) + at), 0u) << "record " << i << " +" << at;
    }
}

struct OffsetCase {
    const char* name;
    float gap;
    uint16_t flags;
    bool projected;
    int entry;  // the entry measured at when projected
};

class MeasuredOffset : public testing::TestWithParam<OffsetCase> {};

TEST_P(MeasuredOffset, ProjectsOnTheEntryOfTheGapOrTakesTheCarsOwnOffset) {
    const OffsetCase& c = GetParam();
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(Shifted(8));
    t.PlaceOther({.slot = 3, .x = 3.0f, .lateral = -7.5f, .gap = c.gap, .meet = 6, .flags = c.flags});
    t.SetList({3});
    const auto run = CompareAndRun(t);
    const float offset = run.image.Read<float>(Record(0) + me::kOtherOffset);
    if (c.projected) {
        EXPECT_EQ(offset, 3.0f - 0.25f * static_cast<float>(c.entry));
    } else {
        EXPECT_EQ(offset, -7.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, MeasuredOffset,
    testing::Values(OffsetCase{"AheadThreeSteps", -6.0f, 0, true, 4}, OffsetCase{"AheadPartStep", -1.0f, 0, true, 1},
                    OffsetCase{"OneStepBehindIsAhead", 2.0f, 0, true, 0},
                    OffsetCase{"BehindMoreThanAStep", 2.5f, 0, false, 0},
                    OffsetCase{"BehindWithLaneStepAtEntryZero", 2.5f, 0x10, true, 0},
                    OffsetCase{"BeyondThePath", -30.0f, 0, false, 0},
                    OffsetCase{"InfinitelyFarAheadWrapsToEntryZero", -kInf, 0, true, 0},
                    OffsetCase{"NaNGapAtEntryZero", std::numeric_limits<float>::quiet_NaN(), 0, true, 0}),
    [](const testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST(Measure, ACarMeetingBeyondThePathEndsTheListThere) {
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(Shifted(8));
    t.PlaceOther({.slot = 1, .gap = -2.0f, .meet = 2});
    t.PlaceOther({.slot = 2, .gap = -2.0f, .meet = 9});
    t.PlaceOther({.slot = 3, .gap = -2.0f, .meet = 3});
    t.SetList({1, 2, 3});
    const auto run = CompareAndRun(t);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 0), 1);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 1), -1);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 2), 3) << "the rest of the list is not walked";
    EXPECT_EQ(run.image.Read<int16_t>(Record(1) + me::kMeetEntry), 9);
    EXPECT_EQ(run.image.Read<float>(Record(1) + me::kOtherOffset), 0.0f) << "not measured";
    EXPECT_EQ(run.image.Read<int16_t>(Record(2) + me::kMeetEntry), 0) << "left cleared";
}

TEST(Measure, NegativePositionsAreSkippedButEndTheAvoidance) {
    // [1, -1, 2, 3]: the measuring passes the -1 and measures the stale
    // slots after it, cutting the one that meets beyond the path; the
    // avoidance stops at the -1 and never chooses a side for car 2.
    AvoidImage t(ConstantSet::kPlausible);
    t.PlaceEntries(Shifted(8));
    t.PlaceOther({.slot = 1, .gap = -2.0f, .relation = 1, .meet = 2, .flags = 0x1});
    t.PlaceOther({.slot = 2, .gap = -4.0f, .relation = 2, .meet = 4, .flags = 0x1});
    t.PlaceOther({.slot = 3, .gap = -4.0f, .relation = 2, .meet = 20, .flags = 0x1});
    t.SetList({1, -1, 2, 3});
    const auto run = CompareAndRun(t);
    EXPECT_EQ(run.image.Read<int16_t>(Record(2) + me::kMeetEntry), 4);
    EXPECT_EQ(run.image.Read<float>(Record(2) + me::kOwnShift), 0.25f + 0.375f + 0.5f);
    EXPECT_EQ(run.image.Read<float>(Record(2) + me::kTarget), 0.0f) << "no side chosen";
    EXPECT_NE(run.image.Read<float>(Record(0) + me::kTarget), 0.0f);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 1), -1);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 2), 2);
    EXPECT_EQ(ListAt(run.image, t.Driver(), 3), -1) << "the stale slot past the terminator is cut";
}

TEST(Measure, OnlyTheFirstCarIsNarrowedOnBothSidesOrByLane) {
    // 0x2 or 0x4 on the first car narrows around its own offset from both
    // sides and 0x10 steps a lane (from lane 0 to lane 1's centre, 2); on the
    // second car none does anything.
    for (const uint16_t flags : {uint16_t{0x2}, uint16_t{0x4}, uint16_t{0x10}}) {
        for (const bool first : {true, false}) {
            SCOPED_TRACE(testing::Message() << "flags " << flags << (first ? " first" : " second"));
            AvoidImage t(ConstantSet::kPlausible);
            t.PlaceEntries(std::vector<EntryValues>(8, EntryValues{.low = -5, .high = 5}));
            t.PlaceOther({.slot = 1, .gap = 9.0f, .relation = 3, .meet = 1, .flags = 0});
            t.PlaceOther({.slot = 2, .lateral = 0.5f, .gap = 9.0f, .relation = 3, .meet = 4, .flags = flags});
            t.SetList(first ? std::initializer_list<int32_t>{2} : std::initializer_list<int32_t>{1, 2});
            const auto run = CompareAndRun(t);
            const uint32_t m = Record(first ? 0 : 1);
            const uint32_t target = run.image.Read<uint32_t>(m + me::kTarget);
            if (!first) {
                EXPECT_EQ(target, 0u);
            } else if (flags != 0x10) {
                EXPECT_EQ(target, run.image.Read<uint32_t>(m + me::kOtherOffset));
            } else {
                EXPECT_EQ(run.image.Read<float>(m + me::kTarget), 2.0f);
            }
            const bool narrowed = run.image.Read<float>(t.Entry(1) + en::kLowBound) != -5.0f ||
                                  run.image.Read<float>(t.Entry(1) + en::kHighBound) != 5.0f;
            EXPECT_EQ(narrowed, first);
        }
    }
}

TEST(Measure, PassingComesBeforeBothSidesAndBothSidesBeforeTheLaneStep) {
    // With two flags the earlier one acts alone. 0x11 passes on one side
    // (target = the car's measured offset plus or less W, room + margin; only
    // one of entry 1's bounds moves), on the second car too; 0x14 on the first
    // car narrows around the car's offset from both sides (target = the
    // offset; both bounds move), where the lane step would aim at a lane's
    // centre and move one bound.
    struct Row {
        uint16_t flags;
        bool first;
    };
    for (const Row& row : {Row{0x11, true}, Row{0x11, false}, Row{0x14, true}}) {
        SCOPED_TRACE(testing::Message() << "flags " << row.flags << (row.first ? " first" : " second"));
        AvoidImage t(ConstantSet::kPlausible);
        t.PlaceEntries(std::vector<EntryValues>(8, EntryValues{.low = -5, .high = 5}));
        t.PlaceOther({.slot = 1, .gap = 9.0f, .relation = 3, .meet = 1, .flags = 0});
        t.PlaceOther({.slot = 2, .lateral = 0.5f, .gap = 9.0f, .relation = 3, .meet = 4, .flags = row.flags});
        t.SetList(row.first ? std::initializer_list<int32_t>{2} : std::initializer_list<int32_t>{1, 2});
        const auto run = CompareAndRun(t);
        const uint32_t m = Record(row.first ? 0 : 1);
        const float target = run.image.Read<float>(m + me::kTarget);
        const float at = run.image.Read<float>(m + me::kOtherOffset);
        const bool low_moved = run.image.Read<float>(t.Entry(1) + en::kLowBound) != -5.0f;
        const bool high_moved = run.image.Read<float>(t.Entry(1) + en::kHighBound) != 5.0f;
        if (row.flags == 0x14) {
            EXPECT_EQ(run.image.Read<uint32_t>(m + me::kTarget), run.image.Read<uint32_t>(m + me::kOtherOffset));
            EXPECT_TRUE(low_moved && high_moved);
        } else {
            const float w = run.image.Read<float>(m + me::kRoom) + t.K(0x82002208u);
            EXPECT_TRUE(target == at + w || target == at - w) << target << " beside " << at;
            EXPECT_NE(low_moved, high_moved) << "one side only";
        }
    }
}

// ---- The lane step ----

struct LaneCase {
    const char* name;
    uint8_t lanes;
    int32_t lane;  // entry 1's lane
    float x;       // the other car's x: its offset on entry 1's slice is x - 0.25
    float target;
};

class LaneStep : public testing::TestWithParam<LaneCase> {};

TEST_P(LaneStep, AimsAtTheCentreOfTheNextLaneAway) {
    const LaneCase& c = GetParam();
    AvoidImage t(ConstantSet::kPlausible);
    std::vector<EntryValues> entries(6, EntryValues{.low = -3.5f, .high = 3.5f, .lane = c.lane});
    t.PlaceEntries(entries, 0, c.lanes, 8.0f);
    t.PlaceOther({.slot = 5, .x = c.x, .gap = -1.0f, .relation = 1, .meet = 3, .flags = 0x10});
    t.SetList({5});
    const auto run = CompareAndRun(t);
    const float target = run.image.Read<float>(Record(0) + me::kTarget);
    EXPECT_EQ(target, c.target);
    EXPECT_EQ(std::signbit(target), std::signbit(c.target));
    for (int i = 0; i < 6; ++i) {
        const float low = run.image.Read<float>(t.Entry(i) + en::kLowBound);
        const float high = run.image.Read<float>(t.Entry(i) + en::kHighBound);
        EXPECT_TRUE(std::isfinite(low) && std::isfinite(high)) << "entry " << i;
        EXPECT_LE(low, high) << "entry " << i;
        EXPECT_GE(low, -3.5f);
        EXPECT_LE(high, 3.5f);
    }
    if (c.lanes == 0 && c.lane < 0) {
        EXPECT_EQ(run.image.Read<float>(t.Entry(1) + en::kLowBound), 0.75f) << "one stepTime from the driver";
        EXPECT_EQ(run.image.Read<float>(t.Entry(3) + en::kLowBound), 2.25f);
    }
    if (c.lanes == 0 && c.lane >= 0) {
        // The division by the lane count of 0 gives an infinite target that,
        // on the right, narrows nothing.
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(run.image.Read<float>(t.Entry(i) + en::kLowBound), -3.5f);
            EXPECT_EQ(run.image.Read<float>(t.Entry(i) + en::kHighBound), 3.5f);
        }
    }
}

constexpr float kLeftOfIt = -0.25f;  // the car at -0.5: the driver (0) lies to its left
constexpr float kRightOfIt = 0.75f;  // the car at 0.5
INSTANTIATE_TEST_SUITE_P(Table, LaneStep,
                         testing::Values(LaneCase{"NoLanes", 0, 0, kLeftOfIt, kInf},
                                         // From a negative lane the infinite target lies on the
                                         // left: the ramp's step is limited to stepTime and the
                                         // bounds stay finite.
                                         LaneCase{"NoLanesFromANegativeLane", 0, -1, kLeftOfIt, kInf},
                                         LaneCase{"OneLane", 1, 0, kLeftOfIt, -0.0f},
                                         LaneCase{"TwoLanesFromLaneZero", 2, 0, kRightOfIt, 2.0f},
                                         LaneCase{"TwoLanesMovingDown", 2, 1, kRightOfIt, -2.0f},
                                         LaneCase{"TwoLanesTopLaneFallsBack", 2, 1, kLeftOfIt, -2.0f},
                                         LaneCase{"ThreeLanesMovingUp", 3, 1, kLeftOfIt, 8.0f / 3.0f},
                                         LaneCase{"ThreeLanesTopLaneFallsBack", 3, 2, kLeftOfIt, -0.0f}),
                         [](const testing::TestParamInfo<LaneCase>& info) { return std::string(info.param.name); });

TEST(LaneStep, DoesNothingWithoutOverlapASecondEntryOrItsSlice) {
    struct Case {
        const char* name;
        float x;
        bool slice;
    };
    for (const Case c : {Case{"NoOverlap", 9.0f, true}, Case{"NoSlice", 0.25f, false}}) {
        SCOPED_TRACE(c.name);
        AvoidImage t(ConstantSet::kPlausible);
        t.PlaceEntries(std::vector<EntryValues>(6, EntryValues{.low = -3.5f, .high = 3.5f}));
        if (!c.slice) t.image().Write<uint32_t>(t.Entry(1) + en::kSliceRecord, 0);
        t.PlaceOther({.slot = 5, .x = c.x, .gap = -1.0f, .relation = 1, .meet = 3, .flags = 0x10});
        t.SetList({5});
        const auto run = CompareAndRun(t);
        EXPECT_EQ(run.image.Read<uint32_t>(Record(0) + me::kTarget), 0u);
        EXPECT_EQ(run.image.Read<float>(t.Entry(1) + en::kLowBound), -3.5f);
        EXPECT_EQ(run.image.Read<float>(t.Entry(1) + en::kHighBound), 3.5f);
    }
}

// ---- More than seven racers ----

class RacerCount : public testing::TestWithParam<int32_t> {};

TEST_P(RacerCount, AboveSevenLeavesTheCallersFrameAndTheDriverRecordUntouched) {
    AvoidImage t(ConstantSet::kScrambled);
    t.PlaceEntries(Shifted(10), 0, 2, 8.0f, 3);
    for (uint32_t slot = 1; slot < 7; ++slot)
        t.PlaceOther({.slot = slot,
                      .x = 0.5f * slot,
                      .gap = -2.0f * slot,
                      .relation = 1,
                      .meet = static_cast<int16_t>(slot),
                      .flags = 0x1});
    // A full list and, after it, two words that a walk past seven positions
    // would take as slots.
    t.SetList({1, 2, 3, 4, 5, 6, 1});
    t.image().Write<uint32_t>(t.Driver() + dr::kReactionList + 28, 2);
    t.image().Write<uint32_t>(t.Driver() + dr::kReactionList + 32, 3);
    t.SetRacerCount(GetParam());
    t.FillStackAbove(0x200);
    PPCContext entry = AvoidImage::Context(t.Path());
    ExpectSame(t.Compare(entry, Translated(ai_guest::AiPath_AvoidOthers), NativeAvoidOthers(), AvoidFrames()));

    const uint32_t past_records = Record(af::kRecordSlots);
    for (const bool native : {true, false}) {
        SCOPED_TRACE(native ? "native" : "translated");
        auto run = t.RunOne(entry, native ? NativeAvoidOthers() : Translated(ai_guest::AiPath_AvoidOthers));
        for (uint32_t at = 0; at < 0x200; at += 4)
            ASSERT_EQ(run.image.Read<uint32_t>(kEntryR1 + at), 0x5A000000u + at) << "caller's frame +" << at;
        // Between the last record and the saved registers.
        EXPECT_EQ(run.image.Read<uint32_t>(past_records), t.image().Read<uint32_t>(past_records));
        if (native) {
            // The native keeps no registers: nothing above the records changes.
            for (uint32_t at = past_records; at < kEntryR1; at += 4)
                EXPECT_EQ(run.image.Read<uint32_t>(at), t.image().Read<uint32_t>(at)) << std::hex << at;
        } else {
            for (int k = 24; k < 32; ++k) EXPECT_EQ(run.ctx.gpr(k), entry.gpr(k)) << "r" << k;
            EXPECT_EQ(run.ctx.f30, entry.f30);
            EXPECT_EQ(run.ctx.f31, entry.f31);
            EXPECT_EQ(run.ctx.r1, entry.r1);
        }
        for (const uint32_t at : {28u, 32u, 36u})
            EXPECT_EQ(run.image.Read<uint32_t>(t.Driver() + dr::kReactionList + at),
                      t.image().Read<uint32_t>(t.Driver() + dr::kReactionList + at));
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, RacerCount, testing::Values(7, 8, 9, 12, 1000));

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace avoid_test
