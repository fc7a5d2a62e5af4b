// Slot and byte reservations of the command list: the translated forms and the
// native ones behind their switches leave the same guest words, r3 and, for
// the slot allocator, the scratch registers its callers may see.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::GuestImage;

// A recognisable value for lr. The slot allocator is expected to leave it in r12 as well, and lr
// must hold it again on return.
constexpr uint32_t kCallerReturn = 0x82123458u;

// Sets up the arguments for both allocators: r3 is the list, r4 the number of slots or of bytes. A
// non-zero r5 asks the byte allocator for a header; the slot tests leave it at 0.
PPCContext Call(uint32_t list, uint32_t r4, uint32_t r5 = 0) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = list;
    ctx.r4 = r4;
    ctx.r5 = r5;
    ctx.lr = kCallerReturn;
    return ctx;
}

// The translated bodies' frame below the caller's stack pointer.
test_support::ScratchMask Frame(const PPCContext& ctx) {
    // Start and length of the range: the 96 bytes that end just below r1.
    return {{{static_cast<uint32_t>(ctx.r1) - 96, 96}}};
}

struct SlotsCase {
    const char* name;
    uint32_t capacity, used, n;
    uint32_t result_slot;  // slot index of the answer; kRefused for 0
    // On a refusal this equals used, since a refused request must not advance the list.
    uint32_t used_after;
};
// Slot 0 is a valid answer, so a refusal needs a mark that no slot index in the cases uses.
constexpr uint32_t kRefused = 0xFFFFFFFFu;

class AllocateSlots : public testing::TestWithParam<SlotsCase> {
protected:
    GuestImage image_;
};

// The two forms are compared first. A further run on image_ then checks the list's own words,
// which relies on the comparison leaving image_ as MakeList set it up.
TEST_P(AllocateSlots, BothFormsAnswerAndAdvanceAlike) {
    const SlotsCase& c = GetParam();
    MakeList(image_, kListRecord, c.capacity, c.used);
    const PPCContext ctx = Call(kListRecord, c.n);
    const auto outcome =
        test_support::RunBothForms(image_, ctx, &sub_8258CAA0, FLAGS_native_allocate_slots_storage_(), Frame(ctx));
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;

    // Slots are 16 bytes: slot 3 is expected at kBuffer + 48, and a refusal as address 0.
    const uint32_t expected = c.result_slot == kRefused ? 0 : kBuffer + 16 * c.result_slot;
    EXPECT_EQ(outcome.native.r3, expected);
    EXPECT_EQ(outcome.translated.r3, expected);
    // The scratch registers are pinned down for granted requests only; r9 holds the size in bytes,
    // so 4 slots give 64.
    if (c.result_slot != kRefused) {
        for (const PPCContext* form : {&outcome.translated, &outcome.native}) {
            EXPECT_EQ(form->r9, 16u * c.n);
            EXPECT_EQ(form->r10, expected + 16u * c.n) << "the new write pointer";
            EXPECT_EQ(form->r11, kListRecord);
            EXPECT_EQ(form->r12, kCallerReturn);
            // Less-than fits the strict limit the cases show: used + n has to stay below the
            // capacity.
            EXPECT_EQ(form->cr6.lt, 1);
            EXPECT_EQ(form->cr6.eq, 0);
            EXPECT_EQ(form->cr6.gt, 0);
            EXPECT_EQ(form->lr, kCallerReturn);
            EXPECT_EQ(form->r1, ctx.r1);
        }
    }
    PPCContext run = ctx;
    sub_8258CAA0(run, image_.base());
    EXPECT_EQ(ReadList(image_, kListRecord).used, c.used_after);
    EXPECT_EQ(ReadList(image_, kListRecord).write_pointer,
              kBuffer + 16 * (c.result_slot == kRefused ? c.used : c.used_after));
}

// The limit is strict, so the last slot is never handed out: with a capacity of 10, 8 + 1 = 9 is
// granted but 9 + 1 = 10 is refused. A request for 0 slots gets the write pointer and moves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Requests, AllocateSlots,
    testing::Values(SlotsCase{"OneSlotOfAnEmptyList", 10, 0, 1, 0, 1},
                    SlotsCase{"SeveralSlotsAtTheWritePointer", 10, 3, 4, 3, 7},
                    SlotsCase{"TheLastSlotBelowTheCapacity", 10, 8, 1, 8, 9},
                    SlotsCase{"ReachingTheCapacityIsRefused", 10, 9, 1, kRefused, 9},
                    SlotsCase{"PassingTheCapacityIsRefused", 10, 5, 6, kRefused, 5},
                    SlotsCase{"NoSlotsAnswerTheWritePointer", 10, 4, 0, 4, 4},
                    SlotsCase{"AListWithoutBuffersRefusesEverything", 0, 0, 1, kRefused, 0}),
    [](const testing::TestParamInfo<SlotsCase>& info) { return std::string(info.param.name); });

TEST(AllocateSlotsInTurn, TheSlotAfterTheLastFreeOneIsRefusedAndNothingChanges) {
    GuestImage image;
    MakeList(image, kListRecord, 10, 8);
    PPCContext ctx = Call(kListRecord, 1);
    sub_8258CAA0(ctx, image.base());
    EXPECT_EQ(ctx.r3, kBuffer + 16 * 8);
    ctx = Call(kListRecord, 1);
    sub_8258CAA0(ctx, image.base());
    // Nine slots are used by now, and 9 + 1 is not below 10.
    EXPECT_EQ(ctx.r3, 0u);
    const ListState after = ReadList(image, kListRecord);
    EXPECT_EQ(after.used, 9u);
    EXPECT_EQ(after.write_pointer, kBuffer + 16 * 9);
    EXPECT_EQ(image.Read<uint32_t>(kBuffer + 16 * 8), 0xCDCDCDCDu) << "the allocator writes nothing into slots";
}

