// The driver table's lookup, destruction and the records' constructor step,
// each in both forms on copies of one image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ai_drivers/flags.h"
#include "ai_drivers/records.h"
#include "ai_drivers/table.h"
#include "ai_drivers_guest.h"
#include "c_runtime/flags.h"
#include "memory/crt_allocators.h"
#include "memory/heap_testing.h"
#include "qel_pch.h"
#include "support/ai_image.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/fresh_heap.h"
#include "support/once_log_child.h"
#include "support/physics_fixture.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

using test_support::DifferentialOutcome;
using test_support::FakeCallees;
using test_support::physics::FrameWords;
using test_support::physics::GuestFrame;
using test_support::ScopedSwitch;
using test_support::ai::AiImage;
namespace d = ai_drivers::driver;

// Each test prepares guest memory in an AiImage and registers in a PPCContext, then has the
// support code run the translated and the native form and collect every mismatch for ExpectSame.
// Functions reached through a switched entry use RunBothForms, while steps called directly use
// RunTwoForms with one callable per form. Agreement alone would not show an error common to both,
// so most tests also check absolute results, some after a direct call on the test's own image.
// Destroy is followed through three situations: no table, a block of the native heap, and a block
// that heap does not own.
constexpr uint32_t kOperatorDelete = 0x825A70E8u;
// Fills the upper half of a 64-bit register. Guest addresses are 32 bits wide, so a form that
// carries these bits into its address or its result is caught.
constexpr uint64_t kGarbageHigh = 0xA5A5A5A500000000ull;

// Returns a reference to the flag itself, so a set through it outlasts the test unless a
// ScopedSwitch or an explicit restore puts the old value back.
kivo::cvar::BoolValue& Switch() { return FLAGS_native_ai_drivers_storage_(); }

// ADD_FAILURE does not end the test, so all differences are reported together and the caller's
// later checks still run.
void ExpectSame(const DifferentialOutcome& outcome) {
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
}

// --- AiDriver::Of -----------------------------------------------------------

struct OfCase {
    // Becomes the suffix of the gtest case name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    bool table;
    uint32_t slot;
};

class OfLookup : public testing::TestWithParam<OfCase> {};

TEST_P(OfLookup, BothFormsAnswerTheRecordAsAZeroExtendedAddress) {
    const OfCase& c = GetParam();
    AiImage ai;
    if (c.table) ai.PlaceDriverTable();
    constexpr uint32_t kSlotWord = 0x44070000u;
    // Of takes the guest address of a word that holds the slot, not the slot itself, hence the
    // store here and the address in r3.
    ai.image().Write<uint32_t>(kSlotWord, c.slot);
    PPCContext ctx = AiImage::Context();
    ctx.r3 = kGarbageHigh | kSlotWord;

    const auto outcome = test_support::RunBothForms(ai.image(), ctx, &sub_82139728, Switch());
    ExpectSame(outcome);
    // The product is cut to 32 bits as in the guest: slot 0xFFFFFFFF times the record size is
    // minus one record size modulo 2^32, so the expected answer lies one record before the table.
    const uint64_t expected =
        c.table ? static_cast<uint32_t>(test_support::ai::kDriverTable + c.slot * ai_drivers::kDriverSize) : 0;
    // Compares all 64 bits, so garbage left in the upper half fails even when the low word is
    // right.
    EXPECT_EQ(outcome.native.r3, expected);
    EXPECT_EQ(outcome.translated.r3, expected);
}

// The lookup is plain arithmetic without a bound: slot 9 expects the table plus nine record sizes,
// so keeping the slot in range is up to the caller.
INSTANTIATE_TEST_SUITE_P(Slots, OfLookup,
                         testing::Values(OfCase{"NoTableAnswersZero", false, 3},
                                         OfCase{"NoTableIgnoresAGarbageSlot", false, 0xFFFFFFFFu},
                                         OfCase{"SlotZeroIsTheBlock", true, 0},
                                         OfCase{"SlotSixIsTheLastRecord", true, 6},
                                         OfCase{"AHugeSlotWrapsAt32Bits", true, 0xFFFFFFFFu},
                                         OfCase{"ASlotPastTheTableIsNotChecked", true, 9}),
                         [](const auto& info) { return info.param.name; });

