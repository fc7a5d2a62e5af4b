// The ranges' first-call lines: each native's label once per process however
// often it runs and whichever native runs it (Widen and KeepToCornerSide
// inside SetRanges, NarrowToOtherEx inside NarrowBehind), and none from the
// translated forms.
#include <gtest/gtest.h>

#include <string>

#include "ai_drivers/ranges.h"
#include "ai_ranges_guest.h"
#include "ranges_fixture.h"
#include "support/once_log_child.h"

namespace ranges_test {
namespace {
namespace QEL_TEST_UNIT {

constexpr const char* kLogVariable = "QEL_RANGES_ONCE_LOG";
// Six labels for three direct calls in TwoTicks: Widen, KeepToCornerSide and NarrowToOtherEx are
// reached only through SetRanges and NarrowBehind, so a setup that kept those from calling them
// would fail EachLabelOnce.
constexpr const char* kLabels[] = {"AiPath::SetRanges",     "AiPathEntry::Widen",   "AiPath::KeepToCornerSide",
                                   "AiPathEntry::NarrowToOther", "AiPath::NarrowBehind",
                                   "AiPathEntry::NarrowToOtherEx"};

// One tick's calls of every function, twice, in the chosen form.
void TwoTicks(bool native) {
    const RangesImage world(ConstantSet::kPlausible);
    world.PlaceEntries(4, {-3.0f, 4.0f, 0.0f, 0.0f}, -20.0f, 20.0f);
    // Entry 3 is closed to [0, 0] while entries 0 to 2 keep [-3, 4], so the walk back has
    // something to narrow: with margin 1 and no shift, entry 2 becomes [-1, 1].
    world.SetInterval(3, {0.0f, 0.0f, 0.0f, 0.0f});
    // A count of 3 makes entry 3 the new, still uncounted one and entry 2 the last counted.
    world.SetEntryCount(3);
    world.SetCorners({{1, 1.0f}});
    world.SetWord(kMarginWord, 1.0f);
    world.SetWord(kCapWord, 2.5f);
    world.image().Write<int32_t>(kCountWord, 3);
    // The image is set up once, so the second tick runs on limits the first already narrowed; only
    // the labels are checked, not the values.
    for (int tick = 0; tick < 2; ++tick) {
        PPCContext ctx = world.Context();
        ctx.r3 = world.Entry(3);
        ctx.r4 = world.Entry(2);
        ctx.r5 = kMarginWord;
        ctx.r6 = world.Entry(3) + ai_drivers::entry::kFrameShift;
        (native ? NativeNarrowToOther() : Translated(ai_guest::AiPathEntry_NarrowToOther))(ctx, world.base());
        // A call leaves its result in r3, so each one starts from a fresh context.
        ctx = world.Context();
        ctx.r3 = world.Path();
        ctx.r4 = world.Entry(3);
        ctx.r5 = world.Entry(2);
        ctx.r6 = kMarginWord;
        ctx.r7 = kCapWord;
        (native ? NativeNarrowBehind() : Translated(ai_guest::AiPath_NarrowBehind))(ctx, world.base());
        ctx = world.Context();
        ctx.r3 = world.Path();
        ctx.r4 = kCountWord;
        (native ? NativeSetRanges() : Translated(ai_guest::AiPath_SetRanges))(ctx, world.base());
    }
}

TEST(RangesOnceLog, EachLabelOnce) {
    // A label spent by an earlier test in this process would not appear again, hence the child.
    const std::string log = test_support::LogOfAChild(kLogVariable, "ranges-once", [] { TwoTicks(true); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto found = counts.find(label);
        // A missing label means its native never ran; a count of 2 means the second tick logged
        // again.
        EXPECT_TRUE(found != counts.end() && found->second == 1) << label << " in:\n" << log;
    }
}

TEST(RangesOnceLog, TranslatedFormsLogNothing) {
    const std::string log = test_support::LogOfAChild(kLogVariable, "ranges-once-off", [] { TwoTicks(false); });
    const auto counts = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) EXPECT_EQ(counts.count(label), 0u) << label << " in:\n" << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace ranges_test
