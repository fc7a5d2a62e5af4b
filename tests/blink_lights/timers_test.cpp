// The blink lights' timers and lamp values, translated, against the host
// model of blink_lights/lamp_model.h on both title-word sets: the timer step
// (the period in double, the modes that restart a timer, the frame timer),
// the change of modes, the single lamp's and a row lamp's values over seeded
// sweeps of timers and floats, the guarded division's trap, the scale switch,
// and the timer step through its per-tick override on logic and render-only
// passes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "blink_lights/blink_fixture.h"
#include "blink_lights/lamp_model.h"
#include "frame_pacing/flags.h"
#include "frame_pacing/pass_facts.h"
#include "support/category_lines.h"
#include "support/race_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace blink_fixture;
namespace model = blink_lamp_model;
namespace bm = blink_modes;
namespace blk = blink_block;
namespace bk = blink_lights_k;
namespace bfn = blink_lights_fn;
namespace words = test_support::physics::blink_light_words;
using cs::ExpectedCall;

constexpr ConstantSet kSets[] = {ConstantSet::kPlausible, ConstantSet::kScrambled};
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr uint32_t kTrapLine = 0;  // the index of the first line in a capture
const std::string kTrapText = "tw/td trap hit (type 0)";
// The timers' records are plain guest blocks at the scene's kind-4 slots:
// the steps here read and write only their modes and timers.
constexpr uint32_t kNoRecords = 0;

std::string SetName(ConstantSet set) { return set == ConstantSet::kPlausible ? "plausible" : "scrambled"; }

// The model's words, read from the scene's image as the translation reads them.
model::Constants ModelConstants(const BlinkScene& s) { return model::ReadConstants(s.scene.image); }

void WriteDouble(const BlinkScene& s, uint32_t at, double value) {
    s.scene.image.Write<uint64_t>(at, std::bit_cast<uint64_t>(value));
}
void WriteFloat(const BlinkScene& s, uint32_t at, float value) { s.scene.image.Write<float>(at, value); }

// The scene's mode word and the race data's word +32, which pick the scale.
void SetScaleWords(const BlinkScene& s, uint32_t scene_mode, uint32_t race_word32) {
    s.Put(cs::kScene + blink_scene::kMode, scene_mode);
    s.Put(test_support::race::RaceField(blink_race_data::kWord32), race_word32);
}

struct Call {
    float value;
    size_t traps;
};

float F1(const PPCContext& ctx) { return static_cast<float>(ctx.f1); }

size_t TrapLines(const test_support::CategoryLines& lines) {
    size_t n = 0;
    for (const std::string& text : lines.Texts()) n += text == kTrapText;
    return n;
}

// BlinkGroup::SingleValue (r3 = t, f1 = a, f2 = b, f3 = c) -> f1, with the
// trap lines it wrote.
Call SingleValue(BlinkScene& s, int64_t t, float a, float b, float c) {
    test_support::CategoryLines lines("cpu");
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = static_cast<uint64_t>(t);
    ctx.f1 = a;
    ctx.f2 = b;
    ctx.f3 = c;
    ctx.lr = 0x82100004u;
    sub_820DC4B0(ctx, s.scene.image.base());
    return {F1(ctx), TrapLines(lines)};
}

// BlinkGroup::RowValue (r3 = t, r7 = count, r8 = index, f3 = c) -> f1; f1
// and f2 hold values the routine must not read.
Call RowValue(BlinkScene& s, int64_t t, int32_t count, int32_t index, float c) {
    test_support::CategoryLines lines("cpu");
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = static_cast<uint64_t>(t);
    ctx.r7 = static_cast<uint32_t>(count);
    ctx.r8 = static_cast<uint32_t>(index);
    ctx.f1 = std::numeric_limits<double>::quiet_NaN();
    ctx.f2 = -7.5;
    ctx.f3 = c;
    ctx.lr = 0x82100004u;
    sub_820DC5C8(ctx, s.scene.image.base());
    return {F1(ctx), TrapLines(lines)};
}

