// The engine memory pool: the platform request for each allocator, the header
// in front of every block, and the deferred release a full pass after a free.
#include <gtest/gtest.h>

#include <string>

#include "pool_fixture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_memory_test;

// Runs the pool's guest functions against faked platform calls and reads back three kinds of
// evidence: the logged platform requests, the header words in the page below the returned address,
// and the pending list. An allocation answers the platform's block plus 4096. A free puts that
// block on the list, and sub_8258E1D8 is the pass that counts the block down and later hands it to
// the platform. The wait lives in the block's header, so the tests depend on the order of frees
// and passes, not on time.
struct SizeCase {
    const char* name;
    uint32_t n;
    uint32_t requested;
};

class AllocVirtualSizes : public PoolWorld, public testing::WithParamInterface<SizeCase> {};

TEST_P(AllocVirtualSizes, AskThePlatformForThePrefixAndWholePages) {
    const uint32_t data = Run(&sub_8258DFF0, {GetParam().n});
    const auto calls = CallsTo(em::kVirtualAlloc);
    ASSERT_EQ(calls.size(), 1u);
    // The size is rounded up to whole pages before the prefix page is added: 4097 bytes become
    // 8192, plus 4096 makes 12288.
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{0, GetParam().requested, 0x801000u, 4}));
    EXPECT_EQ(data, kBlockArena + 4096);
    // The tag is spelled out here, while other tests compare with em::kBlockTag, so a changed
    // constant still fails somewhere.
    EXPECT_EQ(Header(data, em::kTag), 0x584C4D4Du);
    EXPECT_EQ(Header(data, em::kKind), 0u);
    // The wait is set when the block is allocated, not when it is freed. A free can therefore
    // leave this word alone.
    EXPECT_EQ(Header(data, em::kPassesToWait), 1u);
    EXPECT_EQ(Header(data, em::kReleaseAttributes), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AllocVirtualSizes,
                         testing::Values(SizeCase{"NothingTakesTheOnePrefixPage", 0, 4096},
                                         SizeCase{"OneByteTakesOneDataPage", 1, 8192},
                                         SizeCase{"AWholePageTakesOneDataPage", 4096, 8192},
                                         SizeCase{"OneByteMoreTakesTwoDataPages", 4097, 12288},
                                         SizeCase{"TwoMegabytesTakeFiveHundredTwelvePages", 0x200000, 0x201000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PoolWorld, AllocPhysicalHandsItsBoundsAlignmentAndProtectionOn) {
    // Minimum, maximum, alignment and protection follow the size in the same order the platform
    // takes them. The alignment and the protection are both 4 here, so a swap of the two would
    // show only in the next test, whose values all differ.
    const uint32_t data = Run(&sub_8258E098, {0x200000, 0, 0xFFFFFFFFu, 4, 4});
    const auto calls = CallsTo(em::kXPhysicalAllocEx);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{0x201000u, 0, 0xFFFFFFFFu, 4, 4}));
    EXPECT_EQ(Header(data, em::kTag), em::kBlockTag);
    EXPECT_EQ(Header(data, em::kKind), 1u);
}

TEST_F(PoolWorld, AnAlignmentAboveAPageAppliesToTheBlockNotToTheReturnedAddress) {
    next_block_ = kBlockArena + 0x10000u * 3;  // 64 KiB-aligned, as the platform would give it
    const uint32_t data = Run(&sub_8258E098, {100, 0x1000, 0x7FFFFFFFu, 0x10000, 0x404});
    EXPECT_EQ(CallsTo(em::kXPhysicalAllocEx)[0].args,
              (std::vector<uint32_t>{8192, 0x1000, 0x7FFFFFFFu, 0x10000, 0x404}));
    // The platform aligns the block, and the 4096-byte prefix then moves the data off that
    // boundary. Callers can count on page alignment of the data, not on the 64 KiB they asked for.
    EXPECT_EQ(data % 0x10000u, 0x1000u);
}

