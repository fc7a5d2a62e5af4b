// XACT's wave bank object in both forms over data the builder wrote: the
// nested constructors' state, the readers (entries by 16-bit index, seek
// tables present, absent and at offset 0, the name and the entry count), the
// format copy and its guard (another class's GetEntry at +16), the listener
// list, and a wave bank and its data ending at 2^32.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guest/byte_order.h"
#include "qel_pch.h"
#include "records/xact.h"
#include "records/xact_wave_bank.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/xact_wave_bank_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xw = ::xact::wave_bank;
namespace xr = ::xact::wave_entry_record;
namespace wave = ::test_support::xact_wave;

constexpr uint32_t kWaveBank = test_support::kScratch + 0x1000u;
constexpr uint32_t kData = test_support::kScratch + 0x4000u;
constexpr uint32_t kEngine = 0x40E0E000u;
constexpr uint32_t kFormatOut = test_support::kScratch + 0x1300u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x1400u;
constexpr uint32_t kOtherEntry = 0x825D8F18u;  // another class's GetEntry

// The entries differ in their seek tables: entry 0 has none, entry 1 has three values and entry 2
// has a table of no values. A missing table must read as 0, while an empty one still has an
// address, so the two cannot share a case.
wave::Description SmallData() {
    wave::Description d;
    d.name = "Engines";
    d.entries = {
        {44100, 3, wave::Format(0, 2, 44100, true), 0, 176400, 1000, 500, std::nullopt},
        {96000, 0, wave::Format(1, 2, 48000), 0x10000, 0x30000, 0, 0, std::vector<uint32_t>{4096, 8192, 12288}},
        {22050, 1, wave::Format(1, 1, 22050), 0x40000, 0x8000, 512, 1024, std::vector<uint32_t>{}},
    };
    return d;
}

class WaveBanks : public XactTest {
protected:
    // The data goes in before the wave bank because placing the bank needs the layout that writing
    // the data returns. Tests take their expected addresses from that same layout.
    WaveBanks() {
        wave::WriteWaveBankClassTable(image_);
        layout_ = wave::Write(image_, kData, SmallData());
        wave::PlaceWaveBank(image_, kWaveBank, kEngine, layout_, 0x00A00000u);
    }
    // The context puts garbage in the upper halves of r4 and r5, so a function that reads more
    // than the low 32 bits of an argument gives a wrong answer here.
    test_support::DifferentialOutcome Both(PPCFunc* function, uint32_t r3, uint32_t r4 = 0, uint32_t r5 = 0) const {
        const PPCContext ctx = Context(r3, r4, r5);
        return test_support::RunBothForms(image_, ctx, function, FLAGS_native_xact_storage_(), Frames(ctx));
    }

    wave::Layout layout_;
};

TEST_F(WaveBanks, TheConstructorsInBothForms) {
    constexpr uint32_t kFresh = test_support::kScratch + 0x2000u;
    // Each word gets its own value before the constructor runs. A stored 0 then differs from an
    // untouched word, and an untouched word names its offset: +280 must still read 0xDEAD0118.
    for (uint32_t k = 0; k < xw::kSize; k += 4) Put(kFresh + k, 0xDEAD0000u + k);
    const auto outcome = Both(&sub_825C8310, kFresh, kEngine);
    ExpectSame(outcome, "XACTWaveBank::XACTWaveBank");
    EXPECT_EQ(outcome.native.r3, kFresh);
    // The state both forms leave, on the native run's words.
    PPCContext ctx = Context(kFresh, kEngine);
    sub_825C8310(ctx, image_.base());
    // The words at +12 and +16 hold the address of +8, and those at +244 and +248 the address of
    // +240: empty links point back at their own start, not at 0.
    const std::pair<uint32_t, uint32_t> words[] = {
        {0, xw::kClassTable}, {4, xw::kListenerHostTable}, {8, xw::kLinkTable}, {12, kFresh + 8},
        {16, kFresh + 8}, {20, kEngine}, {240, xw::kSentinelTable}, {244, kFresh + 240}, {248, kFresh + 240},
        {252, 0}, {256, 0}, {260, 0}, {264, 0}, {268, 0}, {272, 0}, {276, 0}, {288, 0},
        {24 + xact::pool::kHead, 0}, {24 + xact::pool::kCount, 0},
    };
    for (const auto& [at, value] : words) EXPECT_EQ(W(kFresh + at), value) << "+" << at;
    EXPECT_EQ(W(kFresh + 280), 0xDEAD0000u + 280) << "+280 is not written";
}