TEST(OfIndex, AnswersWhatOfAnswersForTheSameSlot) {
    AiImage ai;
    constexpr uint32_t kSlotWord = 0x44070000u;
    // Has to run before PlaceDriverTable, since it covers the answer without a table.
    EXPECT_EQ(ai_drivers::OfIndex(ai.base(), 4), 0u);
    ai.PlaceDriverTable();
    for (uint32_t slot : {0u, 4u, 6u}) {
        ai.image().Write<uint32_t>(kSlotWord, slot);
        EXPECT_EQ(ai_drivers::OfIndex(ai.base(), slot), ai_drivers::Of(ai.base(), kSlotWord));
        // Ties both lookups to the address the fixture computes, so an error they share would
        // still show.
        EXPECT_EQ(ai_drivers::OfIndex(ai.base(), slot), ai.Driver(slot));
    }
}

// --- AiDriver::InitPath and AiDrivers::DestroyRings ------------------------------

// Every word of a record a different value, so that a word the constructor
// step misses or writes twice shows.
void ScrambleRecord(const AiImage& ai, uint32_t record) {
    // k + 1 is odd and so is the multiplier, so no word becomes zero and a cleared word always
    // stands out. The value depends only on the offset, which lets later checks recompute what an
    // untouched word held.
    for (uint32_t k = 0; k < ai_drivers::kDriverSize; k += 4)
        ai.image().Write<uint32_t>(record + k, 0x9E3779B9u * (k + 1));
}

TEST(InitPath, BothFormsWriteTheSameWordsOverAScrambledRecord) {
    AiImage ai;  // scrambled constants: the one is not 1
    constexpr uint32_t kRecord = test_support::ai::kDriverTable;
    ScrambleRecord(ai, kRecord);
    PPCContext ctx = AiImage::Context();
    ctx.r3 = kRecord;
    const auto outcome = test_support::RunTwoForms(
        ai.image(), ctx, [](PPCContext& c, uint8_t* base) { ai_guest::AiDriver_InitPath(c, base); },
        [](PPCContext& c, uint8_t* base) { ai_drivers::InitPath(base, static_cast<uint32_t>(c.r3)); });
    ExpectSame(outcome);
}

TEST(InitPath, SetsTheOneAndClearsThePositionHalves) {
    AiImage ai(test_support::ai::ConstantSet::kPlausible);
    constexpr uint32_t kRecord = test_support::ai::kDriverTable;
    ScrambleRecord(ai, kRecord);
    // Read from guest memory as raw bits, because the constructor step copies this constant and
    // the checks compare words, not floats.
    const uint32_t one = ai.image().Read<uint32_t>(0x82000A30u);
    ai_drivers::InitPath(ai.base(), kRecord);
    EXPECT_EQ(ai.image().Read<uint32_t>(kRecord + 4), 0u);  // section and slice
    for (uint32_t word : {60u, 76u, 92u, 6108u}) EXPECT_EQ(ai.image().Read<uint32_t>(kRecord + word), one) << word;
    // The two ends of a ring of 80 entries, 64 bytes each, from offset 528: entry 79 starts at 528
    // + 5056 = 5584. The check after the loop looks at 5648 + 12, where a loop running one entry
    // too far would write.
    for (uint32_t k : {0u, 79u}) {
        const uint32_t entry = kRecord + 528 + 64 * k;
        EXPECT_EQ(ai.image().Read<uint32_t>(entry + 12), one);
        EXPECT_EQ(ai.image().Read<uint32_t>(entry + 16), 0u);
        EXPECT_EQ(ai.image().Read<uint32_t>(entry + 20), 0x9E3779B9u * (528 + 64 * k + 20 + 1)) << "lane kept";
    }
    // The word after the last ring entry's factor is not the constructor's.
    EXPECT_EQ(ai.image().Read<uint32_t>(kRecord + 528 + 64 * 80 + 12), 0x9E3779B9u * (528 + 64 * 80 + 12 + 1));
}