std::string Bits(float v) { return fmt::format("{} (0x{:08X})", v, std::bit_cast<uint32_t>(v)); }

// The floats of the sweeps: the special values, denormals, and the c's that
// give the period 0, -1 and both saturations for this routine's formula.
std::vector<float> SpecialFloats() {
    return {std::numeric_limits<float>::quiet_NaN(),
            0.0f,
            -0.0f,
            std::numeric_limits<float>::infinity(),
            -std::numeric_limits<float>::infinity(),
            std::numeric_limits<float>::denorm_min(),
            -std::numeric_limits<float>::denorm_min(),
            1.0e-40f,
            0.25f,
            0.5f,
            1.0f,
            1.75f,
            -0.5f,
            3.0e9f};
}
// A c near `from` (stepping by ulps) for which the period's whole number of
// frames, n(c), differs from what a wrongly rounded formula, wrong(c), gives;
// 0 when none lies within reach.
template <class Right, class Wrong>
float BoundaryC(float from, Right right, Wrong wrong) {
    for (int32_t step = 0; step < 4096; ++step)
        for (const int32_t sign : {1, -1}) {
            const float c = std::bit_cast<float>(std::bit_cast<uint32_t>(from) + static_cast<uint32_t>(sign * step));
            if (right(c) != wrong(c)) return c;
        }
    return 0.0f;
}
// The single lamp's c's: the periods 0, -1, both saturations, 7, and one at a
// whole-number boundary that the fused step rounds once and separate steps
// would round twice.
std::vector<float> SinglePeriodCs(const model::Constants& k) {
    std::vector<float> cs = {-k.k2 / k.k1, (-1.5f - k.k2) / k.k1, (2.2e9f - k.k2) / k.k1, (-2.2e9f - k.k2) / k.k1,
                             (7.5f - k.k2) / k.k1};
    for (const float n : {24.0f, 100.0f, 1000.0f}) {
        const float c =
            BoundaryC((n - k.k2) / k.k1, [&](float c) { return model::TruncateWord(std::fmaf(c, k.k1, k.k2)); },
                      [&](float c) { return model::TruncateWord(static_cast<float>(c * k.k1) + k.k2); });
        if (c != 0.0f) cs.push_back(c);
    }
    return cs;
}
// The row value's c's: the same periods, and ones at a whole-number boundary
// that the double step keeps and a rounding to single would move.
std::vector<float> RowPeriodCs(const model::Constants& k) {
    const auto c = [&](double n) { return static_cast<float>((n - k.d2) / k.d1); };
    std::vector<float> cs = {c(0.0), c(-1.5), c(2.2e9), c(-2.2e9), c(16.5)};
    for (const double n : {16.0, 100.0, 1000.0}) {
        const auto exact = [&](float v) { return std::fma(static_cast<double>(v), k.d1, k.d2); };
        const float b = BoundaryC(
            c(n), [&](float v) { return model::TruncateWord(exact(v)); },
            [&](float v) { return model::TruncateWord(static_cast<float>(exact(v))); });
        if (b != 0.0f) cs.push_back(b);
    }
    return cs;
}

// The timers of a sweep: the edges around the period n, the 64-bit limits
// and seeded draws.
std::vector<int64_t> SweepTimers(int64_t n, std::mt19937_64& random) {
    std::vector<int64_t> timers = {0, 1, n - 1, n, n + 1, -1, -n, kMin64, kMax64, kMin64 + 1};
    std::uniform_int_distribution<int64_t> near(-4 * std::max<int64_t>(std::llabs(n), 4),
                                                4 * std::max<int64_t>(std::llabs(n), 4));
    std::uniform_int_distribution<int64_t> any(kMin64, kMax64);
    for (int i = 0; i < 12; ++i) timers.push_back(near(random));
    for (int i = 0; i < 4; ++i) timers.push_back(any(random));
    return timers;
}

