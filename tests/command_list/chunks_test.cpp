// Opening and closing chunks: the chunk words, the list's open flag and the
// program-wide open-chunk count, in both forms.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "command_list/flags.h"
#include "command_list/list_record.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/differential.h"
#include "support/guest_image.h"

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::GuestImage;

// Runs the open function (sub_8258C9D0) and the close function (sub_8258CA50) on list records in a
// guest image and reads back what they left there. A call starts from a fresh register context, so
// state passes from one call to the next through the image alone. The tests move the write pointer
// by hand where a real caller would take slots, which leaves the used count as it was. ChunkForms
// compares the translated and native forms from three starting states.
void RunOn(PPCFunc* function, const GuestImage& image, uint32_t list) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = list;
    ctx.lr = 0x82123458u;
    function(ctx, image.base());
}

// A list in the middle of a frame: used 3, the write base after them.
class Chunks : public testing::Test {
protected:
    // The first list's 100 slots take 0x640 bytes, so the second buffer, 0x8000 further on, does
    // not overlap them.
    Chunks() {
        MakeList(image_, kListRecord, 100, 3);
        MakeList(image_, kOtherListRecord, 100, 0, kBuffer + 0x8000);
    }
    uint32_t Word(uint32_t list, uint32_t field) const { return image_.Read<uint32_t>(list + field); }
    uint32_t OpenCount() const { return image_.Read<uint32_t>(cl::kOpenChunkCount); }
    bool IsOpen(uint32_t list) const { return image_.Read<uint8_t>(list + cl::kOpenFlag) != 0; }
    void MoveWritePointer(uint32_t list, uint32_t to) const { image_.Write<uint32_t>(list + cl::kWritePointer, to); }

    GuestImage image_;
    const uint32_t write_base_ = kBuffer + 3 * 16;
};

TEST_F(Chunks, OpeningSetsTheChunkWordsToTheWriteBase) {
    // MakeList already sets the chunk words to the write base; stale values here make the check
    // depend on what the open writes.
    image_.Write<uint32_t>(kListRecord + cl::kChunkStart, 0x1234);
    MoveWritePointer(kListRecord, 0x5678);
    RunOn(&sub_8258C9D0, image_, kListRecord);
    for (uint32_t field : {cl::kChunkStart, cl::kChunkEnd, cl::kWritePointer, cl::kChunkOrigin}) {
        EXPECT_EQ(Word(kListRecord, field), write_base_) << "+" << field;
    }
    EXPECT_TRUE(IsOpen(kListRecord));
    EXPECT_EQ(OpenCount(), 1u);
}

TEST_F(Chunks, OpeningTwiceLeavesTheCountAtOne) {
    RunOn(&sub_8258C9D0, image_, kListRecord);
    // Two slots on, so that an open that started the chunk again would show by putting the pointer
    // back.
    MoveWritePointer(kListRecord, write_base_ + 32);
    RunOn(&sub_8258C9D0, image_, kListRecord);
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_EQ(Word(kListRecord, cl::kWritePointer), write_base_ + 32) << "the open chunk is left alone";
}

TEST_F(Chunks, ASecondListOpensAllTheSameAndTheCountStandsAtTwo) {
    RunOn(&sub_8258C9D0, image_, kListRecord);
    RunOn(&sub_8258C9D0, image_, kOtherListRecord);
    EXPECT_EQ(OpenCount(), 2u);
    EXPECT_TRUE(IsOpen(kOtherListRecord));
    EXPECT_EQ(Word(kOtherListRecord, cl::kChunkStart), kBuffer + 0x8000);
}

TEST_F(Chunks, ClosingMovesTheWriteBaseAndTheChunkEndToTheWritePointer) {
    RunOn(&sub_8258C9D0, image_, kListRecord);
    MoveWritePointer(kListRecord, write_base_ + 48);
    RunOn(&sub_8258CA50, image_, kListRecord);
    EXPECT_FALSE(IsOpen(kListRecord));
    // The next chunk starts where this one ended. The chunk start stays, so the closed chunk spans
    // 48 bytes, or 3 slots.
    EXPECT_EQ(Word(kListRecord, cl::kWriteBase), write_base_ + 48);
    EXPECT_EQ(Word(kListRecord, cl::kChunkEnd), write_base_ + 48);
    EXPECT_EQ(Word(kListRecord, cl::kChunkStart), write_base_);
    EXPECT_EQ(OpenCount(), 0u);
}

TEST_F(Chunks, ClosingAClosedChunkDoesNothing) {
    image_.Write<uint32_t>(cl::kOpenChunkCount, 1);  // another list's chunk
    // Moved off the write base so that a close that ran anyway would show there, just as the count
    // would show it by falling to 0.
    MoveWritePointer(kListRecord, write_base_ + 48);
    RunOn(&sub_8258CA50, image_, kListRecord);
    EXPECT_EQ(OpenCount(), 1u);
    EXPECT_EQ(Word(kListRecord, cl::kWriteBase), write_base_);
}

struct FormsCase {
    const char* name;
    bool list_open;
    uint32_t open_count;
};

class ChunkForms : public Chunks, public testing::WithParamInterface<FormsCase> {};

TEST_P(ChunkForms, OpenAndCloseLeaveTheSameWords) {
    image_.Write<uint8_t>(kListRecord + cl::kOpenFlag, GetParam().list_open ? 1 : 0);
    image_.Write<uint32_t>(cl::kOpenChunkCount, GetParam().open_count);
    MoveWritePointer(kListRecord, write_base_ + 80);
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kListRecord;
    // The 96 bytes below r1 are left out of the comparison, since the translated form keeps its
    // stack frame there and the native form need not.
    const test_support::ScratchMask frame{{{static_cast<uint32_t>(ctx.r1) - 96, 96}}};
    EXPECT_SAME_FORMS(image_, ctx, &sub_8258C9D0, FLAGS_native_command_list_storage_(), frame);
    EXPECT_SAME_FORMS(image_, ctx, &sub_8258CA50, FLAGS_native_command_list_storage_(), frame);
}

// ThisListOpen takes the open down the path that leaves an open chunk alone. AnotherListOpen has
// this list's flag clear with the count at 1, so the open has to count from 1 to 2.
INSTANTIATE_TEST_SUITE_P(States, ChunkForms,
                         testing::Values(FormsCase{"NothingOpen", false, 0}, FormsCase{"ThisListOpen", true, 1},
                                         FormsCase{"AnotherListOpen", false, 1}),
                         [](const testing::TestParamInfo<FormsCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
