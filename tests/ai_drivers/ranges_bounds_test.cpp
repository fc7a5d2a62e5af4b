// The bounds of a tick: AiPathEntry::Widen from the limits, AiPath::
// KeepToCornerSide from each corner on, and AiPath::SetRanges around both.
// Meaning checks on the plausible set with the side bias's lower clamp at its
// meaning (-1); the forms compared on every case and over a grid on the
// scrambled set.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_ranges_guest.h"
#include "ranges_fixture.h"
#include "support/physics_fixture.h"
#include "support/title_constants.h"

namespace ranges_test {
namespace {
namespace QEL_TEST_UNIT {

namespace en = ai_drivers::entry;
namespace aw = test_support::physics;

constexpr uint32_t kSideBiasLowClamp = 0x82001BE0u;
constexpr float kNaN = std::bit_cast<float>(0x7FC12345u);
constexpr float kOtherNaN = std::bit_cast<float>(0xFFC00001u);
constexpr float kThirdNaN = std::bit_cast<float>(0x7FC0ABCDu);
// Called as SetRanges calls them, Widen and KeepToCornerSide see the test's
// r1 as SetRanges' own: the range count then lies in the path update's frame
// above it.
constexpr uint32_t kCallerCountWord = kEntryR1 + 128 + 80;
// SetRanges' frame words, at the offsets the translated frame keeps them.
constexpr uint32_t kSideBiasAt = 80;
constexpr uint32_t kBodyMarginAt = 84;

// A plausible image whose side bias clamps to [-1, 1].
RangesImage Plausible() {
    RangesImage world(ConstantSet::kPlausible);
    test_support::physics::WriteK(world.image(), kSideBiasLowClamp, -1.0f);
    return world;
}

// Widen called as SetRanges calls it: the margin and the bias in the frame
// words of SetRanges, whose r1 the test's r1 stands for.
PPCContext WidenEntry(const RangesImage& world, uint32_t entry, float margin, float bias) {
    world.SetWord(kEntryR1 + kBodyMarginAt, margin);
    world.SetWord(kEntryR1 + kSideBiasAt, bias);
    PPCContext ctx = world.Context();
    ctx.r3 = entry;
    ctx.r4 = kEntryR1 + kBodyMarginAt;
    ctx.r5 = kEntryR1 + kSideBiasAt;
    return ctx;
}

void ExpectBounds(const RangesImage::Run& run, uint32_t entry, float low, float high, const std::string& form) {
    const float got_low = run.image.Read<float>(entry + en::kLowBound);
    const float got_high = run.image.Read<float>(entry + en::kHighBound);
    // A NaN is expected with its payload: which operand's NaN an add passes on shows the order.
    if (std::isnan(low)) EXPECT_EQ(std::bit_cast<uint32_t>(got_low), std::bit_cast<uint32_t>(low)) << form << " low";
    else EXPECT_EQ(got_low, low) << form;
    if (std::isnan(high))
        EXPECT_EQ(std::bit_cast<uint32_t>(got_high), std::bit_cast<uint32_t>(high)) << form << " high";
    else EXPECT_EQ(got_high, high) << form;
}

struct WidenCase {
    const char* name;
    float low_limit, high_limit, margin, bias;
    float low_bound, high_bound;  // expected
};

class WidenMeaning : public testing::TestWithParam<WidenCase> {};

TEST_P(WidenMeaning, BoundsFromLimits) {
    const WidenCase& c = GetParam();
    const RangesImage world = Plausible();
    world.PlaceEntries(2, {c.low_limit, c.high_limit, 9.0f, -9.0f}, -20.0f, 20.0f);
    const uint32_t entry = world.Entry(1);
    const PPCContext ctx = WidenEntry(world, entry, c.margin, c.bias);
    ExpectBounds(world.RunOne(ctx, Translated(ai_guest::AiPathEntry_Widen)), entry, c.low_bound, c.high_bound,
                 "translated");
    ExpectBounds(world.RunOne(ctx, NativeWiden()), entry, c.low_bound, c.high_bound, "native");
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_Widen), NativeWiden()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WidenMeaning,
    testing::Values(WidenCase{"PositiveBiasMovesTheLowBound", -3.0f, 4.0f, 0.5f, 0.25f, -2.25f, 3.5f},
                    WidenCase{"NegativeBiasMovesTheHighBound", -3.0f, 4.0f, 0.5f, -0.25f, -2.5f, 3.25f},
                    WidenCase{"ZeroBiasGoesToTheHighBound", -3.0f, 4.0f, 0.5f, -0.0f, -2.5f, 3.5f},
                    WidenCase{"InvertedPairBecomesItsMean", 1.0f, 1.5f, 0.5f, 0.25f, 1.375f, 1.375f},
                    WidenCase{"BoundsThatMeetStayApart", 1.0f, 2.0f, 0.5f, -0.0f, 1.5f, 1.5f},
                    WidenCase{"NaNLowLimitTakesNoMean", kNaN, 4.0f, 0.5f, -0.25f, kNaN, 3.25f},
                    WidenCase{"NaNBiasReachesTheHighBound", -3.0f, 4.0f, 0.5f, kNaN, -2.5f, kNaN},
                    // margin + low limit passes the margin's NaN on; high limit - margin the limit's.
                    WidenCase{"NaNMarginAndLimitsKeepTheirOrder", kOtherNaN, kThirdNaN, kNaN, 0.25f, kNaN,
                              kThirdNaN}),
    [](const testing::TestParamInfo<WidenCase>& info) { return std::string(info.param.name); });

// KeepToCornerSide over entries 0..5 with limits [-3, 4] and bounds
// [-2.5, 3.5], reach 1, the count 5: entries from the start index (at least
// 1) to 4 move one bound.
struct CornerCase {
    const char* name;
    int16_t start_index;
    float turn_sign, bias;
    int first, last;              // the entries that move
    float moved_low, moved_high;  // their bounds after
};

class KeepToCornerSideMeaning : public testing::TestWithParam<CornerCase> {};

TEST_P(KeepToCornerSideMeaning, OneBoundMovesFromTheCornerOn) {
    const CornerCase& c = GetParam();
    const RangesImage world = Plausible();
    world.PlaceEntries(6, {-3.0f, 4.0f, -2.5f, 3.5f}, -20.0f, 20.0f);
    world.SetCorners({{c.start_index, c.turn_sign}});
    world.SetOwnerCar(0.0f, 0.75f, 1.0f);
    world.image().Write<int32_t>(kCallerCountWord, 5);
    world.SetWord(kEntryR1 + kSideBiasAt, c.bias);  // SetRanges' side bias word
    PPCContext ctx = world.Context();
    ctx.r3 = world.Path();
    ctx.r4 = world.Path() + ai_drivers::path::kCorners;
    ctx.r5 = kCallerCountWord;
    ctx.r6 = world.Driver() + ai_drivers::driver::kReach;
    ctx.r7 = kEntryR1 + kSideBiasAt;
    for (const auto& [form, name] : {std::pair{Translated(ai_guest::AiPath_KeepToCornerSide), "translated"},
                                     std::pair{NativeKeepToCornerSide(), "native"}}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        for (int i = 0; i < 6; ++i) {
            const bool moved = i >= c.first && i <= c.last;
            ExpectBounds(run, world.Entry(i), moved ? c.moved_low : -2.5f, moved ? c.moved_high : 3.5f,
                         std::string(name) + " entry " + std::to_string(i));
        }
        EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), world.Path()) << name;
    }
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_KeepToCornerSide), NativeKeepToCornerSide()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepToCornerSideMeaning,
    testing::Values(
        // A turn below zero: high bound = high limit - reach, less a negative bias.
        CornerCase{"NegativeTurnKeepsTheHighSide", 2, -1.0f, 0.25f, 2, 4, -2.5f, 3.0f},
        CornerCase{"NegativeTurnAddsANegativeBias", 2, -1.0f, -0.25f, 2, 4, -2.5f, 3.25f},
        // Any other turn: low bound = low limit + reach, plus a positive bias.
        CornerCase{"PositiveTurnKeepsTheLowSide", 2, 1.0f, 0.25f, 2, 4, -1.75f, 3.5f},
        CornerCase{"PositiveTurnIgnoresANegativeBias", 2, 1.0f, -0.25f, 2, 4, -2.0f, 3.5f},
        CornerCase{"ZeroTurnCountsAsPositive", 2, 0.0f, 0.0f, 2, 4, -2.0f, 3.5f},
        CornerCase{"StartIndexZeroStartsAtEntryOne", 0, -1.0f, 0.0f, 1, 4, -2.5f, 3.0f},
        CornerCase{"NegativeStartIndexStartsAtEntryOne", -7, 1.0f, 0.0f, 1, 4, -2.0f, 3.5f},
        CornerCase{"StartAtTheCountMovesNothing", 5, -1.0f, 0.0f, 9, 9, 0.0f, 0.0f},
        CornerCase{"NaNTurnCountsAsPositive", 1, kNaN, 0.0f, 1, 4, -2.0f, 3.5f},
        CornerCase{"NaNBiasLeavesTheBounds", 1, -1.0f, kNaN, 1, 4, -2.5f, 3.0f}),
    [](const testing::TestParamInfo<CornerCase>& info) { return std::string(info.param.name); });