TEST_F(PoolWorld, AllocHeapHandsItsAttributesOnAndMarksKindTwo) {
    const uint32_t data = Run(&sub_8258E138, {5000, 0xBC7F0000u});
    // 5000 bytes round up to 8192, and the prefix page makes 12288.
    EXPECT_EQ(CallsTo(em::kXMemAlloc)[0].args, (std::vector<uint32_t>{12288, 0xBC7F0000u}));
    EXPECT_EQ(Header(data, em::kKind), 2u);
    EXPECT_EQ(Header(data, em::kPassesToWait), 1u);
}

TEST_F(PoolWorld, ARefusedAllocationAnswersZeroWritesNoHeaderAndLeavesTheLock) {
    refuse_blocks_ = true;
    // One argument list serves the three allocators; those with shorter lists simply get registers
    // they have no use for.
    for (PPCFunc* alloc : {&sub_8258DFF0, &sub_8258E098, &sub_8258E138}) {
        EXPECT_EQ(Run(alloc, {64, 0, 0xFFFFFFFFu, 0, 4}), 0u);
    }
    // The tag is the first word of a block, so a header written over a refused block would show up
    // at guest address 0.
    EXPECT_EQ(image_.Read<uint32_t>(0), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(8), 0u);
    // The lock is free again: its lock count is back at -1.
    EXPECT_EQ(image_.Read<uint32_t>(em::kPoolLock + engine_sync::critical_section::kLockCount), 0xFFFFFFFFu);
}

TEST_F(PoolWorld, AFreedBlockIsReleasedByTheSecondPassAfterTheFree) {
    const uint32_t data = Run(&sub_8258DFF0, {1});
    Run(&sub_8258E410, {data});
    // The list holds the address the platform gave, not the data address the caller freed.
    EXPECT_EQ(Pending(), std::vector<uint32_t>{data - 4096});

    // This pass finds a wait of 1 and takes it to 0. The tag stays until the release itself.
    Run(&sub_8258E1D8);
    EXPECT_EQ(Pending(), std::vector<uint32_t>{data - 4096}) << "still pending after one pass";
    EXPECT_EQ(Header(data, em::kPassesToWait), 0u);
    EXPECT_EQ(Header(data, em::kTag), em::kBlockTag);
    EXPECT_TRUE(CallsTo(em::kVirtualFree).empty());

    Run(&sub_8258E1D8);
    EXPECT_TRUE(Pending().empty());
    EXPECT_EQ(PendingCount(), 0u);
    // The header can still be read after the release because the fake leaves the memory in place;
    // a real platform need not.
    EXPECT_EQ(Header(data, em::kTag), 0u);
    ASSERT_EQ(CallsTo(em::kVirtualFree).size(), 1u);
    EXPECT_EQ(CallsTo(em::kVirtualFree)[0].args, (std::vector<uint32_t>{data - 4096, 0, 0x8000}));
    // The list node is a separate allocation from operator new and has to go back as well, or each
    // freed block would leak one.
    EXPECT_EQ(freed_nodes_, std::vector<uint32_t>{kNodeArena});
    // An empty list is a head node whose two link words both point to itself.
    EXPECT_EQ(image_.Read<uint32_t>(kPendingHeadNode), kPendingHeadNode);
    EXPECT_EQ(image_.Read<uint32_t>(kPendingHeadNode + 4), kPendingHeadNode);
}

