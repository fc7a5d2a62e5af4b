// The check beside the native cockpit dials (check_native_cockpit_dials):
// the angles and poses it counts and the largest differences it keeps,
// against the test's own measurement of the native poses against the
// translated ones; its line every 2 s with the exact text, and its counters
// and maxima starting again at every due time, also when the log level
// hides the line; nothing compared or logged on render-only passes; the
// check switch without the native switch doing nothing; the check's calls
// on the frames below the function's own, and nothing else of guest memory
// written by it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "cockpit_dials/dials_scene.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

// The angle calls as built, behind the suite's body stand-ins.
extern "C" void __real___imp__sub_820D3740(PPCContext& __restrict ctx, uint8_t* base);
extern "C" void __real___imp__sub_820D3688(PPCContext& __restrict ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using namespace cockpit_dials_test;
using namespace std::chrono_literals;
using ph::ConstantSet;
using test_support::ScopedSwitch;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
const char* SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

constexpr uint32_t kComputeValues2 = 0x820D3740u, kComputeValue = 0x820D3688u;
constexpr char kLinePrefix[] = "cockpit dials check: ";

// The two switches for the span of a test.
struct Switches {
    Switches(bool native, bool check)
        : native_(FLAGS_native_cockpit_dials_storage_(), native),
          check_(FLAGS_check_native_cockpit_dials_storage_(), check) {}
    ScopedSwitch native_, check_;
};

// The check's last line as long ago as given (its counters emptied): 2 s
// and more makes the next line due.
void LastLineAgo(std::chrono::steady_clock::duration ago) {
    cockpit_dials::ResetForTesting(std::chrono::steady_clock::now() - ago);
}

std::string Line(uint64_t angles, float angle_error, uint64_t poses, float pose_error) {
    return fmt::format("cockpit dials check: {} angles (max error {:.7f}), {} poses (max error {:.7f})", angles,
                       angle_error, poses, pose_error);
}

size_t Lines(const std::string& text) {
    size_t count = 0;
    for (size_t at = text.find(kLinePrefix); at != std::string::npos; at = text.find(kLinePrefix, at + 1)) ++count;
    return count;
}

// The angle calls run as built and are recorded.
void RecordAngleCalls(DialsScene& scene) {
    scene.fakes.BindBody(kComputeValues2, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_820D3740(ctx, base); });
    scene.fakes.BindBody(kComputeValue, [](PPCContext& ctx, uint8_t* base) { __real___imp__sub_820D3688(ctx, base); });
}

// The largest element difference between two poses, NaN differences left
// out, as the check is to keep it.
float LargestDifference(const Words& a, const Words& b) {
    float worst = 0.0f;
    for (size_t i = 0; i < 16; ++i) {
        const float d = std::fabs(F(a[i]) - F(b[i]));
        if (d > worst) worst = d;
    }
    return worst;
}

// One call on a logic pass: the translated function on a copy of the scene
// (the title's poses), then the native one with the check on the scene; the
// native draws are the scene's after it, and the result is the test's own
// measurement of the largest pose difference.
float MeasuredCall(DialsScene& scene, PPCFunc* function, const PPCContext& ctx) {
    const test_support::GuestImage copy = scene.image.Clone();
    scene.draws.clear();
    {
        ScopedSwitch off(FLAGS_native_cockpit_dials_storage_(), false);
        PPCContext c = ctx;
        function(c, copy.base());
    }
    const std::vector<DrawSeen> title = scene.draws;
    scene.draws.clear();
    {
        Switches on(true, true);
        scene.Run(function, ctx);
    }
    EXPECT_EQ(title.size(), scene.draws.size());
    float worst = 0.0f;
    for (size_t d = 0; d < std::min(title.size(), scene.draws.size()); ++d)
        worst = std::max(worst, LargestDifference(scene.draws[d].pose, title[d].pose));
    return worst;
}

// ---------------------------------------------------------------------------
// What is counted and kept.

