// The FFT's stages above 32 floats: the leaves of the second kind and the two
// radix-4 passes against plain double-precision DFTs within single-precision
// rounding bounds; the leaf block, the four leaves, the tree step and the
// recursion by the calls they make (what the transform's structure fixes,
// word for word); the whole complex and real transforms against the DFT; the
// real transform's pins; the blocks after which the twiddles start afresh
// from the title's sine and cosine; an array at the top of the window.
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "c_runtime/trig_functions.h"
#include "effects_fixture.h"
#include "fft_model.h"
#include "qel_pch.h"
#include "support/physics_fixture.h"
#include "support/processor_floats.h"
#include "support/stand_in.h"

QEL_TEST_STAND_IN(825A3E18)
QEL_TEST_STAND_IN(825A4680)
QEL_TEST_STAND_IN(825A2CD8)
QEL_TEST_STAND_IN(825A3408)
QEL_TEST_STAND_IN(825A31F0)
QEL_TEST_STAND_IN(825A3980)
QEL_TEST_STAND_IN(825A5150)
QEL_TEST_STAND_IN(825A88A0)
QEL_TEST_STAND_IN(825A8978)

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;
namespace fw = test_support::physics::fft_words;

constexpr uint32_t kStageArray = 0x40000000u;      // room for 8,192 floats

// A call the structure tests record: the callee and its arguments.
struct StageCall {
    uint32_t callee, n, at, s;
    bool operator==(const StageCall&) const = default;
};
std::ostream& operator<<(std::ostream& out, const StageCall& c) {
    return out << std::hex << "{0x" << c.callee << std::dec << " n " << c.n << " at " << c.at << " s " << c.s << "}";
}

class FftStagesTest : public EffectsTest {
protected:
    FftStagesTest() {
        // The passes' and the post-processing's 2 is the plausible set's 2.5.
        if (Set() == ConstantSet::kPlausible) test_support::physics::WriteK(image_, se::words::kTwo, 2.0f);
    }
    bool Plausible() const { return Set() == ConstantSet::kPlausible; }
    double Double(uint32_t address) const {
        return std::bit_cast<double>((static_cast<uint64_t>(Word(address)) << 32) | Word(address + 4));
    }

    std::vector<float> RunOn(PPCFunc* f, const std::vector<float>& values, uint32_t r3_n = 0, uint32_t at = kStageArray) {
        LoadFloats(at, values);
        if (r3_n == 0) {
            Run(f, at);
        } else {
            Run(f, r3_n, at);
        }
        return Floats(at, static_cast<uint32_t>(values.size()));
    }
    // Forward, the post-processing and the caller's final step (n > 4), as
    // the spectrum analyser runs them.
    std::vector<float> RealTransform(const std::vector<float>& values, uint32_t at = kStageArray) {
        const uint32_t n = static_cast<uint32_t>(values.size());
        LoadFloats(at, values);
        Run(&sub_825A54C0, n, at);
        if (n > 4) Run(&sub_825A3B80, n, at);
        std::vector<float> a = Floats(at, n);
        const float a0 = a[0], a1 = a[1];
        a[0] = pf::Add(a0, a1);
        a[1] = pf::Sub(a0, a1);
        return a;
    }
    // Binds recording bodies that do nothing at the stages `addresses`; the
    // calls in order with r3, r4 and r5 read as (n, a) or (a), or for the
    // leaf block (n, s, a), offsets from kStageArray in floats.
    void RecordStages(std::initializer_list<uint32_t> addresses) {
        for (uint32_t address : addresses) fakes_.BindBody(address);
    }
    std::vector<StageCall> StageCalls() const {
        std::vector<StageCall> out;
        for (const auto& call : fakes_.Calls()) {
            const uint32_t r3 = static_cast<uint32_t>(call.at_entry.r3), r4 = static_cast<uint32_t>(call.at_entry.r4);
            const uint32_t r5 = static_cast<uint32_t>(call.at_entry.r5);
            const uint32_t callee = call.address;
            if (callee == se::fn::kLeaves) {
                out.push_back({callee, r3, (r5 - kStageArray) / 4, r4});
            } else if (callee == se::fn::kRadix4Pass || callee == se::fn::kRadix4PassOdd) {
                out.push_back({callee, r3, (r4 - kStageArray) / 4, 0});
            } else if (callee != se::fn::kLock && callee != se::fn::kFrame && callee != kAllocateFake &&
                       callee != se::fn::kLevelMeterInitialize) {
                out.push_back({callee, 0, (r3 - kStageArray) / 4, 0});
            }
        }
        return out;
    }
};

