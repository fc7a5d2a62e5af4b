// Heap blocks of the native heap: placement, granules, zeroing, merging of
// free space, reallocation in place and by moving, and foreign addresses.
#include "memory/native_heap.h"

#include <gtest/gtest.h>

#include <ios>
#include <utility>
#include <vector>

#include "heap_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;
using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;

// Checks the native heap from outside: each test makes heap calls, then compares the returned
// guest addresses, the recorded sizes and the list of free ranges with values worked out by hand.
// The expected addresses rest on lowest-fit placement in 16-byte granules, so the order of the
// allocations in a test is part of its arithmetic. Fill and AllAre go around the heap and touch
// the guest bytes directly, which shows what a call cleared, copied or left alone. range() is 0
// until an allocation has reserved the range, so it is read after the first Alloc wherever it
// serves as a base.
class NativeHeapTest : public HeapTest {
protected:
    void Fill(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i) image_.Write<uint8_t>(address + i, value);
    }
    bool AllAre(uint32_t address, uint32_t length, uint8_t value) {
        for (uint32_t i = 0; i < length; ++i)
            if (image_.Read<uint8_t>(address + i) != value) return false;
        return true;
    }
};

// With no range reserved, every address is foreign: queries and frees must answer with their
// failure values and must not reserve the range as a side effect. The last check proves that,
// since range() is still 0 after all the calls.
TEST_F(NativeHeapTest, NothingIsReservedBeforeTheFirstAllocation) {
    EXPECT_FALSE(memory::InRange(0x00010000));
    EXPECT_FALSE(memory::Free(0x00010000));
    EXPECT_EQ(memory::Size(0x00010000), 0xFFFFFFFFu);
    EXPECT_EQ(memory::Realloc(0x00010000, 16, 0), 0u);
    // 0x80000000 has the sign bit set, so it counts as a negative size and is refused with 0.
    // Large positive sizes such as 0x7FFFFFF0 take another path and end the process.
    EXPECT_EQ(memory::Alloc(0x80000000, 0), 0u) << "a negative size reserves nothing";
    EXPECT_EQ(range(), 0u);
}

TEST_F(NativeHeapTest, TheFirstAllocationReservesTheRangeFromTheRuntime) {
    const uint32_t a = memory::Alloc(1, 0);
    ASSERT_NE(range(), 0u);
    EXPECT_EQ(a, range());
    // The range starts on a 64 KiB boundary. The page tests rely on this when they expect
    // alignments up to 0x10000 at fixed offsets from range().
    EXPECT_EQ(range() % 0x10000, 0u);
    uint32_t size = 0;
    ASSERT_TRUE(memory_->LookupHeap(range())->QueryRegion(range(), &size, nullptr));
    EXPECT_EQ(size, memory::kRangeSize);
    // The range is half open: its last byte is inside, the byte after it is not.
    EXPECT_TRUE(memory::InRange(range() + memory::kRangeSize - 1));
    EXPECT_FALSE(memory::InRange(range() + memory::kRangeSize));
    EXPECT_FALSE(memory::InRange(range() - 1));
}

// Sizes round up to 16 with a minimum of one granule: 0 and 16 take 16 bytes each, 17 takes 32, so
// the blocks start at offsets 0, 16, 32 and 64. Size still reports the request, so the heap has to
// keep both numbers.
TEST_F(NativeHeapTest, BlocksTakeSixteenByteGranulesLowestFirst) {
    const uint32_t zero = memory::Alloc(0, 0);
    const uint32_t sixteen = memory::Alloc(16, 0);
    const uint32_t seventeen = memory::Alloc(17, 0);
    const uint32_t next = memory::Alloc(1, 0);
    EXPECT_EQ(zero, range());
    EXPECT_EQ(sixteen, range() + 16) << "a request of 0 takes 16 bytes";
    EXPECT_EQ(seventeen, range() + 32);
    EXPECT_EQ(next, range() + 64) << "17 bytes take 32";
    EXPECT_EQ(memory::Size(zero), 0u);
    EXPECT_EQ(memory::Size(seventeen), 17u) << "the size asked for, not the granule";
}

TEST_F(NativeHeapTest, AFreedPlaceIsTheLowestFitAgain) {
    const uint32_t first = memory::Alloc(16, 0);
    const uint32_t second = memory::Alloc(16, 0);
    EXPECT_EQ(second, first + 16);
    ASSERT_TRUE(memory::Free(first));
    EXPECT_EQ(memory::Alloc(16, 0), first);
}