struct CountCase {
    const char* name;
    bool needles;
    int32_t dial_kind;                // the dial set's kind word (5: dial 1 by the signed formula)
    uint32_t absent_dial;             // a dial whose presence word is 0 (7: none)
    std::array<float, 6> gauges;
    uint64_t angles, poses;
};

const CountCase kCountCases[] = {
    {"two needles", true, 5, 7, {4321.5f, 150.25f, 0.4375f, 0.5f, 0.625f, 0.75f}, 2, 2},
    {"two needles on their end branches", true, 5, 7, {9500.0f, 5.0f, 0.4375f, 0.5f, 0.625f, 0.75f}, 2, 2},
    {"two needles, gauge 0 NaN", true, 5, 7, {NAN, 150.25f, 0.4375f, 0.5f, 0.625f, 0.75f}, 2, 2},
    // Needle 1's angle and pose are compared last: their NaN differences
    // are the last ones the maxima meet.
    {"two needles, gauge 1 NaN", true, 5, 7, {4321.5f, NAN, 0.4375f, 0.5f, 0.625f, 0.75f}, 2, 2},
    {"seven dials, dial 1 by the signed formula", false, 5, 7, {0, 0, 0.4375f, 0.5f, 0.625f, 0.75f}, 6, 7},
    {"seven dials, all through their curves", false, 2, 7, {0, 0, 0.4375f, 0.5f, 0.625f, 0.75f}, 7, 7},
    {"seven dials, dial 3 absent", false, 2, 3, {0, 0, 0.05f, 1.5f, 0.625f, 0.75f}, 6, 6},
    {"seven dials, NaN gauges", false, 2, 7, {0, 0, NAN, NAN, NAN, NAN}, 7, 7},
};

TEST(CockpitDialsCheck, CountsEveryAngleAndPoseAndKeepsTheLargestDifferences) {
    for (const ConstantSet set : kSets) {
        for (const CountCase& c : kCountCases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << SetName(set));
            PassClock clock;
            clock.LogicPass();
            DialsScene scene(set);
            scene.Put(scene.at.dials + cockpit_dial_set::kKind, static_cast<uint32_t>(c.dial_kind));
            if (c.absent_dial < 7) scene.Put(scene.at.params + cockpit_panel_params::DialPresent(c.absent_dial), 0);
            scene.SetGauges(c.gauges);
            const float measured = MeasuredCall(scene, c.needles ? &sub_820E42E8 : &sub_820E45A8,
                                                c.needles ? scene.NeedlesContext() : scene.DialsContext());
            const auto totals = cockpit_dials::CheckTotalsForTesting();
            EXPECT_EQ(totals.angles, c.angles);
            EXPECT_EQ(totals.poses, c.poses);
            // The native angles are the curves' own formulas: no difference
            // at all (a NaN angle's difference is left out).
            EXPECT_EQ(W(totals.max_angle_error), 0u);
            EXPECT_EQ(W(totals.max_pose_error), W(measured)) << totals.max_pose_error << " " << measured;
        }
    }
}

// Calls add up until a line is due: the counts are sums and the maxima the
// larger of the calls'.
TEST(CockpitDialsCheck, CallsAddUpUntilTheLine) {
    PassClock clock;
    DialsScene scene(ConstantSet::kScrambled);
    float worst = 0.0f;
    for (int tick = 0; tick < 3; ++tick) {
        clock.LogicPass();
        scene.SetWorld(WorldMatrix(0.3f + 0.4f * static_cast<float>(tick), tick % 3, 1.0f, 12.5f, -3.0f, 40.25f));
        scene.SetGauges({1200.0f + 2000.0f * static_cast<float>(tick), 40.0f + 90.0f * static_cast<float>(tick),
                         0.2f, 0.3f + 0.2f * static_cast<float>(tick), 0.625f, 0.75f});
        worst = std::max(worst, MeasuredCall(scene, &sub_820E42E8, scene.NeedlesContext()));
        worst = std::max(worst, MeasuredCall(scene, &sub_820E45A8, scene.DialsContext()));
    }
    const auto totals = cockpit_dials::CheckTotalsForTesting();
    EXPECT_EQ(totals.angles, 3u * (2 + 6));
    EXPECT_EQ(totals.poses, 3u * (2 + 7));
    EXPECT_EQ(W(totals.max_angle_error), 0u);
    EXPECT_EQ(W(totals.max_pose_error), W(worst));
}