// The leaves of the second kind: Y[q] = sum x[p] exp(+i pi p (2q + 1) / m),
// Y[q] at the bit reversal of q.
TEST_P(FftStagesTest, ShiftedLeavesGiveTheShiftedTransformInBitReversedOrder) {
    struct Row {
        PPCFunc* leaf;
        uint32_t values;
    };
    for (const Row& row : {Row{&sub_825A3980, 8}, Row{&sub_825A3408, 16}}) {
        for (uint32_t seed = 1; seed < 5; ++seed) {
            const std::vector<float> p = Pattern(2 * row.values, seed);
            const std::vector<float> got = RunOn(row.leaf, p);
            const double error = WorstDistance(got, Dft(p, 1), [&](uint32_t k) { return Reversed(k, row.values); });
            if (Plausible()) {
                EXPECT_LT(error, 4e-7 * Scale(p) * std::log2(2.0 * row.values)) << row.values << " seed " << seed;
            } else {
                EXPECT_GT(error, 1e-4 * Scale(p)) << "the rotations are the title's words; " << row.values;
            }
        }
        // An impulse: every value 1 + 0i, exactly.
        std::vector<float> impulse(2 * row.values, 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> got = RunOn(row.leaf, impulse);
        for (uint32_t k = 0; k < row.values; ++k) {
            EXPECT_EQ(got[2 * k], 1.0f) << row.values << " value " << k;
            EXPECT_EQ(got[2 * k + 1], 0.0f) << row.values << " value " << k;
        }
    }
}

// A pass over n floats leaves four quarters whose own transforms (plain or
// shifted, natural order) are the whole one's X[4q], X[4q+2], X[4q+1] and
// X[4q+3]: plain, shifted, plain, plain after the first kind (of the plain
// transform), plain, shifted, plain, shifted after the second (of the
// shifted one).
TEST_P(FftStagesTest, EachPassSplitsItsTransformIntoFourQuarters) {
    if (!Plausible()) GTEST_SKIP() << "the transform's values need the plausible words";
    struct Row {
        PPCFunc* pass;
        uint32_t shift;              // the pass's transform: 0 plain, 1 shifted
        uint32_t quarter_shift[4];   // each quarter's
    };
    const Row rows[] = {{&sub_825A3E18, 0, {0, 1, 0, 0}}, {&sub_825A4680, 1, {0, 1, 0, 1}}};
    constexpr uint32_t kResidue[4] = {0, 2, 1, 3};
    for (const Row& row : rows) {
        for (uint32_t n : {64u, 128u, 256u, 512u, 1024u, 2048u}) {
            const std::vector<float> p = Pattern(n, n + row.shift);
            const Spectrum whole = Dft(p, row.shift);
            const std::vector<float> got = RunOn(row.pass, p, n);
            const uint32_t q = n / 8;  // a quarter's complex values
            double worst = 0;
            for (uint32_t b = 0; b < 4; ++b) {
                const std::vector<float> quarter(got.begin() + 2 * q * b, got.begin() + 2 * q * (b + 1));
                const Spectrum part = Dft(quarter, row.quarter_shift[b]);
                for (uint32_t k = 0; k < q; ++k) worst = std::max(worst, std::abs(part[k] - whole[4 * k + kResidue[b]]));
            }
            EXPECT_LT(worst, 2e-7 * Scale(p)) << "shift " << row.shift << " n " << n;
        }
    }
}

TEST_P(FftStagesTest, TheLeafBlockAndTheFourLeavesCallTheirStagesInOrder) {
    const uint32_t p = se::fn::kRadix4Pass, o = se::fn::kRadix4PassOdd;
    RecordStages({p, o, se::fn::kLeaf16, se::fn::kLeaf16Odd, se::fn::kLeaf8, se::fn::kLeaf8Odd});
    struct Row {
        uint32_t n, s;
    };
    for (const Row row : {Row{512, 1}, Row{512, 0}, Row{256, 1}, Row{256, 0}}) {
        const bool large = row.n == 512;
        const uint32_t pass = large ? 128 : 64, leaf = pass / 4;
        const uint32_t l = large ? se::fn::kLeaf16 : se::fn::kLeaf8, r = large ? se::fn::kLeaf16Odd : se::fn::kLeaf8Odd;
        auto at = [&](uint32_t quarter, uint32_t k) { return pass * quarter + leaf * k; };
        const std::vector<StageCall> want = {
            {p, pass, at(0, 0), 0}, {l, 0, at(0, 0), 0}, {r, 0, at(0, 1), 0}, {l, 0, at(0, 2), 0}, {l, 0, at(0, 3), 0},
            {o, pass, at(1, 0), 0}, {l, 0, at(1, 0), 0}, {r, 0, at(1, 1), 0}, {l, 0, at(1, 2), 0}, {r, 0, at(1, 3), 0},
            {p, pass, at(2, 0), 0}, {l, 0, at(2, 0), 0}, {r, 0, at(2, 1), 0}, {l, 0, at(2, 2), 0}, {l, 0, at(2, 3), 0},
            {row.s ? p : o, pass, at(3, 0), 0}, {row.s ? l : r, 0, at(3, 3), 0},
            {l, 0, at(3, 0), 0}, {r, 0, at(3, 1), 0}, {l, 0, at(3, 2), 0}};
        const size_t before = StageCalls().size();
        Run(&sub_825A5150, row.n, row.s, kStageArray);
        const std::vector<StageCall> calls = StageCalls();
        EXPECT_EQ(std::vector<StageCall>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), want)
            << "n " << row.n << " s " << row.s;
    }
    for (const uint32_t n : {128u, 64u}) {
        const uint32_t l = n == 128 ? se::fn::kLeaf16 : se::fn::kLeaf8, r = n == 128 ? se::fn::kLeaf16Odd : se::fn::kLeaf8Odd;
        const uint32_t leaf = n / 4;
        const size_t before = StageCalls().size();
        Run(&sub_825A4600, n, kStageArray);
        const std::vector<StageCall> calls = StageCalls();
        EXPECT_EQ(std::vector<StageCall>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()),
                  (std::vector<StageCall>{{l, 0, 0, 0}, {r, 0, leaf, 0}, {l, 0, 2 * leaf, 0}, {l, 0, 3 * leaf, 0}}))
            << n;
    }
}