// The blocks lie at offsets 0 (16 bytes), 16 (32), 48 (16) and 64 (16). Freeing a and c first
// leaves two ranges that touch no other free space. Freeing b then has to join on both sides: 16 +
// 32 + 16 = 64.
TEST_F(NativeHeapTest, GivingBackMergesWithBothNeighbours) {
    const uint32_t a = memory::Alloc(16, 0);
    const uint32_t b = memory::Alloc(32, 0);
    const uint32_t c = memory::Alloc(16, 0);
    // Separates c from the large free space behind it; without this block c would merge with that
    // space as soon as it was freed.
    const uint32_t keep = memory::Alloc(16, 0);
    ASSERT_TRUE(memory::Free(a));
    ASSERT_TRUE(memory::Free(c));
    EXPECT_EQ(memory::testing::FreeRanges(),
              (Ranges{{a, 16}, {c, 16}, {keep + 16, memory::kRangeSize - (keep + 16 - range())}}));
    ASSERT_TRUE(memory::Free(b));
    EXPECT_EQ(memory::testing::FreeRanges(),
              (Ranges{{a, 64}, {keep + 16, memory::kRangeSize - (keep + 16 - range())}}));
    // The last block has free space on both sides, so the list must shrink to one entry that
    // covers the whole range again.
    ASSERT_TRUE(memory::Free(keep));
    EXPECT_EQ(memory::testing::FreeRanges(), (Ranges{{range(), memory::kRangeSize}}))
        << "and with the free space after them";
}

TEST_F(NativeHeapTest, TheZeroFlagClearsOnlyTheBytesAskedFor) {
    const uint32_t probe = memory::Alloc(32, 0);
    // Dirties all 32 bytes of the granules, so that the 8 bytes behind the later 24-byte request
    // can show whether clearing stopped at the request.
    Fill(probe, 32, 0xAB);
    ASSERT_TRUE(memory::Free(probe));
    const uint32_t block = memory::Alloc(24, memory::kHeapZeroMemory);
    // The later checks mean something only if the block lands on the dirtied bytes, so another
    // address ends the test here.
    ASSERT_EQ(block, probe);
    EXPECT_TRUE(AllAre(block, 24, 0));
    EXPECT_TRUE(AllAre(block + 24, 8, 0xAB)) << "the rest of the granule keeps its bytes";

    const uint32_t plain = memory::Alloc(8, 0x100);
    Fill(plain, 8, 0xCD);
    ASSERT_TRUE(memory::Free(plain));
    EXPECT_EQ(memory::Alloc(8, 0x100), plain);
    // Neither Free nor a plain Alloc writes to the block: the 0xCD bytes from before the free are
    // still there.
    EXPECT_TRUE(AllAre(plain, 8, 0xCD)) << "0x100 is not the zero flag";
}

// 20 bytes own 32 and 40 bytes need 48, so the block takes the 16 free bytes that follow it. The
// next allocation then starts at offset 48.
TEST_F(NativeHeapTest, GrowingIntoFreeSpaceAfterTheBlockKeepsItsAddress) {
    const uint32_t a = memory::Alloc(20, 0);
    Fill(a, 20, 0x5A);
    EXPECT_EQ(memory::Realloc(a, 40, 0), a);
    EXPECT_EQ(memory::Size(a), 40u);
    EXPECT_TRUE(AllAre(a, 20, 0x5A));
    EXPECT_EQ(memory::Alloc(16, 0), a + 48) << "the grown block owns 48 bytes";
}

TEST_F(NativeHeapTest, GrowingIntoTheExactFreeGapLeavesNoEmptyRange) {
    const uint32_t a = memory::Alloc(16, 0);
    const uint32_t gap = memory::Alloc(16, 0);
    const uint32_t after = memory::Alloc(16, 0);
    ASSERT_TRUE(memory::Free(gap));
    EXPECT_EQ(memory::Realloc(a, 32, 0), a);
    // The gap of 16 bytes is used up completely. Had a range of length 0 stayed in the list, it
    // would stand in front at a + 32 instead of the free space behind the last block.
    EXPECT_EQ(memory::testing::FreeRanges().front().first, after + 16);
}

