// The blink lights' draw step and its dispatchers: the blink switch, the
// copy of the car's draw block, the view (camera pass 0 with the front end's
// row-3 tweak and optional identity, or the scene's blink pass), the timer
// step behind its per-tick override, the draw mode inverted around the
// three group draws, and each dispatcher's choice by its entry's mode. The
// timer step's body, the dispatchers and the group draws are recording
// fakes where a test binds them; memcpy and Matrix::Copy run as built.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "draw_fixture.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace blink_draw_fixture;
namespace at = blink_draw_sites;

constexpr uint32_t kDrawMode = blink_lights_k::kDrawMode;
constexpr uint32_t kFrontEnd = 0, kRace = 1;

// What a dispatcher saw when it was called.
struct Seen {
    PPCContext ctx;
    uint32_t draw_mode;
    std::array<uint32_t, 16> view;          // the 64 bytes at r6
    std::array<uint32_t, 184> draw_block;   // the 736 bytes at r5
};

struct DrawCase {
    explicit DrawCase(ConstantSet set, uint32_t mode = kRace, uint32_t record = kRecord) : w(set, record, mode) {
        for (uint32_t g = 0; g < 3; ++g)
            w.Fake(fn::kDispatch[g], [this](PPCContext& ctx, uint8_t*) {
                seen.push_back(Look(ctx));
                if (scribble)
                    for (uint32_t i = 0; i < 16; ++i) w.Put(Lo(ctx.r6) + 4 * i, 0xDEAD0000u + i);
            });
        w.Fake(fn::kStepTimers);
    }
    Seen Look(const PPCContext& ctx) const {
        Seen s{ctx, w.Word(kDrawMode), {}, {}};
        for (uint32_t i = 0; i < 16; ++i) s.view[i] = w.Word(Lo(ctx.r6) + 4 * i);
        for (uint32_t i = 0; i < 184; ++i) s.draw_block[i] = w.Word(Lo(ctx.r5) + 4 * i);
        return s;
    }
    void Draw() { w.Run(&sub_820DDE58, {w.Record(), kDrawBlock}); }
    size_t Steps() const { return w.log.CallsTo(fn::kStepTimers).size(); }
    std::array<uint32_t, 16> Matrix(uint32_t at) const {
        std::array<uint32_t, 16> m{};
        for (uint32_t i = 0; i < 16; ++i) m[i] = w.Word(at + 4 * i);
        return m;
    }

    DrawWorld w;
    std::vector<Seen> seen;
    bool scribble = false;  // the dispatchers overwrite their view after looking
};

// The race scene: the groups in order, each with its own timer (all 64
// bits), the copy of the draw block and the blink pass's view, after the
// timer step on the block; the return addresses rise inside the function.
TEST(BlinkDraw, RaceSceneDrawsTheThreeGroupsWithTheirTimersAndTheBlinkPass) {
    for (const ConstantSet set : kBothSets) {
        DrawCase c(set);
        c.Draw();
        const auto& log = c.w.log.Calls();
        ASSERT_EQ(log.size(), 4u);
        EXPECT_EQ(log[0].callee, fn::kStepTimers);
        EXPECT_EQ(log[0].r[0], kRecord + bl::kBlock);
        ASSERT_EQ(c.seen.size(), 3u);
        const auto pass_view = c.Matrix(camera_pass::Pass(kBlinkPass) + camera_pass::kViewProjection);
        const auto block = [&] {
            std::array<uint32_t, 184> b{};
            for (uint32_t i = 0; i < 184; ++i) b[i] = c.w.Word(kDrawBlock + 4 * i);
            return b;
        }();
        uint32_t previous = fn::kDraw;
        for (uint32_t g = 0; g < 3; ++g) {
            SCOPED_TRACE(g);
            EXPECT_EQ(log[g + 1].callee, fn::kDispatch[g]);
            const Seen& s = c.seen[g];
            EXPECT_EQ(Lo(s.ctx.r3), kRecord + bl::Group(g));
            EXPECT_EQ(s.ctx.r4, c.w.Timer(g));
            EXPECT_EQ(s.view, pass_view);
            EXPECT_EQ(s.draw_block, block);
            EXPECT_NE(Lo(s.ctx.r5), kDrawBlock);  // a copy, on the draw's frame
            EXPECT_EQ(Lo(s.ctx.r5), Lo(c.seen[0].ctx.r5));
            EXPECT_EQ(Lo(s.ctx.r6), Lo(c.seen[0].ctx.r6));
            EXPECT_GT(log[g + 1].lr, previous);
            EXPECT_LT(log[g + 1].lr, fn::kConstruct);
            previous = log[g + 1].lr;
        }
        EXPECT_GT(log[1].lr, log[0].lr);
    }
}