class BlinkTimersTest : public ::testing::TestWithParam<ConstantSet> {
protected:
    BlinkTimersTest() : s(SceneParams{GetParam(), kNoRecords, 7, 1}), k(ModelConstants(s)) { SetScaleWords(s, 1, 0); }

    BlinkScene s;
    model::Constants k;
};

INSTANTIATE_TEST_SUITE_P(Sets, BlinkTimersTest, ::testing::ValuesIn(kSets),
                         [](const auto& info) { return SetName(info.param); });

// The boundary c's exist, so that the sweeps below meet them: the row
// value's on both sets; the single lamp's on the scrambled words (with the
// plausible ones a product of c and 60 plus 40 truncates alike either way).
TEST_P(BlinkTimersTest, TheSweepsMeetPeriodsAtWholeNumberBoundaries) {
    if (GetParam() == ConstantSet::kScrambled) {
        EXPECT_GT(SinglePeriodCs(k).size(), 5u);
    }
    EXPECT_GT(RowPeriodCs(k).size(), 5u);
}

TEST_P(BlinkTimersTest, SingleValueMatchesTheModelOverASeededSweep) {
    std::mt19937_64 random(0x5EED0117u);
    std::vector<float> cs = SpecialFloats();
    for (float c : SinglePeriodCs(k)) cs.push_back(c);
    const std::vector<float> floats = SpecialFloats();
    std::uniform_int_distribution<size_t> pick(0, floats.size() - 1);
    std::uniform_real_distribution<float> unit(-0.25f, 1.25f);
    for (float c : cs) {
        const int64_t n = model::TruncateWord(std::fmaf(c, k.k1, k.k2));
        for (int64_t t : SweepTimers(n, random)) {
            // One pair of special floats and one of ordinary ones per timer.
            for (const auto& [a, b] :
                 {std::pair{floats[pick(random)], floats[pick(random)]}, std::pair{unit(random), unit(random)}}) {
                const model::Value want = model::SingleValue(k, k.scale, t, a, b, c);
                const Call got = SingleValue(s, t, a, b, c);
                ASSERT_TRUE(model::SameValue(got.value, want.v)) << "T " << t << " a " << a << " b " << b << " c " << c
                                                                 << ": " << Bits(got.value) << " want " << Bits(want.v);
                ASSERT_EQ(got.traps, want.trapped ? 1u : 0u) << "T " << t << " c " << c;
            }
        }
    }
}

TEST_P(BlinkTimersTest, RowValueMatchesTheModelOverASeededSweep) {
    std::mt19937_64 random(0x5EED0118u);
    std::vector<float> cs = SpecialFloats();
    for (float c : RowPeriodCs(k)) cs.push_back(c);
    std::uniform_int_distribution<int32_t> lamp(0, 11);
    for (float c : cs) {
        const int64_t n = model::TruncateWord(std::fma(static_cast<double>(c), k.d1, k.d2));
        for (int64_t t : SweepTimers(n, random)) {
            for (const auto& [count, index] :
                 {std::pair{11, lamp(random)}, std::pair{11, 10}, std::pair{-5, 3},
                  std::pair{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()}}) {
                const model::Value want = model::RowValue(k, k.scale, t, count, index, c);
                const Call got = RowValue(s, t, count, index, c);
                ASSERT_TRUE(model::SameValue(got.value, want.v))
                    << "T " << t << " N " << count << " i " << index << " c " << c << ": " << Bits(got.value)
                    << " want " << Bits(want.v);
                ASSERT_EQ(got.traps, want.trapped ? 1u : 0u) << "T " << t << " c " << c;
            }
        }
    }
}

