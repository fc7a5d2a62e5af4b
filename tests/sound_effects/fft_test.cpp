// The FFT's dispatcher and its small cases: what the dispatch fixes word for
// word (n = 4, the sizes that change nothing, 9 to 31 as 16, the fixed bit
// reversal), and the leaves against a plain double-precision DFT with the
// positive exponent within single-precision rounding bounds.
#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <vector>

#include "effects_fixture.h"
#include "fft_model.h"
#include "qel_pch.h"
#include "support/processor_floats.h"

namespace sound_effects_test {
namespace {

namespace pf = test_support::processor_floats;

// Checks an in-place FFT on arrays of interleaved real and imaginary floats, where n counts
// floats, so n = 16 is 8 complex values. The tests load an array into window memory, run the
// dispatcher or one of its routines there, and read the same words back. Since a run overwrites
// its input, the array is loaded again before each independent run. Results are held against bit
// patterns, another run, or a DFT bound that depends on the constant set in use.
constexpr uint32_t kArray = test_support::kScratch + 0x4000;
constexpr uint32_t kTopArray = 0xFFFFFFC0u;  // 16 floats that end at the top of the window

class FftTest : public EffectsTest {
protected:
    // `values` must not be empty: the check reads its last element and the word at `at + 4 * size
    // - 4`. That check confirms the load reached the end of the array before the transform
    // overwrites it.
    std::vector<float> Forward(uint32_t n, const std::vector<float>& values, uint32_t at = kArray) {
        LoadFloats(at, values);
        EXPECT_EQ(Word(at + 4 * static_cast<uint32_t>(values.size()) - 4), std::bit_cast<uint32_t>(values.back()));
        Run(&sub_825A54C0, n, at);
        return Floats(at, static_cast<uint32_t>(values.size()));
    }
};

TEST_P(FftTest, FourPointsIsOneButterflyAndSmallSizesChangeNothing) {
    EXPECT_EQ(Forward(4, {1, 0, 1, 0}), (std::vector<float>{2, 0, 0, 0}));
    const std::vector<float> p = Pattern(4, 7);
    // Two complex values give sum and difference: 1+0i and 1+0i become 2+0i and 0+0i. The
    // comparison below uses bits, because float equality would accept -0 for +0.
    const std::vector<float> want = {pf::Add(p[0], p[2]), pf::Add(p[1], p[3]), pf::Sub(p[0], p[2]), pf::Sub(p[1], p[3])};
    const std::vector<float> got = Forward(4, p);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(std::bit_cast<uint32_t>(got[i]), std::bit_cast<uint32_t>(want[i])) << i;
    const std::vector<float> wide = Pattern(64, 9);
    // 8 is left out because it does run a leaf. The last two sizes have the top bit set, so they
    // are huge as unsigned and negative as signed numbers.
    for (uint32_t n : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 0x80000000u, 0xFFFFFFF0u}) {
        LoadFloats(kArray, wide);
        Run(&sub_825A54C0, n, kArray);
        for (uint32_t i = 0; i < 64; ++i)
            ASSERT_EQ(Word(kArray + 4 * i), std::bit_cast<uint32_t>(wide[i])) << "n " << n << " float " << i;
    }
}

TEST_P(FftTest, NineToThirtyOneAreHandledAsSixteen) {
    const std::vector<float> p = Pattern(32, 3);
    LoadFloats(kArray, p);
    Run(&sub_825A54C0, 16, kArray);
    // 32 words are kept although 16 floats are transformed, so a size such as 31 that wrote past
    // float 15 would differ here.
    const std::vector<uint32_t> sixteen = Words(kArray, 32);
    for (uint32_t n = 9; n < 32; ++n) {
        LoadFloats(kArray, p);
        Run(&sub_825A54C0, n, kArray);
        ASSERT_EQ(Words(kArray, 32), sixteen) << n;
    }
    for (uint32_t i = 16; i < 32; ++i) EXPECT_EQ(sixteen[i], std::bit_cast<uint32_t>(p[i])) << "beyond 16 floats";
}

TEST_P(FftTest, EightRunsOnlyTheFourPointLeaf) {
    const std::vector<float> p = Pattern(16, 5);
    LoadFloats(kArray, p);
    // The leaf is called directly and takes only the array. Equal words after the dispatcher's run
    // with n = 8 show that no further pass follows it.
    Run(&sub_825A3380, kArray);
    const std::vector<uint32_t> leaf = Words(kArray, 16);
    LoadFloats(kArray, p);
    Run(&sub_825A54C0, 8, kArray);
    EXPECT_EQ(Words(kArray, 16), leaf);
    for (uint32_t i = 8; i < 16; ++i) EXPECT_EQ(leaf[i], std::bit_cast<uint32_t>(p[i]));
}

TEST_P(FftTest, SmallTransformsMatchTheDftInNaturalOrder) {
    for (uint32_t seed = 1; seed < 6; ++seed) {
        for (uint32_t n : {4u, 8u, 16u, 32u}) {
            const std::vector<float> p = Pattern(n, seed);
            const std::vector<float> got = Forward(n, p);
            const double error = WorstError(got, p);
            if (Set() == ConstantSet::kPlausible || n < 16) {
                // The bound grows with the number of passes: n = 32 allows 4e-7 * 5 = 2e-6 times
                // the scale. Sizes 4 and 8 must meet it under both constant sets.
                EXPECT_LT(error, 4e-7 * Scale(p) * std::log2(static_cast<double>(n))) << "n " << n << " seed " << seed;
            } else {
                // The leaf's rotation comes from the title's word, not a literal.
                EXPECT_GT(error, 1e-4 * Scale(p)) << "n " << n << " seed " << seed;
            }
        }
    }
    // An impulse gives 1 + 0i in every complex value; a constant the sum at 0.
    for (uint32_t n : {4u, 8u, 16u, 32u}) {
        std::vector<float> impulse(n, 0.0f);
        impulse[0] = 1.0f;
        // The impulse leaves only zeros to be rotated, so this holds under the scrambled constants
        // too. Vector equality compares floats by value, so a -0 passes as 0.
        EXPECT_EQ(Forward(n, impulse), [&] {
            std::vector<float> ones(n, 0.0f);
            for (uint32_t k = 0; k < n; k += 2) ones[k] = 1.0f;
            return ones;
        }()) << n;
    }
}

TEST_P(FftTest, TheSixteenValueBitReversalIsItsOwnInverse) {
    std::vector<float> p(32);
    for (uint32_t i = 0; i < 32; ++i) p[i] = static_cast<float>(i);
    LoadFloats(kArray, p);
    Run(&sub_825A3108, kArray);
    for (uint32_t k = 0; k < 16; ++k) {
        // Reverses four bits: k = 3 (0011) gives 8 + 4 = 12, so floats 6 and 7 are expected at
        // byte offset 96.
        const uint32_t r = ((k & 1) << 3) | ((k & 2) << 1) | ((k & 4) >> 1) | ((k & 8) >> 3);
        EXPECT_EQ(Float(kArray + 8 * r), static_cast<float>(2 * k)) << k;
        EXPECT_EQ(Float(kArray + 8 * r + 4), static_cast<float>(2 * k + 1)) << k;
    }
    Run(&sub_825A3108, kArray);
    EXPECT_EQ(Floats(kArray, 32), p);
}

TEST_P(FftTest, TheGeneralBitReversalPutsEachValueAtItsReversedIndex) {
    for (uint32_t n : {64u, 128u, 256u, 512u, 1024u, 2048u}) {
        std::vector<float> p(n);
        for (uint32_t i = 0; i < n; ++i) p[i] = static_cast<float>(i);
        LoadFloats(kArray, p);
        Run(&sub_825A23A0, n, kArray);
        // n floats hold n / 2 values, so n = 64 needs 5 index bits. Value 3 (00011) then belongs
        // at 24 (11000).
        uint32_t bits = 0;
        while ((1u << bits) < n / 2) ++bits;
        for (uint32_t k = 0; k < n / 2; ++k) {
            uint32_t r = 0;
            for (uint32_t b = 0; b < bits; ++b) r |= ((k >> b) & 1u) << (bits - 1 - b);
            ASSERT_EQ(Float(kArray + 8 * r), static_cast<float>(2 * k)) << n << " value " << k;
            ASSERT_EQ(Float(kArray + 8 * r + 4), static_cast<float>(2 * k + 1)) << n << " value " << k;
        }
        Run(&sub_825A23A0, n, kArray);
        EXPECT_EQ(Floats(kArray, n), p) << n;
    }
    // At the top of the window: 64 floats ending at 2^32.
    std::vector<float> p(64);
    for (uint32_t i = 0; i < 64; ++i) p[i] = static_cast<float>(i);
    LoadFloats(0xFFFFFF00u, p);
    // The array's end address wraps to 0 in 32 bits, so a loop bounded by comparing against that
    // end would go wrong here.
    Run(&sub_825A23A0, 64, 0xFFFFFF00u);
    EXPECT_EQ(Float(0xFFFFFF00u + 8 * 16), 2.0f) << "value 1 at 16 of 32";
}

TEST_P(FftTest, AnArrayAtTheTopOfTheWindow) {
    const std::vector<float> p = Pattern(16, 11);
    const std::vector<float> low = Forward(16, p);
    // Only the address differs from the run before, so any difference in the result comes from
    // address arithmetic near 2^32.
    const std::vector<float> top = Forward(16, p, kTopArray);
    EXPECT_EQ(low, top);
}

INSTANTIATE_TEST_SUITE_P(Sets, FftTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled), SetName);

}  // namespace
}  // namespace sound_effects_test