TEST(DestroyRings, NeitherFormChangesAGuestWord) {
    ScopedSwitch c_runtime{FLAGS_native_c_runtime_storage_(), true};
    AiImage ai;
    const uint32_t block = ai.PlaceDriverTable();
    for (uint32_t slot = 0; slot < ai_drivers::kDriverCount; ++slot) ScrambleRecord(ai, block + slot * 6160);
    PPCContext ctx = AiImage::Context();
    ctx.r3 = block;
    // The entry value of r1 anchors the mask: the translated form saves its back chain, LR and
    // registers in a frame below it, words that are not part of the comparison.
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outcome = test_support::RunTwoForms(
        ai.image(), ctx,
        [](PPCContext& c, uint8_t* base) {
            // The step has no result: what the iterator leaves in r3 is not compared.
            const uint64_t r3 = c.r3;
            ai_guest::AiDrivers_DestroyRings(c, base);
            c.r3 = r3;
        },
        [](PPCContext& c, uint8_t* base) { ai_drivers::DestroyRings(base, static_cast<uint32_t>(c.r3)); },
        FrameWords(r1, {GuestFrame{0, ai_drivers::kDestroyRingsFrame, 16}}));
    ExpectSame(outcome);
}

// --- AiDrivers::Destroy -----------------------------------------------------

// The words beside the table word, so that a store of the wrong width or
// place shows.
void FenceTableWord(const AiImage& ai) {
    ai.image().Write<uint32_t>(ai_drivers::kDriverTableWord - 4, 0x11223344u);
    ai.image().Write<uint32_t>(ai_drivers::kDriverTableWord + 4, 0x55667788u);
}

TEST(Destroy, WithoutATableBothFormsStoreOnlyTheZeroWordAndKeepR3) {
    AiImage ai;
    FenceTableWord(ai);
    PPCContext ctx = AiImage::Context();
    // Both halves are distinctive, so truncating or extending r3 would show as well as overwriting
    // it.
    ctx.r3 = 0xFEEDFACECAFEBEEFull;
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    const auto outcome = test_support::RunBothForms(ai.image(), ctx, &sub_8213B2B8, Switch(),
                                                    FrameWords(r1, {GuestFrame{0, ai_drivers::kDestroyFrame, 8}}));
    ExpectSame(outcome);
    EXPECT_EQ(outcome.native.r3, 0xFEEDFACECAFEBEEFull);

    // A further native run on the test's own image, where the table word and its two neighbours
    // can be read directly. An eight-byte store of zero would wipe the neighbour at +4.
    ScopedSwitch on{Switch(), true};
    PPCContext direct = ctx;
    sub_8213B2B8(direct, ai.base());
    EXPECT_EQ(ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord), 0u);
    EXPECT_EQ(ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord - 4), 0x11223344u);
    EXPECT_EQ(ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord + 4), 0x55667788u);
}

