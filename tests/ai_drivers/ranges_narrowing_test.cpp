// A path entry's limits narrowed towards its neighbours: a new entry towards
// the one before it (AiPathEntry::NarrowToOther), and back towards the head
// (AiPath::NarrowBehind through AiPathEntry::NarrowToOtherEx) with margins
// that grow with each entry changed. Meaning checks on the plausible set
// (the mean's factor 0.5), the forms compared on every case and over the
// scrambled set.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "ai_drivers/ranges.h"
#include "ai_drivers/records.h"
#include "ai_ranges_guest.h"
#include "ranges_fixture.h"

namespace ranges_test {
namespace {
namespace QEL_TEST_UNIT {

namespace en = ai_drivers::entry;

constexpr float kNaN = std::bit_cast<float>(0x7FC12345u);
constexpr float kOtherNaN = std::bit_cast<float>(0xFFC00001u);
constexpr float kSignalling = std::bit_cast<float>(0x7F800001u);
// NarrowBehind's frame words, at the offsets its translated frame keeps them.
constexpr uint32_t kAccHighAt = 80, kAccLowAt = 84, kShiftAt = 88;
constexpr uint32_t kBehindFrame = kEntryR1 - 160;
constexpr uint32_t kAccLowWord = kEntryR1 + kAccLowAt;  // NarrowToOtherEx called from that frame, r1 the test's
constexpr uint32_t kAccHighWord = kEntryR1 + kAccHighAt;
constexpr uint32_t kShiftWord = kEntryR1 + kShiftAt;

bool Same(float a, float b) { return std::isnan(a) ? std::isnan(b) : a == b; }

void ExpectInterval(const Interval& got, const Interval& want, const std::string& what) {
    EXPECT_TRUE(Same(want.low_limit, got.low_limit) && Same(want.high_limit, got.high_limit) &&
                Same(want.low_bound, got.low_bound) && Same(want.high_bound, got.high_bound))
        << what << ": " << Describe(got) << ", want " << Describe(want);
}

// NarrowToOther as the extension calls it: the new entry 1, prev entry 0,
// the margin in the extension's frame, the shift the new entry's own.
struct ToOtherCase {
    const char* name;
    float prev_low, prev_high, lowest, highest, margin, shift;
    float low, high;             // the new entry's limits before
    float want_low, want_high;   // and after; a limit that moved takes its bound along
};

constexpr float kLowBoundBefore = -4.5f, kHighBoundBefore = 4.5f;

PPCContext ToOtherEntry(const RangesImage& world, float margin) {
    world.SetWord(kMarginWord, margin);
    PPCContext ctx = world.Context();
    ctx.r3 = world.Entry(1);
    ctx.r4 = world.Entry(0);
    ctx.r5 = kMarginWord;
    ctx.r6 = world.Entry(1) + en::kFrameShift;
    return ctx;
}

class NarrowToOtherMeaning : public testing::TestWithParam<ToOtherCase> {};

TEST_P(NarrowToOtherMeaning, NewEntryWithinReachOfThePrevious) {
    const ToOtherCase& c = GetParam();
    const RangesImage world(ConstantSet::kPlausible);
    world.PlaceEntries(2, {c.prev_low, c.prev_high, -9.0f, 9.0f}, c.lowest, c.highest);
    world.SetInterval(1, {c.low, c.high, kLowBoundBefore, kHighBoundBefore});
    world.SetShift(1, c.shift);
    world.SetSlice(1, world.PlaceSlice(1, -50.0f, 50.0f));  // only prev's slice may clamp
    const PPCContext ctx = ToOtherEntry(world, c.margin);
    const Interval want{c.want_low, c.want_high, c.want_low == c.low ? kLowBoundBefore : c.want_low,
                        c.want_high == c.high ? kHighBoundBefore : c.want_high};
    for (const auto& [form, name] : {std::pair{Translated(ai_guest::AiPathEntry_NarrowToOther), "translated"},
                                     std::pair{NativeNarrowToOther(), "native"}}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(1)), want, name);
        ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(0)), {c.prev_low, c.prev_high, -9.0f, 9.0f},
                       std::string(name) + " prev");
        EXPECT_EQ(static_cast<uint32_t>(run.ctx.r3), world.Entry(1)) << name;
    }
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOther), NativeNarrowToOther()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowToOtherMeaning,
    testing::Values(
        // [-2, 2] widened by 1 and shifted by 0.5.
        ToOtherCase{"NarrowsBothSides", -2.0f, 2.0f, -5.0f, 5.0f, 1.0f, 0.5f, -4.0f, 4.0f, -2.5f, 3.5f},
        ToOtherCase{"InsideKeepsItsLimits", -2.0f, 2.0f, -5.0f, 5.0f, 1.0f, 0.5f, -1.0f, 1.0f, -1.0f, 1.0f},
        ToOtherCase{"OnlyTheLowSide", -2.0f, 2.0f, -5.0f, 5.0f, 1.0f, 0.5f, -4.0f, 3.0f, -2.5f, 3.0f},
        // The previous slice's own offsets cap the widened pair before the shift.
        ToOtherCase{"PreviousSliceClamps", -2.0f, 2.0f, -2.5f, 2.5f, 1.0f, 0.5f, -4.0f, 4.0f, -2.0f, 3.0f},
        // [2.5, min(4.5, 1)] is inverted: both become (2.5 + 1) x 0.5.
        ToOtherCase{"InvertedPairBecomesItsMean", 3.0f, 4.0f, -5.0f, 1.0f, 0.5f, 0.0f, -4.0f, 4.0f, 1.75f, 1.75f},
        ToOtherCase{"NaNPreviousLimitsChangeNothing", kNaN, kNaN, -5.0f, 5.0f, 1.0f, 0.5f, -4.0f, 4.0f, -4.0f, 4.0f},
        ToOtherCase{"NaNShiftChangesNothing", -2.0f, 2.0f, -5.0f, 5.0f, 1.0f, kNaN, -4.0f, 4.0f, -4.0f, 4.0f},
        ToOtherCase{"NaNMarginChangesNothing", -2.0f, 2.0f, -5.0f, 5.0f, kNaN, 0.5f, -4.0f, 4.0f, -4.0f, 4.0f},
        // A NaN slice offset fails its comparison: the widened value stands.
        ToOtherCase{"NaNSliceOffsetsDoNotClamp", -2.0f, 2.0f, kNaN, kNaN, 1.0f, 0.0f, -4.0f, 4.0f, -3.0f, 3.0f}),
    [](const testing::TestParamInfo<ToOtherCase>& info) { return std::string(info.param.name); });

