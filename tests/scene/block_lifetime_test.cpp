// A block released while its read is in flight, on the native heap: its
// pages stay allocated until the read has landed, no callback runs, and the
// heap then hands out what a run without the read would.
#include <gtest/gtest.h>

#include <cstdint>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "support/fresh_heap.h"
#include "support/scene_archive.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::scene;
namespace sc = scene_core;
namespace rb = scene_core::resource_block;

constexpr uint32_t kBlock = kBlocks + 0x80u;
constexpr uint32_t kSlot = kBlocks + 0x200u;
constexpr uint32_t kCallback = 0x82F00000u;
constexpr uint32_t kId = 143;
constexpr uint32_t kSize = 0x5400;

class BlockLifetime : public ::testing::TestWithParam<ConstantSet> {
protected:
    BlockLifetime() {
        archive.Serve(kId, kSize);
        s.FakeUnlisted(kCallback);
    }
    uint32_t LoadOwn() {
        s.Run(sc::fn::kInitBlock, kBlock);
        s.Run(sc::fn::kLoadBlock, kBlock, kId, 0x4A000000u, kCallback);
        return s.Word(kBlock + rb::kBuffer);
    }
    // The pages the heap hands out next for the same size.
    uint32_t NextPages() {
        s.Run(sc::fn::kAllocPages, kSlot, kSize);
        return s.Word(kSlot);
    }

    SceneImage s{{.constants = GetParam()}};
    test_support::FreshHeap heap{s.image};
    SceneArchive archive{s, false};
};

TEST_P(BlockLifetime, PagesOfAnOrphanedReadGoBackOnceTheReadHasLanded) {
    const uint32_t pages = LoadOwn();
    ASSERT_TRUE(memory::IsPages(pages));
    archive.Start(archive.Ticket(0));
    s.Run(sc::fn::kReleaseBlock, kBlock);
    EXPECT_EQ(s.Word(kBlock + rb::kBuffer), 0u);
    EXPECT_TRUE(memory::IsPages(pages)) << "freed while the read was in flight";
    archive.CompleteAll();
    EXPECT_TRUE(s.log.CallsTo(kCallback).empty());
    EXPECT_FALSE(memory::IsPages(pages));
    const uint32_t after_orphan = NextPages();

    // The same without the read in flight: loaded, delivered, released.
    heap.Over(s.image);
    s.log.Clear();
    const uint32_t pages_b = LoadOwn();
    EXPECT_EQ(pages_b, pages);
    archive.CompleteAll();
    s.Run(sc::fn::kReleaseBlock, kBlock);
    EXPECT_EQ(s.log.CallsTo(kCallback).size(), 1u);
    EXPECT_FALSE(memory::IsPages(pages_b));
    EXPECT_EQ(NextPages(), after_orphan);
}

INSTANTIATE_TEST_SUITE_P(BothSets, BlockLifetime, ::testing::Values(ConstantSet::kPlausible, ConstantSet::kScrambled));

}  // namespace QEL_TEST_UNIT
}  // namespace
