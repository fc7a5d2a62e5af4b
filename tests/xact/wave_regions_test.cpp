// XACT's wave entry filled from its wave bank and the wave bank's durations
// and regions in both forms: Set with its guards (another class, the entry
// over the entry-table pointer, the copy's ranges sharing bytes, an entry
// at the top of the window); the play and loop durations (a rate of 0
// declines and stores nothing); the PCM and XMA region tables with the
// wave entry the translated function leaves below r1; the seek-table
// guard; a wave bank and a region ending at 2^32; the play offset getter
// the menus share.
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
#include "support/fresh_heap.h"
#include "support/scoped_switch.h"
#include "support/xact_wave_bank_file.h"
#include "xact/flags.h"
#include "xact_fixture.h"

namespace xact_test {
namespace {
namespace QEL_TEST_UNIT {

namespace xe = ::xact::wave_entry;
namespace xw = ::xact::wave_bank;
namespace xr = ::xact::wave_region;
namespace wave = ::test_support::xact_wave;

constexpr uint32_t kEntry = test_support::kScratch + 0x1000u;
constexpr uint32_t kWaveBank = test_support::kScratch + 0x1100u;
constexpr uint32_t kRegion = test_support::kScratch + 0x1300u;
constexpr uint32_t kOut = test_support::kScratch + 0x1380u;
constexpr uint32_t kOtherTable = test_support::kScratch + 0x1400u;
constexpr uint32_t kData = test_support::kScratch + 0x4000u;
constexpr uint32_t kTopWaveBank = 0u - 0x200u;
constexpr uint32_t kTopRegion = 0u - xr::kSize;
constexpr uint32_t kOtherFunction = 0x825D8F18u;  // another class's reader
constexpr uint32_t kPlayBase = 0x00100000u;
constexpr uint32_t kUntouched = 0xEEEEEEEEu;

// The waves: PCM with and without a loop, a loop of length 0, XMA over a
// three-value seek table with a loop inside and one ending in the last
// block, XMA without a loop, a rate of 0.
std::vector<wave::Entry> Waves() {
    const std::vector<uint32_t> seek = {4096, 8192, 12288};
    return {
        {3000, 5, wave::Format(0, 2, 44100, true), 0x1000, 12000, 1000, 500, std::nullopt},
        {777, 0, wave::Format(0, 6, 22050), 0x2000, 4662, 0, 0, std::nullopt},
        {900, 0, wave::Format(0, 1, 8000, true), 0x3000, 1800, 300, 0, std::nullopt},
        {16000, 0, wave::Format(1, 2, 48000), 0x4000, 200000, 5000, 3000, seek},
        {16000, 0, wave::Format(1, 2, 48000), 0x5000, 150000, 9000, 5000, seek},
        {16000, 0, wave::Format(1, 1, 32000), 0x6000, 90000, 0, 0, seek},
        {1000, 0, wave::Format(0, 1, 0), 0x7000, 1000, 10, 20, std::nullopt},
    };
}

class WaveRegions : public XactTest {
protected:
    WaveRegions() {
        wave::WriteWaveBankClassTable(image_);
        layout_ = wave::Write(image_, kData, {"Engines", Waves()});
        wave::PlaceWaveBank(image_, kWaveBank, 0x40E0E000u, layout_, kPlayBase);
        for (uint32_t k = 0; k < 0x100; k += 4) Put(kRegion + k, kUntouched);
        image_.PlaceInLookupTable(kOtherFunction, &sub_825C8398);
    }
    // Another class: the wave bank's table copied, `slot` holding a function
    // that does the same work through the lookup table.
    void OtherClass(uint32_t wave_bank, uint32_t slot, PPCFunc* work) const {
        for (uint32_t k = 0; k < 32; k += 4) Put(kOtherTable + k, W(xw::kClassTable + k));
        Put(kOtherTable + slot, kOtherFunction);
        image_.PlaceInLookupTable(kOtherFunction, work);
        Put(wave_bank, kOtherTable);
    }
    // GetWaveRegion in both forms on one wave: r3, the region's seven words
    // and the wave entry below r1, as each form left them.
    std::vector<uint32_t> Region(uint32_t wave_bank, uint32_t index, uint32_t region, const std::string& what) const {
        test_support::FreshHeap heap(image_);
        std::vector<uint32_t> seen[2];
        const PPCContext ctx = Context(wave_bank, index, region);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(
            heap, image_, ctx,
            [&](PPCContext& c, uint8_t* base) {
                std::vector<uint32_t>& out = seen[FLAGS_native_xact_storage_().get() ? 1 : 0];
                out.clear();
                const uint32_t r1 = static_cast<uint32_t>(c.r1);
                sub_825C8440(c, base);
                out.push_back(static_cast<uint32_t>(c.r3));
                for (uint32_t k = 0; k < xr::kSize; k += 4) out.push_back(guest::load_be<uint32_t>(base, region + k));
                for (uint32_t k = 0; k < xe::kSize; k += 4) {
                    out.push_back(guest::load_be<uint32_t>(base, r1 - xr::kScratchBelow + k));
                }
            },
            FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, what);
        EXPECT_EQ(seen[0], seen[1]) << what << ": the region and the wave entry below r1";
        return seen[1];
    }