// Without a previous entry, or with one that has no slice, the new entry
// keeps the limits its own slice gave it: no byte changes.
TEST(NarrowToOther, NoPreviousOrNoSliceChangesNothing) {
    for (const bool no_prev : {true, false}) {
        const RangesImage world(ConstantSet::kScrambled);
        world.PlaceEntries(2, {-1.0f, 1.0f, -1.0f, 1.0f}, -5.0f, 5.0f);
        world.SetInterval(1, {-4.0f, 4.0f, -4.0f, 4.0f});
        if (!no_prev) world.SetSlice(0, 0);
        PPCContext ctx = ToOtherEntry(world, 1.0f);
        if (no_prev) ctx.r4 = 0;  // entry 0 keeps a slice that would narrow, were it passed
        for (const Form& form : {Translated(ai_guest::AiPathEntry_NarrowToOther), NativeNarrowToOther()}) {
            const RangesImage::Run run = world.RunOne(ctx, form);
            ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(1)), {-4.0f, 4.0f, -4.0f, 4.0f},
                           no_prev ? "no previous entry" : "previous without slice");
        }
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOther), NativeNarrowToOther()));
    }
}

// NarrowToOtherEx: the earlier entry 0 towards the later entry 1 (limits
// [-1, 1] on a wide slice), margin 1 and cap 2.5, the two accumulated margins
// in NarrowBehind's frame. A side that changed grows by the margin while it
// is below the cap; a side that did not starts again at the margin.
struct ExCase {
    const char* name;
    float later_low, later_high, shift;
    float earlier_low, earlier_high;
    float acc_low, acc_high;
    float want_low, want_high;  // earlier's limits after (bounds move with them)
    float want_acc_low, want_acc_high;
    uint32_t result;
};