// The block owns offsets 0 to 31 and the neighbour 32 to 47, so the 48 bytes needed for a size of
// 40 fit only from offset 48 on. A move has to copy the old bytes and give up the old place, which
// the final Alloc then receives as the lowest fit.
TEST_F(NativeHeapTest, ABlockThatCannotGrowInPlaceMovesWithItsBytes) {
    const uint32_t a = memory::Alloc(20, 0);
    const uint32_t neighbour = memory::Alloc(16, 0);
    Fill(a, 32, 0x11);
    const uint32_t moved = memory::Realloc(a, 40, 0);
    EXPECT_NE(moved, a);
    EXPECT_EQ(moved, neighbour + 16);
    EXPECT_TRUE(AllAre(moved, 20, 0x11)) << "the 20 old bytes";
    EXPECT_FALSE(memory::IsHeapBlock(a));
    EXPECT_EQ(memory::Alloc(16, 0), a) << "the old place is free again";
}

// Clearing starts at the old size, 20, and not at the end of the old granules, 32. Bytes 20 to 31
// of the old block hold 0x77 and must not show up in the moved block.
TEST_F(NativeHeapTest, TheZeroFlagClearsTheGrownPartOfAReallocation) {
    const uint32_t a = memory::Alloc(20, 0);
    Fill(a, 48, 0x77);
    memory::Alloc(16, 0);  // forces a move
    const uint32_t moved = memory::Realloc(a, 40, memory::kHeapZeroMemory);
    EXPECT_TRUE(AllAre(moved, 20, 0x77));
    EXPECT_TRUE(AllAre(moved + 20, 20, 0));
}

// The same rule without a move: bytes 20 to 39 are cleared, although 20 to 31 already belonged to
// the block, and bytes 40 to 47 stay as they were because they are only rounding.
TEST_F(NativeHeapTest, TheZeroFlagClearsTheGrownPartInPlace) {
    const uint32_t b = memory::Alloc(20, 0);
    Fill(b, 48, 0x66);
    ASSERT_EQ(memory::Realloc(b, 40, memory::kHeapZeroMemory), b);
    EXPECT_TRUE(AllAre(b, 20, 0x66));
    EXPECT_TRUE(AllAre(b + 20, 20, 0));
    EXPECT_TRUE(AllAre(b + 40, 8, 0x66)) << "past the size asked for";
}

TEST_F(NativeHeapTest, ShrinkingGivesBackTheTailOfTheGranule) {
    const uint32_t a = memory::Alloc(40, 0);
    // Closes off the space behind the block, so the tail given back is a hole of exactly 32 bytes
    // at a + 16.
    memory::Alloc(16, 0);
    EXPECT_EQ(memory::Realloc(a, 5, 0), a);
    EXPECT_EQ(memory::Size(a), 5u);
    EXPECT_EQ(memory::Alloc(32, 0), a + 16) << "32 of the 48 bytes are free";
}

// 20 and 30 both round to 32, so neither the address nor the free list may change.
TEST_F(NativeHeapTest, ReallocWithinTheSameGranuleChangesOnlyTheSize) {
    const uint32_t a = memory::Alloc(20, 0);
    const auto before = memory::testing::FreeRanges();
    EXPECT_EQ(memory::Realloc(a, 30, 0), a);
    EXPECT_EQ(memory::Size(a), 30u);
    EXPECT_EQ(memory::testing::FreeRanges(), before);
}

// Realloc of address 0 does not act as an allocation; it answers 0. A refused size leaves the old
// block valid, so the caller still owns it after the 0.
TEST_F(NativeHeapTest, ReallocOfNothingOrOfANegativeSizeChangesNothing) {
    const uint32_t a = memory::Alloc(16, 0);
    const auto before = memory::testing::FreeRanges();
    EXPECT_EQ(memory::Realloc(0, 16, 0), 0u);
    EXPECT_EQ(memory::Realloc(a, 0x80000000, 0), 0u);
    EXPECT_EQ(memory::testing::FreeRanges(), before);
    EXPECT_EQ(memory::Size(a), 16u);
}

struct ForeignCase {
    const char* name;
    // Added to the block's address. 16 lands inside the 32-byte block, 0 is its start, and
    // 0x20000000 lies beyond the range, which is 0x18000000 bytes long.
    uint32_t offset;  // from the block allocated by the test
    bool freed_first;
};

class ForeignAddressTest : public NativeHeapTest, public testing::WithParamInterface<ForeignCase> {};

