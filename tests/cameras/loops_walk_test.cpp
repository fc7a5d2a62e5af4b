// The camera passes' loops with recording bodies in place of the per-pass
// begin and end: which records they call, in what order, and with what r3,
// LR and stack frame, through the overrides with native_cameras off (the
// translated loops) and on (the adapters, the natives declining under a
// slot-allocation diagnostic so that the translated per-pass body runs);
// both forms against each other; and the draw steps' hiding and their
// watch of the per-frame state.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cameras/flags.h"
#include "cameras/loops.h"
#include "debug/draw_steps.h"
#include "debug/flags.h"
#include "interpolation/flags.h"
#include "qel_pch.h"
#include "records/camera_pass.h"
#include "records/camera_recording.h"
#include "support/camera_recording.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"

namespace loops_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cp = camera_pass;
namespace cr = camera_recording;
namespace tc = test_support::camera;

// Where the recording bodies note each call, one word after another.
constexpr uint32_t kTrail = 0x45400000u;
constexpr uint32_t kTrailCount = 0x45400FFCu;

struct Seen {
    uint32_t r3, lr, r1, back_chain;
    bool operator==(const Seen&) const = default;
};

struct Loop {
    const char* name;
    PPCFunc* function;   // the override
    uint32_t per_pass;   // the per-pass function the loop calls
    uint32_t other;      // the other loop's per-pass function
    uint32_t lr;         // the per-pass call's return address
    uint32_t address;    // the loop's own address (the draw step)
};

const Loop kBegins{"Begins", sub_8209F8A0, cr::fn::kRecordBegin, cr::fn::kRecordEnd, cr::kBeginsPassReturn,
                   cr::fn::kRecordBegins};
const Loop kEnds{"Ends", sub_8209F900, cr::fn::kRecordEnd, cr::fn::kRecordBegin, cr::kEndsPassReturn,
                 cr::fn::kRecordEnds};

// The enabled word of each pass; passes not listed hold 0.
struct EnabledSet {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // pass number, enabled word
};

void PrintTo(const EnabledSet& set, std::ostream* os) { *os << set.name; }

std::vector<EnabledSet> EnabledSets() {
    auto ones = [](std::initializer_list<uint32_t> passes) {
        std::vector<std::pair<uint32_t, uint32_t>> out;
        for (uint32_t n : passes) out.push_back({n, 1});
        return out;
    };
    std::vector<std::pair<uint32_t, uint32_t>> all;
    for (uint32_t n = 0; n < cp::kCount; ++n) all.push_back({n, 1});
    return {
        {"NoPassIsEnabled", {}},
        {"EveryPassIsEnabled", all},
        {"TheRacesSingleView", ones({0, 3, 4, 10, 11, 12, 19, 20})},
        {"TheRacesSplitScreen", ones({1, 2, 4, 13, 14, 15, 16, 17, 18, 20})},
        {"OnlyTheFirstPass", ones({0})},
        {"OnlyTheLastPass", ones({20})},
        {"AnyNonZeroWordCounts", {{2, 2}, {7, 0x80000000u}, {9, 0xFFFFFFFFu}, {11, 0x100u}}},
    };
}

// A recording world whose 21 enabled words hold the set's values, with
// recording bodies at the begin and the end: each appends the pass in r3 to
// the trail and answers r3 = its own address, as a callee leaves r3.
class LoopWorld {
public:
    explicit LoopWorld(const EnabledSet& set) {
        for (uint32_t n = 0; n < cp::kCount; ++n) world.SetPassWord(n, cp::kEnabled, 0);
        for (const auto& [n, word] : set.words) world.SetPassWord(n, cp::kEnabled, word);
        for (uint32_t address : {cr::fn::kRecordBegin, cr::fn::kRecordEnd}) {
            world.fakes().BindBody(address, [this, address](PPCContext& ctx, uint8_t* base) {
                const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
                seen[address].push_back({static_cast<uint32_t>(ctx.r3), static_cast<uint32_t>(ctx.lr), r1,
                                         guest::load_be<uint32_t>(base, r1)});
                const uint32_t count = guest::load_be<uint32_t>(base, kTrailCount);
                guest::store_be<uint32_t>(base, kTrail + 4 * count, static_cast<uint32_t>(ctx.r3));
                guest::store_be<uint32_t>(base, kTrailCount, count + 1);
                ctx.r3 = address;
            });
        }
    }

