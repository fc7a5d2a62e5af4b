// The list's operations in both forms, case by case: every run is made with
// the switches off (every function translated) and on (every function native)
// on two copies of one image; both leave the same list record, slots, open
// chunk count and guest stack outside the translated frames, the same r3 and
// the same r9 to r12 and CR6, apart from the scratch registers the
// constructor, Flip, BeginTick, CloseChunk and ChunkSlots natives leave alone.
// Each case also checks what the operations leave, on both forms.
#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "interpolation/flags.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::GuestImage;

// Drives the list operations through a table of cases, comparing the two forms with each other and
// then each form with fixed expectations. EdgeTable seeds the image from a case's capacity, used
// count and buffer index. The case's calls function then passes one register context through its
// operations by way of Call, and its expect function receives the image and the last r3. A case
// that calls the slot allocator directly must first run FollowListSwitch, because the comparison
// is given the list's switch alone. A separate test at the end covers the registers the
// constructor leaves.
constexpr uint32_t kCallerReturn = 0x82123458u;
constexpr uint32_t kFrameSize = 96;

// One call of a list operation: r3 = list, r4 and r5 its further arguments.
uint32_t Call(PPCContext& ctx, uint8_t* base, PPCFunc* function, uint32_t list, uint32_t r4 = 0, uint32_t r5 = 0) {
    ctx.r3 = list;
    ctx.r4 = r4;
    ctx.r5 = r5;
    // Set anew for each operation, as a guest call would do. Registers other than r3 to r5 and lr
    // carry over from the operation before, so a case runs like a single guest caller.
    ctx.lr = kCallerReturn;
    function(ctx, base);
    return static_cast<uint32_t>(ctx.r3);
}

// The slot allocator has its own switch: in these runs it follows the list's,
// so that switch off means every function translated.
void FollowListSwitch() {
    // Read inside the case, because the list's switch changes between the two runs. The two
    // sequences that call sub_8258CAA0 directly need this; the payload allocators take their
    // header slot themselves while slot diagnostics are off.
    FLAGS_native_allocate_slots_storage_().set(FLAGS_native_command_list_storage_().get());
}

uint32_t Word(const GuestImage& image, uint32_t list, uint32_t field) { return image.Read<uint32_t>(list + field); }
// Address of a slot counted from buffer 0's base. Buffer 1 starts at Slot(capacity), so a case
// with index 1 has to work out its own base.
uint32_t Slot(uint32_t index) { return kBuffer + 16 * index; }

// Says how far the registers must agree after a case. An operation whose native form does not
// reproduce the translated scratch values needs kLeftAlone, or CompareScratch fails on registers
// that carry no result.
enum class Scratch {
    kCompared,     // r9 to r12 and CR6 compared
    kLeftAlone,    // the native leaves r8 to r11, CR6 and the carry alone: r12 compared
};

struct EdgeCase {
    const char* name;
    uint32_t capacity, used, index;
    // A plain function pointer, so a sequence can be run as if it were one guest function; the
    // lambdas in the table therefore cannot capture anything.
    PPCFunc* calls;  // the operations, in order; r3 the last one's answer
    Scratch scratch;
    void (*expect)(const GuestImage& image, uint32_t r3);  // checked on each form
};
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

// A list of capacity 10 with 8 used: one slot is taken, the next refused.
void TheLastFreeSlotThenARefusal(PPCContext& ctx, uint8_t* base) {
    FollowListSwitch();
    // 8 + 1 stays below 10, so this request succeeds; the next finds 9 + 1 = 10 and is refused. A
    // failed assertion returns from this function only, and the caller still goes on to its own
    // checks.
    ASSERT_EQ(Call(ctx, base, &sub_8258CAA0, kListRecord, 1), Slot(8));
    Call(ctx, base, &sub_8258CAA0, kListRecord, 1);
}

