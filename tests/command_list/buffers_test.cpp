// The list's storage: CreateBuffers asks new[] for one block and splits it
// into the two buffers, releasing an earlier block with delete[] first;
// ~CommandList releases it; Destroy frees the record itself when asked. The
// title's allocators are recording fakes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command_list/list_record.h"
#include "list_fixture.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/stand_in.h"

// Runs the create function (sub_8258CD28) and the destroy function (sub_8258CE00) on a record in a
// guest image, then checks the record's words and the order and arguments of the allocator calls.
// The Storage fixture holds the image and the fakes; its Run makes the call, and its Word and
// Arguments read back the results. A test seeds the record first, because the word at kStorage
// decides whether a delete[] is expected. The new[] fake answers a fixed address, so expected
// pointers are offsets from kBlock.
QEL_TEST_STAND_IN(825A6940)  // operator new[]
QEL_TEST_STAND_IN(825A70E8)  // operator delete
QEL_TEST_STAND_IN(825A71C0)  // operator delete[]

namespace command_list_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using test_support::GuestImage;

constexpr uint32_t kNewArray = 0x825A6940u;
constexpr uint32_t kDelete = 0x825A70E8u;
constexpr uint32_t kDeleteArray = 0x825A71C0u;
constexpr uint32_t kBlock = 0x50000000u;     // what new[] answers
constexpr uint32_t kOldBlock = 0x48000000u;  // an earlier block

class Storage : public testing::Test {
protected:
    Storage() {
        fakes_.BindBody(kNewArray, [](PPCContext& ctx, uint8_t*) { ctx.r3 = kBlock; });
        fakes_.BindBody(kDeleteArray);
        fakes_.BindBody(kDelete);
    }
    uint32_t Word(uint32_t field) const { return image_.Read<uint32_t>(kListRecord + field); }
    // Passes the record in r3 and the second argument in r4: the slot count for create, the flags
    // for destroy. The return address in lr and the stack pointer in r1 must come back unchanged,
    // since a guest caller relies on both.
    uint32_t Run(PPCFunc* function, uint32_t r4) {
        PPCContext ctx = test_support::MakeContext();
        ctx.r3 = kListRecord;
        ctx.r4 = r4;
        ctx.lr = 0x82098B28u;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.lr, 0x82098B28u);
        EXPECT_EQ(ctx.r1, test_support::MakeContext().r1);
        return static_cast<uint32_t>(ctx.r3);
    }
    // The first argument of each call of `address`.
    std::vector<uint32_t> Arguments(uint32_t address) const {
        std::vector<uint32_t> out;
        for (const auto& call : fakes_.CallsTo(address)) out.push_back(static_cast<uint32_t>(call.at_entry.r3));
        return out;
    }

    GuestImage image_;
    // Declared after image_, because members are built in declaration order and the fakes are
    // built on the image.
    test_support::FakeCallees fakes_{image_};
};

struct CreateCase {
    const char* name;
    uint32_t slots;
    uint32_t requested;  // bytes asked of new[]
    uint32_t capacity;
};

class CreateBuffers : public Storage, public testing::WithParamInterface<CreateCase> {};

TEST_P(CreateBuffers, OneBlockSplitInTwoAndTheCurrentBufferStartedAfresh) {
    const CreateCase& c = GetParam();
    // Used 12 and previous used 7 are stale values that must end as 0; from index 1, two flips go
    // to 0 and back to 1.
    MakeBufferedList(image_, kListRecord, 40, 12, 1, 7);
    image_.Write<uint32_t>(kListRecord + cl::kStorage, 0);
    Run(&sub_8258CD28, c.slots);

    EXPECT_EQ(Arguments(kNewArray), std::vector<uint32_t>{c.requested});
    EXPECT_TRUE(fakes_.CallsTo(kDeleteArray).empty()) << "no storage to release";
    EXPECT_EQ(Word(cl::kCapacity), c.capacity);
    EXPECT_EQ(Word(cl::kStorage), kBlock);
    EXPECT_EQ(Word(cl::kBuffer0Base), kBlock);
    EXPECT_EQ(Word(cl::kBuffer1Base), kBlock + c.capacity * 16);
    EXPECT_EQ(Word(cl::kBufferIndex), 1u) << "two flips";
    EXPECT_EQ(Word(cl::kWriteBase), kBlock + c.capacity * 16) << "buffer 1's base";
    EXPECT_EQ(Word(cl::kUsed), 0u);
    EXPECT_EQ(Word(cl::kPreviousUsed), 0u);
}