// ---------------------------------------------------------------------------
// The line.

// The first line comes once 2 s have passed since the start (here: the
// reset), with the counts and maxima of everything since; the next one 2 s
// after it.
TEST(CockpitDialsCheck, TheLineComesEveryTwoSecondsWithItsExactText) {
    test_support::LogFileCapture log("qel_dials_check");
    PassClock clock;
    DialsScene scene(ConstantSet::kPlausible);
    const PPCContext ctx = scene.NeedlesContext();

    // Just started: nothing logged, the calls counted.
    clock.LogicPass();
    LastLineAgo(0s);
    MeasuredCall(scene, &sub_820E42E8, ctx);
    EXPECT_EQ(Lines(log.Text()), 0u);
    EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().angles, 2u);

    // One second on: still nothing.
    clock.LogicPass();
    LastLineAgo(1s);
    MeasuredCall(scene, &sub_820E42E8, ctx);
    EXPECT_EQ(Lines(log.Text()), 0u);

    // Past 2 s: one line, with what this call counted and kept.
    clock.LogicPass();
    LastLineAgo(2100ms);
    const float measured = MeasuredCall(scene, &sub_820E42E8, ctx);
    const std::string text = log.Text();
    EXPECT_EQ(Lines(text), 1u) << text;
    EXPECT_NE(text.find("[info] [qel] [t"), std::string::npos) << text;
    EXPECT_NE(text.find("] " + Line(2, 0.0f, 2, measured) + "\n"), std::string::npos) << text;
    const auto after = cockpit_dials::CheckTotalsForTesting();
    EXPECT_EQ(after.angles, 0u);
    EXPECT_EQ(after.poses, 0u);
    EXPECT_EQ(W(after.max_pose_error), 0u);

    // Right after the line: the next is 2 s away, the counting starts again.
    clock.LogicPass();
    MeasuredCall(scene, &sub_820E42E8, ctx);
    EXPECT_EQ(Lines(log.Text()), 1u);
    EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().angles, 2u);
    EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().poses, 2u);
}

// At every due time the counters and maxima start again, whether or not the
// log's level lets the line through.
TEST(CockpitDialsCheck, TheCountersStartAgainAlsoWhenTheLevelHidesTheLine) {
    for (const char* level : {"debug", "info", "warning", "error"}) {
        SCOPED_TRACE(level);
        test_support::LogFileCapture log("qel_dials_check", level);
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(ConstantSet::kScrambled);
        LastLineAgo(3s);
        MeasuredCall(scene, &sub_820E45A8, scene.DialsContext());
        const bool shown = std::string(level) == "debug" || std::string(level) == "info";
        EXPECT_EQ(Lines(log.Text()), shown ? 1u : 0u) << log.Text();
        const auto totals = cockpit_dials::CheckTotalsForTesting();
        EXPECT_EQ(totals.angles, 0u);
        EXPECT_EQ(totals.poses, 0u);
        EXPECT_EQ(W(totals.max_angle_error), 0u);
        EXPECT_EQ(W(totals.max_pose_error), 0u);
    }
}

// ---------------------------------------------------------------------------
// Render-only passes and the switches.

