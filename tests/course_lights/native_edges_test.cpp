// The nearest-light search's edge cases in both forms, each with the records
// it must write, and the native form's own rules: the replay of a multi-pass
// group's first-pass lights (at most 64), the translated code for bounds no
// f32 holds, denormal positions and the flush bits on entry.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "course_lights/light_world.h"
#include "course_lights/native_forms.h"
#include "hooks/nearest_lights.h"
#include "qel_pch.h"
#include "records/course_lights.h"
#include "support/fake_callees.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace course_lights_test;
namespace nl = hooks::nearest_lights;
namespace cl = course_lights;
using test_support::physics::TitleWordValue;

// Takes x as a bit pattern, so that a NaN payload or a denormal can be given exactly.
Light AtBits(uint32_t x, uint32_t tag) { return At(std::bit_cast<float>(x), 0.0f, 0.0f, tag); }

const uint32_t kNaN = 0x7FC01234u, kDenormal = 0x00000345u;

// One world, its query and the lights to be kept, in record order. That order is not always by
// distance, since a replacement takes the place of the light it displaces.
struct EdgeCase {
    const char* name;
    std::vector<LightSet> sets;
    Query q;
    std::vector<Light> kept;
    bool flush = false;
};

// The default bounds drop none of the lights used here: no cosine falls below -2, and the squared
// distances stay far under 1e6. The direction is +x, so kX has cosine 1 and kY 0.
Query With(uint32_t max, double radius = 0.5, double squared = 1.0e6, double cosine = -2.0) {
    Query q;
    q.direction = {1.0f, 0.0f, 0.0f, 0.0f};
    q.max = max, q.radius = radius, q.squared = squared, q.cosine = cosine;
    return q;
}

// On the x axis, from the point at 0, R = 3: 5 is kept, 7 merges into it,
// 3 replaces it; a second pass finds 7 no longer within R of the light in
// 5's place, a third puts 3 in two places.
const Light kP5 = At(5, 0, 0, 0xE0), kM7 = At(-7, 0, 0, 0xE4), kP7 = At(7, 0, 0, 0xE8), kP3 = At(3, 0, 0, 0xEC);
// The same with `fillers` copies of -7 after it, each merged away, so that
// 4 + fillers lights pass the tests in each pass.
std::vector<Light> WithFillers(uint32_t fillers) {
    // With R = 3 the first pass leaves 5, then 5, -7, then 3, -7. The second adds 7, which is 4
    // away from 3. In the third, 5 is within R of both 3 and 7 and replaces the later one, 7; then
    // 3 replaces that 5, leaving 3, -7, 3.
    std::vector<Light> lights = {kP5, kM7};
    // Each filler lies on kM7 and is no nearer, so it is merged away but still counts as a passing
    // light: 60 fillers make 64, 61 make 65. Its own tag would show in the colour words if it were
    // kept.
    for (uint32_t i = 0; i < fillers; ++i) lights.push_back(At(-7, 0, 0, 0x1000 + 4 * i));
    lights.push_back(kP7);
    lights.push_back(kP3);
    return lights;
}

// These lie 1, 2, about 0.9 and 3 from the point. kZ is within R = 1.5 of both kX and kY and
// replaces kY, the last; the list stays kX, kZ although kZ is nearer. The lights must be defined
// above kEdges, which copies them while it is initialised.
const Light kX = At(1, 0, 0, 0x10), kY = At(0, 2, 0, 0x20), kZ = At(0.5f, 0.75f, 0, 0x30), kU = At(0, 0, 3, 0x40);
// kB is 0.25 from kA and nearer the point, so with R = 0.5 it takes kA's place in the list kC, kA.
const Light kA = At(5, 0, 0, 0xA0), kB = At(4.75f, 0, 0, 0xB0), kC = At(-4, 0, 0, 0xC0);
const Light kHere = At(0, 0, 0, 0x50), kNaNLight = AtBits(kNaN, 0x60), kDenormalLight = AtBits(kDenormal, 0x70);

class NativeEdges : public ::testing::TestWithParam<std::tuple<EdgeCase, ConstantSet>> {};

