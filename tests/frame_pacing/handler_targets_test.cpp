// The "Testing:" lists of handler targets: tokens read as hexadecimal, empty
// and unreadable ones dropped, the render-only skip list re-read when its
// text changes and refusing the pacing's own targets, the Update filter, and
// the target a handler is known by.
#include "frame_pacing/handler_targets.h"

#include <gtest/gtest.h>

#include <string>

#include "frame_pacing/flags.h"
#include "support/guest_image.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"

namespace frame_pacing_test {
namespace {
namespace QEL_TEST_UNIT {

using frame_pacing::ParseTargets;

// Keeps tests apart: a test sets a flag's text freely in its body, and the destructor empties both
// texts and then resets, so the next test does not begin with this one's list.
class HandlerTargetsTest : public testing::Test {
protected:
    HandlerTargetsTest() { frame_pacing::ResetHandlerTargetsForTesting(); }
    ~HandlerTargetsTest() override {
        FLAGS_render_only_skip_storage_().set("");
        FLAGS_render_only_update_handlers_storage_().set("");
        frame_pacing::ResetHandlerTargetsForTesting();
    }
    // Built before the constructor's body and destroyed after the destructor's, so whatever either
    // reset logs falls within the capture.
    test_support::LogFileCapture log_;
};

// The name becomes the test's suffix, so it must be unique in the suite and hold only letters,
// digits and underscores.
struct ListCase {
    const char* name;
    const char* text;
    std::vector<uint32_t> targets;
    bool warned;
};

class TargetLists : public HandlerTargetsTest, public testing::WithParamInterface<ListCase> {};

TEST_P(TargetLists, ReadEveryHexadecimalTokenAndDropTheRest) {
    EXPECT_EQ(ParseTargets(GetParam().text, "render_only_skip"), GetParam().targets);
    // The count is exact, not a minimum: NoDigitIsDropped has two bad tokens, logo and a bare 0x,
    // yet expects one dropped line for the whole text.
    EXPECT_EQ(test_support::Occurrences(log_.Text(), "render_only_skip: dropped"), GetParam().warned ? 1u : 0u)
        << log_.Text();
}

// Sixteen digits still fit 64 bits, so 123456789ABCDEF0 keeps its low word 9ABCDEF0 without a
// warning; a seventeenth digit overflows, and that token is dropped while the 5 after it stays. A
// space ends the digits, so the tail of "82159948 #logo" is not counted as a bad token.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetLists,
    testing::Values(ListCase{"Empty", "", {}, false}, ListCase{"OneTarget", "8215E150", {0x8215E150}, false},
                    ListCase{"EmptyTokensAreIgnored", ",8215E150,,82159948,", {0x8215E150, 0x82159948}, false},
                    ListCase{"BlanksAndPrefixAndCase", "  0x8216cf08, 0X1A", {0x8216CF08, 0x1A}, false},
                    ListCase{"ReadingStopsAtTheFirstNonDigit", "82159948 #logo", {0x82159948}, false},
                    ListCase{"SixtyFourBitsKeepTheirLowWord", "123456789ABCDEF0", {0x9ABCDEF0}, false},
                    ListCase{"PastSixtyFourBitsIsDropped", "1123456789ABCDEF0,5", {5}, true},
                    ListCase{"NoDigitIsDropped", "logo,0x,8215E150", {0x8215E150}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The warning is kept to one for each pair of flag name and text: three parses of "zz,1" for the
// skip flag log one line and "zz,2" a second, while the same "zz,1" under the other flag gets its
// own.
TEST_F(HandlerTargetsTest, ABadTokenIsWarnedAboutOnceForEachTextOfTheFlag) {
    for (int i = 0; i < 3; ++i) ParseTargets("zz,1", "render_only_skip");
    ParseTargets("zz,1", "render_only_update_handlers");
    ParseTargets("zz,2", "render_only_skip");
    const std::string text = log_.Text();
    EXPECT_EQ(test_support::Occurrences(text, "render_only_skip: dropped \"zz\" (not a hexadecimal address)"), 2u)
        << text;
    EXPECT_EQ(test_support::Occurrences(text, "render_only_update_handlers: dropped"), 1u);
}

// No reset comes between the two texts, so the second answers must come from the new text alone:
// 1234 has left the list and 5678 is in it.
TEST_F(HandlerTargetsTest, TheSkipListFollowsTheFlagsText) {
    FLAGS_render_only_skip_storage_().set("1234");
    EXPECT_TRUE(frame_pacing::SkipOnRenderOnlyPass(0x1234));
    FLAGS_render_only_skip_storage_().set("5678");
    EXPECT_FALSE(frame_pacing::SkipOnRenderOnlyPass(0x1234));
    EXPECT_TRUE(frame_pacing::SkipOnRenderOnlyPass(0x5678));
}

// The two refused targets are well-formed tokens, so parsing keeps them and the refusal is a
// separate step; 8215E150 in the same text is still skipped.
TEST_F(HandlerTargetsTest, TheSkipListRefusesTheFrameWaitAndTheStartFrame) {
    FLAGS_render_only_skip_storage_().set("820920D8,82091A58,8215E150");
    EXPECT_FALSE(frame_pacing::SkipOnRenderOnlyPass(0x820920D8));
    EXPECT_FALSE(frame_pacing::SkipOnRenderOnlyPass(0x82091A58));
    EXPECT_TRUE(frame_pacing::SkipOnRenderOnlyPass(0x8215E150));
    // One notice covers both refused targets and all three queries.
    EXPECT_EQ(test_support::Occurrences(log_.Text(),
                                        "render_only_skip: the frame wait (820920D8) and the start frame "
                                        "(82091A58) are never skipped"),
              1u)
        << log_.Text();
}

struct FilterCase {
    const char* name;
    const char* update_handlers;
    bool race_overlays, rival_logo;
    const char* filter;
};

// The update handlers text is emptied again by the base fixture's destructor.
class UpdateFilter : public HandlerTargetsTest, public testing::WithParamInterface<FilterCase> {};

// The result is compared as text, so order and commas count: the flag's list first, then 8215E150
// for the race overlays, then 82159948 for the rival logo.
TEST_P(UpdateFilter, IsTheListThenTheRedrawnTargets) {
    const FilterCase& c = GetParam();
    FLAGS_render_only_update_handlers_storage_().set(c.update_handlers);
    test_support::ScopedSwitch overlays(FLAGS_redraw_race_overlays_storage_(), c.race_overlays);
    test_support::ScopedSwitch logo(FLAGS_redraw_rival_logo_storage_(), c.rival_logo);
    EXPECT_EQ(frame_pacing::RenderOnlyUpdateFilter(), c.filter);
}

// An empty list adds no leading comma, and with both redraws off the filter is the empty string.
// OnlyTheLogo shows that the two switches act separately.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateFilter,
                         testing::Values(FilterCase{"Defaults", "", true, true, "8215E150,82159948"},
                                         FilterCase{"OneTargetAndBothRedraws", "1234ABCD", true, true,
                                                    "1234ABCD,8215E150,82159948"},
                                         FilterCase{"OnlyTheLogo", "", false, true, "82159948"},
                                         FilterCase{"Nothing", "", false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A functor: its table's first word is the handling function, its word at +8
// the member a thunk calls.
struct TargetCase {
    const char* name;
    uint32_t function;
    uint32_t target;
};

// Builds one functor in guest memory for each case. The base fixture and image_ exist before the
// constructor's body runs, and gtest sets the parameter before it builds the fixture, so GetParam
// can be read there.
class HandlerTargetOf : public HandlerTargetsTest, public testing::WithParamInterface<TargetCase> {
protected:
    static constexpr uint32_t kFunctor = test_support::kScratch + 0x100;
    static constexpr uint32_t kTable = test_support::kScratch + 0x200;
    static constexpr uint32_t kMember = 0x82170010;
    HandlerTargetOf() {
        image_.Write<uint32_t>(kFunctor, kTable);
        image_.Write<uint32_t>(kTable, GetParam().function);
        // Written for direct functions too, so a lookup that wrongly took them for thunks would
        // answer 82170010 and fail.
        image_.Write<uint32_t>(kFunctor + 8, kMember);
    }
    test_support::GuestImage image_;
};

TEST_P(HandlerTargetOf, AMessageHandlerIsItsFunctionOrTheMemberItsThunkCalls) {
    EXPECT_EQ(frame_pacing::MessageHandlerTarget(image_.base(), kFunctor), GetParam().target);
}

TEST_P(HandlerTargetOf, ATickHandlerIsAlwaysTheWordAtPlus8) {
    EXPECT_EQ(frame_pacing::TickHandlerTarget(image_.base(), kFunctor), kMember);
}

// A thunk is matched by its exact address: 82233460 leads to the member at +8, while 82233464, one
// instruction further, is its own target.
INSTANTIATE_TEST_SUITE_P(Functions, HandlerTargetOf,
                         testing::Values(TargetCase{"TheFirstMemberThunk", 0x8223A3F0, 0x82170010},
                                         TargetCase{"TheSecondMemberThunk", 0x82233460, 0x82170010},
                                         TargetCase{"ADirectFunction", 0x82170020, 0x82170020},
                                         TargetCase{"AFunctionJustPastTheSecondThunk", 0x82233464, 0x82233464}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace frame_pacing_test