constexpr float kExMargin = 1.0f, kExCap = 2.5f;
constexpr float kEarlierLowBound = -30.0f, kEarlierHighBound = 30.0f;

PPCContext ExEntry(const RangesImage& world, float acc_low, float acc_high, float shift) {
    world.SetWord(kMarginWord, kExMargin);
    world.SetWord(kCapWord, kExCap);
    world.SetWord(kAccLowWord, acc_low);
    world.SetWord(kAccHighWord, acc_high);
    world.SetWord(kShiftWord, shift);
    PPCContext ctx = world.Context();
    ctx.r3 = world.Entry(0);
    ctx.r4 = world.Entry(1);
    ctx.r5 = kMarginWord;
    ctx.r6 = kShiftWord;
    ctx.r7 = kAccLowWord;
    ctx.r8 = kAccHighWord;
    ctx.r9 = kCapWord;
    return ctx;
}

class NarrowToOtherExMargins : public testing::TestWithParam<ExCase> {};

TEST_P(NarrowToOtherExMargins, LimitsAndAccumulatedMargins) {
    const ExCase& c = GetParam();
    const RangesImage world(ConstantSet::kPlausible);
    world.PlaceEntries(2, {c.later_low, c.later_high, -7.0f, 7.0f}, -50.0f, 50.0f);
    world.SetInterval(0, {c.earlier_low, c.earlier_high, kEarlierLowBound, kEarlierHighBound});
    world.SetSlice(0, world.PlaceSlice(0, -1.25f, 1.25f));  // only later's slice may clamp
    const PPCContext ctx = ExEntry(world, c.acc_low, c.acc_high, c.shift);
    const Interval want{c.want_low, c.want_high, c.want_low == c.earlier_low ? kEarlierLowBound : c.want_low,
                        c.want_high == c.earlier_high ? kEarlierHighBound : c.want_high};
    for (const auto& [form, name] : {std::pair{Translated(ai_guest::AiPathEntry_NarrowToOtherEx), "translated"},
                                     std::pair{NativeNarrowToOtherEx(), "native"}}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(0)), want, name);
        EXPECT_EQ(run.image.Read<float>(kAccLowWord), c.want_acc_low) << name;
        EXPECT_EQ(run.image.Read<float>(kAccHighWord), c.want_acc_high) << name;
        EXPECT_EQ(run.ctx.r3, c.result) << name;
    }
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOtherEx), NativeNarrowToOtherEx()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowToOtherExMargins,
    testing::Values(
        ExCase{"BothChangeAndGrow", -1, 1, 0, -10, 10, 1, 1, -2, 2, 2, 2, 1},
        ExCase{"BelowTheCapGrowsPastIt", -1, 1, 0, -10, 10, 2, 2, -3, 3, 3, 3, 1},
        ExCase{"AtTheCapStaysAtIt", -1, 1, 0, -10, 10, 2.5f, 2.5f, -3.5f, 3.5f, 2.5f, 2.5f, 1},
        ExCase{"AboveTheCapStaysAboveIt", -1, 1, 0, -10, 10, 3, 3, -4, 4, 3, 3, 1},
        ExCase{"NeitherChangesBothStartAgain", -1, 1, 0, -1.5f, 1.5f, 2, 2, -1.5f, 1.5f, 1, 1, 0},
        ExCase{"OnlyLowChanges", -1, 1, 0, -10, 1.5f, 2, 2, -3, 1.5f, 3, 1, 1},
        ExCase{"OnlyHighChanges", -1, 1, 0, -1.5f, 10, 2, 2, -1.5f, 3, 1, 3, 1},
        ExCase{"EqualLimitsDoNotChange", -1, 1, 0, -2, 2, 1, 1, -2, 2, 1, 1, 0},
        ExCase{"ShiftMovesBoth", -1, 1, -0.5f, -10, 10, 1, 1, -2.5f, 1.5f, 2, 2, 1},
        ExCase{"NaNLaterLimitsChangeNothing", kNaN, kNaN, 0, -10, 10, 2, 2, -10, 10, 1, 1, 0},
        ExCase{"NaNShiftChangesNothing", -1, 1, kNaN, -10, 10, 2, 2, -10, 10, 1, 1, 0}),
    [](const testing::TestParamInfo<ExCase>& info) { return std::string(info.param.name); });

