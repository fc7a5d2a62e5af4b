// XACT's wave entry in both forms: the constructor, the duration, the loop
// test and the format tag; milliseconds to samples and back (a rate of 0
// stores nothing and divides nothing); samples to bytes for PCM, other
// codecs and XMA over seek tables (past the last value, counts of 0 and 1)
// with the seek-table guard; an entry ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "records/xact_wave_entry.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/xact_wave_bank_file.h"
#include "xact/flags.h"
#include "xact/wave_entries.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xe = ::xact::wave_entry;
namespace xw = ::xact::wave_bank;
namespace wave = ::test_support::xact_wave;

constexpr uint32_t kEntry = test_support::kScratch + 0x1000u;
constexpr uint32_t kWaveBank = test_support::kScratch + 0x1100u;
constexpr uint32_t kOffsetOut = test_support::kScratch + 0x1300u;
constexpr uint32_t kData = test_support::kScratch + 0x4000u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x1400u;
constexpr uint32_t kOtherSeekTable = 0x825D8F1Cu;  // another class's GetSeekTable

// The wave entry at kEntry is filled by hand, field by field, and points at a real wave bank. Each
// test sets the fields its functions read, without depending on the function that normally fills
// an entry from its bank.
class WaveEntries : public XactTest {
protected:
    WaveEntries() {
        wave::WriteWaveBankClassTable(image_);
        wave::Description d;
        d.name = "Engines";
        // Everything but the seek tables is 0 in the bank. The formats under test are in the wave
        // entry at kEntry, so a conversion that took its format from the bank would give wrong
        // results. The tables hold three values, none and one.
        d.entries = {{0, 0, 0, 0, 0, 0, 0, std::vector<uint32_t>{4096, 8192, 12288}},
                     {0, 0, 0, 0, 0, 0, 0, std::vector<uint32_t>{}},
                     {0, 0, 0, 0, 0, 0, 0, std::vector<uint32_t>{700}}};
        layout_ = wave::Write(image_, kData, d);
        wave::PlaceWaveBank(image_, kWaveBank, 0x40E0E000u, layout_);
        Put(kEntry + xe::kWaveBank, kWaveBank);
    }
    void Format(uint32_t word) const { Put(kEntry + xe::kFormat, word); }
    // The index is a 16-bit field, so it is written as a halfword to leave the bytes next to it
    // alone.
    void Index(uint16_t index) const { image_.Write<uint16_t>(kEntry + xe::kIndex, index); }

    wave::Layout layout_;
};

TEST_F(WaveEntries, GettersInBothForms) {
    // The duration sits above four low bits, which the getter shifts out: 0xFFFFFFF3 gives
    // 0x0FFFFFFF. The set top bit also shows that the shift brings in zeros, not copies of the
    // sign.
    Put(kEntry + xe::kDuration, 0xFFFFFFF3u);
    Put(kEntry + xe::kLoopLength, 0);
    Format(wave::Format(2, 1, 8000));
    const ReaderCase cases[] = {
        {"GetDuration", &sub_825CEE00, 0, 0x0FFFFFFFu},
        {"HasLoopRegion without a loop", &sub_825CEE10, 0, 0},
        {"GetFormatTag 2", &sub_825CEE28, 0, 3},
    };
    ExpectReaders(kEntry, cases);
    // With only the top bit set, the length is negative as a signed number. The loop test must
    // therefore ask whether it is nonzero, not whether it is greater than 0.
    Put(kEntry + xe::kLoopLength, 0x80000000u);
    const ReaderCase loop[] = {{"HasLoopRegion with a loop", &sub_825CEE10, 0, 1}};
    ExpectReaders(kEntry, loop);
    for (const auto& [tag, answer] : {std::pair{0u, 0u}, {1u, 1u}, {3u, 3u}}) {
        // The extra high bits lie outside the tag and must not change the answer.
        Format(wave::Format(tag, 2, 44100) | 0x7F800000u);
        const ReaderCase c[] = {{"GetFormatTag", &sub_825CEE28, 0, answer}};
        ExpectReaders(kEntry, c);
    }
    // The word starts as all ones so that a constructor store of another value there shows up when
    // the two forms are compared. The expected result covers just the returned pointer.
    Put(kEntry, 0xFFFFFFFFu);
    const ReaderCase construct[] = {{"XACTWaveEntry", &sub_825CED88, 0, kEntry}};
    ExpectReaders(kEntry, construct);
}

