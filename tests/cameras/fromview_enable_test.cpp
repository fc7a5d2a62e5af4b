// The camera passes' view steps in both forms on copies of one image: which
// passes EnableForView enables for each view and mode, Enable, Disable and
// SetNear on their edge values, the flush mode each leaves, and the draw
// steps hidden by --debug_hide.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "cameras/flags.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "guest/fp_mode.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/viewport.h"
#include "support/camera_image.h"
#include "support/differential.h"
#include "support/scoped_switch.h"

namespace fromview_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace vp = viewport;
using test_support::DifferentialOutcome;
using test_support::GuestImage;
using test_support::ScratchMask;
using test_support::camera::CameraImageOptions;
using test_support::camera::MakeCameraImage;
using test_support::camera::PassWordPattern;

// Guest addresses where ViewImage plants the viewport table and its two viewports. kViewport1 also
// serves one case as a non-zero table entry 2.
constexpr uint32_t kTable = 0x46000000u;
constexpr uint32_t kViewport0 = 0x46001000u;
constexpr uint32_t kViewport1 = 0x46002000u;

// One row: the view state to plant, then what must come of it. enabled lists the passes whose
// enabled word must end as 1, and result is the pass address left in r3's low word. It is not the
// highest pass listed: in mode 0 the main view enables pass 20 too, yet returns Pass(4).
struct ViewCase {
    const char* name;
    bool has_table;
    uint32_t split_entry;  // table entry 2
    uint32_t view_kind;    // viewport 0's
    uint32_t mode;
    std::set<uint32_t> enabled;
    uint32_t result;
};

// Builds the image a row describes. With has_table false only the table word is written, as 0, and
// split_entry and view_kind are ignored; the function then reads its table entries relative to
// address 0.
GuestImage ViewImage(const ViewCase& c) {
    CameraImageOptions options;
    options.mode = c.mode;
    GuestImage image = MakeCameraImage(options);
    if (c.has_table) {
        image.Write<uint32_t>(vp::kTableWord, kTable);
        image.Write<uint32_t>(kTable + vp::TableEntry(0), kViewport0);
        image.Write<uint32_t>(kTable + vp::TableEntry(1), kViewport1);
        image.Write<uint32_t>(kTable + vp::TableEntry(2), c.split_entry);
        image.Write<uint32_t>(kViewport0 + vp::kViewKind, c.view_kind);
        // Kind 2 would add pass 3, so reading the kind from viewport 1 instead of viewport 0 fails
        // the main-view rows that expect pass 3 untouched.
        image.Write<uint32_t>(kViewport1 + vp::kViewKind, 2);  // never consulted
    } else {
        image.Write<uint32_t>(vp::kTableWord, 0);
    }
    return image;
}

// The translated frame's back chain and its saved LR and r31 slots.
ScratchMask FrameMask(const PPCContext& ctx) {
    // ctx.r1 is the stack pointer before the call, and each pair is a start and a length: 4 bytes
    // at r1 - 96, the bottom of the new frame, and the 16 bytes just below r1. A stray write
    // elsewhere on the stack still counts as a difference.
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    return ScratchMask{{{r1 - 96, 4}, {r1 - 16, 16}}};
}

// Every difference but r3, whose upper word the translated form leaves as
// its lis-built address has it; r3's low words are checked apart.
std::vector<std::string> DifferencesBesideR3(const DifferentialOutcome& outcome) {
    std::vector<std::string> out;
    // rfind with position 0 is a prefix test. The colon keeps a difference in r30 or r31 from
    // being dropped along with r3's.
    for (const std::string& d : outcome.differences)
        if (d.rfind("r3:", 0) != 0) out.push_back(d);
    return out;
}

// Passes enabled whatever the mode when table entry 2 is zero (kMain) or non-zero (kSplit). They
// share only pass 20. Passes 4 to 9 depend on the mode in both views, and pass 3 on the view kind
// in the main view alone, so the rows add those through With.
const std::set<uint32_t> kMain = {0, 10, 11, 12, 19, 20};
const std::set<uint32_t> kSplit = {1, 2, 13, 14, 15, 16, 17, 18, 20};

// Takes the set by value, so the shared constants stay as they are.
std::set<uint32_t> With(std::set<uint32_t> a, std::initializer_list<uint32_t> more) {
    a.insert(more);
    return a;
}

class EnableForView : public testing::TestWithParam<ViewCase> {};

