// Physical allocations: the heap chosen by the protection's page bits, the
// physical window converted to the heap's guest addresses, the protection
// handed to the runtime, and release through whichever heap holds the address.
#include "memory/native_heap.h"

#include <gtest/gtest.h>

#include "heap_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

// Checks physical allocations against the runtime's own records: the tests allocate, then ask the
// heap that holds the address for the region's size and protection. AllocPhysical takes the size,
// the lowest and highest physical address, the alignment and the protection, in that order. The
// page bits of the protection pick the heap, and with it the view in which the returned guest
// address lies. Placement goes from the top of the allowed window down, so a window of exactly the
// requested size fixes the address.
class NativePhysicalTest : public HeapTest {
protected:
    // The size and protection the runtime keeps for the region at the address.
    std::pair<uint32_t, uint32_t> Region(uint32_t address) {
        uint32_t size = 0, protect = 0;
        auto* heap = memory_->LookupHeap(address);
        // A function that returns a value can't use ASSERT_NE, so the failure is recorded here and
        // the check below keeps a null heap from being used.
        EXPECT_NE(heap, nullptr);
        if (heap) {
            EXPECT_TRUE(heap->QueryRegion(address, &size, &protect));
        }
        return {size, protect};
    }
};

struct PageCase {
    const char* name;
    uint32_t protection;
    uint32_t heap_base;
    // Serves as both the expected alignment and the expected region size, since one byte takes one
    // whole page.
    uint32_t page;
};

class PhysicalPageSizeTest : public NativePhysicalTest, public testing::WithParamInterface<PageCase> {};

// 0x20000000 selects 64 KiB pages and 0x80000000 selects 16 MiB pages; with neither bit the pages
// are 4 KiB. With both bits set, 0xA0000004, the 64 KiB heap wins.
TEST_P(PhysicalPageSizeTest, OneByteTakesOnePageOfTheHeapThePageBitsName) {
    const PageCase& c = GetParam();
    const uint32_t address = memory::AllocPhysical(1, 0, 0xFFFFFFFF, 0, c.protection);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(memory_->LookupHeap(address)->heap_base(), c.heap_base);
    EXPECT_EQ(address % c.page, 0u);
    EXPECT_EQ(Region(address).first, c.page);
}

INSTANTIATE_TEST_SUITE_P(
    Protections, PhysicalPageSizeTest,
    testing::Values(PageCase{"Plain", 0x4, 0xE0000000, 0x1000},
                    PageCase{"LargePages", 0x20000004, 0xA0000000, 0x10000},
                    PageCase{"HugePages", 0x80000004, 0xC0000000, 0x1000000},
                    PageCase{"LargeWinsOverHuge", 0xA0000004, 0xA0000000, 0x10000}),
    [](const testing::TestParamInfo<PageCase>& info) { return info.param.name; });

TEST_F(NativePhysicalTest, AWholeWindowIsPlacedFromTheTop) {
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x4);
    // The page ends at 0xFFCFFFFF, so this heap stops short of the end of the address space.
    EXPECT_EQ(address, 0xFFCFF000u) << "the last page of the 4 KiB heap";
    EXPECT_FALSE(memory::InRange(address)) << "physical memory is not carved from the range";
    EXPECT_EQ(range(), 0u);
}

// The guest address is 0xE0000000 + physical - 0x1000. The window holds exactly the 0x2000 bytes
// asked for, so only one placement is possible.
TEST_F(NativePhysicalTest, PhysicalBoundsBecomeGuestAddressesOfTheView) {
    // Physical 0x00200000 is 0xE01FF000 in the view shifted by one page.
    const uint32_t address = memory::AllocPhysical(0x2000, 0x00200000, 0x00201FFF, 0, 0x4);
    EXPECT_EQ(address, 0xE01FF000u);
    image_.Write<uint32_t>(address, 0x12345678);
    // The view at 0xA0000000 has no such shift: physical 0x00200000 is 0xA0200000 there, and the
    // word written through one view is read through the other.
    EXPECT_EQ(image_.Read<uint32_t>(0xA0200000), 0x12345678u) << "the same physical bytes";
}

// Physical 0 would convert to 0xDFFFF000, outside the heap, so the lower bound moves up to
// 0xE0000000. The upper bound 0x1FFF becomes 0xE0000FFF, which leaves room for just this one page.
TEST_F(NativePhysicalTest, ABoundBelowTheViewIsClampedToItsFirstByte) {
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0x1FFF, 0, 0x4);
    EXPECT_EQ(address, 0xE0000000u) << "physical 0 lies below the shifted view";
}

// Rounds up to a multiple of the page size, not to a power of two as AllocPages does, so the
// result can be an alignment such as 0x11000.
TEST_F(NativePhysicalTest, AlignmentIsRoundedToThePageSize) {
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0x10001, 0x4);
    EXPECT_EQ(address % 0x11000, 0u) << "0x10001 becomes 0x11000";
}

struct ProtectionCase {
    const char* name;
    // The protection word passed to AllocPhysical; the next field is the word the runtime must
    // then report for the region.
    uint32_t title;
    uint32_t runtime;
};

class PhysicalProtectionTest : public NativePhysicalTest, public testing::WithParamInterface<ProtectionCase> {};

TEST_P(PhysicalProtectionTest, IsConvertedToTheRuntimesProtectionWord) {
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, GetParam().title);
    ASSERT_NE(address, 0u);
    EXPECT_EQ(Region(address).second, GetParam().runtime);
}

// Read-only wins as soon as a read bit is present: 0x06 and 0x24 both give 1 despite the
// read-write bit 0x04. The cache bits add to the read-write value 3: 0x200 adds 4 for 7, and 0x400
// adds 8 for 0xB.
INSTANTIATE_TEST_SUITE_P(Protections, PhysicalProtectionTest,
                         testing::Values(ProtectionCase{"ReadWrite", 0x04, 3}, ProtectionCase{"ReadOnly", 0x02, 1},
                                         ProtectionCase{"ReadOnlyWinsOverReadWrite", 0x06, 1},
                                         ProtectionCase{"NoCache", 0x204, 7}, ProtectionCase{"WriteCombine", 0x404, 0xB},
                                         ProtectionCase{"ExecuteReadWithReadWrite", 0x24, 1}),
                         [](const testing::TestParamInfo<ProtectionCase>& info) { return info.param.name; });

// An unusable protection is answered with 0 and the process goes on, unlike a request that finds
// no memory.
TEST_F(NativePhysicalTest, NeitherReadNorWriteIsRefused) {
    EXPECT_EQ(memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x1), 0u);
    EXPECT_EQ(memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x40), 0u) << "execute-read-write alone";
}

TEST_F(NativePhysicalTest, FreeingReleasesTheRegionInItsHeap) {
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x4);
    memory::FreePhysical(address);
    EXPECT_FALSE(memory_->LookupHeap(address)->QueryRegion(address, nullptr, nullptr));
    // Placement from the top picks the same page again only if the release really gave it back.
    EXPECT_EQ(memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x4), address) << "the place is free again";
}

// FreePhysical returns nothing, so the proof is that the calls come back and that a live region
// survives a free aimed 0x10 bytes past its start.
TEST_F(NativePhysicalTest, FreeingAnAddressNoHeapHoldsDoesNothing) {
    memory::FreePhysical(0);
    memory::FreePhysical(0x7FC80000);
    memory::FreePhysical(0xFFF00000);
    const uint32_t address = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 0, 0x4);
    memory::FreePhysical(address + 0x10);  // inside a region: not its start
    EXPECT_TRUE(memory_->LookupHeap(address)->QueryRegion(address, nullptr, nullptr));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
