// A block given back twice to the native heap: the second release is
// reported once for its address and releases nothing, whichever of the
// page, the XMemFree or the physical path it takes; and the freed memory
// stays readable, so a check of a header in front of a stale address reads
// what is there instead of faulting.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "memory/crt_allocators.h"
#include "memory/heap_fixture.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::CapturedLog;
using memory_test::HeapTest;

class HeapDoubleReleaseTest : public HeapTest {
protected:
    CapturedLog log_;
};

TEST_F(HeapDoubleReleaseTest, PhysicalMemoryReleasedTwiceIsReportedOnceAndLeftAlone) {
    const uint32_t a = memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 0, 0x4);
    const uint32_t b = memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 0, 0x4);
    memory::FreePhysical(a);
    memory::FreePhysical(a);
    memory::FreePhysical(a);
    EXPECT_EQ(log_.Lines("error", fmt::format("native heap: physical release of {:#x}, not memory the layer gave", a)),
              1u)
        << log_.Text();
    // b is still the caller's: a release of it succeeds once, quietly.
    memory::FreePhysical(b);
    EXPECT_EQ(log_.Count(fmt::format("physical release of {:#x}", b)), 0u);
}

TEST_F(HeapDoubleReleaseTest, AnXMemFreeOfABlockFreedBeforeIsReportedOnceAndLeftAlone) {
    const uint32_t a = memory::crt::XMemAlloc(base(), 0x40, 0x64800000u);
    const uint32_t b = memory::crt::XMemAlloc(base(), 0x40, 0x64800000u);
    memory::crt::XMemFree(a, 0x24800000u);
    memory::crt::XMemFree(a, 0x24800000u);
    memory::crt::XMemFree(a, 0x24800000u);
    EXPECT_EQ(log_.Count(fmt::format("native heap: HeapFree of {:#x}, not a heap block of the layer's", a)), 1u);
    EXPECT_TRUE(memory::IsHeapBlock(b));
}

TEST_F(HeapDoubleReleaseTest, PagesReleasedTwiceAreReportedOnceAndLeftAlone) {
    const uint32_t a = memory::AllocPages(0x3000, 0x1000);
    const uint32_t b = memory::AllocPages(0x1000, 0x1000);
    EXPECT_TRUE(memory::FreePages(a));
    EXPECT_FALSE(memory::FreePages(a));
    EXPECT_FALSE(memory::FreePages(a));
    EXPECT_EQ(log_.Count(fmt::format("native heap: VirtualFree of {:#x}, not pages of the layer's", a)), 1u);
    EXPECT_TRUE(memory::IsPages(b));
}

TEST_F(HeapDoubleReleaseTest, TheWordsInFrontOfAReleasedBlockStayReadable) {
    const uint32_t pages = memory::AllocPages(0x2000, 0x1000);
    const uint32_t physical = memory::AllocPhysical(0x2000, 0, 0xFFFFFFFF, 0, 0x4);
    guest::store_be<uint32_t>(base(), pages, 0x584C4D4Du);
    guest::store_be<uint32_t>(base(), physical, 0x584C4D4Du);
    memory::FreePages(pages);
    memory::FreePhysical(physical);
    // What a tag check 4,096 bytes before the caller's address reads.
    EXPECT_EQ(guest::load_be<uint32_t>(base(), pages + 0x1000 - 0x1000), 0x584C4D4Du);
    EXPECT_EQ(guest::load_be<uint32_t>(base(), physical + 0x1000 - 0x1000), 0x584C4D4Du);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