// The guard: a zero period and -2^63 by -1 each log the trap line once per
// division, on every call (never rate-limited), and go on with q = 0, so the
// remainder is the timer itself.
TEST_P(BlinkTimersTest, TheGuardedDivisionTrapsOncePerDivisionAndTakesQuotientZero) {
    const float zero_single = SinglePeriodCs(k)[0], minus_one_single = SinglePeriodCs(k)[1];
    const float zero_row = RowPeriodCs(k)[0], minus_one_row = RowPeriodCs(k)[1];
    ASSERT_EQ(model::TruncateWord(std::fmaf(zero_single, k.k1, k.k2)), 0);
    ASSERT_EQ(model::TruncateWord(std::fmaf(minus_one_single, k.k1, k.k2)), -1);
    ASSERT_EQ(model::TruncateWord(std::fma(double{zero_row}, k.d1, k.d2)), 0);
    ASSERT_EQ(model::TruncateWord(std::fma(double{minus_one_row}, k.d1, k.d2)), -1);
    struct Case {
        const char* name;
        bool row;
        int64_t t;
        float c;
        size_t traps;
    };
    const Case cases[] = {
        {"single, zero period, T 7", false, 7, zero_single, 1},
        {"single, zero period, T 0", false, 0, zero_single, 1},
        {"single, -2^63 by -1", false, kMin64, minus_one_single, 1},
        {"single, -2^63 + 1 by -1", false, kMin64 + 1, minus_one_single, 0},
        {"row, zero period, T -3", true, -3, zero_row, 1},
        {"row, -2^63 by -1", true, kMin64, minus_one_row, 1},
        {"row, 5 by -1", true, 5, minus_one_row, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::CategoryLines lines("cpu");
        for (int call = 1; call <= 2; ++call) {
            const Call got = c.row ? RowValue(s, c.t, 11, 4, c.c) : SingleValue(s, c.t, 0.25f, 0.5f, c.c);
            const model::Value want = c.row ? model::RowValue(k, k.scale, c.t, 11, 4, c.c)
                                            : model::SingleValue(k, k.scale, c.t, 0.25f, 0.5f, c.c);
            EXPECT_TRUE(model::SameValue(got.value, want.v)) << Bits(got.value) << " want " << Bits(want.v);
            EXPECT_EQ(got.traps, c.traps);
            EXPECT_EQ(TrapLines(lines), c.traps * call) << "call " << call;
        }
        if (c.traps != 0) {
            // q = 0 leaves r = T: the phase is T / 0 or T / -1 as single.
            const model::Phase phase = model::PhaseOf(c.t, c.c == zero_single || c.c == zero_row ? 0 : -1);
            EXPECT_EQ(phase.q, 0);
            EXPECT_EQ(phase.r, c.t);
            ASSERT_FALSE(lines.Lines().empty());
            EXPECT_EQ(lines.Lines()[kTrapLine].second, kTrapText);
        }
    }
}

// The scale: SCALE2 only in the race scene with the race data's word +32 at
// 2. A phase inside the lit part gives v times the scale, one above ONE the
// scale itself and one below a the scale too.
TEST_P(BlinkTimersTest, TheScaleSwitchesOnlyInTheRaceSceneWithRaceWordTwo) {
    struct Row {
        uint32_t mode, word32;
        bool second;
    };
    const Row rows[] = {{1, 2, true}, {1, 0, false}, {1, 3, false}, {0, 2, false}, {2, 2, false}, {0, 0, false}};
    const float c = SinglePeriodCs(k)[4];
    const int64_t n = model::TruncateWord(std::fmaf(c, k.k1, k.k2));
    ASSERT_GE(n, 4);
    for (const Row& row : rows) {
        SCOPED_TRACE(fmt::format("scene mode {}, race word {}", row.mode, row.word32));
        SetScaleWords(s, row.mode, row.word32);
        const float scale = row.second ? k.scale2 : k.scale;
        EXPECT_EQ(scale, model::ScaleFor(k, static_cast<int32_t>(row.mode), static_cast<int32_t>(row.word32)));
        for (int64_t t = 0; t < n; ++t) {
            const Call single = SingleValue(s, t, 0.25f, 0.75f, c);
            EXPECT_TRUE(model::SameValue(single.value, model::SingleValue(k, scale, t, 0.25f, 0.75f, c).v)) << t;
            const Call row_value = RowValue(s, t, 11, 3, RowPeriodCs(k)[4]);
            EXPECT_TRUE(model::SameValue(row_value.value, model::RowValue(k, scale, t, 11, 3, RowPeriodCs(k)[4]).v))
                << t;
        }
        // Below a the scale itself, whichever it is.
        EXPECT_EQ(SingleValue(s, 0, 0.5f, 0.75f, c).value, scale);
    }
}

// Meaning checks on the plausible words: the single lamp below a and with
// b = F0; a row lamp's window i / 16 .. (i + 5) / 16 for N = 11, computed at
// its ends (u = 0 at the start) and F0 outside.
TEST(BlinkLampValues, SingleLampBelowAAndWithBZero) {
    BlinkScene s(SceneParams{ConstantSet::kPlausible, kNoRecords, 7, 1});
    SetScaleWords(s, 1, 0);
    const model::Constants k = ModelConstants(s);
    const float c = (16.0f - k.k2) / k.k1;  // n = 16
    ASSERT_EQ(model::TruncateWord(std::fmaf(c, k.k1, k.k2)), 16);
    for (int64_t t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        const float p = static_cast<float>(t) / 16.0f;
        const float a = 0.5f;
        EXPECT_EQ(SingleValue(s, t, a, k.zero, c).value, p < a ? k.scale : k.zero);
        EXPECT_EQ(SingleValue(s, t + 16 * 1000, a, k.zero, c).value, p < a ? k.scale : k.zero) << "modulo the period";
        const float lit = SingleValue(s, t, a, 0.5f, c).value;
        if (p < a) {
            EXPECT_EQ(lit, k.scale);
        } else {
            EXPECT_TRUE(model::SameValue(lit, model::SingleValue(k, k.scale, t, a, 0.5f, c).v));
        }
    }
}

TEST(BlinkLampValues, RowLampWindowForElevenLamps) {
    BlinkScene s(SceneParams{ConstantSet::kPlausible, kNoRecords, 7, 1});
    SetScaleWords(s, 1, 0);
    const model::Constants k = ModelConstants(s);
    const float c = static_cast<float>((32.25 - k.d2) / k.d1);  // n = 32: two steps a sixteenth
    ASSERT_EQ(model::TruncateWord(std::fma(double{c}, k.d1, k.d2)), 32);
    for (int32_t i = 0; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const int64_t start = 2 * i, end = 2 * (i + 5);
        const Call at_start = RowValue(s, start, 11, i, c);
        EXPECT_TRUE(model::SameValue(at_start.value, model::Clamp(k, 0.0f * k.rise, k.scale))) << "u = 0 at the start";
        EXPECT_TRUE(model::SameValue(RowValue(s, end, 11, i, c).value, model::RowValue(k, k.scale, end, 11, i, c).v));
        if (i > 0) {
            EXPECT_EQ(RowValue(s, start - 1, 11, i, c).value, k.zero) << "before the window";
        }
        EXPECT_EQ(RowValue(s, end + 1, 11, i, c).value, k.zero) << "after the window";
        for (int64_t t = start; t <= end; ++t)
            EXPECT_TRUE(model::SameValue(RowValue(s, t, 11, i, c).value, model::RowValue(k, k.scale, t, 11, i, c).v))
                << t;
    }
}

// ---------------------------------------------------------------------------
// The timer step.

// A record's modes and timers written at `record`; the block's word 0 points
// at its modes as the reset leaves it.
void WriteEntries(const BlinkScene& s, uint32_t record, const model::Entry (&entries)[3]) {
    s.Put(record + blink_lights::kBlockModes, record + blink_lights::kModes);
    for (uint32_t e = 0; e < 3; ++e) {
        s.Put(record + blink_lights::kModes + bm::Mode(e), static_cast<uint32_t>(entries[e].mode));
        WriteFloat(s, record + blink_lights::kModes + bm::C(e), entries[e].c);
    }
}
void WriteTimers(const BlinkScene& s, uint32_t record, const model::Timers& t) {
    s.scene.image.Write<uint64_t>(record + blink_lights::kFrameTimer, static_cast<uint64_t>(t.frame));
    for (uint32_t e = 0; e < 3; ++e)
        s.scene.image.Write<uint64_t>(record + blink_lights::Timer(e), static_cast<uint64_t>(t.entry[e]));
}
model::Timers ReadTimers(const BlinkScene& s, uint32_t record) {
    model::Timers t;
    t.frame = static_cast<int64_t>(s.scene.image.Read<uint64_t>(record + blink_lights::kFrameTimer));
    for (uint32_t e = 0; e < 3; ++e)
        t.entry[e] = static_cast<int64_t>(s.scene.image.Read<uint64_t>(record + blink_lights::Timer(e)));
    return t;
}
void StepTimers(BlinkScene& s, uint32_t record) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = record + blink_lights::kBlock;
    ctx.lr = 0x82100004u;
    __imp__sub_820DC958(ctx, s.scene.image.base());
}
std::string TimersText(const model::Timers& t) {
    return fmt::format("frame {} entries {} {} {}", t.frame, t.entry[0], t.entry[1], t.entry[2]);
}
bool SameTimers(const model::Timers& a, const model::Timers& b) {
    return a.frame == b.frame && a.entry[0] == b.entry[0] && a.entry[1] == b.entry[1] && a.entry[2] == b.entry[2];
}