void ThreeOneSlotRequestsInAClosedChunk(PPCContext& ctx, uint8_t* base) {
    FollowListSwitch();
    Call(ctx, base, &sub_8258C9D0, kListRecord);
    for (int i = 0; i < 3; ++i) Call(ctx, base, &sub_8258CAA0, kListRecord, 1);
    // Closing moves the chunk end to the write pointer. With 2 slots used at the start, the chunk
    // then runs from Slot(2) to Slot(5), which ChunkSlots counts as 3.
    Call(ctx, base, &sub_8258CA50, kListRecord);
    Call(ctx, base, &sub_8258CA88, kListRecord);
}

void ChunkSlotsOfAnOpenChunk(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, &sub_8258C9D0, kListRecord);
    Call(ctx, base, &sub_8258CA88, kListRecord);
}

void OpenTwiceOnOneList(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, &sub_8258C9D0, kListRecord);
    Call(ctx, base, &sub_8258C9D0, kListRecord);
}

void OpenOnTwoListsInTurn(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, &sub_8258C9D0, kListRecord);
    Call(ctx, base, &sub_8258C9D0, kOtherListRecord);
}

// The order matters: the case expects the tick to start at buffer 1's base, and buffer 1 is
// current only after the flip.
void FlipThenBeginTick(PPCContext& ctx, uint8_t* base) {
    Call(ctx, base, &sub_8258C9C0, kListRecord);
    Call(ctx, base, &sub_8258C998, kListRecord);
}

