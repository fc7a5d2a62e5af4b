// The runtime's guest-memory heaps: which heap holds an address, placement of
// regions, release, and the physical views that share one physical memory.
#include "kivo/memory.h"

#include <gtest/gtest.h>

#include "support/guest_image.h"

namespace {
namespace QEL_TEST_UNIT {

using kivo::memory::BaseHeap;
using kivo::memory::Memory;
using kivo::memory::PhysicalHeap;

// Reserve and commit together, as a region must ask for at least one of them; a request with
// neither is refused.
constexpr uint32_t kAllocate = kivo::memory::kMemoryAllocationReserve | kivo::memory::kMemoryAllocationCommit;
constexpr uint32_t kReadWrite = kivo::memory::kMemoryProtectRead | kivo::memory::kMemoryProtectWrite;

// image_ must stay declared before memory_: the Memory object is built over the image's bytes, and
// members are destroyed in reverse order, so it goes first.
class RuntimeHeapsTest : public testing::Test {
protected:
    test_support::GuestImage image_;
    std::unique_ptr<Memory> memory_ = Memory::CreateOver(image_.base());

    // For kinds that exist only, since the result is dereferenced. A test that expects no heap
    // calls LookupHeapByType itself.
    BaseHeap& Heap(bool physical, uint32_t page_size) {
        BaseHeap* heap = memory_->LookupHeapByType(physical, page_size);
        EXPECT_NE(heap, nullptr);
        return *heap;
    }
};

// 0 can mark "no heap" because the lowest heap starts at 0x00010000. The page size and kind are
// not compared in that case.
struct LookupCase {
    const char* name;
    uint32_t address;
    uint32_t heap_base;  // 0: no heap holds the address
    uint32_t page_size;
    bool physical;
};

class LookupHeapTest : public RuntimeHeapsTest, public testing::WithParamInterface<LookupCase> {};

TEST_P(LookupHeapTest, FindsTheHeapWhoseRangeHoldsTheAddress) {
    const LookupCase& c = GetParam();
    BaseHeap* heap = memory_->LookupHeap(c.address);
    if (c.heap_base == 0) {
        EXPECT_EQ(heap, nullptr);
        return;
    }
    // An ASSERT rather than an EXPECT, so that the test stops here before the lines below use a
    // null heap.
    ASSERT_NE(heap, nullptr);
    EXPECT_EQ(heap->heap_base(), c.heap_base);
    EXPECT_EQ(heap->page_size(), c.page_size);
    EXPECT_EQ(heap->is_physical(), c.physical);
}

// Several cases sit on either side of a boundary: 0x0000FFFF has no heap and 0x00010000 has one;
// 0xFFCFFFFF is the last physical address and 0xFFD00000 is past it.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LookupHeapTest,
    testing::Values(LookupCase{"Zero", 0x00000000, 0, 0, false},
                    LookupCase{"LastOfTheNullPages", 0x0000FFFF, 0, 0, false},
                    LookupCase{"FirstOfTheLowHeap", 0x00010000, 0x00010000, 0x1000, false},
                    LookupCase{"LastOfTheLowHeap", 0x3FFFFFFF, 0x00010000, 0x1000, false},
                    LookupCase{"LargePageHeap", 0x40000000, 0x40000000, 0x10000, false},
                    LookupCase{"GuestStacks", 0x70000000, 0, 0, false},
                    LookupCase{"DeviceRegisters", 0x7FC80000, 0, 0, false},
                    LookupCase{"TitleImage", 0x82000000, 0x80000000, 0x10000, false},
                    LookupCase{"ImageAlias", 0x9FFFFFFF, 0x90000000, 0x1000, false},
                    LookupCase{"Physical64KiB", 0xA0000000, 0xA0000000, 0x10000, true},
                    LookupCase{"Physical16MiB", 0xDFFFFFFF, 0xC0000000, 0x1000000, true},
                    LookupCase{"Physical4KiB", 0xFFCFFFFF, 0xE0000000, 0x1000, true},
                    LookupCase{"AboveThePhysicalHeaps", 0xFFD00000, 0, 0, false}),
    [](const testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Kind and page size do not identify a heap uniquely: the one at 0x80000000 also has 64 KiB pages
// and the one at 0x90000000 also has 4 KiB pages. The lookup answers the lowest, and null for a
// page size that no physical heap uses.
TEST_F(RuntimeHeapsTest, HeapsByTypeAreTheFirstOfEachKindAndPageSize) {
    EXPECT_EQ(Heap(false, 0x1000).heap_base(), 0x00010000u);
    EXPECT_EQ(Heap(false, 0x10000).heap_base(), 0x40000000u);
    EXPECT_EQ(Heap(true, 0x1000).heap_base(), 0xE0000000u);
    EXPECT_EQ(Heap(true, 0x10000).heap_base(), 0xA0000000u);
    EXPECT_EQ(Heap(true, 0x1000000).heap_base(), 0xC0000000u);
    EXPECT_EQ(memory_->LookupHeapByType(true, 0x2000), nullptr);
}

// One byte takes a whole page, 0x10000 to 0x10FFF. The 0x1001 bytes of b take two, up to 0x12FFF,
// so the next multiple of 0x10000 for c is 0x20000.
TEST_F(RuntimeHeapsTest, RegionsArePlacedLowestFirstAlignedAndInWholePages) {
    BaseHeap& heap = Heap(false, 0x1000);
    uint32_t a = 0, b = 0, c = 0;
    ASSERT_TRUE(heap.AllocateRegion(1, 0, kAllocate, kReadWrite, false, &a));
    ASSERT_TRUE(heap.AllocateRegion(0x1001, 0, kAllocate, kReadWrite, false, &b));
    ASSERT_TRUE(heap.AllocateRegion(0x1000, 0x10000, kAllocate, kReadWrite, false, &c));
    EXPECT_EQ(a, 0x00010000u);
    EXPECT_EQ(b, 0x00011000u);
    EXPECT_EQ(c, 0x00020000u) << "aligned past the two pages of b";
    uint32_t d = 0;
    // The gap between b and c starts at 0x13000. The multiples of 0x3000 around it are 0x12000,
    // which is inside b, and 0x15000, which is free, so an alignment need not be a power of two.
    ASSERT_TRUE(heap.AllocateRegion(0x1000, 0x3000, kAllocate, kReadWrite, false, &d));
    EXPECT_EQ(d, 0x00015000u) << "any multiple of the page size aligns";

    uint32_t size = 0, protect = 0;
    // The size reported is the one rounded up to whole pages, not the 0x1001 bytes asked for.
    ASSERT_TRUE(heap.QueryRegion(b, &size, &protect));
    EXPECT_EQ(size, 0x2000u);
    EXPECT_EQ(protect, kReadWrite);

    ASSERT_TRUE(heap.ReleaseRegion(a, &size));
    EXPECT_EQ(size, 0x1000u);
    uint32_t again = 0;
    ASSERT_TRUE(heap.AllocateRegion(0x1000, 0, kAllocate, kReadWrite, false, &again));
    EXPECT_EQ(again, a) << "the freed place is the lowest that fits";
}

// The heap ends at 0x70000000. One 64 KiB page below that is 0x6FFF0000, and two more pages below
// it give 0x6FFD0000.
TEST_F(RuntimeHeapsTest, TopDownTakesTheHighestPlace) {
    BaseHeap& heap = Heap(false, 0x10000);
    uint32_t a = 0, b = 0;
    ASSERT_TRUE(heap.AllocateRegion(0x10000, 0, kAllocate, kReadWrite, true, &a));
    ASSERT_TRUE(heap.AllocateRegion(0x20000, 0, kAllocate, kReadWrite, true, &b));
    EXPECT_EQ(a, 0x6FFF0000u);
    EXPECT_EQ(b, 0x6FFD0000u);
}

// From 0x00100000 to 0x00101FFE there are 0x1FFF bytes, one too few for the request. With
// 0x00101FFF as the upper bound exactly 0x2000 fit, and only at the lower bound, even top-down.
TEST_F(RuntimeHeapsTest, ARangeIsInclusiveOfBothBounds) {
    BaseHeap& heap = Heap(false, 0x1000);
    uint32_t address = 0;
    EXPECT_FALSE(heap.AllocateRegionInRange(0x00100000, 0x00101FFE, 0x2000, 0, kAllocate, kReadWrite, false, &address));
    ASSERT_TRUE(heap.AllocateRegionInRange(0x00100000, 0x00101FFF, 0x2000, 0, kAllocate, kReadWrite, true, &address));
    EXPECT_EQ(address, 0x00100000u);
    EXPECT_FALSE(heap.AllocateRegionInRange(0x00100000, 0x00101FFF, 0x1000, 0, kAllocate, kReadWrite, false, &address))
        << "the window is taken";
}

// An address inside a region is refused and changes nothing, since the release by the start
// address still succeeds afterwards. The output pointers may be null.
TEST_F(RuntimeHeapsTest, ReleaseAndQueryTakeOnlyARegionsStart) {
    BaseHeap& heap = Heap(false, 0x1000);
    uint32_t address = 0;
    ASSERT_TRUE(heap.AllocateRegion(0x3000, 0, kAllocate, kReadWrite, false, &address));
    EXPECT_FALSE(heap.ReleaseRegion(address + 0x1000, nullptr));
    EXPECT_FALSE(heap.QueryRegion(address + 0x1000, nullptr, nullptr));
    EXPECT_TRUE(heap.ReleaseRegion(address, nullptr));
    EXPECT_FALSE(heap.ReleaseRegion(address, nullptr)) << "already released";
}

TEST_F(RuntimeHeapsTest, RequestsThatCannotBeMetAreRefused) {
    BaseHeap& heap = Heap(false, 0x1000);
    uint32_t address = 0;
    EXPECT_FALSE(heap.AllocateRegion(0, 0, kAllocate, kReadWrite, false, &address));
    // The heap runs from 0x00010000 to 0x3FFFFFFF, which is 0x3FFF0000 bytes, so 0x40000000 cannot
    // fit even when it is empty.
    EXPECT_FALSE(heap.AllocateRegion(0x40000000, 0, kAllocate, kReadWrite, false, &address)) << "larger than the heap";
    EXPECT_FALSE(heap.AllocateRegion(0x1000, 0, 0, kReadWrite, false, &address)) << "neither reserve nor commit";
    // A refused request leaves the caller's address untouched.
    EXPECT_EQ(address, 0u);
}

// The 64 KiB view maps its first address to physical 0, the 4 KiB view to physical 0x1000. Code
// that converts between views has to account for that one page.
TEST_F(RuntimeHeapsTest, ThePhysicalViewsMapAsTheWindowDoes) {
    auto& low = static_cast<PhysicalHeap&>(Heap(true, 0x10000));
    auto& shifted = static_cast<PhysicalHeap&>(Heap(true, 0x1000));
    EXPECT_EQ(low.GetPhysicalAddress(0xA0200000), 0x00200000u);
    EXPECT_EQ(shifted.GetPhysicalAddress(0xE0000000), 0x1000u);

    // Bytes written through one view are the same physical bytes as the window sees them.
    uint32_t address = 0;
    // The window is exactly as long as the region, which fixes the address at 0xA0200000.
    ASSERT_TRUE(low.AllocateRegionInRange(0xA0200000, 0xA020FFFF, 0x10000, 0, kAllocate, kReadWrite, true, &address));
    image_.Write<uint32_t>(address, 0x600DF00D);
    // Goes back from physical 0x00200000 to the 4 KiB view by subtracting its one-page shift,
    // which gives 0xE01FF000.
    EXPECT_EQ(image_.Read<uint32_t>(0xE0000000 + (low.GetPhysicalAddress(address) - 0x1000)), 0x600DF00Du);
}

// The views share one record of what is taken. Without it, two heaps could hand out the same
// physical bytes under different guest addresses.
TEST_F(RuntimeHeapsTest, ARegionTakenThroughOneViewIsTakenInAll) {
    BaseHeap& low = Heap(true, 0x10000);
    BaseHeap& large = Heap(true, 0x1000000);
    BaseHeap& shifted = Heap(true, 0x1000);
    uint32_t address = 0;
    ASSERT_TRUE(low.AllocateRegionInRange(0xA1000000, 0xA100FFFF, 0x10000, 0, kAllocate, kReadWrite, true, &address));
    // Physical 0x01000000 is 0xC1000000 in the 16 MiB view and 0xE0FFF000 in the shifted one.
    EXPECT_FALSE(large.AllocateRegionInRange(0xC1000000, 0xC1FFFFFF, 0x1000000, 0, kAllocate, kReadWrite, true, &address));
    EXPECT_FALSE(shifted.AllocateRegionInRange(0xE0FFF000, 0xE0FFFFFF, 0x1000, 0, kAllocate, kReadWrite, true, &address));
    // 0xE0FFE000 is physical 0x00FFF000, the last page before the region, so the refusals above
    // come from real overlap and not from the neighbourhood.
    EXPECT_TRUE(shifted.AllocateRegionInRange(0xE0FFE000, 0xE0FFEFFF, 0x1000, 0, kAllocate, kReadWrite, true, &address))
        << "the page below is free";
}

// The alignment applies to the guest address, not the physical one: an aligned 0xFFCF0000 would be
// physical 0x1FCF1000, which is no multiple of 64 KiB.
TEST_F(RuntimeHeapsTest, AlignmentHoldsForTheGuestAddressOfAShiftedView) {
    BaseHeap& shifted = Heap(true, 0x1000);
    uint32_t address = 0;
    ASSERT_TRUE(shifted.AllocateRegion(0x1000, 0x10000, kAllocate, kReadWrite, true, &address));
    EXPECT_EQ(address % 0x10000, 0u);
    EXPECT_TRUE(shifted.Contains(address));
}

// The inner scope destroys the Memory object while the image is still alive, so the last check
// sees the pointer cleared by that destruction.
TEST(ActiveMemory, IsTheLatestMemoryObjectWhileItLives) {
    test_support::GuestImage image;
    {
        auto memory = Memory::CreateOver(image.base());
        EXPECT_EQ(kivo::memory::ActiveMemory(), memory.get());
        EXPECT_EQ(memory->virtual_membase(), image.base());
    }
    EXPECT_EQ(kivo::memory::ActiveMemory(), nullptr);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