// A period of 3.0 exactly (D1 = 2, D2 = 1, D3 = 1, c = 1): entry 0 in mode 2
// runs 1, 2, 0, 1, 2, 0; entry 1 in mode 1 and entry 2 in a negative mode
// only count up, and so does the frame timer.
TEST(BlinkStepTimers, APeriodOfThreeRunsOneTwoZeroAndModeOneNeverResets) {
    BlinkScene s(SceneParams{ConstantSet::kScrambled, kNoRecords, 7, 1});
    WriteDouble(s, bk::kPeriodScaleD, 2.0);
    WriteDouble(s, bk::kPeriodOffsetD, 1.0);
    WriteDouble(s, bk::kPeriodFactorD, 1.0);
    const uint32_t record = BlinkScene::Record(0);
    WriteEntries(s, record, {{2, 1.0f}, {1, 1.0f}, {-1, 1.0f}});
    WriteTimers(s, record, {});
    const int64_t want0[] = {1, 2, 0, 1, 2, 0, 1};
    for (int64_t step = 1; step <= 7; ++step) {
        StepTimers(s, record);
        const model::Timers got = ReadTimers(s, record);
        EXPECT_EQ(got.entry[0], want0[step - 1]) << step;
        EXPECT_EQ(got.entry[1], step) << step;
        EXPECT_EQ(got.entry[2], step) << step;
        EXPECT_EQ(got.frame, step) << step;
    }
}