// The tree step of block k (from the end) of n floats ending at float j.
TEST_P(FftStagesTest, TheTreeStepRunsThePassesOfTheBlocksItCloses) {
    const uint32_t p = se::fn::kRadix4Pass, o = se::fn::kRadix4PassOdd;
    RecordStages({p, o});
    struct Row {
        uint32_t n, j, k, s;
        std::vector<StageCall> passes;
    };
    const Row rows[] = {
        {256, 768, 1, 1, {{p, 256, 512, 0}}},
        {256, 512, 2, 0, {{o, 256, 256, 0}}},
        {256, 256, 3, 1, {{p, 256, 0, 0}}},
        {256, 3072, 4, 1, {{p, 1024, 2048, 0}, {p, 256, 2816, 0}}},      // the last of a plain 1,024
        {512, 4096, 8, 0, {{o, 2048, 2048, 0}, {o, 512, 3584, 0}}},      // of a shifted 2,048
        {256, 4096, 12, 1, {{p, 1024, 3072, 0}, {p, 256, 3840, 0}}},
        {256, 8192, 16, 1, {{p, 4096, 4096, 0}, {p, 1024, 7168, 0}, {p, 256, 7936, 0}}},
        {256, 2304, 6, 0, {{o, 256, 2048, 0}}},
    };
    for (const Row& row : rows) {
        const size_t before = StageCalls().size();
        EXPECT_EQ(Run(&sub_825A5320, row.n, row.j, row.k, kStageArray), row.s) << "k " << row.k;
        const std::vector<StageCall> calls = StageCalls();
        EXPECT_EQ(std::vector<StageCall>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), row.passes)
            << "k " << row.k;
    }
}