struct BytesCase {
    const char* name;
    uint32_t capacity, used, bytes;
    bool with_header;
    // The slot of the payload, not of the header: with a header it is used + 1.
    uint32_t result_slot;  // kRefused for 0
    // Counts the header's slot too.
    uint32_t used_after;
    uint32_t header_slots;  // the {21, slots} header's word 1, when one is written
};

class AllocateBytes : public testing::TestWithParam<BytesCase> {
protected:
    GuestImage image_;
};

// A refusal must leave no trace, so the count is checked in every case and the slot at the old
// write pointer must then be untouched.
TEST_P(AllocateBytes, BothFormsAnswerAndWriteAlike) {
    const BytesCase& c = GetParam();
    MakeList(image_, kListRecord, c.capacity, c.used);
    const PPCContext ctx = Call(kListRecord, c.bytes, c.with_header ? 1 : 0);
    EXPECT_SAME_FORMS(image_, ctx, &sub_8258CB98, FLAGS_native_command_list_storage_(), Frame(ctx));

    PPCContext run = ctx;
    sub_8258CB98(run, image_.base());
    const uint32_t expected = c.result_slot == kRefused ? 0 : kBuffer + 16 * c.result_slot;
    EXPECT_EQ(run.r3, expected);
    EXPECT_EQ(ReadList(image_, kListRecord).used, c.used_after);
    if (c.result_slot != kRefused) {
        EXPECT_EQ(ReadList(image_, kListRecord).write_pointer, kBuffer + 16 * c.used_after);
    }
    // The old write pointer's slot: the header goes here if there is one, otherwise the payload
    // starts here and its contents are left alone.
    const uint32_t first = kBuffer + 16 * c.used;
    if (c.with_header && c.result_slot != kRefused) {
        EXPECT_EQ(image_.Read<uint32_t>(first), cl::kBytesCommand);
        EXPECT_EQ(image_.Read<uint32_t>(first + 4), c.header_slots);
        EXPECT_EQ(image_.Read<uint32_t>(first + 8), 0xCDCDCDCDu) << "words 2 and 3 of the header stay";
    } else {
        EXPECT_EQ(image_.Read<uint32_t>(first), 0xCDCDCDCDu);
    }
}

// Bytes round up to whole slots. 100 bytes take 7, and with the header 2 + 1 + 7 = 10 are used,
// the payload starting at slot 3. At a capacity of 10, 112 bytes (7 slots) are refused with a
// header, as 2 + 1 + 7 reaches 10, but fit without one at 9.
INSTANTIATE_TEST_SUITE_P(
    Requests, AllocateBytes,
    testing::Values(BytesCase{"AHundredBytesBehindAHeader", 100, 2, 100, true, 3, 10, 7},
                    BytesCase{"TheClearBlockWithoutHeader", 100, 0, 280, false, 0, 18, 0},
                    BytesCase{"NoBytesWithoutHeaderTakeNothing", 100, 5, 0, false, 5, 5, 0},
                    BytesCase{"NoBytesWithAHeaderTakeTheHeaderOnly", 100, 5, 0, true, 6, 6, 0},
                    BytesCase{"OneByteTakesAWholeSlot", 100, 0, 1, false, 0, 1, 0},
                    BytesCase{"TheHeaderCountsAgainstTheRoom", 10, 2, 112, true, kRefused, 2, 0},
                    BytesCase{"WithoutTheHeaderTheSamePayloadFits", 10, 2, 112, false, 2, 9, 0},
                    BytesCase{"AListWithoutBuffersRefusesEverything", 0, 0, 16, false, kRefused, 0, 0}),
    [](const testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

// With a slot diagnostics flag on, the header goes through the slot allocator,
// whose answer and words are the same.
TEST(AllocateBytesUnderDiagnostics, TheHeaderIsTakenThroughTheSlotAllocator) {
    GuestImage image;
    MakeList(image, kListRecord, 100, 0);
    auto& diagnostics = FLAGS_log_recording_by_pass_storage_();
    // The flag outlives this test, so its earlier value is put back right after the call, before
    // anything is checked.
    const bool was = diagnostics.get();
    diagnostics.set(true);
    PPCContext ctx = Call(kListRecord, 40, 1);
    sub_8258CB98(ctx, image.base());
    diagnostics.set(was);
    // 40 bytes round up to 3 slots: the header takes slot 0, the payload starts at slot 1 and 4
    // slots are used.
    EXPECT_EQ(ctx.r3, kBuffer + 16);
    EXPECT_EQ(image.Read<uint32_t>(kBuffer), cl::kBytesCommand);
    EXPECT_EQ(image.Read<uint32_t>(kBuffer + 4), 3u);
    EXPECT_EQ(ReadList(image, kListRecord).used, 4u);
    // The inner call to the slot allocator must not show: lr and the stack pointer are back at
    // their entry values.
    EXPECT_EQ(ctx.lr, kCallerReturn);
    EXPECT_EQ(ctx.r1, Call(0, 0).r1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
