// The blink groups' draws: the row (modes 2 to 6) against a host model of
// the period, the guarded division, the phase and each mode's values, the
// single lamp with its value routine, and the set draws' table. The value
// routines, ModelDraw::SetEntryValue and ModelPart::Draw are recording
// fakes; each lamp's value is read from the entry-value call the draw makes
// for it.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "draw_fixture.h"
#include "kivo/logging.h"
#include "support/category_lines.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace blink_draw_fixture;
namespace k = blink_lights_k;

constexpr uint32_t kP = test_support::kScratch + 0x40000u;  // the draw block P handed in
constexpr uint32_t kL = kView;                              // the view L handed in

PPCFunc* const kRowDraws[3] = {&sub_820DCC70, &sub_820DD110, &sub_820DD620};
PPCFunc* const kSingleDraws[3] = {&sub_820DCC10, &sub_820DD0B0, &sub_820DD5C0};
PPCFunc* const kSetDraws[3] = {&sub_820DCF98, &sub_820DD438, &sub_820DD948};

// The host model of the row's phase, from the title's description.
struct RowModel {
    float k1, k2, h, s, one;
    explicit RowModel(const DrawWorld& w)
        : k1(w.K(k::kPeriodScale)), k2(w.K(k::kPeriodOffset)), h(w.K(k::kTurn)), s(w.K(k::kSlope)), one(w.K(k::kOne)) {}
    // fctiwz of the fused, once-rounded c x K1 + K2, widened.
    int64_t Period(float c) const {
        const float x = std::fmaf(c, k1, k2);
        if (std::isnan(x) || x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
        if (x >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
        return static_cast<int32_t>(x);
    }
    static bool Traps(int64_t t, int64_t n) { return n == 0 || (t == std::numeric_limits<int64_t>::min() && n == -1); }
    static float Phase(int64_t t, int64_t n) {
        const int64_t q = Traps(t, n) ? 0 : t / n;
        const int64_t r =
            static_cast<int64_t>(static_cast<uint64_t>(t) - static_cast<uint64_t>(q) * static_cast<uint64_t>(n));
        return static_cast<float>(static_cast<double>(r)) / static_cast<float>(static_cast<double>(n));
    }
    float Triangle(float p) const { return p < h ? p * s : -std::fmaf(p - h, s, -one); }
};

// The value the row-value fake answers for a lamp index: distinct per index
// and per timer, so a wrong index or timer shows.
float RowValueFor(uint32_t index, uint64_t t) {
    return 0.0625f * static_cast<float>(index) + 0.001953125f * static_cast<float>(t & 7);
}
constexpr float kSingleAnswer = 0.7109375f;

struct GroupDraw {
    GroupDraw(ConstantSet set, uint32_t record = kRecord) : w(set, record) {
        w.Fake(fn::kSetEntryValue);
        w.Fake(fn::kPartDraw);
        w.Fake(fn::kRowValue, [](PPCContext& ctx, uint8_t*) { ctx.f1 = RowValueFor(Lo(ctx.r8), ctx.r3); });
        w.Fake(fn::kSingleValue, [](PPCContext& ctx, uint8_t*) { ctx.f1 = kSingleAnswer; });
        for (uint32_t i = 0; i < 16; ++i) w.Put(kL + 4 * i, 0x3E000000u + i);
    }
    std::vector<test_support::LoggedCall> To(uint32_t callee) const { return w.log.CallsTo(callee); }
    DrawWorld w;
};

// The lamps' draw calls: each ModelPart::Draw(part, L, P + 16, 0, 0).
void ExpectLampDraws(const GroupDraw& d, const std::vector<uint32_t>& parts) {
    const auto draws = d.To(fn::kPartDraw);
    ASSERT_EQ(draws.size(), parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(draws[i].r[0], parts[i]);
        EXPECT_EQ(draws[i].r[1], kL);
        EXPECT_EQ(draws[i].r[2], kP + car_draw_block::kWorld);
        EXPECT_EQ(draws[i].r[3], 0u);
        EXPECT_EQ(draws[i].r[4], 0u);
    }
}

// Modes 2 to 6 over timers around and inside the period, per group: each
// lamp's value (the entry-value call's f1), its model and node, the value
// routine's arguments for the sweeps, and the eleven lamps drawn in order.
TEST(BlinkRow, ModesTwoToSixAgainstTheHostModel) {
    const float cs[] = {1.5f, 0.37109375f, 7.0f};
    for (const ConstantSet set : kBothSets) {
        for (uint32_t g = 0; g < 3; ++g) {
            for (const float c : cs) {
                DrawWorld probe(set);
                const RowModel m(probe);
                const int64_t n = m.Period(c);
                ASSERT_GT(n, 2);
                const int64_t ts[] = {0, 1, n / 2, n - 1, n, 5 * n + n / 3, -3, (int64_t{1} << 40) + 12345};
                for (const int64_t t : ts) {
                    for (int32_t mode = 2; mode <= 6; ++mode) {
                        SCOPED_TRACE(testing::Message()
                                     << "group " << g << " c " << c << " T " << t << " mode " << mode);
                        GroupDraw d(set);
                        d.w.SetEntry(g, mode, 0.125f + g, 0.375f + g, c);
                        d.w.Run(kRowDraws[g], {d.w.Group(g), static_cast<uint64_t>(t), kP, kL});
                        const float p = RowModel::Phase(t, n);
                        const bool up = mode == 5 || (mode == 4 && p < m.h);
                        const auto values = d.To(fn::kSetEntryValue);
                        const auto routine = d.To(fn::kRowValue);
                        ASSERT_EQ(values.size(), 11u);
                        ASSERT_EQ(routine.size(), mode >= 4 ? 11u : 0u);
                        std::vector<uint32_t> lamps;
                        for (uint32_t lamp = 0; lamp < 11; ++lamp) {
                            SCOPED_TRACE(lamp);
                            lamps.push_back(d.w.Lamp(g, lamp + 1));
                            const uint32_t index = up ? lamp + 1 : 10 - lamp;
                            float want = mode == 2 ? m.one : mode == 3 ? m.Triangle(p) : RowValueFor(index, t);
                            EXPECT_EQ(values[lamp].f[0], std::bit_cast<uint64_t>(static_cast<double>(want)));
                            EXPECT_EQ(values[lamp].r[0], LampModel(g, lamp + 1));
                            EXPECT_EQ(values[lamp].r[1], LampNode(g, lamp + 1));
                            if (mode >= 4) {
                                EXPECT_EQ(routine[lamp].r[0], static_cast<uint32_t>(t));
                                EXPECT_EQ(routine[lamp].r[4], 11u);
                                EXPECT_EQ(routine[lamp].r[5], index);
                                EXPECT_EQ(routine[lamp].f[0], std::bit_cast<uint64_t>(double{0.125f + g}));
                                EXPECT_EQ(routine[lamp].f[1], std::bit_cast<uint64_t>(double{0.375f + g}));
                                EXPECT_EQ(routine[lamp].f[2], std::bit_cast<uint64_t>(double{c}));
                            }
                        }
                        ExpectLampDraws(d, lamps);
                    }
                }
            }
        }
    }
}

// The value routine gets the timer's whole 64 bits.
TEST(BlinkRow, TheValueRoutineGetsTheWholeTimer) {
    GroupDraw d(ConstantSet::kScrambled);
    d.w.SetEntry(1, 5, 0.25f, 0.5f, 1.5f);
    constexpr uint64_t kT = 0x123456789ABCDEF1ull;
    d.w.Run(kRowDraws[1], {d.w.Group(1), kT, kP, kL});
    const auto calls = d.w.fakes.CallsTo(fn::kRowValue);
    ASSERT_EQ(calls.size(), 11u);
    for (const auto& call : calls) EXPECT_EQ(call.at_entry.r3, kT);
}

// Mode 4 takes the sweep-down indexes exactly from the first timer whose
// phase reaches H; mode 3 gives 0 at the period's start.
TEST(BlinkRow, SweepBackTurnsExactlyWhenThePhaseReachesTheTurn) {
    for (const ConstantSet set : kBothSets) {
        DrawWorld probe(set);
        const RowModel m(probe);
        const float c = 1.5f;
        const int64_t n = m.Period(c);
        int64_t turn = 0;
        while (turn < n && !(RowModel::Phase(turn, n) >= m.h)) ++turn;
        ASSERT_GT(turn, 0);
        ASSERT_LT(turn, n);
        for (const int64_t t : {turn - 1, turn}) {
            GroupDraw d(set);
            d.w.SetEntry(0, 4, 0.25f, 0.5f, c);
            d.w.Run(kRowDraws[0], {d.w.Group(0), static_cast<uint64_t>(t), kP, kL});
            const auto routine = d.To(fn::kRowValue);
            ASSERT_EQ(routine.size(), 11u);
            EXPECT_EQ(routine.front().r[5], t < turn ? 1u : 10u) << t;
            EXPECT_EQ(routine.back().r[5], t < turn ? 11u : 0u) << t;
        }
        GroupDraw start(set);
        start.w.SetEntry(2, 3, 0.25f, 0.5f, c);
        start.w.Run(kRowDraws[2], {start.w.Group(2), static_cast<uint64_t>(3 * n), kP, kL});
        EXPECT_EQ(start.To(fn::kSetEntryValue).front().f[0], 0u);
    }
}

// A period that truncates to 0 traps on every row draw, mode 2 included,
// and the draw goes on with q = 0 (all on still gives ONE; the triangle's
// phase is T / 0 = infinity, its second branch); the other modes' entries
// and a mode outside 2..6 trap too and draw nothing.
TEST(BlinkRow, ZeroPeriodTrapsOnEveryDrawAndTheDrawGoesOn) {
    for (const ConstantSet set : kBothSets) {
        DrawWorld probe(set);
        const RowModel m(probe);
        const float c = -m.k2 / m.k1;
        ASSERT_EQ(m.Period(c), 0);
        struct Row {
            int32_t mode;
            size_t draws;
        };
        for (const Row row : {Row{2, 11}, Row{3, 11}, Row{7, 0}}) {
            SCOPED_TRACE(row.mode);
            test_support::CategoryLines cpu("cpu");
            GroupDraw d(set);
            d.w.SetEntry(0, row.mode, 0.25f, 0.5f, c);
            for (int i = 0; i < 2; ++i) d.w.Run(kRowDraws[0], {d.w.Group(0), 5, kP, kL});
            const std::vector<std::pair<spdlog::level::level_enum, std::string>> traps(
                2, {spdlog::level::warn, "tw/td trap hit (type 0)"});
            EXPECT_EQ(cpu.Lines(), traps);
            const auto values = d.To(fn::kSetEntryValue);
            ASSERT_EQ(values.size(), 2 * row.draws);
            if (row.mode == 2) {
                EXPECT_EQ(values[0].f[0], std::bit_cast<uint64_t>(double{m.one}));
            }
            if (row.mode == 3) {
                EXPECT_EQ(values[0].f[0], std::bit_cast<uint64_t>(double{m.Triangle(INFINITY)}));
            }
        }
    }
}

// An unbound lamp still gets its entry-value call, with model 0, and its
// part draw (which records nothing for it).
TEST(BlinkRow, UnboundLampStillGetsItsValueCallWithModelZero) {
    GroupDraw d(ConstantSet::kPlausible);
    d.w.Put(d.w.Lamp(2, 4) + model_part::kModel, 0);
    d.w.SetEntry(2, 2);
    d.w.Run(kRowDraws[2], {d.w.Group(2), 0, kP, kL});
    const auto values = d.To(fn::kSetEntryValue);
    ASSERT_EQ(values.size(), 11u);
    EXPECT_EQ(values[3].r[0], 0u);
    EXPECT_EQ(values[3].r[1], LampNode(2, 4));
    EXPECT_EQ(d.To(fn::kPartDraw).size(), 11u);
}

// A group at the top of the window: its lamps where the guest's 32-bit
// arithmetic puts them.
TEST(BlinkRow, GroupOfARecordEndingAtTheTopOfTheWindow) {
    constexpr uint32_t kTop = 0u - bl::kSize;
    GroupDraw d(ConstantSet::kScrambled, kTop);
    d.w.SetEntry(2, 6);
    d.w.Run(kRowDraws[2], {d.w.Group(2), 9, kP, kL});
    std::vector<uint32_t> lamps;
    for (uint32_t lamp = 1; lamp <= 11; ++lamp) lamps.push_back(kTop + bl::GroupPart(2, lamp));
    ExpectLampDraws(d, lamps);
}

// The single lamp: the value routine with the timer and the entry's three
// floats (the mode word is not read), then part 0's value and draw.
TEST(BlinkSingle, ValueFromTheRoutineThenPartZeroDrawn) {
    for (uint32_t g = 0; g < 3; ++g) {
        SCOPED_TRACE(g);
        GroupDraw d(ConstantSet::kScrambled);
        for (uint32_t e = 0; e < 3; ++e) d.w.SetEntry(e, -5, 0.5f + e, 1.25f + e, 3.0f + e);
        constexpr uint64_t kT = 0x8000000000000005ull;
        d.w.Run(kSingleDraws[g], {d.w.Group(g), kT, kP, kL});
        const auto& log = d.w.log.Calls();
        ASSERT_EQ(log.size(), 3u);
        EXPECT_EQ(log[0].callee, fn::kSingleValue);
        EXPECT_EQ(d.w.fakes.CallsTo(fn::kSingleValue).at(0).at_entry.r3, kT);
        EXPECT_EQ(log[0].f[0], std::bit_cast<uint64_t>(double{0.5f + g}));
        EXPECT_EQ(log[0].f[1], std::bit_cast<uint64_t>(double{1.25f + g}));
        EXPECT_EQ(log[0].f[2], std::bit_cast<uint64_t>(double{3.0f + g}));
        EXPECT_EQ(log[1].callee, fn::kSetEntryValue);
        EXPECT_EQ(log[1].r[0], LampModel(g, 0));
        EXPECT_EQ(log[1].r[1], LampNode(g, 0));
        EXPECT_EQ(log[1].f[0], std::bit_cast<uint64_t>(double{kSingleAnswer}));
        ExpectLampDraws(d, {d.w.Lamp(g, 0)});
        EXPECT_LT(log[0].lr, log[1].lr);
        EXPECT_LT(log[1].lr, log[2].lr);
        EXPECT_GT(log[0].lr, fn::kDrawSingle[g]);
        EXPECT_LT(log[2].lr, fn::kDrawRow[g]);
    }
}

// The set draws: all six set lamps given ONE in order, then the mode's
// subset (signed comparison); group 1 alone has modes 10 and 11.
TEST(BlinkSet, SixValuesThenTheModesSubset) {
    struct Row {
        int32_t mode;
        std::vector<uint32_t> parts[3];
    };
    const std::vector<uint32_t> all = {12, 13, 14, 15, 16, 17}, none = {};
    const Row rows[] = {
        {7, {all, all, all}},
        {8, {{12, 13, 16, 17}, {12, 13, 16, 17}, {12, 13, 16, 17}}},
        {9, {{12, 17}, {12, 17}, {12, 17}}},
        {10, {none, {12, 13}, none}},
        {11, {none, {12, 13, 14}, none}},
        {12, {none, none, none}},
        {6, {none, none, none}},
        {0, {none, none, none}},
        {-9, {none, none, none}},
    };
    for (const ConstantSet set : kBothSets) {
        for (const Row& row : rows) {
            for (uint32_t g = 0; g < 3; ++g) {
                SCOPED_TRACE(testing::Message() << "mode " << row.mode << " group " << g);
                GroupDraw d(set);
                for (uint32_t e = 0; e < 3; ++e) d.w.SetEntry(e, e == g ? row.mode : 7);
                d.w.Run(kSetDraws[g], {d.w.Group(g), 0xFFFFFFFFFFFFFFFFull, kP, kL});
                const auto& log = d.w.log.Calls();
                ASSERT_EQ(log.size(), 6 + row.parts[g].size());
                for (uint32_t j = 0; j < 6; ++j) {
                    EXPECT_EQ(log[j].callee, fn::kSetEntryValue);
                    EXPECT_EQ(log[j].r[0], LampModel(g, 12 + j));
                    EXPECT_EQ(log[j].r[1], LampNode(g, 12 + j));
                    EXPECT_EQ(log[j].f[0], std::bit_cast<uint64_t>(double{d.w.K(k::kOne)}));
                }
                std::vector<uint32_t> lamps;
                for (const uint32_t part : row.parts[g]) lamps.push_back(d.w.Lamp(g, part));
                ExpectLampDraws(d, lamps);
                for (size_t i = 1; i < log.size(); ++i) EXPECT_GT(log[i].lr, log[i - 1].lr);
                EXPECT_GT(log.front().lr, fn::kDrawSet[g]);
                EXPECT_LT(log.back().lr, g < 2 ? fn::kDrawSingle[g + 1] : fn::kBind);
            }
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
