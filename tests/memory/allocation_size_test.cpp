// The title's size query (sub_822965C0): the size of the runtime's region
// that starts at the address, whichever heap holds it, and 0 where none
// starts.
#include "memory/allocation_size.h"

#include <gtest/gtest.h>

#include "heap_fixture.h"
#include "kivo/ppc_context.h"
#include "memory/native_heap.h"

// Checks the guest entry point of the size query against blocks taken from AllocPhysical, and on
// physical blocks compares it with the native AllocationSize as well. Query passes the address in
// r3 of a zeroed context and reads the answer back from the same register, so no other register
// can supply it.
extern "C" void sub_822965C0(PPCContext& ctx, uint8_t* base);

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

constexpr uint32_t kReadWrite = 0x4;

class AllocationSizeTest : public HeapTest {
protected:
    uint64_t Query(uint64_t r3) {
        PPCContext ctx{};
        ctx.r3 = r3;
        sub_822965C0(ctx, base());
        return ctx.r3;
    }
};

struct SizeCase {
    const char* name;
    uint32_t asked;
    uint32_t protection;
    uint32_t answered;  // whole pages of the heap the protection names
};

class PhysicalSizeTest : public AllocationSizeTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(PhysicalSizeTest, APhysicalBlockAnswersItsWholePages) {
    const SizeCase& c = GetParam();
    const uint32_t block = memory::AllocPhysical(c.asked, 0, 0xFFFFFFFF, 64, c.protection);
    EXPECT_EQ(Query(block), c.answered);
    EXPECT_EQ(memory::AllocationSize(block), c.answered);
}

// The 0x20000000 bit moves the block to 64 KiB pages, so 0x248 bytes answer 0x10000; without it
// pages are 4 KiB, and 0x1001 bytes answer 0x2000.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PhysicalSizeTest,
    testing::Values(SizeCase{"OneByteIsOnePage", 1, kReadWrite, 0x1000},
                    SizeCase{"OnePageExactly", 0x1000, kReadWrite, 0x1000},
                    SizeCase{"OneByteMoreIsTwoPages", 0x1001, kReadWrite, 0x2000},
                    SizeCase{"LargePagesRoundTo64KiB", 0x248, 0x20000000 | kReadWrite, 0x10000}),
    [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST_F(AllocationSizeTest, AnAddressWhereNoRegionStartsAnswersZero) {
    // Three pages, so block + 0x1000 is a page boundary the block owns but where no region starts.
    const uint32_t block = memory::AllocPhysical(0x3000, 0, 0xFFFFFFFF, 64, kReadWrite);
    EXPECT_EQ(Query(block + 0x1000), 0u) << "inside the block";
    EXPECT_EQ(Query(block + 64), 0u) << "inside its first page";
    EXPECT_EQ(Query(0), 0u) << "guest 0 lies in no heap";
    EXPECT_EQ(Query(0x7F000000), 0u) << "between the heaps";
    EXPECT_EQ(Query(0xFFFFFFFF), 0u) << "the window's last byte";
}

TEST_F(AllocationSizeTest, AFreedBlockAnswersZero) {
    const uint32_t block = memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 64, kReadWrite);
    // Makes sure the 0 after the free comes from FreePhysical and not from a failed allocation.
    ASSERT_EQ(Query(block), 0x2000u);
    memory::FreePhysical(block);
    EXPECT_EQ(Query(block), 0u);
}

TEST_F(AllocationSizeTest, OnlyTheLowWordOfR3IsTheAddress) {
    const uint32_t block = memory::AllocPhysical(0x1000, 0, 0xFFFFFFFF, 64, kReadWrite);
    // The upper half of r3 must be dropped before the lookup.
    EXPECT_EQ(Query(0xFFFFFFFF00000000ull | block), 0x1000u) << "a sign-extended address";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
