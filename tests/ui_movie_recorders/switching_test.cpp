// The recorders' switch and the slot diagnostics flipped between the calls
// of one drawn movie's sequence give the guest words and hand-overs either
// path alone gives; the first-call lines stand once per process.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "interpolation/flags.h"
#include "qel_pch.h"
#include "recorders_fixture.h"
#include "support/differential.h"
#include "support/once_log_child.h"
#include "support/scoped_switch.h"
#include "ui_movies/flags.h"
#include "ui_movies/override_table.h"

namespace ui_movie_recorders_test {
namespace {

// The calls of a drawn movie's recording: the renderer words set, two
// clipped quads' resets, the resets after the movie with 678 and 148, and
// one more clipped quad; `form(k)` gives (native_ui_movies, log_slot_callers)
// for call k.
void Sequence(PPCContext& ctx, uint8_t* base, const std::function<std::pair<bool, bool>(int)>& form) {
    // One guest call with its two argument words.
    struct Step {
        PPCFunc* function;
        uint32_t r3, r4;
    };
    const Step steps[] = {{&sub_8259D798, kRenderer, kList}, {&sub_8259D7B0, 301, 0}, {&sub_8259D7B0, 9, 0},
                          {&sub_8259DAC0, 0x4ABC0000u, 678}, {&sub_8259DAC0, 0x4ABC0000u, 148},
                          {&sub_8259D7B0, 41, 0}};
    int k = 0;
    for (const Step& step : steps) {
        const auto [native, slot_log] = form(k++);
        // Both switches are set inside the loop body, so they hold for one call and are put back
        // before the next step asks `form` for its pair.
        test_support::ScopedSwitch a(FLAGS_native_ui_movies_storage_(), native);
        test_support::ScopedSwitch b(FLAGS_log_slot_callers_storage_(), slot_log);
        // The argument registers are loaded afresh for each step, since the call before may have
        // changed them, and again with garbage or'ed in. The rest of the context carries over from
        // call to call, so a register left wrong by one form can show in the next.
        ctx.r3 = kGarbage | step.r3;
        ctx.r4 = kGarbage | step.r4;
        step.function(ctx, base);
    }
}

class Switching : public testing::TestWithParam<ConstantSet>, protected RecorderImage {
protected:
    Switching() : RecorderImage(GetParam()) {
        image_.Write<uint32_t>(rr::kRendererWord, 0);  // the sequence sets it
        image_.Write<uint32_t>(rr::kListWord, 0);
    }
};

TEST_P(Switching, FlippingTheSwitchAndTheSlotDiagnosticsBetweenCallsChangesNoWord) {
    using Form = std::function<std::pair<bool, bool>(int)>;
    // The baseline runs the translation for all six calls with the diagnostics off; each entry of
    // `others` is compared with it.
    const Form off = [](int) { return std::pair{false, false}; };
    // In the last entry calls 1, 2, 4 and 5 are native and the diagnostics are on at 0, 2 and 4.
    // That gives all four combinations of the two switches within the six calls.
    const std::pair<const char*, Form> others[] = {
        {"all native", [](int) { return std::pair{true, false}; }},
        {"the switch flipped", [](int k) { return std::pair{k % 2 == 1, false}; }},
        {"both flipped", [](int k) { return std::pair{k % 3 != 0, k % 2 == 0}; }},
    };
    const PPCContext entry = Entry(0);
    for (const auto& [name, form] : others) {
        SCOPED_TRACE(name);
        calls_.clear();
        const test_support::DifferentialOutcome outcome = test_support::RunTwoForms(
            image_, entry, [&](PPCContext& ctx, uint8_t* base) { Sequence(ctx, base, off); },
            [&](PPCContext& ctx, uint8_t* base) { Sequence(ctx, base, form); });
        for (const std::string& difference : outcome.differences)
            if (difference.rfind("flush bits:", 0) != 0) ADD_FAILURE() << difference;
        const auto by_image = CallsByImage();
        ASSERT_EQ(by_image.size(), 2u);
        // The count is checked as well as the equality, since two forms that both skipped the same
        // hand-overs would still agree.
        EXPECT_EQ(by_image[0].size(), 10u);  // two chunks for each of the five resets
        EXPECT_EQ(by_image[0], by_image[1]);
    }
}

INSTANTIATE_TEST_SUITE_P(BothSets, Switching, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

const char* const kLabels[] = {"sub_8259D798 UiMovie::SetRenderer", "sub_8259D7B0 UiMovie::RecordResets",
                               "sub_8259DAC0 UiMovie::ResetAfterMovie"};

// The calls are numbered 0 to 17 across the three rounds, so `native` can choose differently for
// each one.
void CallThrice(const std::function<bool(int)>& native) {
    RecorderImage image(ConstantSet::kPlausible);
    PPCContext ctx = RecorderImage::Entry(0);
    for (int round = 0; round < 3; ++round)
        Sequence(ctx, image.image_.base(), [&](int k) { return std::pair{native(6 * round + k), false}; });
}

TEST(RecorderOnceLines, EachLabelStandsOnceWhateverTheSwitchDidBetween) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_RECORDERS_ONCE_LOG", "ui-movie-recorders-once", [] {
        // The marks for first calls are cleared inside the child's body, so the lines depend on
        // the calls made there and not on earlier ones.
        ui_movies::ForgetRecorderFirstCallsForTesting();
        // A round is six calls, a multiple of 3, so the same steps are native each time: 0, 2, 3
        // and 5. Each of the three functions is thus reached natively in every round, with
        // translated calls in between, and may still log one line.
        CallThrice([](int k) { return k % 3 != 1; });
    });
    const std::map<std::string, int> labels = test_support::NativeLabelCounts(log);
    for (const char* label : kLabels) {
        const auto it = labels.find(label);
        EXPECT_TRUE(it != labels.end() && it->second == 1) << label << " in:\n" << log;
    }
    // With each known label found once, the size check rules out any further label.
    EXPECT_EQ(labels.size(), std::size(kLabels)) << log;
}

TEST(RecorderOnceLines, TheSwitchOffLogsNoNativeLine) {
    const std::string log = test_support::LogOfAChild("QEL_UI_MOVIE_RECORDERS_OFF_LOG", "ui-movie-recorders-off", [] {
        ui_movies::ForgetRecorderFirstCallsForTesting();
        CallThrice([](int) { return false; });
    });
    EXPECT_TRUE(test_support::NativeLabelCounts(log).empty()) << log;
}

}  // namespace
}  // namespace ui_movie_recorders_test
