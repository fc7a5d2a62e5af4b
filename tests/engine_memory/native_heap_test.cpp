// The pool over the native heap: the platform calls of the three allocators
// and of the release pass are served by the native heap's own forms, and a
// block freed goes back to it two passes later.
#include "memory/native_heap.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine_sync/primitives.h"
#include "kivo/memory.h"
#include "memory/flags.h"
#include "memory/heap_testing.h"
#include "memory/override_support.h"
#include "qel_pch.h"
#include "records/engine_memory.h"
#include "support/guest_image.h"
#include "support/scoped_switch.h"

namespace {
namespace QEL_TEST_UNIT {

namespace em = engine_memory;
using test_support::kScratch;

// Runs the same allocate, free and pass sequence as the pool tests, but with the native heap
// switched on in place of logged fakes, and asks that heap which addresses it owns. The heap, the
// pool lock and an empty pending list must be in place before a guest function runs. This word
// pair is the list's head node.
constexpr uint32_t kHeadNode = kScratch + 0x10;

class NativeHeapPool : public testing::Test {
protected:
    void SetUp() override {
        // The heap is reached through free functions and not through a member, so its state is
        // reset before and after the test to keep tests apart.
        memory::testing::ResetHeap();
        image_.Write<uint32_t>(memory::kProcessHeapHandle, 1);  // the title has made its heap
        engine_sync::CriticalSectionInit(image_.base(), em::kPoolLock);
        // Both links point back to the node itself, which is how an empty list looks to the pass.
        image_.Write<uint32_t>(kHeadNode, kHeadNode);
        image_.Write<uint32_t>(kHeadNode + 4, kHeadNode);
        image_.Write<uint32_t>(em::kPendingHead, kHeadNode);
        image_.Write<uint32_t>(em::kPendingCount, 0);
    }
    void TearDown() override { memory::testing::ResetHeap(); }

    uint32_t Run(PPCFunc* function, std::initializer_list<uint32_t> args = {}) {
        PPCContext ctx = test_support::MakeContext();
        // Five registers are mapped, so a longer argument list would run past this array.
        uint64_t* regs[] = {&ctx.r3, &ctx.r4, &ctx.r5, &ctx.r6, &ctx.r7};
        int i = 0;
        for (uint32_t a : args) *regs[i++] = a;
        function(ctx, image_.base());
        return static_cast<uint32_t>(ctx.r3);
    }

    test_support::GuestImage image_;
    // Built over the image's memory, so it must be declared after image_; members are destroyed in
    // reverse order, which removes it first.
    std::unique_ptr<kivo::memory::Memory> memory_ = kivo::memory::Memory::CreateOver(image_.base());
    test_support::ScopedSwitch heap_on_{FLAGS_native_heap_storage_(), true};
    test_support::ScopedSwitch crt_heap_on_{FLAGS_native_c_runtime_heap_storage_(), true};
};

TEST_F(NativeHeapPool, BlocksOfAllThreeKindsComeFromAndGoBackToTheNativeHeap) {
    const uint32_t pages = Run(&sub_8258DFF0, {10000});
    const uint32_t physical = Run(&sub_8258E098, {0x10000, 0, 0xFFFFFFFFu, 0x10000, 4});
    const uint32_t heap = Run(&sub_8258E138, {300, 0});
    ASSERT_NE(pages, 0u);
    ASSERT_NE(physical, 0u);
    ASSERT_NE(heap, 0u);
    EXPECT_TRUE(memory::IsPages(pages - 4096));
    // The alignment holds for the block; the data address is 0x1000 further on.
    EXPECT_EQ((physical - 4096) % 0x10000u, 0u);
    EXPECT_TRUE(memory::IsHeapBlock(heap - 4096));
    for (uint32_t data : {pages, physical, heap}) {
        EXPECT_EQ(image_.Read<uint32_t>(data - 4096), em::kBlockTag);
        Run(&sub_8258E410, {data});
    }
    // The three blocks were freed before this pass, so it takes their waits from 1 to 0 together
    // and gives none back.
    Run(&sub_8258E1D8);
    EXPECT_TRUE(memory::IsPages(pages - 4096));
    EXPECT_EQ(image_.Read<uint32_t>(em::kPendingCount), 3u);
    Run(&sub_8258E1D8);
    EXPECT_EQ(image_.Read<uint32_t>(em::kPendingCount), 0u);
    EXPECT_FALSE(memory::IsPages(pages - 4096));
    EXPECT_FALSE(memory::IsHeapBlock(heap - 4096));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