// On a render-only pass the check compares nothing and does not log, even
// with a line due; the next logic pass logs it.
TEST(CockpitDialsCheck, RenderOnlyPassesCompareAndLogNothing) {
    test_support::LogFileCapture log("qel_dials_check");
    PassClock clock;
    DialsScene scene(ConstantSet::kPlausible);
    RecordAngleCalls(scene);
    ScopedSwitch native(FLAGS_native_cockpit_dials_storage_(), true);
    // The line due from here on; the tick's captures made without the check.
    LastLineAgo(3s);
    {
        ScopedSwitch unchecked(FLAGS_check_native_cockpit_dials_storage_(), false);
        clock.LogicPass();
        scene.Run(&sub_820E42E8, scene.NeedlesContext());
        scene.Run(&sub_820E45A8, scene.DialsContext());
    }
    ScopedSwitch checked(FLAGS_check_native_cockpit_dials_storage_(), true);
    for (const float amount : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(amount);
        clock.RenderOnlyPass();
        clock.SetAmount(amount);
        scene.draws.clear();
        scene.Run(&sub_820E42E8, scene.NeedlesContext());
        scene.Run(&sub_820E45A8, scene.DialsContext());
        EXPECT_EQ(scene.draws.size(), 9u);
        EXPECT_EQ(scene.fakes.CallCount(kComputeValues2), 0u);
        EXPECT_EQ(scene.fakes.CallCount(kComputeValue), 0u);
        const auto totals = cockpit_dials::CheckTotalsForTesting();
        EXPECT_EQ(totals.angles, 0u);
        EXPECT_EQ(totals.poses, 0u);
        EXPECT_EQ(Lines(log.Text()), 0u);
    }
    clock.LogicPass();
    scene.Run(&sub_820E42E8, scene.NeedlesContext());
    EXPECT_EQ(scene.fakes.CallCount(kComputeValues2), 1u);
    EXPECT_EQ(Lines(log.Text()), 1u);
    EXPECT_NE(log.Text().find(fmt::format("{}2 angles", kLinePrefix)), std::string::npos) << log.Text();
}

// What runs of the translated angle code, what is counted and whether a due
// line is written, for each setting of the two switches: the check switch
// alone changes nothing.
TEST(CockpitDialsCheck, TheCheckSwitchDoesNothingWithoutTheNativeOne) {
    struct Case {
        bool native, check;
        uint64_t values2, value;  // calls of ComputeValues2 and ComputeValue
        bool counted;             // the check counts, and logs when due
    };
    const Case cases[] = {
        {false, false, 1, 6, false},
        {false, true, 1, 6, false},  // the translated functions alone
        {true, false, 0, 0, false},  // the native angles, nothing of the title's
        {true, true, 1, 6, true},    // the check's own calls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "native " << c.native << ", check " << c.check);
        test_support::LogFileCapture log("qel_dials_check");
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(ConstantSet::kScrambled);
        RecordAngleCalls(scene);
        Switches switches(c.native, c.check);
        // Counted first, then the line made due for the last call.
        LastLineAgo(0s);
        scene.Run(&sub_820E42E8, scene.NeedlesContext());
        const auto counted = cockpit_dials::CheckTotalsForTesting();
        EXPECT_EQ(counted.angles, c.counted ? 2u : 0u);
        LastLineAgo(3s);
        scene.Run(&sub_820E42E8, scene.NeedlesContext());
        const auto before_dials = cockpit_dials::CheckTotalsForTesting();
        scene.Run(&sub_820E45A8, scene.DialsContext());
        EXPECT_EQ(scene.fakes.CallCount(kComputeValues2), 2 * c.values2);
        EXPECT_EQ(scene.fakes.CallCount(kComputeValue), c.value);
        EXPECT_EQ(scene.draws.size(), 2u * 2 + 7);
        EXPECT_EQ(Lines(log.Text()), c.counted ? 1u : 0u) << log.Text();
        if (c.counted) {
            // The line came with the needles' call (2 angles, 2 poses); the
            // dials' call counted afresh after it.
            EXPECT_NE(log.Text().find(fmt::format("{}2 angles", kLinePrefix)), std::string::npos) << log.Text();
            EXPECT_EQ(before_dials.angles, 0u);
            EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().angles, 6u);
            EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().poses, 7u);
        } else {
            EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().angles, 0u);
            EXPECT_EQ(cockpit_dials::CheckTotalsForTesting().poses, 0u);
        }
    }
}