    wave::Layout layout_;
};

TEST_F(WaveRegions, RegionsInBothForms) {
    struct Case {
        const char* what;
        uint32_t index;
        uint32_t result, start_bytes, length_bytes, loop_start, loop_end;
    };
    const Case cases[] = {
        {"PCM, 2 channels, 16 bits, a loop of 500 at 1,000", 0x10000u, 2000, 4000, 2000, 1000, 1500},
        {"PCM without a loop", 1, 777, 0, 4662, 0, 777},
        {"PCM, a loop start without a length", 2, 0, 600, 0, 300, 300},
        {"XMA, the loop in block 1", 3, 65536, 65536, 65536, 5000, 8000},
        {"XMA, the loop ending in the last block", 4, 150000 - 131072, 131072, 150000 - 131072, 9000, 14000},
        {"XMA without a loop", 5, 16000, 0, 90000, 0, 16000},
    };
    const std::vector<wave::Entry> waves = Waves();
    for (const Case& k : cases) {
        const wave::Entry& e = waves[k.index & 0xFFFFu];
        const std::vector<uint32_t> seen = Region(kWaveBank, k.index, kRegion, k.what);
        ASSERT_EQ(seen.size(), 1u + 7u + 9u) << k.what;
        EXPECT_EQ(seen[0], k.result) << k.what;
        EXPECT_EQ(seen[1 + xr::kStart / 4], e.play_offset + kPlayBase) << k.what;
        EXPECT_EQ(seen[1 + xr::kPlayLength / 4], e.play_length) << k.what;
        EXPECT_EQ(seen[1 + 2], kUntouched) << k.what << ": +8 is not written";
        EXPECT_EQ(seen[1 + xr::kLoopStartBytes / 4], k.start_bytes) << k.what;
        EXPECT_EQ(seen[1 + xr::kLoopLengthBytes / 4], k.length_bytes) << k.what;
        EXPECT_EQ(seen[1 + xr::kLoopStart / 4], k.loop_start) << k.what;
        EXPECT_EQ(seen[1 + xr::kLoopEnd / 4], k.loop_end) << k.what;
        EXPECT_EQ(seen[8], 1u) << k.what << ": the wave entry below r1 is filled";
        EXPECT_EQ(seen[8 + xe::kWaveBank / 4], kWaveBank) << k.what;
        EXPECT_EQ(seen[8 + xe::kLoopStart / 4], e.loop_start) << k.what;
    }
}

TEST_F(WaveRegions, TheGuardsLeaveTheRegionToTheTranslatedFunction) {
    // Another class's GetEntry at +16: declined before anything is written.
    // Another class's GetSeekTable at +20: declined for an XMA wave (after
    // the wave entry is filled), a PCM wave stays native; both forms agree.
    OtherClass(kWaveBank, xw::kSlotSeekTable, &sub_825C8580);
    for (const uint32_t index : {0u, 3u, 4u}) Region(kWaveBank, index, kRegion, "another seek-table reader");
    OtherClass(kWaveBank, xw::kSlotEntry, &sub_825C8398);
    for (const uint32_t index : {0u, 3u}) Region(kWaveBank, index, kRegion, "another entry reader");
}

TEST_F(WaveRegions, AWaveBankAndARegionEndingAtTheTopOfTheWindow) {
    wave::PlaceWaveBank(image_, kTopWaveBank, 0x40E0E000u, layout_, 0xFFFFF000u);
    for (const uint32_t index : {0u, 4u}) {
        const std::vector<uint32_t> seen = Region(kTopWaveBank, index, kTopRegion, "at the top");
        EXPECT_EQ(seen[1], Waves()[index].play_offset + 0xFFFFF000u) << "the start wraps at 2^32";
    }
}

TEST_F(WaveRegions, DurationsInBothForms) {
    struct Case {
        const char* what;
        uint32_t index;
        uint32_t play, loop;
    };
    const Case cases[] = {
        {"PCM at 44,100", 0, 68, 11},
        {"XMA at 48,000", 4, 333, 104},
        {"no loop", 1, 35, 0},
        {"a rate of 0: nothing stored", 6, kUntouched, kUntouched},
    };
    for (const Case& k : cases) {
        Put(kOut, kUntouched);
        Put(kOut + 4, kUntouched);
        PPCContext ctx = Context(kWaveBank, k.index, kOut);
        ctx.r6 = kGarbage | (kOut + 4);
        const auto outcome = test_support::RunBothForms(image_, ctx, &sub_825CC380, FLAGS_native_xact_storage_(),
                                                        Frames(ctx));
        ExpectSame(outcome, k.what);
        EXPECT_EQ(outcome.native.r3, 0u) << k.what;
        test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
        sub_825CC380(ctx, image_.base());
        EXPECT_EQ(W(kOut), k.play) << k.what;
        EXPECT_EQ(W(kOut + 4), k.loop) << k.what;
    }
    OtherClass(kWaveBank, xw::kSlotEntry, &sub_825C8398);
    PPCContext ctx = Context(kWaveBank, 0, kOut);
    ctx.r6 = kOut + 4;
    ExpectSame(test_support::RunBothForms(image_, ctx, &sub_825CC380, FLAGS_native_xact_storage_(), Frames(ctx)),
               "another class's GetEntry");
}

TEST_F(WaveRegions, SetAndItsGuardsInBothForms) {
    // The copy and the words Set keeps, then each guard's case run by the
    // translated function in both forms.
    struct Case {
        const char* what;
        uint32_t entry;
        uint32_t index;
        bool other_class;
    };
    const uint32_t entries = W(kWaveBank + xw::kEntries);
    const Case cases[] = {
        {"an entry apart from its wave bank", kEntry, 0x10003u, false},
        {"another class's GetEntry", kEntry, 3, true},
        {"the index and wave bank words over the entry-table pointer", kWaveBank + xw::kEntries - xe::kIndex, 2, false},
        {"the copy's ranges sharing bytes", entries + 24 - xe::kData + 8, 1, false},
        {"an entry ending at 2^32", 0u - xe::kSize, 3, false},
    };
    for (const Case& k : cases) {
        if (k.other_class) OtherClass(kWaveBank, xw::kSlotEntry, &sub_825C8398);
        const PPCContext ctx = Context(k.entry, k.index, kWaveBank);
        test_support::FreshHeap heap(image_);
        const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap, image_, ctx, &sub_825CED98,
                                                                    FLAGS_native_xact_storage_(), Frames(ctx));
        ExpectSame(outcome, k.what);
        EXPECT_EQ(outcome.native.r3, k.entry + xe::kData) << k.what;
        if (k.other_class) Put(kWaveBank, xw::kClassTable);
    }
    // The first case's words, from the native form.
    test_support::ScopedSwitch on(FLAGS_native_xact_storage_(), true);
    PPCContext ctx = Context(kEntry, 0x10003u, kWaveBank);
    sub_825CED98(ctx, image_.base());
    const wave::Entry e = Waves()[3];
    EXPECT_EQ(W(kEntry + xe::kFilled), 1u);
    EXPECT_EQ(image_.Read<uint16_t>(kEntry + xe::kIndex), 3u);
    EXPECT_EQ(W(kEntry + xe::kWaveBank), kWaveBank);
    EXPECT_EQ(W(kEntry + xe::kDuration), e.samples << 4);
    EXPECT_EQ(W(kEntry + xe::kLoopLength), e.loop_length);
}

TEST_F(WaveRegions, ThePlayOffsetGetterTheMenusShare) {
    Put(kEntry + xe::kPlayOffset, 0x00000007u);
    const ReaderCase cases[] = {{"a menu list's previous selection", &sub_8220BC28, 0, 7}};
    ExpectReaders(kEntry, cases);
    Put(0u - 24u + xe::kPlayOffset, 0x12345678u);
    const ReaderCase top[] = {{"an object ending at 2^32", &sub_8220BC28, 0, 0x12345678u}};
    ExpectReaders(0u - 24u, top);
}

// The loop's getters, folded with the camera updater's camera (+28) and a
// math library record's word at +32: the same word from any object.
TEST_F(WaveRegions, TheLoopGettersTheCameraAndTheMathLibraryShare) {
    Put(kEntry + xe::kLoopStart, 0x80001234u);
    Put(kEntry + xe::kLoopLength, 0x0000FFFFu);
    const ReaderCase cases[] = {{"the loop start (a camera updater's camera)", &sub_820A8958, 0, 0x80001234u},
                                {"the loop length (a math record's word at +32)", &sub_82379D50, 0, 0x0000FFFFu}};
    ExpectReaders(kEntry, cases);
    // Objects whose getter's word is the last of the window.
    Put(0u - 4u, 0xCAFEF00Du);
    const ReaderCase start_top[] = {{"a loop start ending at 2^32", &sub_820A8958, 0, 0xCAFEF00Du}};
    ExpectReaders(0u - 4u - xe::kLoopStart, start_top);
    const ReaderCase length_top[] = {{"a loop length ending at 2^32", &sub_82379D50, 0, 0xCAFEF00Du}};
    ExpectReaders(0u - 4u - xe::kLoopLength, length_top);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace xact_test