// The count covers both buffers, is rounded up to even and takes 16 bytes a slot: 5 becomes 6, so
// 96 bytes and 3 slots a buffer. 0x0FFFFFFE slots need 0xFFFFFFE0 bytes, which still fits 32 bits;
// 0x10000000 slots need 2^32, so the request becomes all ones. 0x0FFFFFFF would fit unrounded, at
// 0xFFFFFFF0 bytes, and so shows that the rounding comes first.
INSTANTIATE_TEST_SUITE_P(
    Counts, CreateBuffers,
    testing::Values(CreateCase{"TheTitlesCountGivesTwoBuffersOf256000Slots", 512000, 8192000, 256000},
                    CreateCase{"AnOddCountIsRoundedUp", 5, 96, 3},
                    CreateCase{"TheLargestCountWhoseSizeFits", 0x0FFFFFFE, 0xFFFFFFE0u, 0x07FFFFFF},
                    CreateCase{"ACountWhoseSizeDoesNotFitAsksForAllOnes", 0x10000000, 0xFFFFFFFFu, 0x08000000},
                    CreateCase{"TheRoundingComesBeforeTheSizeCheck", 0x0FFFFFFF, 0xFFFFFFFFu, 0x08000000}),
    [](const testing::TestParamInfo<CreateCase>& info) { return std::string(info.param.name); });

TEST_F(Storage, ASecondCreateReleasesTheFirstBlockThroughDeleteArrayFirst) {
    MakeBufferedList(image_, kListRecord, 40, 12);
    // MakeBufferedList sets both the storage word and buffer 0's base to kBuffer; a different
    // value here shows that the released address is read from kStorage.
    image_.Write<uint32_t>(kListRecord + cl::kStorage, kOldBlock);
    Run(&sub_8258CD28, 8);
    EXPECT_EQ(Arguments(kDeleteArray), std::vector<uint32_t>{kOldBlock});
    const auto calls = fakes_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].address, kDeleteArray);
    EXPECT_EQ(calls[1].address, kNewArray);
    EXPECT_EQ(Word(cl::kStorage), kBlock);
    EXPECT_EQ(Word(cl::kCapacity), 4u);
}

struct DestroyCase {
    const char* name;
    uint32_t flags;
    uint32_t storage;
    bool record_freed;
};

class Destroy : public Storage, public testing::WithParamInterface<DestroyCase> {};

TEST_P(Destroy, TheStorageIsReleasedAndTheRecordFreedOnlyWhenAsked) {
    const DestroyCase& c = GetParam();
    MakeBufferedList(image_, kListRecord, 40, 12);
    image_.Write<uint32_t>(kListRecord + cl::kVtable, 0x82001234u);  // a derived class's table
    image_.Write<uint32_t>(kListRecord + cl::kStorage, c.storage);
    EXPECT_EQ(Run(&sub_8258CE00, c.flags), kListRecord);

    EXPECT_EQ(Arguments(kDeleteArray), c.storage ? std::vector<uint32_t>{c.storage} : std::vector<uint32_t>{});
    EXPECT_EQ(Arguments(kDelete), c.record_freed ? std::vector<uint32_t>{kListRecord} : std::vector<uint32_t>{});
    if (c.storage && c.record_freed) {
        // The storage address lives in the record, so the record must outlast the release of its
        // block.
        EXPECT_EQ(fakes_.Calls().back().address, kDelete) << "the record last";
    }
    EXPECT_EQ(Word(cl::kVtable), cl::kClassTable);
    EXPECT_EQ(Word(cl::kStorage), 0u);
    EXPECT_EQ(Word(cl::kBuffer0Base), 0u);
    EXPECT_EQ(Word(cl::kBuffer1Base), 0u);
    EXPECT_EQ(Word(cl::kCapacity), 40u) << "the rest of the record stays";
}

// Flags 2 is non-zero with bit 0 clear, so a destroy that tested for any set bit would fail here.
// The last case has no block to release but still frees the record.
INSTANTIATE_TEST_SUITE_P(
    Flags, Destroy,
    testing::Values(DestroyCase{"BitZeroSetFreesTheRecordAfterItsStorage", 1, kOldBlock, true},
                    DestroyCase{"BitZeroClearKeepsTheRecord", 2, kOldBlock, false},
                    DestroyCase{"NoStorageIsNotReleased", 1, 0, true}),
    [](const testing::TestParamInfo<DestroyCase>& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_list_test