// Each mode against the model over steps from timers already past their
// period, with the set's words and c's of every kind (NaN resets on every
// step, +inf never).
TEST_P(BlinkTimersTest, EachModeAndPeriodStepsAsTheModelCounts) {
    const int32_t modes[] = {std::numeric_limits<int32_t>::min(), -1, 0, 1, 2, 3, 6, 7, 11, 12, 0x7FFFFFFF};
    const float cs[] = {1.0f,
                        0.05f,
                        0.0f,
                        -0.5f,
                        std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        1.0e-40f};
    const uint32_t record = BlinkScene::Record(1);
    for (int32_t mode : modes)
        for (float c : cs) {
            SCOPED_TRACE(fmt::format("mode {} c {}", mode, c));
            const model::Entry entries[3] = {{mode, c}, {2, 0.25f}, {mode, 0.5f}};
            WriteEntries(s, record, entries);
            model::Timers want{1000, {70, 5, kMax64 - 2}};
            WriteTimers(s, record, want);
            for (int step = 0; step < 5; ++step) {
                model::Step(k, want, entries);
                StepTimers(s, record);
                const model::Timers got = ReadTimers(s, record);
                ASSERT_TRUE(SameTimers(got, want))
                    << "step " << step << ": " << TimersText(got) << " want " << TimersText(want);
            }
        }
}