// The recursion's calls against the walk written out: the last quarters'
// first-kind passes down to m <= 512, that block's leaves, then each block
// before it with its tree step's passes and leaves of the step's kind.
TEST_P(FftStagesTest, TheRecursionWalksTheLeafBlocksFromTheEnd) {
    const uint32_t p = se::fn::kRadix4Pass, o = se::fn::kRadix4PassOdd, leaves = se::fn::kLeaves;
    RecordStages({p, o, leaves});
    for (const uint32_t n : {1024u, 2048u, 4096u, 8192u}) {
        std::vector<StageCall> want;
        uint32_t m = n;
        while (m > 512) {
            m /= 4;
            want.push_back({p, m, n - m, 0});
        }
        want.push_back({leaves, m, n - m, 1});
        uint32_t k = 0;
        for (uint32_t j = n - m; j > 0; j -= m) {
            ++k;
            uint32_t s = k & 1;
            if ((k & 3) != 0) {
                want.push_back({s ? p : o, m, j - m, 0});
            } else {
                uint32_t size = m, i = k;
                while ((i & 3) == 0) size *= 4, i /= 4;
                s = i & 1;
                for (; size > 128; size /= 4) want.push_back({s ? p : o, size, j - size, 0});
            }
            want.push_back({leaves, m, j - m, s});
        }
        const size_t before = StageCalls().size();
        Run(&sub_825A5408, n, kStageArray);
        const std::vector<StageCall> calls = StageCalls();
        EXPECT_EQ(std::vector<StageCall>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), want) << n;
    }
}

TEST_P(FftStagesTest, TheComplexTransformMatchesTheDft) {
    for (const uint32_t n : {64u, 128u, 256u, 512u, 1024u, 2048u, 4096u}) {
        const std::vector<float> p = Pattern(n, n / 64 + 3);
        const double error = WorstError(RunOn(&sub_825A54C0, p, n), p);
        if (Plausible()) {
            EXPECT_LT(error, 4e-7 * Scale(p) * std::log2(static_cast<double>(n))) << n;
        } else {
            EXPECT_GT(error, 1e-4 * Scale(p)) << "the stages' words are the title's; " << n;
        }
    }
    if (!Plausible()) return;
    // An impulse at element 0 gives 1 + 0i in every complex value, exactly.
    for (const uint32_t n : {64u, 256u, 1024u, 4096u}) {
        std::vector<float> impulse(n, 0.0f);
        impulse[0] = 1.0f;
        const std::vector<float> got = RunOn(&sub_825A54C0, impulse, n);
        for (uint32_t k = 0; k < n; k += 2) {
            ASSERT_EQ(got[k], 1.0f) << n << " value " << k / 2;
            ASSERT_EQ(got[k + 1], 0.0f) << n << " value " << k / 2;
        }
    }
}

// a[2k] = sum a_j cos(2 pi j k / n), a[2k+1] = sum a_j sin(2 pi j k / n) for
// 0 < k < n/2 (the middle bin k = n/4 with its sign), a[0] = sum a_j,
// a[1] = sum (-1)^j a_j.
TEST_P(FftStagesTest, TheRealTransformMatchesTheRealDft) {
    if (!Plausible()) GTEST_SKIP() << "the transform's values need the plausible words";
    for (uint32_t n = 4; n <= 1024; n *= 2) {
        const std::vector<float> x = Pattern(n, n + 1);
        const std::vector<float> got = RealTransform(x);
        double worst = 0, alternating = 0, sum = 0;
        for (uint32_t j = 0; j < n; ++j) sum += x[j], alternating += (j % 2 ? -1.0 : 1.0) * x[j];
        worst = std::max(std::fabs(got[0] - sum), std::fabs(got[1] - alternating));
        for (uint32_t k = 1; k < n / 2; ++k) {
            double c = 0, s = 0;
            for (uint32_t j = 0; j < n; ++j) {
                const double angle = 2.0 * std::numbers::pi * static_cast<double>(j * k % n) / static_cast<double>(n);
                c += x[j] * std::cos(angle);
                s += x[j] * std::sin(angle);
            }
            worst = std::max(worst, std::abs(std::complex<double>(got[2 * k] - c, got[2 * k + 1] - s)));
        }
        EXPECT_LT(worst, 4e-7 * Scale(x) * std::log2(static_cast<double>(n))) << n;
    }
}