TEST_F(WaveEntries, MillisecondsAndSamplesInBothForms) {
    struct Case {
        uint32_t rate, ms;
        uint64_t samples;
    };
    // The result is rounded down: 22,050 Hz for 1 ms is 22.05, so 22. The third case needs a
    // 64-bit product, and its quotient is also too large for 32 bits, so the answer is the
    // quotient's low 32 bits.
    const Case to_samples[] = {
        {44100, 1000, 44100},
        {22050, 1, 22},
        {0x3FFFF, 0xFFFFFFFFu, static_cast<uint32_t>(uint64_t{0xFFFFFFFFu} * 0x3FFFF / 1000)},
        {0, 5000, 0},
    };
    for (const Case& c : to_samples) {
        Format(wave::Format(0, 1, c.rate));
        const ReaderCase r[] = {{"MsToSamples", &sub_825CEEA0, c.ms, c.samples}};
        ExpectReaders(kEntry, r);
    }
    // SamplesToMs has no override: its translation against the native.
    struct Back {
        uint32_t rate, samples;
        bool ok;
        uint32_t ms;
    };
    // 44,100 samples at 48,000 Hz are 918.75 ms, cut to 918. At a rate of 1 the result is
    // 0xFFFFFFFF times 1,000, whose low 32 bits are those of -1,000, or 0xFFFFFC18. A rate of 0
    // must leave the fill pattern in place.
    const Back to_ms[] = {{48000, 44100, true, 918}, {0, 44100, false, 0xA5A5A5A5u}, {1, 0xFFFFFFFFu, true, 0xFFFFFC18u}};
    for (const Back& c : to_ms) {
        Format(wave::Format(0, 1, c.rate));
        Put(kOffsetOut, 0xA5A5A5A5u);
        const PPCContext ctx = Context(kEntry, c.samples, kOffsetOut);
        const auto outcome = test_support::RunTwoForms(
            image_, ctx, [](PPCContext& x, uint8_t* base) { sub_825CEE70(x, base); },
            [](PPCContext& x, uint8_t* base) {
                // The native function returns a bool and fills a local, so this wrapper turns that
                // into what the translated form leaves: 1 or 0 in r3, and a big-endian word in
                // guest memory on success alone.
                uint32_t ms = 0;
                const bool ok = xact::WaveEntrySamplesToMs(base, kEntry, static_cast<uint32_t>(x.r4), &ms);
                if (ok) guest::store_be<uint32_t>(base, kOffsetOut, ms);
                x.r3 = ok ? 1 : 0;
            },
            Frames(ctx));
        ExpectSame(outcome, "SamplesToMs at " + std::to_string(c.rate));
        EXPECT_EQ(outcome.native.r3, c.ok ? 1u : 0u);
        PPCContext run = ctx;
        sub_825CEE70(run, image_.base());
        EXPECT_EQ(W(kOffsetOut), c.ms) << "rate " << c.rate;
    }
}

