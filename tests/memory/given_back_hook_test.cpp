// The test hook told of each heap block given back: what a block held when
// its owner released it can be read there, before the heap hands it out again.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "heap_fixture.h"
#include "memory/heap_taken_hook.h"
#include "memory/native_heap.h"

namespace {
namespace QEL_TEST_UNIT {

using memory_test::HeapTest;

class GivenBackHookTest : public HeapTest {
protected:
    void TearDown() override {
        memory::testing::OnGivenBack({});
        HeapTest::TearDown();
    }
    // Each block told, with its first word as the hook found it.
    struct Told {
        uint32_t block, first_word;
        bool operator==(const Told&) const = default;
    };
    std::vector<Told> told_;
    void Watch() {
        memory::testing::OnGivenBack(
            [this](uint32_t block) { told_.push_back({block, image_.Read<uint32_t>(block)}); });
    }
};

// Freed blocks are told in the order they go, each with the bytes its owner
// left; the heap then hands the first one out again (and the new owner's
// bytes are not what the hook saw).
TEST_F(GivenBackHookTest, TellsEachFreedBlockWithTheBytesItsOwnerLeft) {
    const uint32_t a = memory::Alloc(24, 0), b = memory::Alloc(40, 0);
    image_.Write<uint32_t>(a, 0xA1A2A3A4u);
    image_.Write<uint32_t>(b, 0xB1B2B3B4u);
    Watch();
    ASSERT_TRUE(memory::Free(b));
    ASSERT_TRUE(memory::Free(a));
    EXPECT_EQ(told_, (std::vector<Told>{{b, 0xB1B2B3B4u}, {a, 0xA1A2A3A4u}}));
    const uint32_t again = memory::Alloc(24, memory::kHeapZeroMemory);
    EXPECT_EQ(again, a) << "the freed block is handed out again";
    EXPECT_EQ(image_.Read<uint32_t>(again), 0u);
}

// Only blocks given back are told: a refused free, a free of 0, a block
// grown in place or moved by HeapReAlloc, and page allocations are not;
// after the hook is stopped nothing is.
TEST_F(GivenBackHookTest, TellsNothingButBlocksGivenBack) {
    const uint32_t a = memory::Alloc(16, 0);
    const uint32_t pages = memory::AllocPages(0x10000, 0);
    ASSERT_NE(pages, 0u);
    Watch();
    EXPECT_FALSE(memory::Free(a + 8)) << "not a block's start";
    EXPECT_TRUE(memory::Free(0));
    const uint32_t moved = memory::Realloc(a, 0x4000, 0);
    ASSERT_NE(moved, 0u);
    EXPECT_TRUE(memory::FreePages(pages));
    EXPECT_TRUE(told_.empty());
    memory::testing::OnGivenBack({});
    EXPECT_TRUE(memory::Free(moved));
    EXPECT_TRUE(told_.empty());
}

}  // namespace QEL_TEST_UNIT
}  // namespace