// A reach that passes the other bound: the moved bound is set back onto it.
TEST(KeepToCornerSide, MovedBoundStopsAtTheOtherBound) {
    for (const float turn : {-1.0f, 1.0f}) {
        const RangesImage world = Plausible();
        world.PlaceEntries(3, {-3.0f, 4.0f, 0.5f, 1.0f}, -20.0f, 20.0f);
        world.SetCorners({{1, turn}});
        world.SetOwnerCar(0.0f, 0.75f, 4.0f);  // high limit - 4 = 0 below the low bound; low limit + 4 = 1 ...
        world.image().Write<int32_t>(kCallerCountWord, 3);
        world.SetWord(kEntryR1 + kSideBiasAt, 0.5f);  // ... + 0.5 = 1.5 above the high bound
        PPCContext ctx = world.Context();
        ctx.r3 = world.Path();
        ctx.r4 = world.Path() + ai_drivers::path::kCorners;
        ctx.r5 = kCallerCountWord;
        ctx.r6 = world.Driver() + ai_drivers::driver::kReach;
        ctx.r7 = kEntryR1 + kSideBiasAt;
        for (const Form& form : {Translated(ai_guest::AiPath_KeepToCornerSide), NativeKeepToCornerSide()}) {
            const RangesImage::Run run = world.RunOne(ctx, form);
            for (int i = 1; i < 3; ++i) {
                if (turn < 0) ExpectBounds(run, world.Entry(i), 0.5f, 0.5f, "negative turn");
                else ExpectBounds(run, world.Entry(i), 1.0f, 1.0f, "positive turn");
            }
            ExpectBounds(run, world.Entry(0), 0.5f, 1.0f, "entry 0");
        }
    }
}