// Free, Realloc and Size must all reject the address, and a rejected call may not disturb the free
// list or the other block. Only an address where a live heap block starts is accepted.
TEST_P(ForeignAddressTest, IsRefusedAndLeavesTheBlocksAlone) {
    const uint32_t a = memory::Alloc(32, 0);
    const uint32_t keep = memory::Alloc(16, 0);
    if (GetParam().freed_first) {
        ASSERT_TRUE(memory::Free(a));
    }
    const uint32_t address = a + GetParam().offset;
    // Taken after the optional free, so the comparison covers the refused calls alone.
    const auto before = memory::testing::FreeRanges();
    EXPECT_FALSE(memory::Free(address));
    EXPECT_EQ(memory::Realloc(address, 64, 0), 0u);
    EXPECT_EQ(memory::Size(address), 0xFFFFFFFFu);
    EXPECT_EQ(memory::testing::FreeRanges(), before);
    EXPECT_EQ(memory::Size(keep), 16u);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ForeignAddressTest,
                         testing::Values(ForeignCase{"Interior", 16, false}, ForeignCase{"AlreadyFreed", 0, true},
                                         ForeignCase{"OutsideTheRange", 0x20000000, false}),
                         [](const testing::TestParamInfo<ForeignCase>& info) { return info.param.name; });

// Freeing 0 counts as success, but 0 still has no size. A caller therefore can't use Size to tell
// a null address from a foreign one.
TEST_F(NativeHeapTest, FreeOfZeroSucceedsAndSizeOfZeroIsForeign) {
    EXPECT_TRUE(memory::Free(0));
    EXPECT_EQ(memory::Size(0), 0xFFFFFFFFu);
}

// The heap knows blocks by address only. Once the place has been handed out again, a second free
// through the old pointer is the same call as a free by the new owner, so it succeeds and the new
// block is gone.
TEST_F(NativeHeapTest, ADoubleFreeAfterReuseFreesTheNewBlock) {
    const uint32_t a = memory::Alloc(16, 0);
    ASSERT_TRUE(memory::Free(a));
    ASSERT_EQ(memory::Alloc(16, 0), a);
    EXPECT_TRUE(memory::Free(a));
    EXPECT_FALSE(memory::IsHeapBlock(a));
}

// Which block holds an address: any byte of a block within the size it was
// asked with, a page allocation's too; not its granule's rounding, a freed
// block, free space between blocks, the top, or anything outside the range.
TEST_F(NativeHeapTest, TheBlockHoldingAnAddressIsFoundFromAnyOfItsBytes) {
    uint32_t first = 0, size = 0;
    EXPECT_FALSE(memory::BlockHolding(0x00010000, first, size)) << "nothing reserved yet";
    // The layout by offset: a takes 0x2350 bytes from 0, gap follows at 0x2350, b at 0x2450 with
    // 48 bytes. The pages start at the next page boundary, 0x3000, and the empty block takes the
    // 16 bytes at 0x2480 in front of them.
    const uint32_t a = memory::Alloc(0x2345, 0);
    const uint32_t gap = memory::Alloc(0x100, 0);
    const uint32_t b = memory::Alloc(40, 0);
    const uint32_t pages = memory::AllocPages(0x1800, 0);
    const uint32_t empty = memory::Alloc(0, 0);
    // Freed only after the others are placed; otherwise the empty block would take this lower
    // hole.
    ASSERT_TRUE(memory::Free(gap));
    struct Case {
        uint32_t address;
        bool held;
        uint32_t first, size;
    };
    const Case cases[] = {
        {a, true, a, 0x2345},
        {a + 1, true, a, 0x2345},
        {a + 0x1000, true, a, 0x2345},
        {a + 0x2344, true, a, 0x2345},
        {a + 0x2345, false, 0, 0},  // the granule's rounding
        {gap, false, 0, 0},         // freed: free space now
        {gap + 0x80, false, 0, 0},
        {b + 39, true, b, 40},
        {b + 40, false, 0, 0},
        {pages + 0x17FF, true, pages, 0x1800},
        {pages + 0x1800, false, 0, 0},
        {empty, false, 0, 0},  // a block of no bytes holds none
        {empty + 0x10000, false, 0, 0},  // the top
        {range() - 1, false, 0, 0},
        {range() + memory::kRangeSize, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that values left by the case before can't satisfy the checks.
        first = size = 0;
        EXPECT_EQ(memory::BlockHolding(c.address, first, size), c.held) << std::hex << c.address;
        if (c.held) {
            EXPECT_EQ(first, c.first) << std::hex << c.address;
            EXPECT_EQ(size, c.size) << std::hex << c.address;
        }
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