// An inverted pair becomes (high + low) x 0.5: the later slice's highest
// offset 1 caps [2, 5] to [2, 1], so earlier gets 1.5 both sides.
TEST(NarrowToOtherEx, InvertedPairBecomesItsMean) {
    const RangesImage world(ConstantSet::kPlausible);
    world.PlaceEntries(2, {3.0f, 4.0f, 0.0f, 0.0f}, -50.0f, 1.0f);
    world.SetSlice(0, world.PlaceSlice(0, -50.0f, 50.0f));  // earlier's own slice would not cap
    world.SetInterval(0, {-10.0f, 10.0f, kEarlierLowBound, kEarlierHighBound});
    const PPCContext ctx = ExEntry(world, 1.0f, 1.0f, 0.0f);
    for (const Form& form : {Translated(ai_guest::AiPathEntry_NarrowToOtherEx), NativeNarrowToOtherEx()}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(0)), {1.5f, 1.5f, 1.5f, 1.5f}, "earlier");
        EXPECT_EQ(run.ctx.r3, 1u);
    }
}

// A later entry of 0 or without a slice answers 0 and writes nothing, not
// even the margins.
TEST(NarrowToOtherEx, LaterWithoutSliceAnswersZero) {
    for (const bool null_later : {true, false}) {
        const RangesImage world(ConstantSet::kScrambled);
        world.PlaceEntries(2, {-1.0f, 1.0f, 0.0f, 0.0f}, -50.0f, 50.0f);
        world.SetInterval(0, {-10.0f, 10.0f, -10.0f, 10.0f});
        if (!null_later) world.SetSlice(1, 0);
        PPCContext ctx = ExEntry(world, 2.0f, 2.0f, 0.0f);
        if (null_later) ctx.r4 = 0;
        for (const Form& form : {Translated(ai_guest::AiPathEntry_NarrowToOtherEx), NativeNarrowToOtherEx()}) {
            const RangesImage::Run run = world.RunOne(ctx, form);
            ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(0)), {-10.0f, 10.0f, -10.0f, 10.0f},
                           null_later ? "no later entry" : "later without slice");
            EXPECT_EQ(run.image.Read<float>(kAccLowWord), 2.0f);
            EXPECT_EQ(run.image.Read<float>(kAccHighWord), 2.0f);
            EXPECT_EQ(run.ctx.r3, 0u);
        }
        ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOtherEx), NativeNarrowToOtherEx()));
    }
}

// NarrowBehind over five counted entries with limits [-10, 10] on wide
// slices, the new entry 5 narrowed to `new_low`..`new_high` with frame
// shift `new_shift` (the others 0). Each row gives the limits it leaves on
// entries 0..4 and the margins and r3 it ends with.
struct BehindCase {
    const char* name;
    float margin, cap;
    float new_low, new_high, new_shift;
    int16_t entry_count;
    std::array<float, 5> lows, highs;  // entries 0..4 after; 10 / -10 are unchanged
    float acc_low, acc_high;
    uint32_t result;
};

constexpr float kBoundBefore = 11.0f;  // bounds start at [-11, 11]