// The two forms are first compared with each other, then the native result is held against the
// row, so an error common to both forms is caught as well.
TEST_P(EnableForView, BothFormsEnableExactlyTheViewsPassesAndReturnTheLast) {
    const ViewCase& c = GetParam();
    const GuestImage image = ViewImage(c);
    const PPCContext ctx = test_support::MakeContext();
    const DifferentialOutcome outcome =
        test_support::RunBothForms(image, ctx, &sub_820AA1A8, FLAGS_native_cameras_storage_(), FrameMask(ctx));
    for (const std::string& d : DifferencesBesideR3(outcome)) ADD_FAILURE() << d;
    EXPECT_EQ(static_cast<uint32_t>(outcome.native.r3), c.result);
    EXPECT_EQ(outcome.native.r3 >> 32, 0u) << "the result is zero-extended";
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r3), c.result);

    // What the native form left, pass by pass: 1 where listed, the pattern elsewhere.
    GuestImage after = image.Clone();
    {
        // The comparison above yields differences and registers; the memory checks below need the
        // image itself, so the native form runs once more on a clone with a fresh copy of the
        // context.
        const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
        PPCContext run = ctx;
        sub_820AA1A8(run, after.base());
    }
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        const uint32_t word = cp::Pass(n) + cp::kEnabled;
        // An unlisted pass must keep its starting pattern, not become 0: the function only
        // enables, and clearing the other passes is left to its caller.
        const uint32_t expected = c.enabled.count(n) ? 1u : PassWordPattern(word);
        EXPECT_EQ(after.Read<uint32_t>(word), expected) << "pass " << n;
    }
    // Pass 0's near plane is SetNear's to write; enabling passes must not touch it.
    EXPECT_EQ(after.Read<uint32_t>(cp::kPass0Near), image.Read<uint32_t>(cp::kPass0Near));
}

// The kinds tried lie on both sides of 1 and 2, the two that add pass 3. The split rows use those
// same kinds, which shows that a split view ignores the kind. Their entry 2 is once an address and
// once plain 1, so only its being non-zero counts. In mode 1 passes 4 to 9 are enabled and Pass(9)
// is returned; in the other modes tried, pass 4 alone of those six and Pass(4).
INSTANTIATE_TEST_SUITE_P(
    Views, EnableForView,
    testing::Values(
        ViewCase{"MainViewInModeZeroEnablesPassFourAlone", true, 0, 0, 0, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"MainViewInModeOneEnablesPassesFourToNine", true, 0, 0, 1, With(kMain, {4, 5, 6, 7, 8, 9}),
                 cp::Pass(9)},
        ViewCase{"ModeTwoEnablesOnlyPassFourOfFourToNine", true, 0, 0, 2, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"ModeAllOnesIsNotModeOne", true, 0, 0, 0xFFFFFFFFu, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"ViewKindOneAddsPassThree", true, 0, 1, 0, With(kMain, {3, 4}), cp::Pass(4)},
        ViewCase{"ViewKindTwoAddsPassThree", true, 0, 2, 1, With(kMain, {3, 4, 5, 6, 7, 8, 9}), cp::Pass(9)},
        ViewCase{"ViewKindThreeLeavesPassThree", true, 0, 3, 0, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"ViewKindFourLeavesPassThree", true, 0, 4, 0, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"ViewKindAllOnesLeavesPassThree", true, 0, 0xFFFFFFFFu, 0, With(kMain, {4}), cp::Pass(4)},
        ViewCase{"ASplitEntryEnablesTheSplitPassesNotZeroOrThree", true, kViewport1, 1, 0, With(kSplit, {4}),
                 cp::Pass(4)},
        ViewCase{"ASplitEntryInModeOne", true, 1, 2, 1, With(kSplit, {4, 5, 6, 7, 8, 9}), cp::Pass(9)},
        ViewCase{"NoTableReadsTheLowPageAndEnablesTheMainView", false, 0, 0, 0, With(kMain, {4}), cp::Pass(4)}),
    [](const auto& info) { return std::string(info.param.name); });

