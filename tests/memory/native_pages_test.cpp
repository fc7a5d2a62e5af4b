// Page allocations of the native heap: alignment, zeroing, and the line
// between pages and heap blocks.
#include "memory/native_heap.h"

#include <gtest/gtest.h>

#include "heap_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

// Checks page allocations, which come from the same range as heap blocks but are kept apart from
// them: each kind is released only by its own call. The tests write a pattern to free guest memory
// or to pages about to be freed, allocate, and read back which bytes were cleared. Expected
// addresses follow from the lowest suitable boundary after what is already allocated, so a small
// heap block often goes first to push the first free byte off a page boundary.
class NativePagesTest : public HeapTest {
protected:
    // Works in whole 32-bit words, as Zero does, so lengths should be multiples of 4; a length of
    // 5 would touch 8 bytes.
    void Dirty(uint32_t address, uint32_t length) {
        for (uint32_t i = 0; i < length; i += 4) image_.Write<uint32_t>(address + i, 0xDEADBEEF);
    }
    bool Zero(uint32_t address, uint32_t length) {
        for (uint32_t i = 0; i < length; i += 4)
            if (image_.Read<uint32_t>(address + i) != 0) return false;
        return true;
    }
};

TEST_F(NativePagesTest, OneByteTakesAZeroedPageThatOnlyPageCallsRelease) {
    const uint32_t block = memory::Alloc(16, 0);
    // Covers offsets 0x10 to 0x200F. The page takes 0x1000 to 0x1FFF, so the word at 0x2000 is
    // dirty too and shows that clearing stops after one page.
    Dirty(block + 16, 0x2000);  // the free space the page will take
    const uint32_t page = memory::AllocPages(1, 0);
    EXPECT_EQ(page % 0x1000, 0u);
    EXPECT_EQ(page, range() + 0x1000);
    EXPECT_TRUE(Zero(page, 0x1000));
    EXPECT_EQ(image_.Read<uint32_t>(page + 0x1000), 0xDEADBEEFu) << "one page only";

    EXPECT_TRUE(memory::IsPages(page));
    EXPECT_FALSE(memory::IsHeapBlock(page));
    // The refused calls come before the valid FreePages, while the page is still live, so the
    // refusals are due to its kind and not to its being gone.
    EXPECT_FALSE(memory::Free(page));
    EXPECT_EQ(memory::Size(page), 0xFFFFFFFFu);
    EXPECT_EQ(memory::Realloc(page, 8, 0), 0u);
    EXPECT_FALSE(memory::FreePages(block)) << "a heap block is no page allocation";
    EXPECT_FALSE(memory::FreePages(page + 0x10)) << "nor is the inside of one";
    EXPECT_TRUE(memory::FreePages(page));
    EXPECT_FALSE(memory::IsPages(page));
}

TEST_F(NativePagesTest, TheAlignmentGapStaysFreeForHeapBlocks) {
    const uint32_t block = memory::Alloc(16, 0);
    const uint32_t page = memory::AllocPages(0x1000, 0x10000);
    EXPECT_EQ(page % 0x10000, 0u);
    EXPECT_EQ(page, range() + 0x10000);
    // The space from offset 16 up to the pages at 0x10000 stays in the free list and serves the
    // next small request.
    EXPECT_EQ(memory::Alloc(16, 0), block + 16);
}

struct OddAlignment {
    const char* name;
    // Rounds up to a power of two and to at least one page: 0x1800 and 0x1008 become 0x2000,
    // 0x3000 becomes 0x4000, and 0x30 becomes 0x1000.
    uint32_t alignment;
    uint32_t boundary;  // what the pages then start on
};

class PageAlignmentTest : public HeapTest, public testing::WithParamInterface<OddAlignment> {};

// Placed after a 16-byte block, so that the first free byte is on no boundary.
TEST_P(PageAlignmentTest, IsRaisedToAPowerOfTwo) {
    const uint32_t block = memory::Alloc(16, 0);
    const uint32_t page = memory::AllocPages(0x1000, GetParam().alignment);
    EXPECT_EQ(page % GetParam().boundary, 0u) << std::hex << page;
    EXPECT_EQ(page, range() + GetParam().boundary) << "the lowest such boundary after the block";
    EXPECT_EQ(memory::Alloc(16, 0), block + 16) << "the gap stays free";
    ASSERT_TRUE(memory::FreePages(page));
    // An alignment of 0 means page alignment, so with the first 32 bytes taken the result is the
    // page at offset 0x1000.
    EXPECT_EQ(memory::AllocPages(0x1000, 0), range() + 0x1000);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageAlignmentTest,
                         testing::Values(OddAlignment{"OneAndAHalfPages", 0x1800, 0x2000},
                                         OddAlignment{"APageAndEightBytes", 0x1008, 0x2000},
                                         OddAlignment{"ThreePages", 0x3000, 0x4000},
                                         OddAlignment{"BelowAPage", 0x30, 0x1000}),
                         [](const testing::TestParamInfo<OddAlignment>& info) { return info.param.name; });

// Clearing happens when pages are handed out, not when they are freed. 0x2001 bytes round up to
// three pages, and unlike a heap block's rounding the rest of the last page is cleared as well.
TEST_F(NativePagesTest, ReusedPagesComeBackZeroed) {
    const uint32_t page = memory::AllocPages(0x3000, 0);
    Dirty(page, 0x3000);
    ASSERT_TRUE(memory::FreePages(page));
    EXPECT_EQ(image_.Read<uint32_t>(page), 0xDEADBEEFu) << "freed pages are not cleared";
    ASSERT_EQ(memory::AllocPages(0x2001, 0), page);
    EXPECT_TRUE(Zero(page, 0x3000)) << "the whole rounded allocation";
}

TEST_F(NativePagesTest, NoPagesReserveNothing) {
    EXPECT_EQ(memory::AllocPages(0, 0), 0u);
    EXPECT_EQ(range(), 0u);
    // Differs from memory::Free, which accepts 0.
    EXPECT_FALSE(memory::FreePages(0));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