// A NaN limit on the kept side fails the comparison: neither bound moves,
// not even onto the other bound (reach 4 would pass it).
TEST(KeepToCornerSide, NaNLimitLeavesTheBounds) {
    struct Row {
        const char* name;
        float turn, low_limit, high_limit;
    };
    for (const Row& row : {Row{"negative turn, NaN high limit", -1.0f, -3.0f, kNaN},
                           Row{"positive turn, NaN low limit", 1.0f, kNaN, 4.0f}}) {
        const RangesImage world = Plausible();
        world.PlaceEntries(3, {row.low_limit, row.high_limit, 0.5f, 1.0f}, -20.0f, 20.0f);
        world.SetCorners({{1, row.turn}});
        world.SetOwnerCar(0.0f, 0.75f, 4.0f);
        world.image().Write<int32_t>(kCallerCountWord, 3);
        world.SetWord(kEntryR1 + kSideBiasAt, 0.0f);
        PPCContext ctx = world.Context();
        ctx.r3 = world.Path();
        ctx.r4 = world.Path() + ai_drivers::path::kCorners;
        ctx.r5 = kCallerCountWord;
        ctx.r6 = world.Driver() + ai_drivers::driver::kReach;
        ctx.r7 = kEntryR1 + kSideBiasAt;
        for (const auto& [form, name] : {std::pair{Translated(ai_guest::AiPath_KeepToCornerSide), "translated"},
                                         std::pair{NativeKeepToCornerSide(), "native"}}) {
            const RangesImage::Run run = world.RunOne(ctx, form);
            for (int i = 0; i < 3; ++i)
                ExpectBounds(run, world.Entry(i), 0.5f, 1.0f,
                             std::string(name) + ", " + row.name + ", entry " + std::to_string(i));
        }
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_KeepToCornerSide), NativeKeepToCornerSide()));
    }
}