// ---------------------------------------------------------------------------
// Where the check runs.

// The translated angle calls run on the frames below the function's own:
// ComputeValues2 at entry r1 - 1,376 with its results at - 1,248 and
// - 1,244, ComputeValue at entry r1 - 2,320, with the function's arguments.
TEST(CockpitDialsCheck, TheAngleCallsRunBelowTheFunctionsFrame) {
    PassClock clock;
    clock.LogicPass();
    DialsScene scene(ConstantSet::kPlausible);
    scene.Put(scene.at.dials + cockpit_dial_set::kKind, 2);
    RecordAngleCalls(scene);
    Switches on(true, true);
    scene.Run(&sub_820E42E8, scene.NeedlesContext());
    const auto values2 = scene.fakes.CallsTo(kComputeValues2);
    ASSERT_EQ(values2.size(), 1u);
    const PPCContext& v = values2[0].at_entry;
    EXPECT_EQ(v.r1, kEntryR1 - 1376);
    EXPECT_EQ(v.r3, scene.at.table);
    EXPECT_EQ(v.r4, scene.at.block);
    EXPECT_EQ(v.r5, scene.at.params);
    EXPECT_EQ(v.r6, kEntryR1 - 1248);
    EXPECT_EQ(v.r7, kEntryR1 - 1244);
    scene.Run(&sub_820E45A8, scene.DialsContext());
    const auto value = scene.fakes.CallsTo(kComputeValue);
    ASSERT_EQ(value.size(), 7u);
    for (uint32_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        const PPCContext& d = value[k].at_entry;
        EXPECT_EQ(d.r1, kEntryR1 - 2320);
        EXPECT_EQ(d.r3, scene.CurveAt(k));
        EXPECT_EQ(d.r4, scene.Word(scene.at.params + cockpit_panel_params::DialKind(k)));
        EXPECT_EQ(d.r5, scene.at.block);
    }
}

// With the check on, guest memory differs from the native alone only in the
// scratch below the function's frame, and the draws are the same.
TEST(CockpitDialsCheck, TheCheckWritesOnlyScratchBelowTheFrame) {
    for (const ConstantSet set : kSets) {
        SCOPED_TRACE(SetName(set));
        PassClock clock;
        clock.LogicPass();
        DialsScene scene(set);
        struct Function {
            PPCFunc* function;
            PPCContext ctx;
            uint32_t frame;
        };
        for (const Function& f : {Function{&sub_820E42E8, scene.NeedlesContext(), kTwoNeedlesFrame},
                                  Function{&sub_820E45A8, scene.DialsContext(), kSevenDialsFrame}}) {
            std::vector<DrawSeen> alone;
            const uint32_t frame = kEntryR1 - f.frame;
            const test_support::ScratchMask below{{{kEntryR1 - 0x1000u, frame - (kEntryR1 - 0x1000u)}}};
            const auto outcome = test_support::RunTwoForms(
                scene.image, f.ctx,
                [&](PPCContext& c, uint8_t* base) {
                    Switches native(true, false);
                    scene.draws.clear();
                    f.function(c, base);
                    alone = scene.draws;
                },
                [&](PPCContext& c, uint8_t* base) {
                    Switches checked(true, true);
                    scene.draws.clear();
                    f.function(c, base);
                },
                below);
            for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
            ASSERT_EQ(alone.size(), scene.draws.size());
            for (size_t d = 0; d < alone.size(); ++d) {
                EXPECT_EQ(alone[d].pose, scene.draws[d].pose);
                EXPECT_EQ(alone[d].ctx.lr, scene.draws[d].ctx.lr);
                EXPECT_EQ(alone[d].ctx.r1, scene.draws[d].ctx.r1);
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