TEST_P(NativeEdges, BothFormsWriteTheRecordsOfTheNearestLights) {
    const EdgeCase& c = std::get<0>(GetParam());
    const ConstantSet set = std::get<1>(GetParam());
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // A fresh world for each form, so that the second cannot pass on records the first left in
        // the output block.
        LightWorld w(set);
        w.Build(c.sets);
        const PPCContext after = RunForm(w, EntryOf(w, c.q, c.flush), native);
        ASSERT_EQ(static_cast<uint32_t>(after.r3), c.kept.size());
        for (uint32_t k = 0; k < c.kept.size(); ++k)
            EXPECT_EQ(w.Record(k), ResultOf(c.kept[k], TitleWordValue(cl::result::kOneWord, set))) << k;
        EXPECT_TRUE(w.OutputUntouchedFrom(static_cast<uint32_t>(c.kept.size())));
        // The flush bits must be clear on return, also for the row that enters with them set.
        EXPECT_EQ(after.fp_control & 0x8040u, 0u);
    }
    LightWorld w(set);
    w.Build(c.sets);
    ExpectSameForms(w, EntryOf(w, c.q, c.flush));
}

// The NaN rows rest on comparisons with NaN being false: such a light is dropped by neither bound
// and counts as within R without being nearer, so it is merged away after a kept light and, when
// kept first, holds later ones off. In the last row max is 2: kY is kept, the denormal light goes
// before it, and kX then pushes kY out.
const EdgeCase kEdges[] = {
    {"MaxAboveThirtyTwoFindsNothing", {OneGroup({kX})}, With(33), {}},
    {"MaxThirtyTwoFindsTheLight", {OneGroup({kX})}, With(32), {kX}},
    {"NoFilledEntriesFindNothing", {}, With(8), {}},
    {"EntriesWithoutLightsAndEmptyGroupsAreSkipped",
     {LightSet{{}, true},
      LightSet{{GroupTable{{{kA}}, 0u}, GroupTable{{{}}, 1u}, GroupTable{{{kX}}, 2u}}},
      LightSet{}},
     With(8),
     {kX}},
    {"ALightAtThePointPassesTheConeForKZero", {OneGroup({kHere})}, With(8, 0.5, 1.0, 0.0), {kHere}},
    {"ALightAtThePointPassesTheConeForANegativeK", {OneGroup({kHere})}, With(8, 0.5, 1.0, -0.25), {kHere}},
    {"ALightAtThePointFailsTheConeForAPositiveK", {OneGroup({kHere})}, With(8, 0.5, 1.0, 0.125), {}},
    {"ALightOnTheAxisPassesKOne", {OneGroup({kX, kY})}, With(8, 0.5, 1.0e6, 1.0), {kX}},
    {"ADistanceOfExactlyTheBoundPasses", {OneGroup({kY})}, With(8, 0.5, 4.0), {kY}},
    {"TwoLightsWithinRKeepTheNearerInThePlaceOfTheFirst", {OneGroup({kA, kC, kB})}, With(8, 0.5), {kC, kB}},
    {"ANewLightIsComparedOnlyWithTheLastWithinR", {OneGroup({kX, kY, kZ})}, With(8, 1.5), {kX, kZ}},
    {"AFullListIgnoresAFartherLight", {OneGroup({kX, kY, kU})}, With(2), {kX, kY}},
    {"AFullListDropsItsFarthestForANearerLight", {OneGroup({kY, kU, kX})}, With(2), {kX, kY}},
    {"OnePassKeepsTwoOfTheFourLights", {OneGroup({kP5, kM7, kP7, kP3}, 1u)}, With(3, 3.0), {kP3, kM7}},
    {"ASecondPassMeetsTheListTheFirstLeft", {OneGroup({kP5, kM7, kP7, kP3}, 2u)}, With(3, 3.0), {kP3, kM7, kP7}},
    {"APassCountOfThreeIsThreePasses", {OneGroup({kP5, kM7, kP7, kP3}, 3u)}, With(3, 3.0), {kP3, kM7, kP3}},
    {"ThreeTimesListedIsThreePasses",
     {OneGroup({kP5, kM7, kP7, kP3, kP5, kM7, kP7, kP3, kP5, kM7, kP7, kP3}, 1u)},
     With(3, 3.0),
     {kP3, kM7, kP3}},
    {"SixtyFourPassingLightsAreReplayed", {OneGroup(WithFillers(60), 2u)}, With(3, 3.0), {kP3, kM7, kP7}},
    {"SixtyFivePassingLightsAreTestedAgain", {OneGroup(WithFillers(61), 2u)}, With(3, 3.0), {kP3, kM7, kP7}},
    {"SeventyPassingLightsAreTestedAgainOnEachPass", {OneGroup(WithFillers(66), 3u)}, With(3, 3.0),
     {kP3, kM7, kP3}},
    {"EqualDistancesKeepTheOrderFoundAcrossEntries",
     {OneGroup({At(0, 1, 0, 0x80)}), OneGroup({At(0, 0, 1, 0x90)})},
     With(8, 0.5, 1.0e6, -0.5),
     {At(0, 1, 0, 0x80), At(0, 0, 1, 0x90)}},
    {"ANaNLightFirstKeepsEveryLaterLightOut", {OneGroup({kNaNLight, kX, kU})}, With(8, 0.5, 1.0), {kNaNLight}},
    {"ANaNLightLaterIsMergedAway", {OneGroup({kX, kNaNLight, kU})}, With(8, 0.5), {kX, kU}},
    {"ADenormalPositionIsAtThePointForKZero", {OneGroup({kDenormalLight})}, With(8, 0.5, 1.0, 0.0),
     {kDenormalLight}},
    {"ADenormalPositionFailsAPositiveK", {OneGroup({kDenormalLight})}, With(8, 0.5, 1.0, 0.125), {}},
    // Denormal bounds are numbers to the comparisons: d^2 = 0 is not above a
    // negative denormal D^2, and a zero cosine is below a positive denormal K.
    {"ALightAtThePointIsBeyondANegativeDenormalBound", {OneGroup({kHere, kX})},
     With(8, 0.5, static_cast<double>(std::bit_cast<float>(0x80000001u)), -2.0), {}},
    {"ALightAtThePointIsWithinAPositiveDenormalBound", {OneGroup({kHere})},
     With(8, 0.5, static_cast<double>(std::bit_cast<float>(0x00000001u)), 0.0), {kHere}},
    {"AZeroCosineFailsAPositiveDenormalK", {OneGroup({kHere, kY})},
     With(8, 0.5, 1.0e6, static_cast<double>(std::bit_cast<float>(0x00000010u))), {}},
    {"TheFlushBitsOnEntryChangeNothing", {OneGroup({kY, kDenormalLight, kX})}, With(2, 0.5, 1.0e6, 0.0),
     {kDenormalLight, kX}, true},
};