// SetRanges called from the path update: the count in its frame +80.
PPCContext SetRangesEntry(const RangesImage& world, int32_t count) {
    world.image().Write<int32_t>(kCountWord, count);
    PPCContext ctx = world.Context();
    ctx.r3 = world.Path();
    ctx.r4 = kCountWord;
    return ctx;
}

uint32_t FrameWord(const RangesImage::Run& run, uint32_t word) {
    return run.image.Read<uint32_t>(kEntryR1 - 128 + word);
}

// The side bias in the frame: the steering demand times K(0x82002208) = 0.1,
// clamped to [-1, 1]; in plan mode 1 the zero word whatever the demand. The
// body margin: the cross half-width plus K(0x82002A14) = 0.5.
struct BiasCase {
    const char* name;
    uint32_t plan_mode;
    float demand;
    float bias;  // expected
};

class SetRangesBias : public testing::TestWithParam<BiasCase> {};

TEST_P(SetRangesBias, FrameWordsAndTheBoundItMoves) {
    const BiasCase& c = GetParam();
    const RangesImage world = Plausible();
    world.PlaceEntries(3, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
    world.SetOwnerCar(c.demand, 0.75f, 1.0f);
    world.SetPlanMode(c.plan_mode);
    const PPCContext ctx = SetRangesEntry(world, 3);
    for (const auto& [form, name] :
         {std::pair{Translated(ai_guest::AiPath_SetRanges), "translated"}, std::pair{NativeSetRanges(), "native"}}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        const float bias = std::bit_cast<float>(FrameWord(run, kSideBiasAt));
        if (std::isnan(c.bias)) EXPECT_TRUE(std::isnan(bias)) << name;
        else EXPECT_EQ(bias, c.bias) << name;
        EXPECT_EQ(std::bit_cast<float>(FrameWord(run, kBodyMarginAt)), 1.25f) << name;
        // Limits [-3, 4] less the margin 1.25: [-1.75, 2.75], then the bias.
        const bool moves_low = c.bias > 0.0f;
        for (int i = 1; i < 3; ++i)
            ExpectBounds(run, world.Entry(i), moves_low ? -1.75f + c.bias : -1.75f,
                         moves_low ? 2.75f : 2.75f + c.bias, name);
    }
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(), SetRangesFrames()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SetRangesBias,
    testing::Values(BiasCase{"DemandScaled", 0, 2.5f, 0.25f}, BiasCase{"NegativeDemandScaled", 0, -2.5f, -0.25f},
                    BiasCase{"ClampedFromAbove", 0, 30.0f, 1.0f}, BiasCase{"ClampedFromBelow", 0, -30.0f, -1.0f},
                    BiasCase{"NaNDemandStaysNaN", 0, kNaN, kNaN}, BiasCase{"PlanModeOneIsZero", 1, 2.5f, 0.0f},
                    BiasCase{"PlanModeTwoScales", 2, 2.5f, 0.25f}),
    [](const testing::TestParamInfo<BiasCase>& info) { return std::string(info.param.name); });

// Plan mode 1 on the scrambled set: the bias is the zero word's own value
// (not 0), which goes to the high bound, and is never added to the reach.
TEST(SetRanges, PlanModeOneTakesTheZeroWord) {
    const RangesImage world(ConstantSet::kScrambled);
    world.PlaceEntries(4, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
    world.SetOwnerCar(-5.0f, 0.75f, 1.0f);
    world.SetPlanMode(1);
    const PPCContext ctx = SetRangesEntry(world, 4);
    const RangesImage::Run run = world.RunOne(ctx, Translated(ai_guest::AiPath_SetRanges));
    EXPECT_EQ(FrameWord(run, kSideBiasAt), aw::TitleWordValue(aw::kZeroWord, ConstantSet::kScrambled));
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(), SetRangesFrames()));
}