TEST_P(FftStagesTest, TheRealTransformsPins) {
    if (!Plausible()) GTEST_SKIP() << "the transform's values need the plausible words";
    // 256 ones: a[0] = 256, every other float 0.
    const std::vector<float> ones = RealTransform(std::vector<float>(256, 1.0f));
    EXPECT_EQ(ones[0], 256.0f);
    for (uint32_t i = 1; i < 256; ++i) ASSERT_EQ(ones[i], 0.0f) << i;
    // cos and sin of bin 3: a[6] = 128 for the cosine, a[7] = 128 for the
    // sine (the positive-sine convention), everything else near 0.
    struct Row {
        bool sine;
        uint32_t peak, other;
    };
    for (const Row row : {Row{false, 6, 7}, Row{true, 7, 6}}) {
        std::vector<float> x(256);
        for (uint32_t j = 0; j < 256; ++j) {
            const double angle = 2.0 * std::numbers::pi * 3.0 * j / 256.0;
            x[j] = static_cast<float>(row.sine ? std::sin(angle) : std::cos(angle));
        }
        const std::vector<float> a = RealTransform(x);
        EXPECT_NEAR(a[row.peak], 128.0f, 1e-4f) << row.sine;
        for (uint32_t i = 0; i < 256; ++i)
            if (i != row.peak) {
                EXPECT_NEAR(a[i], 0.0f, 1e-4f) << "sine " << row.sine << " float " << i;
            }
    }
}

// Each pass computes its first twiddle and, at every block start after the
// first, the block's, from the title's cosine and sine of a single angle: two
// of each per 128 floats of a pass, per 256 floats of the post-processing.
TEST_P(FftStagesTest, TwiddlesStartAfreshFromTheTitlesSineAndCosineAtEachBlock) {
    std::vector<std::pair<char, double>> angles;
    fakes_.BindBody(se::fn::kSin, [&](PPCContext& ctx, uint8_t*) {
        angles.push_back({'s', ctx.f1});
        ctx.f1 = c_runtime::Sin(ctx.f1);
    });
    fakes_.BindBody(se::fn::kCos, [&](PPCContext& ctx, uint8_t*) {
        angles.push_back({'c', ctx.f1});
        ctx.f1 = c_runtime::Cos(ctx.f1);
    });
    const double quarter = Double(fw::kQuarterTurn);
    const double half = Double(fw::kHalfTurn);
    auto single = [](double v) { return static_cast<double>(static_cast<float>(v)); };
    struct Row {
        PPCFunc* stage;
        uint32_t n;
        double step;                  // the angle step as the stage rounds it
        std::vector<double> restarts; // the multiples of the step where blocks start afresh
        bool sine_first_at_restart;
    };
    const Row rows[] = {
        {&sub_825A3E18, 2048, single(quarter / 256), {64}, false},    // mh 256: blocks end at 128, 252 floats
        {&sub_825A4680, 2048, single(quarter / 512), {64}, false},    // half the first kind's step
        {&sub_825A3E18, 256, single(quarter / 32), {}, false},        // mh 32: one block
        {&sub_825A3E18, 8192, single(quarter / 1024), {64, 128, 192, 256, 320, 384, 448}, false},
        {&sub_825A3B80, 1024, single(half / 1024), {256}, true},      // from 512 down: 256, then 4
        {&sub_825A3B80, 256, single(half / 256), {}, true},
        {&sub_825A3B80, 2048, single(half / 2048), {768, 512, 256}, true},
    };
    for (const Row& row : rows) {
        angles.clear();
        LoadFloats(kStageArray, Pattern(row.n, 2));
        Run(row.stage, row.n, kStageArray);
        std::vector<std::pair<char, double>> want = {{'c', row.step}, {'s', row.step}};
        for (const double r : row.restarts) {
            const double angle = pf::Mul(static_cast<float>(row.step), static_cast<float>(r));
            if (row.sine_first_at_restart) {
                want.push_back({'s', angle});
                want.push_back({'c', angle});
            } else {
                want.push_back({'c', angle});
                want.push_back({'s', angle});
            }
        }
        EXPECT_EQ(angles, want) << "n " << row.n;
    }
}

// Arrays that end at 2^32: the leaf block's transform (256 floats) and the
// recursion's (1,024).
TEST_P(FftStagesTest, ATransformAtTheTopOfTheWindow) {
    for (const uint32_t n : {256u, 1024u}) {
        const std::vector<float> p = Pattern(n, 17);
        const std::vector<float> low = RealTransform(p);
        const std::vector<float> top = RealTransform(p, 0u - 4 * n);
        for (uint32_t i = 0; i < n; ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(top[i]), std::bit_cast<uint32_t>(low[i])) << n << " float " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, FftStagesTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