    tc::RecordingWorld world;
    std::map<uint32_t, std::vector<Seen>> seen;
};

std::vector<uint32_t> EnabledRecords(const EnabledSet& set) {
    std::vector<uint32_t> out;
    for (uint32_t n = 0; n < cp::kCount; ++n) {
        for (const auto& [m, word] : set.words) {
            if (m == n && word != 0) out.push_back(cp::Pass(n));
        }
    }
    return out;
}

// The translated loop's own words: LR and r30/r31 below the caller's r1.
test_support::ScratchMask LoopFrameMask(uint32_t caller_r1) { return {{{caller_r1 - 24, 24}}}; }

// --- the native loops alone --------------------------------------------------

class NativeLoop : public testing::TestWithParam<EnabledSet> {};

TEST_P(NativeLoop, BothLoopsHandEachEnabledRecordInAscendingOrder) {
    LoopWorld w(GetParam());
    for (auto* loop : {cameras::RecordBegins, cameras::RecordEnds}) {
        std::vector<uint32_t> handed;
        auto note = [&](uint32_t pass) { handed.push_back(pass); };
        loop(w.world.base(), note);
        EXPECT_EQ(handed, EnabledRecords(GetParam()));
    }
    EXPECT_TRUE(w.world.fakes().Calls().empty()) << "the native loop itself calls nothing";
}