// The row is a main view of kind 1 in mode 1, so passes 1, 2 and 13 to 18 are not its own and must
// stay at 1. Its enabled and result members are left empty because this test does not read them.
TEST(EnableForViewRepeated, EnablingAgainStoresOneOverOnesAndDisablesNothing) {
    ViewCase c{"", true, 0, 1, 1, {}, 0};
    GuestImage image = ViewImage(c);
    for (uint32_t n = 0; n < cp::kCount; ++n) image.Write<uint32_t>(cp::Pass(n) + cp::kEnabled, 1);
    const PPCContext ctx = test_support::MakeContext();
    const DifferentialOutcome outcome =
        test_support::RunBothForms(image, ctx, &sub_820AA1A8, FLAGS_native_cameras_storage_(), FrameMask(ctx));
    for (const std::string& d : DifferencesBesideR3(outcome)) ADD_FAILURE() << d;
    GuestImage after = image.Clone();
    const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    PPCContext run = ctx;
    sub_820AA1A8(run, after.base());
    // No mask is applied here, so this also holds the native form to leaving no trace on the
    // stack.
    EXPECT_TRUE(test_support::ChangedAddresses(image, after).empty());
}

// --- Enable, Disable, SetNear ---------------------------------------------

struct PassCase {
    const char* name;
    PPCFunc* function;
    uint64_t r3;
    uint32_t word;      // the enabled word it writes
    uint32_t expected;
};

class EnabledWord : public testing::TestWithParam<PassCase> {};

// Calls the function with the row's r3 in both forms, then runs the native form again to look at
// memory. No frame mask is passed, unlike for EnableForView.
TEST_P(EnabledWord, BothFormsWriteTheWordAndNothingElse) {
    const PassCase& c = GetParam();
    const GuestImage image = MakeCameraImage();
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = c.r3;
    EXPECT_SAME_FORMS(image, ctx, c.function, FLAGS_native_cameras_storage_());
    GuestImage after = image.Clone();
    const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    c.function(ctx, after.base());
    EXPECT_EQ(after.Read<uint32_t>(c.word), c.expected);
    const std::vector<uint32_t> changed = test_support::ChangedAddresses(image, after);
    // Checks where the changed bytes lie and not how many there are, since a byte of the old word
    // may already equal the new one.
    for (uint32_t a : changed) EXPECT_TRUE(a >= c.word && a < c.word + 4) << std::hex << a;
}