// The frame timer is never wrapped by a period: from 2^63 - 1 it goes on as
// the guest's 64-bit add does, while the entry timers restart.
TEST_P(BlinkTimersTest, TheFrameTimerNeverWrapsByAPeriod) {
    const uint32_t record = BlinkScene::Record(2);
    const model::Entry entries[3] = {{2, 0.0f}, {3, 0.0f}, {6, 0.0f}};
    WriteEntries(s, record, entries);
    WriteTimers(s, record, {kMax64 - 1, {0, 0, 0}});
    model::Timers want{kMax64 - 1, {0, 0, 0}};
    for (int step = 0; step < 3; ++step) {
        model::Step(k, want, entries);
        StepTimers(s, record);
        EXPECT_TRUE(SameTimers(ReadTimers(s, record), want)) << TimersText(ReadTimers(s, record));
    }
    EXPECT_EQ(ReadTimers(s, record).frame, kMin64 + 1);
}

// A c whose period (c x D1 + D2) x D3, kept in double, lies just above a whole
// number k while its single rounding is k: the timer restarts on the step
// that reaches k + 1, not k.
TEST_P(BlinkTimersTest, ThePeriodIsKeptInDoubleNotRoundedToSingle) {
    float found = 0;
    int64_t whole = 0;
    for (uint32_t bits = std::bit_cast<uint32_t>(0.5f); bits < std::bit_cast<uint32_t>(2.0f) && whole == 0; bits += 7) {
        const float c = std::bit_cast<float>(bits);
        const double period = model::StepPeriod(k, c);
        const double floor = std::floor(period);
        if (period > floor && static_cast<double>(static_cast<float>(period)) == floor && floor >= 4) {
            found = c;
            whole = static_cast<int64_t>(floor);
        }
    }
    ASSERT_NE(whole, 0) << "no c whose period rounds down to a whole number in single";
    const uint32_t record = BlinkScene::Record(0);
    WriteEntries(s, record, {{2, found}, {0, 0.0f}, {0, 0.0f}});
    WriteTimers(s, record, {});
    for (int64_t step = 1; step <= whole; ++step) StepTimers(s, record);
    EXPECT_EQ(ReadTimers(s, record).entry[0], whole) << "c " << found << ": not yet at the period";
    StepTimers(s, record);
    EXPECT_EQ(ReadTimers(s, record).entry[0], 0) << "restarted on the step past the single rounding";
}

// A record ending at 2^32: its modes, block and timers where the guest's
// 32-bit addresses put them, nothing written past the window's top or below
// the record.
TEST_P(BlinkTimersTest, ARecordEndingAtTheTopOfTheWindow) {
    const uint32_t record = static_cast<uint32_t>(0x100000000ull - blink_lights::kSize);
    const uint32_t below = record - 16;
    for (uint32_t o = 0; o < 16; o += 4) s.Put(below + o, 0xC0DE0000u + o);
    const model::Entry entries[3] = {{2, 0.05f}, {1, 0.0f}, {5, std::numeric_limits<float>::quiet_NaN()}};
    WriteEntries(s, record, entries);
    model::Timers want{40, {9, 3, 2}};
    WriteTimers(s, record, want);
    for (int step = 0; step < 4; ++step) {
        model::Step(k, want, entries);
        StepTimers(s, record);
    }
    EXPECT_TRUE(SameTimers(ReadTimers(s, record), want)) << TimersText(ReadTimers(s, record));
    for (uint32_t o = 0; o < 16; o += 4) EXPECT_EQ(s.Word(below + o), 0xC0DE0000u + o);
}

