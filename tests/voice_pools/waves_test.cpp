// The wave bank views over built images: Init's six words and the block it
// keeps, and GetFormat, GetLength, GetData and GetEntry for entries a bank
// gives and refuses.
#include <gtest/gtest.h>

#include "pool_fixture.h"
#include "qel_pch.h"
#include "wave_bank_views.h"

namespace voice_pools_test {
namespace {

using WaveBankTest = PoolTest;

// The waves differ in channels, sample size, rate and length, so an answer taken from the wrong
// entry shows. Wave 2's tag isn't PCM, which matters only in a plain bank: a compact bank gives
// the header's format for its entries.
wb::Bank ThreeWaves(bool compact) {
    wb::Bank bank;
    bank.compact = compact;
    // Stereo 8-bit at 32,000 matches none of the three waves' own formats, so a compact bank that
    // read an entry's format would be caught.
    bank.compact_format = wb::FormatWord(2, false, 32000);
    bank.waves = {wb::Wave{.channels = 2, .sixteen_bit = true, .rate = 44100, .frames = 10},
                  wb::Wave{.channels = 1, .sixteen_bit = false, .rate = 22050, .frames = 33},
                  wb::Wave{.channels = 1, .sixteen_bit = true, .rate = 8000, .tag = 1, .frames = 4}};
    return bank;
}

TEST_P(WaveBankTest, InitFillsTheViewAndKeepsTheBlockItWasReadInto) {
    const wb::Written w = UseBank(ThreeWaves(false));
    EXPECT_EQ(Word(kView + 0), kBankAt);
    EXPECT_EQ(Word(kView + 4), 0u);
    EXPECT_EQ(Word(kView + 8), kBankAt);
    EXPECT_EQ(Word(kView + 12), w.header);
    EXPECT_EQ(Word(kView + 16), w.entries);
    EXPECT_EQ(Word(kView + 20), w.data);
    // The view's six words hold addresses but no size. The block's size is kept apart, under the
    // view's address, and it is what the pools measure a wave's data and loop against.
    const wave_bank_views::Image kept = wave_bank_views::Kept(kView);
    EXPECT_EQ(kept.address, kBankAt);
    EXPECT_EQ(kept.bytes, w.bytes);
    // A view filled again from an image where no region starts knows no size.
    PPCContext ctx = Context();
    ctx.r3 = kView;
    ctx.r4 = kBankAt + 0x10000;
    image_.Write<uint32_t>(kBankAt + 0x10000 + 8, 0);
    Run(sub_8210C9D8, ctx);
    // The size from the first image must not outlive the second Init; at 0 the pools refuse the
    // view's waves.
    EXPECT_EQ(wave_bank_views::Kept(kView).bytes, 0u);
}

// `result` is 0 for a format given and 1 for a refusal. In the record, `type` is 1 for 16-bit
// samples and 2 for 8-bit.
struct FormatCase {
    const char* name;
    bool compact;
    uint32_t n;
    uint32_t result, type, channels, rate;  // the record when the result is 0
};

TEST_P(WaveBankTest, FormatsOfAPlainAndACompactBank) {
    const FormatCase cases[] = {
        {"stereo 16-bit", false, 0, 0, 1, 2, 44100},
        {"mono 8-bit", false, 1, 0, 2, 1, 22050},
        {"a tag other than PCM", false, 2, 1, 0, 0, 0},
        {"n at the count", false, 3, 1, 0, 0, 0},
        {"n of -1", false, 0xFFFFFFFFu, 1, 0, 0, 0},
        {"compact: the header's format for every entry", true, 0, 0, 2, 2, 32000},
        {"compact: even for an entry whose own tag is not PCM", true, 2, 0, 2, 2, 32000},
        {"compact: n at the count", true, 3, 1, 0, 0, 0},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseBank(ThreeWaves(c.compact));
        // Poisoned afresh for each case, since the record of an earlier case would otherwise pass
        // for one written now, or hide that a refusal wrote something.
        for (uint32_t k = 0; k < 12; k += 4) SetWord(kOut + k, kPoison);
        PPCContext ctx = Context();
        ctx.r3 = kView;
        ctx.r4 = c.n;
        ctx.r5 = kOut;
        EXPECT_EQ(Run(sub_8210C850, ctx), c.result);
        if (c.result != 0) {
            for (uint32_t k = 0; k < 12; k += 4) EXPECT_EQ(Word(kOut + k), kPoison) << "nothing written";
            continue;
        }
        // The type and the channels are single bytes at +0 and +4, and the rate is a whole word at
        // +8. Reading the first two as words would bring in the poison beside them.
        EXPECT_EQ(image_.Read<uint8_t>(kOut + 0), c.type);
        EXPECT_EQ(image_.Read<uint8_t>(kOut + 4), c.channels);
        EXPECT_EQ(Word(kOut + 8), c.rate);
        EXPECT_EQ(image_.Read<uint8_t>(kOut + 1), 0xA5u) << "the bytes between are not written";
    }
    // A compact bank whose shared format is not PCM refuses every wave.
    wb::Bank bank = ThreeWaves(true);
    bank.compact_format = wb::FormatWord(2, true, 32000, 2);
    UseBank(bank);
    PPCContext ctx = Context();
    ctx.r3 = kView;
    ctx.r4 = 0;
    ctx.r5 = kOut;
    EXPECT_EQ(Run(sub_8210C850, ctx), 1u);
}

TEST_P(WaveBankTest, LengthDataAndEntryOfGivenAndRefusedWaves) {
    wb::Bank bank = ThreeWaves(false);
    bank.waves[1].loop_start = 5;
    bank.waves[1].loop_length = 20;
    const wb::Written w = UseBank(bank);
    // Wave 2 counts as given here although GetFormat refuses its tag: length and data depend on n
    // alone. 0x80000000 is negative as a signed number, so a signed test against the count would
    // let it through.
    for (uint32_t n : {0u, 1u, 2u, 3u, 0x80000000u}) {
        SCOPED_TRACE(n);
        const bool given = n < 3;
        for (PPCFunc* f : {sub_8210C920, sub_8210C958}) {
            SetWord(kOut, kPoison);
            PPCContext ctx = Context();
            ctx.r3 = kView;
            ctx.r4 = n;
            ctx.r5 = kOut;
            EXPECT_EQ(Run(f, ctx), given ? 0u : 1u);
            // A refused n must leave the out word as it was. For a given one, the first function
            // writes the length in bytes and the second the address of the data.
            const uint32_t expected = !given ? kPoison : f == sub_8210C920 ? w.lengths[n] : w.WaveData(n);
            EXPECT_EQ(Word(kOut), expected);
        }
    }
    // The entry is copied without a test of n: the one at the count is the
    // 24 bytes after the table.
    for (uint32_t n : {1u, 3u}) {
        for (uint32_t k = 0; k < 24; k += 4) SetWord(kOut + k, kPoison);
        PPCContext ctx = Context();
        ctx.r3 = kView;
        ctx.r4 = n;
        ctx.r5 = kOut;
        EXPECT_EQ(Run(sub_8210C998, ctx), 0u);
        for (uint32_t k = 0; k < 24; k += 4) EXPECT_EQ(Word(kOut + k), Word(w.Entry(n) + k)) << n << " +" << k;
        if (n == 1) {
            // The loop set on wave 1 above comes back in frames, as the entry holds it: the start
            // at +16 and the length at +20. The pools turn these into bytes themselves.
            EXPECT_EQ(Word(kOut + 16), 5u);
            EXPECT_EQ(Word(kOut + 20), 20u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, WaveBankTest, testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled),
                         test_support::physics::SetName);

}  // namespace
}  // namespace voice_pools_test