INSTANTIATE_TEST_SUITE_P(Sets, NativeLoop, testing::ValuesIn(EnabledSets()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- through the overrides, each switch setting ------------------------------

struct WalkCase {
    EnabledSet set;
    const Loop* loop;
    bool native;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.loop->name << " of " << c.set.name << (c.native ? " natively" : " translated");
}

class LoopWalk : public testing::TestWithParam<WalkCase> {};

TEST_P(LoopWalk, EachEnabledPassIsCalledInOrderFromTheLoopsFrame) {
    const WalkCase& c = GetParam();
    LoopWorld w(c.set);
    const test_support::ScopedSwitch native(FLAGS_native_cameras_storage_(), c.native);
    const test_support::ScopedSwitch decline(FLAGS_log_slot_callers_storage_(), true);
    const PPCContext start = w.world.Context(0x12345678u);
    const uint32_t r1 = static_cast<uint32_t>(start.r1);
    const PPCContext end = w.world.Run(c.loop->function, start);

    std::vector<Seen> expected;
    for (uint32_t pass : EnabledRecords(c.set)) expected.push_back({pass, c.loop->lr, r1 - cr::kLoopFrame, r1});
    EXPECT_EQ(w.seen[c.loop->per_pass], expected);
    EXPECT_TRUE(w.seen[c.loop->other].empty());
    EXPECT_EQ(end.r1, start.r1);
    EXPECT_EQ(end.lr, start.lr);
    EXPECT_EQ(end.r30, start.r30);
    EXPECT_EQ(end.r31, start.r31);
    EXPECT_EQ(static_cast<uint32_t>(end.r3), expected.empty() ? 0x12345678u : c.loop->per_pass)
        << "r3 is what the last call left";
}

std::vector<WalkCase> WalkCases() {
    std::vector<WalkCase> cases;
    for (const EnabledSet& set : EnabledSets()) {
        for (const Loop* loop : {&kBegins, &kEnds}) {
            for (bool native : {false, true}) cases.push_back({set, loop, native});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sets, LoopWalk, testing::ValuesIn(WalkCases()), [](const auto& info) {
    return std::string(info.param.loop->name) + "Of" + info.param.set.name +
           (info.param.native ? "Natively" : "Translated");
});

// --- both forms against each other -------------------------------------------

struct FormsCase {
    EnabledSet set;
    const Loop* loop;
};

void PrintTo(const FormsCase& c, std::ostream* os) { *os << c.loop->name << " of " << c.set.name; }

class LoopForms : public testing::TestWithParam<FormsCase> {};

TEST_P(LoopForms, TheAdapterLeavesWhatTheTranslatedLoopLeaves) {
    const FormsCase& c = GetParam();
    LoopWorld w(c.set);
    const test_support::ScopedSwitch decline(FLAGS_log_slot_callers_storage_(), true);
    const PPCContext start = w.world.Context();
    auto run = [&](bool native) {
        return [&, native](PPCContext& ctx, uint8_t* base) {
            const test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native);
            c.loop->function(ctx, base);
        };
    };
    const tc::RecordingForms forms =
        w.world.RunForms(start, run(false), run(true), LoopFrameMask(static_cast<uint32_t>(start.r1)));
    for (const std::string& d : forms.differences) ADD_FAILURE() << d;
    EXPECT_EQ(forms.native_calls.size(), EnabledRecords(c.set).size());
}

std::vector<FormsCase> FormsCases() {
    std::vector<FormsCase> cases;
    for (const EnabledSet& set : EnabledSets()) {
        for (const Loop* loop : {&kBegins, &kEnds}) cases.push_back({set, loop});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Sets, LoopForms, testing::ValuesIn(FormsCases()), [](const auto& info) {
    return std::string(info.param.loop->name) + "Of" + info.param.set.name;
});

// --- the draw steps ------------------------------------------------------------

struct HideCase {
    const char* name;
    const char* hide;
    bool begins_run, ends_run;
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

class HiddenStep : public testing::TestWithParam<std::tuple<HideCase, bool>> {};

TEST_P(HiddenStep, AHiddenLoopCallsNothingAndWritesNothing) {
    const auto& [c, native] = GetParam();
    LoopWorld w(EnabledSets()[1]);  // every pass enabled
    const test_support::ScopedText hide(FLAGS_debug_hide_storage_(), c.hide);
    debug::ResetDrawStepsForTesting();
    const test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native);
    const test_support::ScopedSwitch decline(FLAGS_log_slot_callers_storage_(), true);
    for (const Loop* loop : {&kBegins, &kEnds}) {
        const test_support::GuestImage before = w.world.image().Clone();
        const PPCContext start = w.world.Context(0x0BADF00Du);
        const PPCContext end = w.world.Run(loop->function, start);
        const bool runs = loop == &kBegins ? c.begins_run : c.ends_run;
        EXPECT_EQ(w.seen[loop->per_pass].size(), runs ? size_t{cp::kCount} : 0u) << loop->name;
        if (!runs) {
            EXPECT_TRUE(test_support::ChangedAddresses(before, w.world.image()).empty()) << loop->name;
            EXPECT_EQ(end.r3, start.r3) << loop->name;
        }
        EXPECT_EQ(end.r1, start.r1);
    }
    debug::ResetDrawStepsForTesting();
}

const HideCase kHideCases[] = {
    {"NothingHiddenRunsBoth", "", true, true},
    {"HidingTheBeginsLeavesTheEnds", "8209F8A0", false, true},
    {"HidingTheEndsLeavesTheBegins", "8209F900", true, false},
    {"HidingBothRunsNeither", "8209F8A0,8209F900", false, false},
    {"HidingTheRenderTargetLeavesBothLoops", "8209F7A8", true, true},
};

INSTANTIATE_TEST_SUITE_P(Hides, HiddenStep, testing::Combine(testing::ValuesIn(kHideCases), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "Natively" : "Translated");
                         });

// The watch brackets each loop: a watched word the per-pass calls write is
// logged with the loop's address, whichever form ran.
class StateWatch : public testing::TestWithParam<std::tuple<const Loop*, bool>> {};

TEST_P(StateWatch, AWordWrittenInsideTheLoopIsLoggedWithTheLoopsStep) {
    const auto& [loop, native] = GetParam();
    LoopWorld w({"", {{3, 1}}});
    const test_support::ScopedSwitch find(FLAGS_find_per_frame_state_storage_(), true);
    const test_support::ScopedSwitch flag(FLAGS_native_cameras_storage_(), native);
    const test_support::ScopedSwitch decline(FLAGS_log_slot_callers_storage_(), true);
    debug::ResetDrawStepsForTesting();
    debug::WatchLights(kTrail, 1);  // the trail's first 48 bytes
    test_support::LogFileCapture log;
    w.world.Run(loop->function, w.world.Context());
    const std::string text = log.Text();
    EXPECT_NE(text.find(fmt::format("draw step part {:08X} wrote {:08X}:", loop->address, kTrail)),
              std::string::npos)
        << text;
    debug::ResetDrawStepsForTesting();
}

INSTANTIATE_TEST_SUITE_P(Loops, StateWatch, testing::Combine(testing::Values(&kBegins, &kEnds), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)->name) +
                                    (std::get<1>(info.param) ? "Natively" : "Translated");
                         });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace loops_test