// The lower clamp comes first: with K(0x82001BE0) above K(0x82000A30) a
// small demand ends at the upper clamp, a large one too.
TEST(SetRanges, LowerClampBeforeUpper) {
    for (const float demand : {-3.0f, 30.0f}) {
        const RangesImage world(ConstantSet::kScrambled);
        test_support::physics::WriteK(world.image(), kSideBiasLowClamp, 1.5f);
        world.PlaceEntries(3, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
        world.SetOwnerCar(demand, 0.75f, 1.0f);
        const PPCContext ctx = SetRangesEntry(world, 3);
        const RangesImage::Run run = world.RunOne(ctx, Translated(ai_guest::AiPath_SetRanges));
        EXPECT_EQ(FrameWord(run, kSideBiasAt), aw::TitleWordValue(aw::kOneWord, ConstantSet::kScrambled));
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(), SetRangesFrames()));
    }
}

// Range counts 0 and 1 widen nothing and the corners' walks are empty: no
// entry word changes, only the frame's two words are written. A count of 3
// widens entries 1 and 2 and no other.
TEST(SetRanges, WidensEntriesOneToCountLessOne) {
    for (const int32_t count : {-1, 0, 1, 3}) {
        const RangesImage world = Plausible();
        world.FillRing();
        world.PlaceEntries(5, {-3.0f, 4.0f, 7.0f, 8.0f}, -20.0f, 20.0f);
        world.SetOwnerCar(0.0f, 0.75f, 1.0f);
        world.SetCorners({{0, -1.0f}, {1, 1.0f}});
        const PPCContext ctx = SetRangesEntry(world, count);
        for (const Form& form : {Translated(ai_guest::AiPath_SetRanges), NativeSetRanges()}) {
            const RangesImage::Run run = world.RunOne(ctx, form);
            for (int i = 0; i < 5; ++i) {
                const bool widened = i >= 1 && i < count;
                // Widened to [-1.75, 2.75], then the corners: high at 4 - 1, low at -3 + 1.
                ExpectBounds(run, world.Entry(i), widened ? -1.75f : 7.0f, widened ? 2.75f : 8.0f,
                             "count " + std::to_string(count) + " entry " + std::to_string(i));
            }
            EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), world.Path());
        }
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(), SetRangesFrames()));
    }
}