// The cases pin down one rule for room: used plus the whole request, header included, must stay
// below the capacity, so a list of capacity 10 yields at most 9 slots. A refusal answers 0 and
// changes neither the used count nor the slots. Expected values of 0xCDCDCDCD are the fixture's
// fill pattern and mean that the word was not written.
const EdgeCase kCases[] = {
    {"TheSlotAfterTheLastFreeOneIsRefused", 10, 8, 0, &TheLastFreeSlotThenARefusal, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, 0u);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 9u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(9));
     }},
    {"OneVertexWithAHeaderTakesTheHeaderAndTwoSlots", 100, 4, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB08, kListRecord, 1, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, Slot(5));
         EXPECT_EQ(image.Read<uint32_t>(Slot(4)), cl::kVerticesCommand);
         EXPECT_EQ(image.Read<uint32_t>(Slot(4) + 4), 1u) << "the vertex count";
         EXPECT_EQ(image.Read<uint32_t>(Slot(4) + 8), 0xCDCDCDCDu) << "words 2 and 3 stay";
         // 4 used, 1 for the header and 2 for the vertex make 7.
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 7u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(7));
     }},
    {"TwoVerticesTakeThreeSlots", 100, 0, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB08, kListRecord, 2, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, Slot(1));
         EXPECT_EQ(image.Read<uint32_t>(Slot(0) + 4), 2u);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 4u);
     }},
    {"NoVerticesWithAHeaderTakeTheHeaderOnly", 100, 2, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB08, kListRecord, 0, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, Slot(3)) << "the write pointer behind the header";
         EXPECT_EQ(image.Read<uint32_t>(Slot(2)), cl::kVerticesCommand);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 3u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(3));
     }},
    {"VerticesWithoutRoomAreRefusedAndNothingIsWritten", 10, 6, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB08, kListRecord, 2, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, 0u) << "6 + 1 + 3 reaches the capacity";
         // The header alone would have fitted, at 6 + 1 = 7, so header and payload must be checked
         // together before the header is written.
         EXPECT_EQ(image.Read<uint32_t>(Slot(6)), 0xCDCDCDCDu);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 6u);
     }},
    {"AHundredBytesWithAHeaderTakeSevenSlotsBehindIt", 100, 0, 1,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB98, kListRecord, 100, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         // Index 1 makes buffer 1 current, and it lies 100 slots behind buffer 0.
         const uint32_t second = kBuffer + 100 * 16;
         EXPECT_EQ(r3, second + 16);
         EXPECT_EQ(image.Read<uint32_t>(second), cl::kBytesCommand);
         // 100 bytes are 6.25 slots, rounded up to 7; with the header, used becomes 8.
         EXPECT_EQ(image.Read<uint32_t>(second + 4), 7u) << "a slot count, not the byte count";
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 8u);
     }},
    {"NoBytesWithoutAHeaderAnswerTheWritePointer", 100, 5, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CB98, kListRecord, 0, 0); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         // An empty request is a success, so it answers an address rather than the 0 of a refusal.
         EXPECT_EQ(r3, Slot(5));
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 5u);
         EXPECT_EQ(image.Read<uint32_t>(Slot(5)), 0xCDCDCDCDu);
     }},
    {"AResolveWithAHeaderTakesSixSlots", 100, 3, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CC30, kListRecord, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, Slot(4));
         EXPECT_EQ(image.Read<uint32_t>(Slot(3)), cl::kResolveCommand);
         EXPECT_EQ(image.Read<uint32_t>(Slot(3) + 4), 5u);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 9u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(9));
     }},
    {"AResolveWithoutAHeaderTakesFiveSlots", 100, 3, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CC30, kListRecord, 0); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         // Without a header the payload starts at the write pointer itself, and 3 + 5 = 8 slots
         // are used.
         EXPECT_EQ(r3, Slot(3));
         EXPECT_EQ(image.Read<uint32_t>(Slot(3)), 0xCDCDCDCDu);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 8u);
     }},
    {"AResolveWithAHeaderReachingTheCapacityIsRefused", 10, 4, 0,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258CC30, kListRecord, 1); }, Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, 0u) << "4 + 6 is not below 10";
         EXPECT_EQ(image.Read<uint32_t>(Slot(4)), 0xCDCDCDCDu);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 4u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(4));
     }},
    {"ChunkSlotsRightAfterOpeningIsZero", 100, 2, 0, &ChunkSlotsOfAnOpenChunk, Scratch::kLeftAlone,
     [](const GuestImage&, uint32_t r3) { EXPECT_EQ(r3, 0u); }},
    {"ChunkSlotsAfterThreeOneSlotRequestsIsThree", 100, 2, 0, &ThreeOneSlotRequestsInAClosedChunk,
     Scratch::kLeftAlone,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, 3u);
         EXPECT_EQ(Word(image, kListRecord, cl::kChunkStart), Slot(2));
         EXPECT_EQ(Word(image, kListRecord, cl::kWriteBase), Slot(5));
         EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 0u);
     }},
    {"ChunkSlotsOfAChunkEndingBeforeItsStartIsNegative", 100, 0, 0,
     [](PPCContext& ctx, uint8_t* base) {
         // The chunk end stays at Slot(0), 112 bytes before this start. The division by 16 has to
         // keep the sign: an unsigned shift of 0xFFFFFF90 would give 0x0FFFFFF9 instead of -7.
         guest::store_be<uint32_t>(base, kListRecord + cl::kChunkStart, Slot(7));
         Call(ctx, base, &sub_8258CA88, kListRecord);
     },
     Scratch::kLeftAlone, [](const GuestImage&, uint32_t r3) { EXPECT_EQ(r3, static_cast<uint32_t>(-7)); }},
    {"OpeningTwiceOnOneListLeavesTheCountAtOne", 100, 0, 0, &OpenTwiceOnOneList, Scratch::kCompared,
     [](const GuestImage& image, uint32_t) { EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 1u); }},
    {"OpeningOnTwoListsInTurnLeavesTheCountAtTwo", 100, 0, 0, &OpenOnTwoListsInTurn, Scratch::kCompared,
     [](const GuestImage& image, uint32_t) {
         EXPECT_EQ(image.Read<uint32_t>(cl::kOpenChunkCount), 2u);
         EXPECT_EQ(image.Read<uint8_t>(kOtherListRecord + cl::kOpenFlag), 1u);
     }},
    {"ATickOfAThousandSlotsBecomesThePreviousUsedAfterAFlip", 4000, 1000, 0, &FlipThenBeginTick,
     Scratch::kLeftAlone,
     [](const GuestImage& image, uint32_t) {
         EXPECT_EQ(Word(image, kListRecord, cl::kBufferIndex), 1u);
         EXPECT_EQ(Word(image, kListRecord, cl::kPreviousUsed), 1000u);
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 0u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWriteBase), kBuffer + 4000 * 16) << "buffer 1's base";
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), Slot(1000)) << "left for the next open";
     }},
    {"FlippingBackFromBufferOne", 100, 0, 1,
     [](PPCContext& ctx, uint8_t* base) { Call(ctx, base, &sub_8258C9C0, kListRecord); }, Scratch::kLeftAlone,
     [](const GuestImage& image, uint32_t) { EXPECT_EQ(Word(image, kListRecord, cl::kBufferIndex), 0u); }},
    {"ConstructionClearsAllButTheChunkWordsAndPreviousUsed", 100, 30, 1,
     [](PPCContext& ctx, uint8_t* base) {
         // The fixture leaves the flag at 0, so it is set here to make the constructor's clearing
         // of it visible.
         guest::store_be<uint8_t>(base, kListRecord + cl::kOpenFlag, 1);
         Call(ctx, base, &sub_8258C960, kListRecord);
     },
     Scratch::kLeftAlone,
     [](const GuestImage& image, uint32_t) {
         EXPECT_EQ(Word(image, kListRecord, cl::kVtable), cl::kClassTable);
         for (uint32_t field : {cl::kBufferIndex, cl::kCapacity, cl::kUsed, cl::kStorage, cl::kBuffer0Base,
                                cl::kBuffer1Base, cl::kWriteBase}) {
             EXPECT_EQ(Word(image, kListRecord, field), 0u) << "+" << field;
         }
         EXPECT_EQ(image.Read<uint8_t>(kListRecord + cl::kOpenFlag), 0u);
         EXPECT_EQ(Word(image, kListRecord, cl::kPreviousUsed), 0x5EEDu);
         for (uint32_t field : {cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin}) {
             // These words keep the fixture's value, 30 slots into buffer 1, although the write
             // base beside them is cleared.
             EXPECT_EQ(Word(image, kListRecord, field), kBuffer + 100 * 16 + 30 * 16) << "+" << field;
         }
     }},
    // A list whose storage was never had hands out guest 0 upwards; the
    // native answer 0 is then a success, and the request is taken once.
    {"AListWithoutStorageTakesAPayloadOnce", 100, 0, 0,
     [](PPCContext& ctx, uint8_t* base) {
         for (uint32_t field : {cl::kWriteBase, cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer}) {
             guest::store_be<uint32_t>(base, kListRecord + field, 0);
         }
         Call(ctx, base, &sub_8258CB08, kListRecord, 1, 0);
     },
     Scratch::kCompared,
     [](const GuestImage& image, uint32_t r3) {
         EXPECT_EQ(r3, 0u);
         // The used count tells this success from a refusal, as both answer 0. One vertex takes 2
         // slots, or 32 bytes; taking the request twice would leave 4 and 64.
         EXPECT_EQ(Word(image, kListRecord, cl::kUsed), 2u);
         EXPECT_EQ(Word(image, kListRecord, cl::kWritePointer), 32u);
     }},
};