// ---------------------------------------------------------------------------
// The change of modes.

// SetModes clears the four timers, copies the block (CopyModes, which puts it
// in the record and its pool-A object) and sends the new entry word to every
// part of the bound model; on an unbound record the send goes to model 0.
TEST_P(BlinkTimersTest, SetModesClearsTheTimersCopiesTheBlockAndSendsTheEntryWord) {
    for (const uint32_t model_word : {0u, 0x4B000000u}) {
        SCOPED_TRACE(model_word == 0 ? "unbound" : "bound");
        const uint32_t record = BlinkScene::Record(0);
        const uint32_t holder = BlinkScene::Object(0);
        s.Put(record + blink_lights::kHolder, holder);
        s.Put(record + blink_lights::kBoundModel, model_word);
        WriteTimers(s, record, {11, {12, 13, 14}});
        const uint32_t source = s.Modes(3);
        s.scene.log.Clear();
        // CopyModes as built (its memcpy into the record runs), the copy into
        // the holder recorded.
        s.Trace(bfn::kCopyModes, &__imp__sub_820DCB70);
        s.Fake(bfn::kCopyToHolder);
        s.Fake(bfn::kSetEntryWords144);
        const PPCContext ctx = s.Run(bfn::kSetModes, record, source);
        EXPECT_TRUE(SameTimers(ReadTimers(s, record), {})) << TimersText(ReadTimers(s, record));
        for (uint32_t o = 0; o < bm::kSize; o += 4)
            EXPECT_EQ(s.Word(record + blink_lights::kModes + o), s.Word(source + o)) << o;
        EXPECT_EQ(s.Log({ExpectedCall{"copy", bfn::kCopyModes}.R(3, record).R(4, source),
                         ExpectedCall{"holder copy", bfn::kCopyToHolder}.R(3, holder).R(4, source),
                         ExpectedCall{"entry word", bfn::kSetEntryWords144}
                             .R(3, model_word)
                             .R(4, s.Word(source + bm::kEntryWord))
                             .R(5, 0xFFFFFFFFu)}),
                  "");
        EXPECT_EQ(static_cast<uint32_t>(ctx.r1), static_cast<uint32_t>(test_support::MakeContext().r1));
    }
}

// ---------------------------------------------------------------------------
// Through the override: a script of logic and render-only passes steps the
// timers once per pass with per_tick_blink_timers off and once per logic
// pass (once per tick) with it on.
TEST(BlinkStepTimersOverride, PassesAndTheFlagDecideHowOftenTheTimersStep) {
    BlinkScene s(SceneParams{ConstantSet::kScrambled, kNoRecords, 7, 1});
    const model::Constants k = ModelConstants(s);
    const uint32_t record = BlinkScene::Record(0);
    const model::Entry entries[3] = {{2, 0.05f}, {1, 0.5f}, {4, 0.1f}};
    const bool script[] = {false, true, true, false, true, false, false, true, true, true};
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag ? "flag on" : "flag off");
        test_support::ScopedSwitch per_tick(FLAGS_per_tick_blink_timers_storage_(), flag);
        WriteEntries(s, record, entries);
        WriteTimers(s, record, {});
        model::Timers want;
        for (const bool render_only : script) {
            frame_pacing::GameMessages_SetRenderOnlyPass(render_only);
            if (!(render_only && flag)) model::Step(k, want, entries);
            PPCContext ctx = test_support::MakeContext();
            ctx.r3 = record + blink_lights::kBlock;
            ctx.lr = 0x82100004u;
            sub_820DC958(ctx, s.scene.image.base());
            ASSERT_TRUE(SameTimers(ReadTimers(s, record), want)) << TimersText(ReadTimers(s, record));
        }
        EXPECT_EQ(want.frame, flag ? 4 : 10);
    }
    frame_pacing::GameMessages_SetRenderOnlyPass(false);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