TEST_F(WaveBanks, ReadersInBothForms) {
    // An index of 0x10002 must act as 2, since the low 16 bits alone count. With entries of 24
    // bytes that gives the entry table plus 48.
    const ReaderCase cases[] = {
        {"GetEntry 0", &sub_825C8398, 0, layout_.entries},
        {"GetEntry 0x10002", &sub_825C8398, 0x10002u, layout_.entries + 48},
        {"GetSeekTable of an entry without one", &sub_825C8580, 0, 0},
        {"GetSeekTable at offset 0", &sub_825C8580, 1, layout_.seek_block + 12},
        {"GetSeekTable 0x10002", &sub_825C8580, 0x10002u, layout_.seek_tables[2]},
        {"GetName", &sub_825C85B8, 0, kData + 8},
        {"GetEntryCount", &sub_825C85E8, 0, 3},
    };
    // Pins the builder's layout that the offset 0 case relies on: entry 1's table is the first
    // one, 12 bytes into the seek block. A reader that took offset 0 for a missing table would
    // answer 0 instead.
    EXPECT_EQ(layout_.seek_tables[1], layout_.seek_block + 12);
    ExpectReaders(kWaveBank, cases);
}

TEST_F(WaveBanks, TheWaveFormatAndItsGuard) {
    const auto outcome = Both(&sub_825CC320, kWaveBank, 1, kFormatOut);
    ExpectSame(outcome, "GetWaveFormat 1");
    EXPECT_EQ(outcome.native.r3, layout_.entries + 24);
    // Another class's GetEntry at +16 hands out entry 2 whatever is asked:
    // only the translated form reads through it.
    test_support::FakeCallees fakes(image_);
    const uint32_t entry2 = layout_.entries + 48;
    fakes.Bind(kOtherEntry, [entry2](PPCContext& ctx, uint8_t*) { ctx.r3 = entry2; });
    // The eight words are copied first so that the other slots keep working, and then the entry
    // slot alone is replaced. The wave bank's first word is switched last, to the finished table.
    for (uint32_t k = 0; k < 32; k += 4) Put(kOtherTable + k, W(xw::kClassTable + k));
    Put(kOtherTable + xw::kSlotEntry, kOtherEntry);
    Put(kWaveBank, kOtherTable);
    // Index 0 is asked for on purpose: a form that indexed the entry table itself would return
    // entry 0, so getting entry 2 shows that the call went through the replaced slot.
    const auto moved = Both(&sub_825CC320, kWaveBank, 0, kFormatOut);
    ExpectSame(moved, "another class's GetEntry");
    EXPECT_EQ(moved.native.r3, entry2);
    // Runs once more directly on the image so that the stored format can be read back. It must be
    // entry 2's mono 22,050 word, not that of the entry asked for.
    PPCContext ctx = Context(kWaveBank, 0, kFormatOut);
    sub_825CC320(ctx, image_.base());
    EXPECT_EQ(W(kFormatOut), wave::Format(1, 1, 22050));
}

TEST_F(WaveBanks, ListenersInBothForms) {
    ExpectListenerList(kWaveBank + xw::kListenerHost, kWaveBank + xw::kPool, &sub_825C8690, &sub_825C8540,
                       "wave bank listeners");
}

TEST_F(WaveBanks, AWaveBankAndItsDataEndingAtTheTopOfTheWindow) {
    wave::Description d;
    d.name = "Top";
    d.entries = {{100, 0, wave::Format(1, 1, 44100), 0, 64, 0, 0, std::vector<uint32_t>{50, 100}}};
    // Written once to measure it, then again so that its last word ends at 2^32.
    const wave::Layout probe = wave::Write(image_, test_support::kScratch + 0x8000u, d);
    // The size is taken from one address and used at another, so it must not depend on where the
    // data is placed. The assertion on the end address below checks this before any reader runs.
    const uint32_t size = probe.end - probe.header;
    // Unsigned wraparound gives the start address: a size of 0x100 would give 0xFFFFFF00, and the
    // end then wraps to 0.
    const uint32_t top = 0u - size;
    const wave::Layout l = wave::Write(image_, top, d);
    ASSERT_EQ(l.end, 0u);
    // The bank lies directly below its data, so its last byte is followed by the data's header.
    const uint32_t bank = top - xw::kSize;
    wave::PlaceWaveBank(image_, bank, kEngine, l);
    const ReaderCase cases[] = {
        {"GetEntry", &sub_825C8398, 0, l.entries},
        {"GetSeekTable", &sub_825C8580, 0, l.seek_tables[0]},
        {"GetEntryCount", &sub_825C85E8, 0, 1},
        {"GetName", &sub_825C85B8, 0, top + 8},
        {"GetWaveFormat", &sub_825CC320, 0, l.entries},
    };
    ExpectReaders(bank, cases, kFormatOut);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