// Each group gets a fresh copy of M0: a dispatcher that scribbles on its
// view leaves the next group's view as the pass gave it.
TEST(BlinkDraw, EachGroupGetsAFreshCopyOfTheView) {
    DrawCase c(ConstantSet::kScrambled);
    c.scribble = true;
    c.Draw();
    ASSERT_EQ(c.seen.size(), 3u);
    const auto pass_view = c.Matrix(camera_pass::Pass(kBlinkPass) + camera_pass::kViewProjection);
    EXPECT_EQ(c.seen[1].view, pass_view);
    EXPECT_EQ(c.seen[2].view, pass_view);
}

// The front end: camera pass 0's view; P's row 3, column 1 replaced by the
// title's word, and with +724 set P's whole world matrix the identity with
// that word in the same place.
TEST(BlinkDraw, FrontEndTakesPassZeroAndTweaksTheWorldMatrix) {
    struct Row {
        const char* name;
        uint32_t word724;
    };
    for (const ConstantSet set : kBothSets) {
        for (const Row row : {Row{"+724 clear", 0}, Row{"+724 set", 0x100}}) {
            SCOPED_TRACE(row.name);
            DrawCase c(set, kFrontEnd);
            c.w.Put(kDrawBlock + car_draw_block::kWord724, row.word724);
            // The blink pass disabled: the front end never looks at it.
            c.w.Put(camera_pass::Pass(kBlinkPass) + camera_pass::kEnabled, 0);
            c.Draw();
            ASSERT_EQ(c.seen.size(), 3u);
            const uint32_t tweak = Bits(c.w.K(blink_lights_k::kFrontEndRow3Y));
            for (const Seen& s : c.seen) {
                EXPECT_EQ(s.view, c.Matrix(blink_lights_k::kPass0View));
                for (uint32_t i = 0; i < 184; ++i) {
                    uint32_t want = c.w.Word(kDrawBlock + 4 * i);
                    const uint32_t o = 4 * i;
                    if (row.word724 != 0 && o >= 16 && o < 80) {
                        const uint32_t e = (o - 16) / 4;
                        want = e % 5 == 0 ? 0x3F800000u : 0u;
                    }
                    if (o == 68) want = tweak;
                    EXPECT_EQ(s.draw_block[i], want) << "P+" << o;
                }
            }
        }
    }
}

// The draw mode: the other value during all three group draws, the same
// after for 0 and 1; any other value comes back as 1 (0 inverted twice).
TEST(BlinkDraw, DrawModeIsInvertedAroundTheGroupDraws) {
    struct Row {
        uint32_t before, during, after;
    };
    for (const Row row : {Row{0, 1, 0}, Row{1, 0, 1}, Row{0x80000000u, 0, 1}}) {
        SCOPED_TRACE(row.before);
        DrawCase c(ConstantSet::kScrambled);
        c.w.Put(kDrawMode, row.before);
        c.Draw();
        ASSERT_EQ(c.seen.size(), 3u);
        for (const Seen& s : c.seen) EXPECT_EQ(s.draw_mode, row.during);
        EXPECT_EQ(c.w.Word(kDrawMode), row.after);
    }
}