TEST_F(WaveEntries, SamplesToBytesInBothForms) {
    struct Case {
        const char* what;
        uint32_t format;
        uint16_t index;      // the wave bank entry whose seek table an XMA wave uses
        uint32_t samples;
        uint64_t bytes;
        uint32_t offset;     // at r5
    };
    const uint32_t xma = wave::Format(1, 2, 48000);
    // PCM is samples times channels times bytes per sample, modulo 2^32: 0x20000000 times 14 is
    // 0x1C0000000, which leaves 0xC0000000. For XMA the result is the block's number times 65,536,
    // and the offset is the distance from the block's first sample, rounded down to 128. So 5,000
    // falls in block 1, 904 samples in, giving 896. A nonzero distance under 128 becomes 128, as
    // for 4,100, while 0 stays 0. Samples at or past the last value use the last block: 20,000
    // less 8,192 is 11,808, giving 11,776.
    const Case cases[] = {
        {"PCM, 6 channels, 8 bits", wave::Format(0, 6, 44100), 0, 10, 60, 0},
        {"PCM, 6 channels, 16 bits", wave::Format(0, 6, 44100, true), 0, 10, 120, 0},
        {"PCM wrapping at 2^32", wave::Format(0, 7, 44100, true), 0, 0x20000000u, 0xC0000000u, 0},
        {"tag 2", wave::Format(2, 2, 44100), 0, 5000, 0, 0},
        {"XMA 5,000", xma, 0, 5000, 65536, 896},
        {"XMA 4,100", xma, 0, 4100, 65536, 128},
        {"XMA 100", xma, 0, 100, 0, 128},
        {"XMA 0", xma, 0, 0, 0, 0},
        {"XMA 12,288, the last value", xma, 0, 12288, 131072, 4096},
        {"XMA 20,000, past the last value", xma, 0, 20000, 131072, 11776},
        {"XMA, a table of count 0", xma, 1, 300, 0, 256},
        {"XMA, a table of count 1", xma, 2, 5000, 0, 4992},
    };
    for (const Case& c : cases) {
        Format(c.format);
        Index(c.index);
        // The pattern makes a stored 0 visible, which the tag 2 and zero-sample cases need: both
        // must write their offset, not skip it.
        Put(kOffsetOut, 0xA5A5A5A5u);
        const ReaderCase r[] = {{c.what, &sub_825CF080, c.samples, c.bytes}};
        ExpectReaders(kEntry, r, kOffsetOut);
        PPCContext ctx = Context(kEntry, c.samples, kOffsetOut);
        sub_825CF080(ctx, image_.base());
        EXPECT_EQ(W(kOffsetOut), c.offset) << c.what;
    }
    // Without a destination nothing is written.
    Format(xma);
    Index(0);
    // A destination of 0 must suppress the store without changing the result, which is the same
    // 65,536 as with a destination.
    const ReaderCase none[] = {{"XMA without a destination", &sub_825CF080, 5000, 65536}};
    ExpectReaders(kEntry, none, 0);
}

TEST_F(WaveEntries, AnotherClassesSeekTableReaderTakesTheTranslatedPath) {
    // The reader at +20 hands out entry 2's table (one value, 700): only the
    // translated form reads through it.
    test_support::FakeCallees fakes(image_);
    const uint32_t table = layout_.seek_tables[2];
    fakes.Bind(kOtherSeekTable, [table](PPCContext& ctx, uint8_t*) { ctx.r3 = table; });
    for (uint32_t k = 0; k < 32; k += 4) Put(kOtherTable + k, W(xw::kClassTable + k));
    Put(kOtherTable + xw::kSlotSeekTable, kOtherSeekTable);
    Put(kWaveBank, kOtherTable);
    Format(wave::Format(1, 2, 48000));
    Index(0);
    // The wave's own table would put sample 5,000 in block 1 and return 65,536. The substituted
    // table has a single value, so the block is 0 and so is the result.
    const ReaderCase r[] = {{"another class's GetSeekTable", &sub_825CF080, 5000, 0}};
    ExpectReaders(kEntry, r, kOffsetOut);
    // PCM reads no seek table and stays native.
    Format(wave::Format(0, 2, 48000));
    // 5,000 samples of two 8-bit channels are 10,000 bytes, although the wave bank still has the
    // replaced table.
    const ReaderCase pcm[] = {{"PCM with that class", &sub_825CF080, 5000, 10000}};
    ExpectReaders(kEntry, pcm, kOffsetOut);
}

TEST_F(WaveEntries, AnEntryEndingAtTheTopOfTheWindow) {
    // The entry's last byte is the last of the 32-bit address space, so computing its end wraps to
    // 0. A range check that compared end addresses without allowing for this would reject it. The
    // wave bank it points to stays in scratch memory.
    const uint32_t top = 0u - xe::kSize;
    Put(top + xe::kDuration, 0x00012340u);
    Put(top + xe::kFormat, wave::Format(1, 1, 44100));
    Put(top + xe::kLoopLength, 7);
    Put(top + xe::kWaveBank, kWaveBank);
    image_.Write<uint16_t>(top + xe::kIndex, 0);
    const ReaderCase cases[] = {
        {"GetDuration", &sub_825CEE00, 0, 0x1234},
        {"HasLoopRegion", &sub_825CEE10, 0, 1},
        {"MsToSamples", &sub_825CEEA0, 2000, 88200},
        {"SamplesToBytes", &sub_825CF080, 9000, 131072},
    };
    ExpectReaders(top, cases, 0);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