// GoogleTest needs a unique name without spaces for each parameter, so the constant set is
// appended to the row's name.
std::string EdgeName(const ::testing::TestParamInfo<std::tuple<EdgeCase, ConstantSet>>& info) {
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) == ConstantSet::kPlausible ? "Plausible" : "Scrambled");
}

INSTANTIATE_TEST_SUITE_P(Cases, NativeEdges,
                         ::testing::Combine(::testing::ValuesIn(kEdges),
                                            ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled)),
                         EdgeName);

TEST(NativeNearest, NoSceneryFindsNothingInEitherForm) {
    for (const bool native : {false, true}) {
        LightWorld w(ConstantSet::kScrambled);
        w.Build({OneGroup({kX})});
        PPCContext ctx = EntryOf(w, With(8));
        // Only the low word is zero, so a form that tested all 64 bits would take this for a
        // scenery address. The world does hold a light, so the empty result comes from this
        // argument alone.
        ctx.r3 = 0xFFFFFFFF00000000ull;
        EXPECT_EQ(RunForm(w, ctx, native).r3, 0u);
        EXPECT_TRUE(w.OutputUntouchedFrom(0));
        ExpectSameForms(w, ctx);
    }
}

// f2 or f3 that no f32 holds runs the translated code (here a recording
// body), as does the switch off; the native path leaves such a call alone.
TEST(NativeNearest, BoundsNoF32HoldsRunTheTranslatedCode) {
    LightWorld w(ConstantSet::kScrambled);
    w.Build({OneGroup({kX})});
    test_support::FakeCallees fakes{w.image};
    fakes.BindBody(nl::kFunction);
    struct Row {
        double f2, f3;
        bool switch_on, translated;
    };
    // An f32 holds neither 0.1 exactly, nor 1e300, which is past its range, nor the double just
    // above 1, which needs 52 fraction bits. It does hold 0.125, so the last two rows differ only
    // in the switch.
    for (const Row& row : {Row{0.1, -2.0, true, true}, Row{1.0e6, 0.1, true, true}, Row{1.0e300, -2.0, true, true},
                           Row{std::nextafter(1.0, 2.0), -2.0, true, true}, Row{0.125, -2.0, true, false},
                           Row{0.125, -2.0, false, true}}) {
        SCOPED_TRACE(row.f2);
        SCOPED_TRACE(row.f3);
        const PPCContext entry = EntryOf(w, With(8, 0.5, row.f2, row.f3), true);
        const uint64_t before = fakes.CallCount(nl::kFunction);
        RunForm(w, entry, row.switch_on);
        EXPECT_EQ(fakes.CallCount(nl::kFunction) - before, row.translated ? 1u : 0u);
        // The row with the switch off has bounds the native path accepts, so only the rows refused
        // for their bounds can expect false here.
        if (row.translated && row.switch_on) {
            PPCContext untouched = entry;
            EXPECT_FALSE(nl::RunNative(untouched, w.image.base()));
            EXPECT_EQ(std::memcmp(&untouched, &entry, sizeof(PPCContext)), 0) << "the native path changed the context";
        }
    }
}