PPCContext BehindEntry(const RangesImage& world, float margin, float cap) {
    world.SetWord(kMarginWord, margin);
    world.SetWord(kCapWord, cap);
    PPCContext ctx = world.Context();
    ctx.r3 = world.Path();
    ctx.r4 = world.Entry(world.image().Read<int16_t>(world.Path() + ai_drivers::path::kEntryCount));
    ctx.r5 = world.Entry(world.image().Read<int16_t>(world.Path() + ai_drivers::path::kEntryCount) - 1);
    ctx.r6 = kMarginWord;
    ctx.r7 = kCapWord;
    return ctx;
}

class NarrowBehindChain : public testing::TestWithParam<BehindCase> {};

TEST_P(NarrowBehindChain, CarriedBackUntilAnEntryKeepsItsLimits) {
    const BehindCase& c = GetParam();
    const RangesImage world(ConstantSet::kPlausible, 78);  // entries 2.. wrap past the ring's end
    world.PlaceEntries(6, {-10.0f, 10.0f, -kBoundBefore, kBoundBefore}, -50.0f, 50.0f);
    world.SetInterval(5, {c.new_low, c.new_high, c.new_low, c.new_high});
    world.SetShift(5, c.new_shift);
    world.SetEntryCount(c.entry_count);
    const PPCContext ctx = BehindEntry(world, c.margin, c.cap);
    PPCContext call = ctx;
    call.r4 = world.Entry(5);
    call.r5 = world.Entry(c.entry_count - 1);
    for (const auto& [form, name] : {std::pair{Translated(ai_guest::AiPath_NarrowBehind), "translated"},
                                     std::pair{NativeNarrowBehind(), "native"}}) {
        const RangesImage::Run run = world.RunOne(call, form);
        for (int i = 0; i < 5; ++i) {
            const float low = c.lows[i], high = c.highs[i];
            ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(i)),
                           {low, high, low == -10.0f ? -kBoundBefore : low, high == 10.0f ? kBoundBefore : high},
                           std::string(name) + " entry " + std::to_string(i));
        }
        EXPECT_EQ(run.image.Read<float>(kBehindFrame + kAccLowAt), c.acc_low) << name;
        EXPECT_EQ(run.image.Read<float>(kBehindFrame + kAccHighAt), c.acc_high) << name;
        EXPECT_EQ(run.ctx.r3, c.result) << name;
    }
    ExpectSame(world.Compare(call, Translated(ai_guest::AiPath_NarrowBehind), NativeNarrowBehind(),
                             NarrowBehindFrames()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NarrowBehindChain,
    testing::Values(
        // Margins 1, 2, 3, 3 (capped after 3 passed 2.5); entry 0 would take
        // [-12, 12] and keeps its limits: the walk stops there, r3 = 0.
        BehindCase{"StopsAtTheFirstEntryKept", 1, 2.5f, 0, 0, 0, 5, {-10, -9, -6, -3, -1}, {10, 9, 6, 3, 1}, 1, 1, 0},
        // A cap equal to the margin never grows it: every entry changes and
        // the walk ends at the head with r3 = 1.
        BehindCase{"CapAtTheMarginReachesTheHead", 1, 1, 0, 0, 0, 5, {-5, -4, -3, -2, -1}, {5, 4, 3, 2, 1}, 1, 1, 1},
        BehindCase{"GrowingMarginReachesTheHead", 0.5f, 10, 0, 0, 0, 5, {-7.5f, -5, -3, -1.5f, -0.5f},
                   {7.5f, 5, 3, 1.5f, 0.5f}, 3, 3, 1},
        // Only the low side narrows: the high margin starts again each step.
        BehindCase{"OneSideOnly", 1, 2.5f, 0, 20, 0, 5, {-10, -9, -6, -3, -1}, {10, 10, 10, 10, 10}, 1, 1, 0},
        // The low side narrows to the head with its margin grown to 3, the
        // high one restarting at 0.5 each step: the walk ends on unequal margins.
        BehindCase{"OneSideToTheHead", 0.5f, 10, 0, 20, 0, 5, {-7.5f, -5, -3, -1.5f, -0.5f}, {10, 10, 10, 10, 10}, 3,
                   0.5f, 1},
        // The new entry's shift 0.5 enters negated, for the first step only.
        BehindCase{"NewEntryShiftNegated", 1, 2.5f, 0, 0, 0.5f, 5, {-10, -9.5f, -6.5f, -3.5f, -1.5f},
                   {10, 8.5f, 5.5f, 2.5f, 0.5f}, 1, 1, 0},
        BehindCase{"NothingToCarry", 1, 2.5f, -20, 20, 0, 5, {-10, -10, -10, -10, -10}, {10, 10, 10, 10, 10}, 1, 1, 0},
        // One counted entry: it changes, k falls below 0, r3 = 1.
        BehindCase{"OneCountedEntry", 1, 2.5f, 0, 0, 0, 1, {-1, -10, -10, -10, -10}, {1, 10, 10, 10, 10}, 2, 2, 1}),
    [](const testing::TestParamInfo<BehindCase>& info) { return std::string(info.param.name); });

// A new entry without a slice record stops the walk at once: nothing but the
// frame's margins and shift is written.
TEST(NarrowBehind, NewEntryWithoutSliceStopsAtOnce) {
    const RangesImage world(ConstantSet::kScrambled);
    world.PlaceEntries(6, {-10.0f, 10.0f, -11.0f, 11.0f}, -50.0f, 50.0f);
    world.SetInterval(5, {0.0f, 0.0f, 0.0f, 0.0f});
    world.SetSlice(5, 0);
    world.SetShift(5, 0.75f);
    world.SetEntryCount(5);
    PPCContext ctx = BehindEntry(world, 1.0f, 2.5f);
    for (const Form& form : {Translated(ai_guest::AiPath_NarrowBehind), NativeNarrowBehind()}) {
        const RangesImage::Run run = world.RunOne(ctx, form);
        EXPECT_EQ(run.image.Read<float>(kBehindFrame + kAccHighAt), 1.0f);
        EXPECT_EQ(run.image.Read<float>(kBehindFrame + kAccLowAt), 1.0f);
        EXPECT_EQ(run.image.Read<float>(kBehindFrame + kShiftAt), -0.75f);
        for (int i = 0; i < 5; ++i)
            ExpectInterval(RangesImage::ReadIntervalOf(run.image, world.Entry(i)), {-10.0f, 10.0f, -11.0f, 11.0f},
                           "entry " + std::to_string(i));
        EXPECT_EQ(run.ctx.r3, 0u);
    }
    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_NarrowBehind), NativeNarrowBehind(),
                             NarrowBehindFrames()));
}