// The blink switch (bit value 8 of the current scene's +5132) clear: the
// locals only; no copy, no timer step, no inversion, no draws.
TEST(BlinkDraw, BlinkSwitchClearDoesNothingButTheLocals) {
    for (const uint32_t mode : {kFrontEnd, kRace}) {
        DrawCase c(ConstantSet::kScrambled, mode);
        c.w.Put(kScene + blink_scene::kDrawFlags, ~blink_scene::kDrawBlinkLights);
        c.w.Put(kDrawMode, 1);
        c.w.Trace(fn::kMemcpy, &__imp__sub_825A7410);
        c.w.Trace(fn::kMatrixCopy, &__imp__sub_820A0AC0);
        c.Draw();
        EXPECT_TRUE(c.w.log.Calls().empty()) << c.w.log.Calls().size();
        EXPECT_EQ(c.w.Word(kDrawMode), 1u);
    }
}

// The timers step through the per-tick override: on logic passes, and on
// render-only passes only with per_tick_blink_timers clear; never while the
// recorded scene's +5048 is set.
TEST(BlinkDraw, TimersStepOnLogicPassesOrWithTheFlagClearAndNotWhileHeld) {
    struct Row {
        bool render_only, flag;
        uint32_t hold;
        size_t steps;
    };
    const Row rows[] = {{false, true, 0, 1}, {true, true, 0, 0}, {true, false, 0, 1}, {false, false, 0, 1},
                        {false, true, 1, 0}, {true, false, 0xFFFFFFFFu, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.render_only << row.flag << row.hold);
        test_support::ScopedSwitch flag(FLAGS_per_tick_blink_timers_storage_(), row.flag);
        frame_pacing::GameMessages_SetRenderOnlyPass(row.render_only);
        DrawCase c(ConstantSet::kPlausible);
        c.w.Put(kScene + blink_scene::kTimersStopped, row.hold);
        c.Draw();
        frame_pacing::GameMessages_SetRenderOnlyPass(false);
        EXPECT_EQ(c.Steps(), row.steps);
        EXPECT_EQ(c.seen.size(), 3u);  // the groups draw either way
    }
}

// qel-fix: a disabled blink pass draws nothing and reads no view (the title
// would copy the view from guest 144); the timers still step and nothing
// outside the record's timers changes.
TEST(BlinkDraw, DisabledBlinkPassSkipsTheDrawsButStepsTheTimers) {
    for (const ConstantSet set : kBothSets) {
        DrawCase c(set);
        c.w.Put(camera_pass::Pass(kBlinkPass) + camera_pass::kEnabled, 0);
        c.w.Put(kDrawMode, 0);
        c.w.Trace(fn::kMatrixCopy, &__imp__sub_820A0AC0);
        const test_support::GuestImage before = c.w.image.Clone();
        c.Draw();
        EXPECT_TRUE(c.seen.empty());
        ASSERT_EQ(c.w.log.Calls().size(), 1u);
        EXPECT_EQ(c.w.log.Calls()[0].callee, fn::kStepTimers);
        EXPECT_EQ(c.w.Word(kDrawMode), 0u);
        EXPECT_TRUE(test_support::race::ChangedOffStack(before, c.w.image).empty());
    }
}

// The blink pass is found where the guest's 32-bit product and sum put it,
// and a record ending at 2^32 hands on its groups and timers from there.
TEST(BlinkDraw, RecordAtTheTopOfTheWindowAndAWrappedPassNumber) {
    constexpr uint32_t kTop = 0u - bl::kSize;
    constexpr uint32_t kWrappedNumber = 0x05828C40u, kWrappedPass = 0x40500000u;
    static_assert(static_cast<uint32_t>(camera_pass::kPasses + camera_pass::kRecordSize * kWrappedNumber) ==
                  kWrappedPass);
    DrawCase c(ConstantSet::kScrambled, kRace, kTop);
    c.w.Put(kScene + blink_scene::kPass, kWrappedNumber);
    c.w.Put(kWrappedPass + camera_pass::kEnabled, 1);
    for (uint32_t e = 0; e < 16; ++e) c.w.image.Write<float>(kWrappedPass + 144 + 4 * e, -2.0f - e);
    c.Draw();
    ASSERT_EQ(c.seen.size(), 3u);
    EXPECT_EQ(c.w.log.Calls()[0].r[0], kTop + bl::kBlock);
    for (uint32_t g = 0; g < 3; ++g) {
        EXPECT_EQ(Lo(c.seen[g].ctx.r3), kTop + bl::Group(g));
        EXPECT_EQ(c.seen[g].ctx.r4, c.w.Timer(g));
        EXPECT_EQ(c.seen[g].view, c.Matrix(kWrappedPass + 144));
    }
}