TEST(NativeNearest, SingleValuesAreToldByTheirBits) {
    const double denormal = static_cast<double>(std::bit_cast<float>(kDenormal));
    // The values run from the smallest f32 denormal, 2^-149, to the largest finite f32, with an
    // infinity and a NaN widened from f32. The NaN must be accepted too, which a round trip
    // checked by equality would not do.
    for (const double v : {0.0, -0.0, 1.0, 0.5, -3.25, denormal, std::ldexp(1.0, -149), std::ldexp(3.0, -149),
                           std::ldexp(1.0, -126), static_cast<double>(std::numeric_limits<float>::max()),
                           -std::numeric_limits<double>::infinity(), static_cast<double>(std::bit_cast<float>(kNaN))})
        EXPECT_TRUE(nl::IsSingleValue(v)) << v;
    // Each of these loses something as an f32: 3 * 2^-150 lies halfway between two denormals,
    // 2^128 is just past the largest finite value, and the last NaN has a payload bit among the
    // low 29 that a widened f32 leaves zero.
    for (const double v : {0.1, std::ldexp(1.0, -150), std::ldexp(3.0, -150), std::ldexp(1.0, 128),
                           std::nextafter(1.0, 2.0), denormal + std::ldexp(1.0, -160),
                           std::numeric_limits<double>::denorm_min(), std::bit_cast<double>(0x7FF8000000000001ull)})
        EXPECT_FALSE(nl::IsSingleValue(v)) << v;
}

// The native search writes no log line of its own, the first call included.
TEST(NativeNearest, TheNativeWritesNoLogLine) {
    test_support::LogFileCapture log;
    LightWorld w(ConstantSet::kScrambled);
    w.Build({OneGroup({kX, kY})});
    for (int call = 0; call < 2; ++call) EXPECT_EQ(RunForm(w, EntryOf(w, With(8)), true).r3, 2u);
    EXPECT_EQ(log.Text(), "");
}

// The light set, the output records and the point, each in turn ending at
// 2^32, with a pass count of 2 (the replay) and lights that merge.
TEST(NativeNearest, BothFormsAtTheTopOfTheWindow) {
    const LightSet set = OneGroup({kP5, kM7, kP7, kP3}, 2u);
    enum Top { kSet, kOutput, kPoint };
    for (const Top top : {kSet, kOutput, kPoint}) {
        Layout layout;
        layout.output_room = 3;
        if (top == kSet) layout.sets = 0u - static_cast<uint32_t>(SetBytes(set).size());
        // Unsigned wraparound puts the third record's last byte at 0xFFFFFFFF; three records are
        // also all that max = 3 lets the search write.
        if (top == kOutput) layout.output = 0u - 3 * cl::result::kSize;
        // Room for just the three coordinates, so a fourth word read after them would lie past
        // 2^32.
        if (top == kPoint) layout.point = 0u - 12;
        for (const bool native : {false, true}) {
            // Even numbers are the translated form and odd ones the native: 3 is the output block
            // at the top, run natively.
            SCOPED_TRACE(static_cast<int>(top) * 2 + native);
            LightWorld w(ConstantSet::kPlausible, layout);
            w.Build({set});
            const PPCContext entry = EntryOf(w, With(3, 3.0));
            ExpectSameForms(w, entry);
            const PPCContext after = RunForm(w, entry, native);
            ASSERT_EQ(after.r3, 3u);
            const uint32_t one = TitleWordValue(cl::result::kOneWord, ConstantSet::kPlausible);
            EXPECT_EQ(w.Record(0), ResultOf(kP3, one));
            EXPECT_EQ(w.Record(1), ResultOf(kM7, one));
            EXPECT_EQ(w.Record(2), ResultOf(kP7, one));
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