class EdgeTable : public testing::TestWithParam<EdgeCase> {
protected:
    EdgeTable() {
        const EdgeCase& c = GetParam();
        MakeBufferedList(image_, kListRecord, c.capacity, c.used, c.index, 0x5EED);
        // Far enough on to clear both buffers of the largest case: 2 * 4000 slots of 16 bytes end
        // at 0x1F400.
        MakeList(image_, kOtherListRecord, 100, 0, kBuffer + 0x00100000u);
        // Words a list operation must not write.
        image_.Write<uint32_t>(kListRecord + cl::kRecordSize, 0xA5A5A5A5u);
        image_.Write<uint32_t>(kListRecord - 4, 0xA5A5A5A5u);
    }
    GuestImage image_;
    test_support::ScopedSwitch slots_switch_{FLAGS_native_allocate_slots_storage_(), true};
};

// Compares the registers outside the result: r12, lr and r1 in every case, since a caller relies
// on the last two, and r9 to r11 and CR6 just where the native form reproduces them.
void CompareScratch(const PPCContext& t, const PPCContext& n, Scratch scratch) {
    EXPECT_EQ(t.r12, n.r12) << "r12";
    EXPECT_EQ(t.lr, n.lr) << "lr";
    EXPECT_EQ(t.r1, n.r1) << "r1";
    if (scratch == Scratch::kLeftAlone) return;
    EXPECT_EQ(t.r9, n.r9) << "r9";
    EXPECT_EQ(t.r10, n.r10) << "r10";
    EXPECT_EQ(t.r11, n.r11) << "r11";
    EXPECT_EQ(t.cr6.lt, n.cr6.lt) << "cr6.lt";
    EXPECT_EQ(t.cr6.gt, n.cr6.gt) << "cr6.gt";
    EXPECT_EQ(t.cr6.eq, n.cr6.eq) << "cr6.eq";
    EXPECT_EQ(t.cr6.so, n.cr6.so) << "cr6.so";
}