// Upper halves the functions do not read: the argument registers r3 to r9
// with garbage above their low words (the guest's addresses are 32 bits).
void WithGarbageAbove(PPCContext& ctx, bool garbage) {
    if (!garbage) return;
    for (uint64_t* reg : {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7, &ctx.r8, &ctx.r9})
        *reg |= 0xA5A5A5A500000000ull;
}

// The forms over the scrambled set: every value of each word the steps read
// taken from a list of ordinary values, NaNs of two payloads, a signalling
// NaN, infinities and signed zeros.
const float kValues[] = {-2.75f, 0.4375f, 3.0f, -0.0f, kNaN, kOtherNaN, kSignalling,
                         std::bit_cast<float>(0x7F800000u), std::bit_cast<float>(0xFF800000u)};

TEST(NarrowToOther, FormsAgreeOverEdgeValues) {
    int n = 0;
    for (const float margin : kValues) {
        for (const float shift : kValues) {
            for (const float prev_low : {-2.0f, kNaN, kSignalling}) {
                const RangesImage world(ConstantSet::kScrambled);
                world.FillRing();
                world.PlaceEntries(2, {prev_low, 1.5f, 0.0f, 0.0f}, -3.0f + 0.5f * (n % 3), 2.0f - 0.75f * (n % 4));
                world.SetInterval(1, {-4.0f + 0.5f * (n % 5), 3.25f, -4.5f, kOtherNaN});
                world.SetShift(1, shift);
                world.SetSlice(1, world.PlaceSlice(1, -1.25f + 0.5f * (n % 2), 0.75f));  // a slice of its own
                ++n;
                PPCContext ctx = ToOtherEntry(world, margin);
                WithGarbageAbove(ctx, n % 2 == 0);
                SCOPED_TRACE("margin " + std::to_string(margin) + " shift " + std::to_string(shift));
                ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOther), NativeNarrowToOther()));
            }
        }
    }
}