TEST_F(PoolWorld, FreeHeapReleasesAKindTwoBlockWithItsAttributesTwoPassesLater) {
    const uint32_t data = Run(&sub_8258E138, {256, 0xBC7F0000u});
    Run(&sub_8258E498, {data, 0x807F0000u});
    // The release happens in a later pass, when the caller's arguments are gone, so the attributes
    // are kept in the header. They differ from those of the allocation, which shows which of the
    // two reach the platform.
    EXPECT_EQ(Header(data, em::kReleaseAttributes), 0x807F0000u);
    Run(&sub_8258E1D8);
    EXPECT_TRUE(CallsTo(em::kXMemFree).empty());
    Run(&sub_8258E1D8);
    ASSERT_EQ(CallsTo(em::kXMemFree).size(), 1u);
    EXPECT_EQ(CallsTo(em::kXMemFree)[0].args, (std::vector<uint32_t>{data - 4096, 0x807F0000u}));
}

TEST_F(PoolWorld, BlocksFreedInDifferentPassesLeaveInTheirOwnPassesAndKeepTheirOrder) {
    const uint32_t a = Run(&sub_8258DFF0, {16}), b = Run(&sub_8258DFF0, {16}), c = Run(&sub_8258DFF0, {16});
    Run(&sub_8258E410, {a});
    Run(&sub_8258E410, {b});
    // After this pass a and b wait 0 while c, freed next, still waits 1. The second pass then
    // releases a and b and takes c to 0, and the third releases c.
    Run(&sub_8258E1D8);
    Run(&sub_8258E410, {c});
    EXPECT_EQ(Pending(), (std::vector<uint32_t>{a - 4096, b - 4096, c - 4096}));
    Run(&sub_8258E1D8);
    EXPECT_EQ(Pending(), std::vector<uint32_t>{c - 4096});
    EXPECT_EQ(PendingCount(), 1u);
    const auto released = CallsTo(em::kVirtualFree);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].args[0], a - 4096);
    EXPECT_EQ(released[1].args[0], b - 4096);
    Run(&sub_8258E1D8);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(PoolWorld, FreeOfZeroOrOfAnUntaggedAddressChangesNothing) {
    const uint32_t untagged = kScratch + 0x00200000u;
    // The tag is looked for one page below the address given, so the near miss is planted there.
    image_.Write<uint32_t>(untagged - 4096, 0x584C4D4Eu);  // one off the tag
    Run(&sub_8258E410, {0});
    Run(&sub_8258E410, {untagged});
    Run(&sub_8258E498, {untagged, 0x807F0000u});
    EXPECT_EQ(PendingCount(), 0u);
    // The tag has to be checked before the attributes are stored, or a stray address would have a
    // word of its memory overwritten.
    EXPECT_EQ(image_.Read<uint32_t>(untagged - 4096 + em::kReleaseAttributes), 0u);
    EXPECT_EQ(fakes_.CallCount(em::kOperatorNew), 0u);
}

TEST_F(PoolWorld, ABlockOfAnUnknownKindLosesItsTagAndLeavesTheListUnreleased) {
    const uint32_t data = Run(&sub_8258DFF0, {16});
    image_.Write<uint32_t>(data - 4096 + em::kKind, 7);
    // With no wait left, the single pass below already reaches the release step. This works
    // because the free does not reset the count.
    image_.Write<uint32_t>(data - 4096 + em::kPassesToWait, 0);
    Run(&sub_8258E410, {data});
    Run(&sub_8258E1D8);
    EXPECT_EQ(PendingCount(), 0u);
    EXPECT_EQ(Header(data, em::kTag), 0u);
    EXPECT_TRUE(CallsTo(em::kVirtualFree).empty());
    EXPECT_TRUE(CallsTo(em::kXMemFree).empty());
}

TEST_F(PoolWorld, AFreeWithoutANodeKeepsTheBlockOffTheList) {
    const uint32_t data = Run(&sub_8258DFF0, {16});
    // Set after the allocation, so that the free is the first to ask for a node.
    refuse_nodes_ = true;
    Run(&sub_8258E410, {data});
    EXPECT_EQ(PendingCount(), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kPendingHeadNode + 4), kPendingHeadNode);
    // Linking a node at address 0 would change this word or the head's second link word, checked
    // above.
    EXPECT_EQ(image_.Read<uint32_t>(0), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