TEST_P(EdgeTable, BothFormsLeaveTheSameWordsAndRegisters) {
    const EdgeCase& c = GetParam();
    PPCContext ctx = test_support::MakeContext();
    ctx.xer_so = 1;  // copied into CR6 by the compares
    // Distinct seeds, so that a register one form writes and the other leaves alone shows up as a
    // difference.
    ctx.r9 = 0x9999, ctx.r10 = 0x1010, ctx.r11 = 0x1111, ctx.r12 = 0x1212;
    const test_support::ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - kFrameSize, kFrameSize}}};
    const auto outcome = test_support::RunBothForms(image_, ctx, c.calls, FLAGS_native_command_list_storage_(), frame);
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    CompareScratch(outcome.translated, outcome.native, c.scratch);

    // The comparison above proves agreement only, and two forms with the same wrong result would
    // pass it. These runs hold each form to the case's expected values.
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // A fresh copy for each form, so that the second run does not start from the words the
        // first one left.
        const GuestImage copy = image_.Clone();
        test_support::ScopedSwitch list_switch(FLAGS_native_command_list_storage_(), native);
        PPCContext run = ctx;
        c.calls(run, copy.base());
        c.expect(copy, static_cast<uint32_t>(run.r3));
        EXPECT_EQ(copy.Read<uint32_t>(kListRecord + cl::kRecordSize), 0xA5A5A5A5u);
        EXPECT_EQ(copy.Read<uint32_t>(kListRecord - 4), 0xA5A5A5A5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EdgeTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// The native constructor leaves r10 and r11 alone; the translated one leaves
// the class table and 0 there.
TEST(ConstructorRegisters, TheTranslatedBodyLeavesTheClassTableAndZeroTheNativeNothing) {
    GuestImage image;
    PPCContext ctx = test_support::MakeContext();
    ctx.r10 = 0x1010, ctx.r11 = 0x1111;
    // No stack range is masked here, so the translated constructor must match the native one
    // without a frame to leave out.
    const auto outcome = test_support::RunBothForms(
        image, ctx, [](PPCContext& c, uint8_t* base) { Call(c, base, &sub_8258C960, kListRecord); },
        FLAGS_native_command_list_storage_());
    EXPECT_TRUE(outcome.differences.empty());
    EXPECT_EQ(static_cast<uint32_t>(outcome.translated.r10), cl::kClassTable);
    EXPECT_EQ(outcome.translated.r11, 0u);
    EXPECT_EQ(outcome.native.r10, 0x1010u);
    EXPECT_EQ(outcome.native.r11, 0x1111u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