TEST(NarrowToOtherEx, FormsAgreeOverEdgeValues) {
    int n = 0;
    for (const float acc : kValues) {
        for (const float shift : kValues) {
            for (const float cap : {2.5f, 0.75f, kNaN}) {
                const RangesImage world(ConstantSet::kScrambled);
                world.FillRing();
                world.PlaceEntries(2, {-1.0f + 0.25f * (n % 7), 1.0f - 0.5f * (n % 5), 0.0f, 0.0f},
                                   -3.0f + 0.5f * (n % 3), 2.0f - 0.75f * (n % 4));
                world.SetInterval(0, {-2.0f + 0.375f * (n % 9), 1.5f + 0.25f * (n % 6), kSignalling, -30.0f});
                world.SetSlice(0, world.PlaceSlice(0, -0.5f - 0.25f * (n % 5), 1.25f - 0.5f * (n % 3)));
                ++n;
                PPCContext ctx = ExEntry(world, acc, -acc, shift);
                world.SetWord(kCapWord, cap);
                world.SetWordBits(kMarginWord, n % 2 ? 0x7F800001u : 0x3F400000u);  // a signalling NaN is copied
                WithGarbageAbove(ctx, n % 3 == 0);
                SCOPED_TRACE("acc " + std::to_string(acc) + " shift " + std::to_string(shift) + " case " +
                             std::to_string(n));
                ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPathEntry_NarrowToOtherEx),
                                         NativeNarrowToOtherEx()));
            }
        }
    }
}

TEST(NarrowBehind, FormsAgreeOverChains) {
    for (const int16_t head : {int16_t{0}, int16_t{75}}) {
        for (const int16_t count : {int16_t{1}, int16_t{4}, int16_t{9}}) {
            for (const float margin : {0.375f, 1.25f, kNaN, kSignalling}) {
                for (const float cap : {0.375f, 2.0f, 100.0f}) {
                    const RangesImage world(ConstantSet::kScrambled, head);
                    world.FillRing();
                    for (int i = 0; i < count; ++i) {
                        world.SetInterval(i, {-6.0f + 0.5f * (i % 3), 5.0f - 0.25f * i, -7.0f, 7.0f});
                        world.SetShift(i, 0.125f * static_cast<float>(i) - 0.25f);
                        world.SetSlice(i, world.PlaceSlice(i, -5.5f + 0.25f * i, 4.5f));
                    }
                    world.SetInterval(count, {0.25f, 0.5f, 0.0f, 0.0f});
                    world.SetShift(count, count % 2 ? kOtherNaN : 0.75f);
                    world.SetSlice(count, world.PlaceSlice(count, -1.0f, 1.0f));
                    world.SetEntryCount(count);
                    PPCContext ctx = BehindEntry(world, margin, cap);
                    WithGarbageAbove(ctx, count != 4);
                    SCOPED_TRACE("head " + std::to_string(head) + " count " + std::to_string(count) + " margin " +
                                 std::to_string(margin) + " cap " + std::to_string(cap));
                    ExpectSame(world.Compare(ctx, Translated(ai_guest::AiPath_NarrowBehind), NativeNarrowBehind(),
                                             NarrowBehindFrames()));
                }
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ranges_test