TEST(Destroy, BothFormsReleaseANativeBlockToTheSameFreeRanges) {
    ScopedSwitch c_runtime{FLAGS_native_c_runtime_storage_(), true};
    AiImage ai;
    FenceTableWord(ai);
    test_support::FreshHeap heap;
    std::vector<std::pair<uint32_t, uint32_t>> before[2], after[2];
    uint32_t blocks[2] = {};
    auto run = [&](int side, PPCContext& c, uint8_t* base) {
        // Sets the heap up over this side's memory, so both sides make the same allocations from
        // the same start and should get equal addresses.
        heap.Over(base);
        // A neighbour on each side of the table, so that a release of the
        // wrong size or place changes the free ranges.
        const auto first = memory::crt::OperatorNew(base, 256);
        const auto table = memory::crt::OperatorNew(base, ai_drivers::kDriverTableSize);
        const auto last = memory::crt::OperatorNew(base, 256);
        // A failed ASSERT leaves only this lambda, which must therefore return void. The block
        // then stays 0 and the checks after the run still execute.
        ASSERT_TRUE(first && table && last);
        blocks[side] = *table;
        guest::store_be<uint32_t>(base, ai_drivers::kDriverTableWord, *table);
        before[side] = memory::testing::FreeRanges();
        // RunTwoForms knows nothing of the switch, so each side picks its form here: side 0
        // translated, side 1 native. The value saved before the run is restored after it.
        Switch().set(side == 1);
        sub_8213B2B8(c, base);
        after[side] = memory::testing::FreeRanges();
    };
    const bool saved = Switch().get();
    PPCContext ctx = AiImage::Context();
    const uint32_t r1 = static_cast<uint32_t>(ctx.r1);
    // Two frames are masked because Destroy calls DestroyRings: the second frame begins
    // kDestroyFrame bytes further below r1.
    const auto outcome = test_support::RunTwoForms(
        ai.image(), ctx, [&](PPCContext& c, uint8_t* base) { run(0, c, base); },
        [&](PPCContext& c, uint8_t* base) { run(1, c, base); },
        FrameWords(r1, {GuestFrame{0, ai_drivers::kDestroyFrame, 8},
                        GuestFrame{ai_drivers::kDestroyFrame, ai_drivers::kDestroyRingsFrame, 16}}));
    Switch().set(saved);
    ExpectSame(outcome);
    // Equal block addresses are the precondition for comparing the free ranges of the two sides.
    EXPECT_EQ(blocks[0], blocks[1]);
    // Without this, the equality that follows would also hold if neither form had released
    // anything.
    EXPECT_NE(before[1], after[1]) << "the native form released nothing";
    EXPECT_EQ(after[0], after[1]);
    EXPECT_EQ(outcome.native.r3, blocks[1]) << "operator delete leaves the block in r3";
}

TEST(Destroy, ABlockTheNativeHeapDoesNotOwnGoesToTheTitlesOperatorDelete) {
    ScopedSwitch c_runtime{FLAGS_native_c_runtime_storage_(), true};
    ScopedSwitch on{Switch(), true};
    AiImage ai;
    const uint32_t block = ai.PlaceDriverTable();  // not a native heap block
    FakeCallees fakes(ai.image());
    // The fake records each call with its registers at entry, which gives both the number of
    // releases and the block passed.
    fakes.BindBody(kOperatorDelete);
    PPCContext ctx = AiImage::Context();
    sub_8213B2B8(ctx, ai.base());
    const auto calls = fakes.CallsTo(kOperatorDelete);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].at_entry.r3, block);
    EXPECT_EQ(ai.image().Read<uint32_t>(ai_drivers::kDriverTableWord), 0u);
    EXPECT_EQ(ctx.r1, AiImage::Context().r1);
}

// The native form declines for such a block before the rings: they run once,
// in the translated form, and the native rings' line is not logged.
TEST(Destroy, DeclinesForAForeignBlockBeforeTheNativeRingsRun) {
    AiImage ai;
    // A label is logged only on its first call in a process, so an earlier test could already have
    // used it up; a child process starts afresh.
    const std::string log = test_support::LogOfAChild("QEL_AI_DESTROY_FOREIGN_LOG", "ai_destroy_foreign", [&] {
        ScopedSwitch c_runtime{FLAGS_native_c_runtime_storage_(), true};
        ScopedSwitch on{Switch(), true};
        ai.PlaceDriverTable();
        FakeCallees fakes(ai.image());
        fakes.BindBody(kOperatorDelete);
        PPCContext ctx = AiImage::Context();
        sub_8213B2B8(ctx, ai.base());
        // A gtest failure recorded in the child would not reach the parent, so a wrong number of
        // calls ends the child with exit code 3.
        if (fakes.CallsTo(kOperatorDelete).size() != 1) std::exit(3);
    });
    EXPECT_EQ(test_support::NativeLabelCounts(log).count("AiDrivers::DestroyRings"), 0u) << log;
}

}  // namespace QEL_TEST_UNIT
}  // namespace