// The dispatchers: the mode compared unsigned; 0, negative and past the set
// modes call nothing; each draw gets the group, the 64-bit timer, P and a
// copy of the view.
TEST(BlinkDraw, DispatchersChooseTheDrawByTheModeComparedUnsigned) {
    enum Want { kNone, kSingle, kRow, kSet };
    struct Row {
        int32_t mode;
        Want want[3];  // groups 0, 1, 2
    };
    const Row rows[] = {
        {-1, {kNone, kNone, kNone}},  {0, {kNone, kNone, kNone}},    {1, {kSingle, kSingle, kSingle}},
        {2, {kRow, kRow, kRow}},      {6, {kRow, kRow, kRow}},       {7, {kSet, kSet, kSet}},
        {9, {kSet, kSet, kSet}},      {10, {kNone, kSet, kNone}},    {11, {kNone, kSet, kNone}},
        {12, {kNone, kNone, kNone}},  {INT32_MIN, {kNone, kNone, kNone}},
    };
    constexpr uint64_t kTimer = 0xFFFFFFFE00000007ull;
    constexpr uint32_t kP = test_support::kScratch + 0x40000u;
    for (const Row& row : rows) {
        for (uint32_t g = 0; g < 3; ++g) {
            SCOPED_TRACE(testing::Message() << "mode " << row.mode << " group " << g);
            DrawWorld w(ConstantSet::kScrambled);
            std::vector<test_support::RecordedCall> calls;
            std::array<uint32_t, 16> seen_view{};
            for (const uint32_t f : {fn::kDrawSingle[g], fn::kDrawRow[g], fn::kDrawSet[g]})
                w.fakes.BindBody(f, [&, f](PPCContext& ctx, uint8_t*) {
                    calls.push_back({f, ctx});
                    for (uint32_t i = 0; i < 16; ++i) seen_view[i] = w.Word(Lo(ctx.r6) + 4 * i);
                });
            for (uint32_t i = 0; i < 16; ++i) w.Put(kView + 4 * i, 0x3C000000u + 0x1111u * i);
            // Another entry's mode in the way: only the group's own counts.
            for (uint32_t e = 0; e < 3; ++e) w.SetEntry(e, e == g ? row.mode : 1);
            PPCFunc* const dispatch[3] = {&sub_820DDAE8, &sub_820DDB98, &sub_820DDC48};
            w.Run(dispatch[g], {w.Group(g), kTimer, kP, kView});
            const uint32_t want[4] = {0, fn::kDrawSingle[g], fn::kDrawRow[g], fn::kDrawSet[g]};
            if (row.want[g] == kNone) {
                EXPECT_TRUE(calls.empty());
                continue;
            }
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].address, want[row.want[g]]);
            const PPCContext& ctx = calls[0].at_entry;
            EXPECT_EQ(Lo(ctx.r3), w.Group(g));
            EXPECT_EQ(ctx.r4, kTimer);
            EXPECT_EQ(Lo(ctx.r5), kP);
            EXPECT_NE(Lo(ctx.r6), kView);
            for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(seen_view[i], 0x3C000000u + 0x1111u * i);
            EXPECT_GT(Lo(ctx.lr), fn::kDispatch[g]);
            EXPECT_LT(Lo(ctx.lr), g < 2 ? fn::kDispatch[g + 1] : fn::kConstructGroups);
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