// Each corner moves its side from its own start: the two corners here narrow
// the high side from entry 2 and the low side from entry 4.
TEST(SetRanges, EachCornerFromItsStart) {
    const RangesImage world = Plausible();
    world.PlaceEntries(6, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
    world.SetOwnerCar(0.0f, 0.25f, 2.0f);  // body margin 0.75: [-2.25, 3.25]
    world.SetCorners({{2, -1.0f}, {4, 1.0f}});
    const PPCContext ctx = SetRangesEntry(world, 6);
    for (const Form& form : {Translated(ai_guest::AiPath_SetRanges), NativeSetRanges()}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        ExpectBounds(run, world.Entry(1), -2.25f, 3.25f, "entry 1");
        ExpectBounds(run, world.Entry(2), -2.25f, 2.0f, "entry 2");
        ExpectBounds(run, world.Entry(3), -2.25f, 2.0f, "entry 3");
        ExpectBounds(run, world.Entry(4), -1.0f, 2.0f, "entry 4");
        ExpectBounds(run, world.Entry(5), -1.0f, 2.0f, "entry 5");
    }
}

// With no corner the translated function leaves r3 at the last entry it
// widened; with a corner, at the path.
TEST(SetRanges, ResultRegister) {
    for (const bool corner : {false, true}) {
        const RangesImage world(ConstantSet::kScrambled, 78);
        world.PlaceEntries(4, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
        if (corner) world.SetCorners({{1, 1.0f}});
        const PPCContext ctx = SetRangesEntry(world, 4);
        const RangesImage::Run run = world.RunOne(ctx, Translated(ai_guest::AiPath_SetRanges));
        EXPECT_EQ(run.ctx.r3, corner ? world.Path() : world.Entry(3));
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(), SetRangesFrames()));
    }
}

// The forms over a grid on the scrambled set: the ring filled with words of
// their own, the head placed so that the walk wraps, every plan mode and
// count, corners of both turns (a start index below 1 among them), NaN and
// signalling NaN limits and demands.
TEST(SetRanges, FormsAgreeOverAGrid) {
    const float demands[] = {0.375f, -7.0f, 40.0f, kNaN};
    const std::vector<std::vector<CornerSide>> corner_sets = {
        {}, {{-1, -0.5f}}, {{3, 0.75f}, {0, -0.25f}, {6, kNaN}}};
    for (const int16_t head : {int16_t{0}, int16_t{77}}) {
        for (const uint32_t mode : {0u, 1u}) {
            for (const int32_t count : {0, 1, 2, 6, 9}) {
                for (const float demand : demands) {
                    for (size_t s = 0; s < corner_sets.size(); ++s) {
                        const RangesImage world(ConstantSet::kScrambled, head);
                        world.FillRing();
                        for (int i = 0; i < 10; ++i) {
                            world.SetInterval(i, {-3.0f + 0.25f * i, 2.5f - 0.375f * i, 0.0f, 0.0f});
                        }
                        world.SetInterval(4, {std::bit_cast<float>(0x7F800001u), 1.0f, 0.0f, 0.0f});
                        world.SetInterval(5, {2.0f, -2.0f, 0.0f, 0.0f});
                        world.SetInterval(6, {-1.0f, std::bit_cast<float>(0xFFC00001u), 0.0f, 0.0f});
                        world.SetOwnerCar(demand, 0.6875f, 1.3125f);
                        world.SetPlanMode(mode);
                        uint32_t j = 0;
                        for (const CornerSide& side : corner_sets[s]) {
                            const uint32_t c = world.Path() + ai_drivers::path::kCorners + 44 * j++;
                            world.image().Write<int16_t>(c + ai_drivers::range_fields::kCornerStartIndex,
                                                         side.start_index);
                            world.image().Write<float>(c + ai_drivers::corner::kTurnSign, side.turn_sign);
                        }
                        world.image().Write<int16_t>(world.Path() + ai_drivers::path::kCornerCount,
                                                     static_cast<int16_t>(j));
                        SCOPED_TRACE("head " + std::to_string(head) + " mode " + std::to_string(mode) + " count " +
                                     std::to_string(count) + " demand " + std::to_string(demand) + " corners " +
                                     std::to_string(s));
                        const PPCContext ctx = SetRangesEntry(world, count);
                        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_SetRanges), NativeSetRanges(),
                                                 SetRangesFrames()));
                    }
                }
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ranges_test
