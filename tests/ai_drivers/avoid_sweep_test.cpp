// Seeded sweeps of whole avoidance cases: random paths, cars, lists and
// flags run through AiPath::AvoidOthers in both forms, which must agree word
// for word; no entry's usable range inverts and no speed cap rises. And
// AiDriver::AdjustForOther's conditions and caps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "ai_avoid_guest.h"
#include "avoid_fixture.h"

namespace avoid_test {
namespace {
namespace QEL_TEST_UNIT {

namespace dr = ai_drivers::driver;
namespace en = ai_drivers::entry;
namespace pa = ai_drivers::path;

// A row fixes one generator seed and the constant set the image is built with. The generator runs
// on through all 60 rounds of a row, so a given round comes out the same only after the rounds
// before it have made their draws.
struct Sweep {
    ConstantSet set;
    uint32_t seed;
};

class AvoidSweep : public testing::TestWithParam<Sweep> {};

// Each round draws a whole case, runs both forms on it and stops at the first disagreement. Only
// then is the native form run again, by itself, to check the bounds and the caps. These two rules
// hold whatever was drawn, so no expected values are needed.
TEST_P(AvoidSweep, BothFormsAgreeAndNoRangeInverts) {
    std::mt19937 random(GetParam().seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "seed " << GetParam().seed << " round " << round);
        AvoidImage t(GetParam().set);
        const int count = pick(0, 24);
        std::vector<EntryValues> entries;
        for (int i = 0; i < count; ++i) {
            // The high bound is the low one plus a width of 0 to 6, so no range starts inverted.
            // The check after the run depends on this: an inverted range found there was made by
            // the call. A width of 0 is a legal start.
            const float low = uniform(-5.0f, 1.0f);
            entries.push_back(
                {.shift = uniform(-0.5f, 0.5f), .low = low, .high = low + uniform(0.0f, 6.0f), .lane = pick(-1, 3)});
        }
        t.PlaceEntries(entries, static_cast<int16_t>(pick(0, 79)), static_cast<uint8_t>(pick(0, 3)),
                       uniform(4.0f, 12.0f), static_cast<int16_t>(pick(0, count)));
        t.SetOwn({.lateral = uniform(-3.0f, 3.0f),
                  .half_width = uniform(0.5f, 1.5f),
                  .speed_kmh = uniform(0.0f, 200.0f),
                  .factor = uniform(0.0f, 2.0f),
                  .steering = uniform(-1.0f, 1.0f),
                  .cap_a = uniform(10.0f, 80.0f),
                  .cap_b = uniform(10.0f, 80.0f),
                  .plan_mode = static_cast<uint32_t>(pick(0, 1)),
                  .step_time = uniform(0.1f, 1.5f)});
        const int cars = pick(1, 6);
        std::vector<std::pair<int16_t, int32_t>> listed;
        for (int k = 1; k <= cars; ++k) {
            const uint16_t flags_choice[] = {0x0, 0x1, 0x2, 0x4, 0x10, 0x11, 0x14};
            // The meeting entry may lie past the last entry: with count 5 the entries are 0 to 4,
            // and 5, 6 and 7 can be drawn as well.
            const auto meet = static_cast<int16_t>(pick(0, count + 2));
            t.PlaceOther({.slot = static_cast<uint32_t>(k),
                          .x = uniform(-4.0f, 4.0f),
                          .z = uniform(0.0f, 40.0f),
                          .lateral = uniform(-4.0f, 4.0f),
                          .half_width = uniform(0.5f, 1.5f),
                          .gap = uniform(-30.0f, 10.0f),
                          .closing = uniform(-2.0f, 2.0f),
                          .scale = uniform(0.5f, 1.5f),
                          .speed = uniform(0.0f, 60.0f),
                          .relation = static_cast<uint16_t>(pick(0, 3)),
                          .meet = meet,
                          .flags = flags_choice[pick(0, 6)]});
            // The meeting entry comes first in the pair, so the sort below orders the cars by
            // where they are met and, on a tie, by slot. Cars meeting at 4, 1 and 4 in slots 1, 2
            // and 3 are listed as 2, 1, 3.
            listed.emplace_back(meet, k);
        }
        std::sort(listed.begin(), listed.end());
        // The loop writes the slot numbers as 32-bit words, 4 bytes apart, and adds no end mark.
        // The words after the last car hold what SetList and the fresh image left there.
        t.SetList({});
        for (size_t i = 0; i < listed.size(); ++i)
            t.image().Write<int32_t>(t.Driver() + dr::kReactionList + 4 * static_cast<uint32_t>(i), listed[i].second);
        // The racer count is drawn apart from the number of cars placed, so it can be below or
        // above it.
        t.SetRacerCount(pick(1, 9));

        const PPCContext ctx = AvoidImage::Context(t.Path());
        const auto outcome =
            t.Compare(ctx, Translated(ai_guest::AiPath_AvoidOthers), NativeAvoidOthers(), AvoidFrames());
        ExpectSame(outcome);
        // One differing round ends the row, because the checks below would only repeat the failure
        // on the native side.
        if (!outcome.differences.empty()) return;
        const auto run = t.RunOne(ctx, NativeAvoidOthers());
        for (int i = 0; i < count; ++i) {
            // Equal bounds pass, so a range may shrink to a point. A NaN in either bound fails,
            // since no ordered comparison with NaN holds.
            const float low = run.image.Read<float>(t.Entry(i) + en::kLowBound);
            const float high = run.image.Read<float>(t.Entry(i) + en::kHighBound);
            EXPECT_LE(low, high) << "entry " << i;
        }
        // The run's image holds the caps after the call and t's image serves as the state before
        // it, so RunOne must leave t untouched. A cap that stays the same passes.
        for (const uint32_t cap : {dr::kSpeedCapA, dr::kSpeedCapB})
            EXPECT_LE(run.image.Read<float>(t.Driver() + cap), t.image().Read<float>(t.Driver() + cap));
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AvoidSweep,
                         testing::Values(Sweep{ConstantSet::kPlausible, 1}, Sweep{ConstantSet::kPlausible, 2},
                                         Sweep{ConstantSet::kPlausible, 3}, Sweep{ConstantSet::kScrambled, 4},
                                         Sweep{ConstantSet::kScrambled, 5}));

// ---- AdjustForOther ----

struct AdjustCase {
    const char* name;
    OtherCar car;
    // The word is written at kFlagWordAt, and the function gets that address as its third
    // argument, not the word itself.
    uint32_t flag;
    // The caps before the call. A false lowers_a or lowers_b below demands exactly this value
    // afterwards, not merely one that is no higher.
    float cap_a, cap_b;
    bool lowers_a, lowers_b;
};

class AdjustForOther : public testing::TestWithParam<AdjustCase> {};

// The forms are first compared with each other, then the native result is held against the row. A
// lowered cap is tested only for being lower; AdjustExact checks the value itself.
TEST_P(AdjustForOther, LowersTheCapsOnlyBehindAClosingCarAhead) {
    const AdjustCase& c = GetParam();
    AvoidImage t(ConstantSet::kPlausible);
    t.SetOwn({.speed_kmh = 90.0f, .factor = 0.5f, .cap_a = c.cap_a, .cap_b = c.cap_b});
    t.PlaceOther(c.car);
    t.image().Write<uint32_t>(kFlagWordAt, c.flag);
    const PPCContext ctx = AvoidImage::Context(t.Driver(), t.OtherRecord(c.car.slot), kFlagWordAt);
    ExpectSame(t.Compare(ctx, Translated(ai_guest::AiDriver_AdjustForOther), NativeAdjustForOther(), {}));
    const auto run = t.RunOne(ctx, NativeAdjustForOther());
    const float a = run.image.Read<float>(t.Driver() + dr::kSpeedCapA);
    const float b = run.image.Read<float>(t.Driver() + dr::kSpeedCapB);
    if (c.lowers_a)
        EXPECT_LT(a, c.cap_a);
    else
        EXPECT_EQ(a, c.cap_a);
    if (c.lowers_b)
        EXPECT_LT(b, c.cap_b);
    else
        EXPECT_EQ(b, c.cap_b);
}

// This car meets the conditions for lowering both caps, so a row can switch off one condition by
// changing one field. Its gap of -10 is the distance 10 in the worked values below; a negative gap
// means the car is ahead.
constexpr OtherCar kClosing{
    .slot = 2, .gap = -10.0f, .closing = 1.0f, .speed = 20.0f, .relation = 1, .meet = 3, .flags = 0x1};
// The car is taken by value, so the change lands in a copy and kClosing stays the common starting
// point.
OtherCar With(OtherCar car, auto change) {
    change(car);
    return car;
}

// Caps of 500 lie far above the capped speed, about 20.17 for kClosing, so a lowering shows.
// CapsOnlyFall starts at 5, below even the other car's speed of 20, so the new value is higher and
// must not be stored. The gap and closing rows use exactly 0, which pins the edge of both
// conditions.
INSTANTIATE_TEST_SUITE_P(
    Table, AdjustForOther,
    testing::Values(
        AdjustCase{"ClosingAhead", kClosing, 0, 500, 500, true, true},
        AdjustCase{"FarAheadOnlyCapB", With(kClosing, [](OtherCar& c) { c.gap = -30.0f; }), 0, 500, 500, false, true},
        AdjustCase{"CapsOnlyFall", kClosing, 1, 5, 5, false, false},
        AdjustCase{"Behind", With(kClosing, [](OtherCar& c) { c.gap = 0.0f; }), 0, 500, 500, false, false},
        AdjustCase{"NoMeetingEntry", With(kClosing, [](OtherCar& c) { c.meet = -1; }), 0, 500, 500, false, false},
        AdjustCase{"Alongside", With(kClosing, [](OtherCar& c) { c.relation = 2; }), 0, 500, 500, false, false},
        AdjustCase{"Opening", With(kClosing, [](OtherCar& c) { c.closing = 0.0f; }), 0, 500, 500, false, false},
        AdjustCase{"FollowClose", With(kClosing, [](OtherCar& c) { c.flags = 0x4; }), 0, 500, 500, false, false}),
    [](const testing::TestParamInfo<AdjustCase>& info) { return std::string(info.param.name); });

// The capped speed worked out by hand: v = f x carFactor136 x d + the other
// car's speed, d = 10 (the gap's distance), carFactor136 = 0.5 and the other
// at 20; f = reference / speed above the reference speed (3, scrambled 2.75),
// else the one (1, scrambled 1.0625). The car is nearer than the far-ahead
// gap in both sets, so both caps take v.
struct ExactCase {
    const char* name;
    ConstantSet set;
    // The driver's own speed, which decides between the quotient and the constant one for f.
    float speed_kmh;
    uint32_t flag;
    uint32_t v;  // the bits of both caps afterwards
};

class AdjustExact : public testing::TestWithParam<ExactCase> {};

TEST_P(AdjustExact, CapsBothSpeedsAtTheWorkedValue) {
    const ExactCase& c = GetParam();
    AvoidImage t(c.set);
    // The caps are left at SetOwn's defaults. These must lie above the largest worked value, 27,
    // or the caps would not fall to it.
    t.SetOwn({.speed_kmh = c.speed_kmh, .factor = 0.5f});
    t.PlaceOther(kClosing);
    t.image().Write<uint32_t>(kFlagWordAt, c.flag);
    const PPCContext ctx = AvoidImage::Context(t.Driver(), t.OtherRecord(kClosing.slot), kFlagWordAt);
    const Form translated = Translated(ai_guest::AiDriver_AdjustForOther);
    ExpectSame(t.Compare(ctx, translated, NativeAdjustForOther(), {}));
    // Each form is held against the constant separately, so an error common to both forms would
    // still show. Comparing bits makes a difference in the last place of the rounding fail.
    for (const Form& form : {translated, NativeAdjustForOther()}) {
        const auto run = t.RunOne(ctx, form);
        EXPECT_EQ(run.image.Read<uint32_t>(t.Driver() + dr::kSpeedCapA), c.v)
            << run.image.Read<float>(t.Driver() + dr::kSpeedCapA);
        EXPECT_EQ(run.image.Read<uint32_t>(t.Driver() + dr::kSpeedCapB), c.v)
            << run.image.Read<float>(t.Driver() + dr::kSpeedCapB);
    }
}

// At the plausible reference both choices of f give 1, as 3/3 is 1 too. The scrambled row tells
// them apart: dividing 2.75 by 2.75 would end at 25, the scrambled one ends at 25.3125. Below the
// reference, 3/2 would give 27.5 instead of 25.
INSTANTIATE_TEST_SUITE_P(
    Table, AdjustExact,
    testing::Values(
        // 3/90 rounded, halved, times 10, plus 20: 20.1666660.
        ExactCase{"AboveTheReference", ConstantSet::kPlausible, 90.0f, 0, 0x41A15555u},
        // At or below the reference the factor is the one: 0.5 x 10 + 20.
        ExactCase{"AtTheReference", ConstantSet::kPlausible, 3.0f, 0, 0x41C80000u},
        ExactCase{"BelowTheReference", ConstantSet::kPlausible, 2.0f, 0, 0x41C80000u},
        // The flag adds (meet - 1) route steps of 2: d = 14, v = 27.
        ExactCase{"ExtendedAtTheReference", ConstantSet::kPlausible, 3.0f, 1, 0x41D80000u},
        // 2.75/90 rounded, halved, times 10, plus 20: 20.1527786.
        ExactCase{"ScrambledAboveTheReference", ConstantSet::kScrambled, 90.0f, 0, 0x41A138E4u},
        // The scrambled one 1.0625: 0.53125 x 10 + 20 = 25.3125.
        ExactCase{"ScrambledAtTheReference", ConstantSet::kScrambled, 2.75f, 0, 0x41CA8000u}),
    [](const testing::TestParamInfo<ExactCase>& info) { return std::string(info.param.name); });

TEST(AdjustForOther, TheExtensionFlagReachesToTheEntryBeforeTheMeeting) {
    // With the flag set and a meeting entry of 2 or more the distance grows
    // by (meet - 1) route steps, so the capped speed is higher; below 2 it
    // does not.
    auto cap = [](uint32_t flag, int16_t meet) {
        // A new image per call keeps the caps lowered by one call out of the next, so the returned
        // values can be compared directly.
        AvoidImage t(ConstantSet::kPlausible);
        t.SetOwn({.speed_kmh = 90.0f, .factor = 0.5f});
        t.PlaceOther(With(kClosing, [&](OtherCar& c) { c.meet = meet; }));
        t.image().Write<uint32_t>(kFlagWordAt, flag);
        const PPCContext ctx = AvoidImage::Context(t.Driver(), t.OtherRecord(2), kFlagWordAt);
        ExpectSame(t.Compare(ctx, Translated(ai_guest::AiDriver_AdjustForOther), NativeAdjustForOther(), {}));
        return t.RunOne(ctx, NativeAdjustForOther()).image.Read<float>(t.Driver() + dr::kSpeedCapB);
    };
    // At 90 km/h the factor is 3/90. With meet 3 the distance is 14 instead of 10, so the cap is
    // about 20.23 against 20.17. The last check sets only the top bit, so testing just the low bit
    // of the word would fail it.
    EXPECT_GT(cap(1, 3), cap(0, 3));
    EXPECT_EQ(cap(1, 1), cap(0, 1));
    EXPECT_EQ(cap(0x80000000u, 3), cap(1, 3)) << "any non-zero flag word";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace avoid_test