// The address is formed from r3's low 32 bits and wraps: 0xFFFFFFF0 + kEnabled lands at kEnabled -
// 16, which the last row expects to be written like any other word.
INSTANTIATE_TEST_SUITE_P(
    Passes, EnabledWord,
    testing::Values(PassCase{"EnablePassZero", &sub_820A0968, cp::Pass(0), cp::Pass(0) + cp::kEnabled, 1},
                    PassCase{"EnablePassTwenty", &sub_820A0968, cp::Pass(20), cp::Pass(20) + cp::kEnabled, 1},
                    PassCase{"DisablePassSeven", &sub_820A0958, cp::Pass(7), cp::Pass(7) + cp::kEnabled, 0},
                    PassCase{"OnlyTheLowWordOfR3NamesThePass", &sub_820A0968, 0xFFFFFFFF00000000ull | cp::Pass(3),
                             cp::Pass(3) + cp::kEnabled, 1},
                    PassCase{"AnAddressNearTheTopWrapsIntoTheWindow", &sub_820A0958, 0xFFFFFFF0u,
                             0xFFFFFFF0u + cp::kEnabled, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct NearCase {
    const char* name;
    double near_plane;
    uint32_t bits;  // the single stored
};

class SetNear : public testing::TestWithParam<NearCase> {};

// f1 arrives as a double and is stored as a single, so the rows compare bits; comparing values
// would take -0.0 for 0.0.
TEST_P(SetNear, BothFormsStoreTheNearPlaneRoundedToSingle) {
    const NearCase& c = GetParam();
    const GuestImage image = MakeCameraImage();
    PPCContext ctx = test_support::MakeContext();
    ctx.f1 = c.near_plane;
    EXPECT_SAME_FORMS(image, ctx, &sub_820AA368, FLAGS_native_cameras_storage_());
    GuestImage after = image.Clone();
    const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    sub_820AA368(ctx, after.base());
    EXPECT_EQ(after.Read<uint32_t>(cp::kPass0Near), c.bits);
    // All four bytes must change, so the image's starting near plane may not share a byte, at the
    // same place, with any row's value. Keep that in mind when changing the fixture or adding a
    // row.
    EXPECT_EQ(test_support::ChangedAddresses(image, after).size(), 4u);
}

// 0x1p-140 is 512 times the smallest single denormal, 2^-149, hence bits 0x200; with flushing on
// it would become 0. 0x1p-160 is under half that smallest value and rounds to 0, and 1e300
// overflows to infinity.
INSTANTIATE_TEST_SUITE_P(
    Planes, SetNear,
    testing::Values(NearCase{"AHalf", 0.5, 0x3F000000u},
                    NearCase{"ATenthRoundsToNearest", 0.1, 0x3DCCCCCDu},
                    NearCase{"NegativeZeroKeepsItsSign", -0.0, 0x80000000u},
                    NearCase{"ASingleDenormalIsKept", 0x1p-140, 0x00000200u},
                    NearCase{"BelowTheSmallestSingleGoesToZero", 0x1p-160, 0u},
                    NearCase{"BeyondTheLargestSingleIsInfinity", 1e300, 0x7F800000u}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Flush mode -------------------------------------------------------------

TEST(ViewStepFlushMode, EnableAndTheDrawStepsLeaveItSetAndSetNearClearsIt) {
    // Only the native forms are run here, one after another on the same image.
    const test_support::ScopedSwitch on(FLAGS_native_cameras_storage_(), true);
    GuestImage image = ViewImage(ViewCase{"", true, 0, 0, 0, {}, 0});
    struct Step {
        const char* name;
        PPCFunc* function;
        bool clears;
    };
    for (const Step& s : {Step{"Enable", &sub_820A0968, false}, Step{"Disable", &sub_820A0958, false},
                          Step{"EnableForView", &sub_820AA1A8, false}, Step{"SetNear", &sub_820AA368, true}}) {
        // One context suits every step: r3 names the pass for Enable and Disable, and f1 is the
        // near plane for SetNear.
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = cp::Pass(1);
        ctx.f1 = 1.0;
        guest::SetFlushMode(ctx);
        s.function(ctx, image.base());
        EXPECT_EQ((ctx.fp_control & guest::kFlushBits) == 0, s.clears) << s.name;
        // Ends the mode set above, since the steps that do not clear it would otherwise leave it
        // on when the context goes out of scope.
        guest::ClearFlushMode(ctx);
    }
}

// --- Hidden draw steps --------------------------------------------------------

TEST(HiddenDrawSteps, AHiddenDisableLeavesTheEnabledWordInBothForms) {
    // The hide text is set before the reset, so that the draw steps start from this list and not
    // from an earlier test's state.
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820A0958");
    debug::ResetDrawStepsForTesting();
    GuestImage image = MakeCameraImage();
    // The word starts at 1, so a Disable that was not hidden would show up as a change to 0.
    image.Write<uint32_t>(cp::Pass(5) + cp::kEnabled, 1);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = cp::Pass(5);
    for (bool native : {false, true}) {
        const test_support::ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
        GuestImage after = image.Clone();
        PPCContext run = ctx;
        sub_820A0958(run, after.base());
        EXPECT_TRUE(test_support::ChangedAddresses(image, after).empty()) << (native ? "native" : "translated");
        EXPECT_EQ(run.r3, ctx.r3);
    }
    // Enable is no draw step: the list does not reach it.
    GuestImage after = image.Clone();
    PPCContext run = ctx;
    sub_820A0968(run, after.base());
    EXPECT_EQ(after.Read<uint32_t>(cp::Pass(5) + cp::kEnabled), 1u);
    debug::ResetDrawStepsForTesting();
}

// The list names Disable first and EnableForView second, so a match must be found past the first
// comma.
TEST(HiddenDrawSteps, AHiddenEnableForViewEnablesNothingAndLeavesR3) {
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), "820A0958,820AA1A8");
    debug::ResetDrawStepsForTesting();
    // A main view of kind 1 in mode 1: if it were not hidden, the call would enable passes 0, 3 to
    // 12, 19 and 20 and put Pass(9) in r3, failing both checks below.
    const GuestImage image = ViewImage(ViewCase{"", true, 0, 1, 1, {}, 0});
    for (bool native : {false, true}) {
        const test_support::ScopedSwitch form(FLAGS_native_cameras_storage_(), native);
        GuestImage after = image.Clone();
        PPCContext run = test_support::MakeContext();
        run.r3 = 0x1234u;
        sub_820AA1A8(run, after.base());
        // Nothing is masked, so a hidden call may not even store the translated form's frame.
        EXPECT_TRUE(test_support::ChangedAddresses(image, after).empty());
        EXPECT_EQ(run.r3, 0x1234u);
    }
    debug::ResetDrawStepsForTesting();
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace fromview_test
