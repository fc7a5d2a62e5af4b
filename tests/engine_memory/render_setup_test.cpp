// The render set-up and teardown, the constant copy, and the default state
// node: what each writes, from the title's constants planted with values a
// hard-coded copy would not have.
#include <gtest/gtest.h>

#include <bit>

#include "command_list/list_record.h"
#include "frame_fixture.h"
#include "support/render_recording.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace engine_memory_test;
namespace cl = command_list;

// c0 to c9, each a different float.
constexpr float kPlanted[10] = {0.5f, 2.5f, -3.0f, 4.25f, 5.5f, -6.75f, 7.0f, 8.5f, 9.25f, -10.5f};
constexpr uint32_t kFakeDeclarations = 0x70000000u;  // the n-th declaration made is this + 16n
// The arrays of a table start 0x100 apart and its entries 12 bytes apart. Seven entries need 84
// bytes, so no two tables share an address and a source pointer identifies its table and entry.
constexpr uint32_t kElementArrays = kScratch + 0x6000;

// Comparing bit patterns demands an exact copy, with no rounding or change of sign.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class RenderSetUp : public FrameWorld {
protected:
    RenderSetUp() {
        // The constants have to be in guest memory before the set-up runs, since it reads them to
        // build its vectors.
        for (int i = 0; i < 10; ++i) image_.Write<float>(fm::kConstants[i], kPlanted[i]);
        for (uint32_t t = 0; t < fm::kDeclarationTables; ++t) {
            for (uint32_t e = 0; e < fm::kEntriesPerTable; ++e) {
                image_.Write<uint32_t>(fm::kTables[t].source + 4 * e, ElementArray(t, e));
            }
        }
        fakes_.Bind(fm::kCreateVertexDeclaration, [this](PPCContext& ctx, uint8_t*) {
            created_from_.push_back(static_cast<uint32_t>(ctx.r3));
            // The source was pushed just above, so the first declaration gets index 0. Each answer
            // is distinct, which lets a test tell which call filled a table word.
            ctx.r3 = kFakeDeclarations + 16 * static_cast<uint32_t>(created_from_.size() - 1);
        });
    }
    static uint32_t ElementArray(uint32_t table, uint32_t entry) { return kElementArrays + 0x100 * table + 12 * entry; }
    // The last four arguments are indices into kPlanted, not values: (0, 0, 0, 1) expects 0.5,
    // 0.5, 0.5, 2.5.
    void ExpectVector(uint32_t at, int x, int y, int z, int w) const {
        EXPECT_EQ(image_.Read<uint32_t>(at + 0), Bits(kPlanted[x])) << std::hex << at;
        EXPECT_EQ(image_.Read<uint32_t>(at + 4), Bits(kPlanted[y])) << std::hex << at;
        EXPECT_EQ(image_.Read<uint32_t>(at + 8), Bits(kPlanted[z])) << std::hex << at;
        EXPECT_EQ(image_.Read<uint32_t>(at + 12), Bits(kPlanted[w])) << std::hex << at;
    }
    std::vector<uint32_t> created_from_;
};

TEST_F(RenderSetUp, InitMakesTheSeventySevenDeclarationsEntryByEntryThroughTheElevenTables) {
    Run(&sub_82589E78, {0, fm::kQueueVertexBytes, fm::kQueueBlocks});
    // Stops the test on a wrong count, because the loops below index created_from_ up to 76.
    ASSERT_EQ(created_from_.size(), 77u);
    for (uint32_t e = 0; e < 7; ++e) {
        for (uint32_t t = 0; t < 11; ++t) {
            // The entry is the outer loop and the table the inner one: entry 2 of table 3 is call
            // 2 * 11 + 3 = 25, whose declaration is 0x70000190.
            const uint32_t n = e * 11 + t;
            EXPECT_EQ(created_from_[n], ElementArray(t, e));
            EXPECT_EQ(image_.Read<uint32_t>(fm::kTables[t].table + 4 * e), kFakeDeclarations + 16 * n);
        }
    }
}

TEST_F(RenderSetUp, InitWritesTheConstantVectorsFromTheTitlesConstants) {
    Run(&sub_82589E78, {0, fm::kQueueVertexBytes, fm::kQueueBlocks});
    for (uint32_t r = 0; r < 4; ++r) {
        for (uint32_t c = 0; c < 4; ++c) {
            // The identity holds a true 1.0 (0x3F800000) and 0 although c0 and c1 are planted as
            // 0.5 and 2.5, so it does not come from those constants.
            EXPECT_EQ(image_.Read<uint32_t>(fm::kIdentity + 16 * r + 4 * c), r == c ? 0x3F800000u : 0u);
        }
    }
    ExpectVector(fm::kVectorZeroW1, 0, 0, 0, 1);
    ExpectVector(fm::kVectorOnes, 1, 1, 1, 1);
    // The names describe the title's usual values; with the planted ones this vector holds 0.5
    // four times.
    ExpectVector(fm::kVectorZeros, 0, 0, 0, 0);
    ExpectVector(fm::kVectorLate, 7, 8, 9, 1);
    ExpectVector(fm::kVectorLast, 0, 0, 0, 2);
    ExpectVector(0x8296B950u, 1, 0, 0, 1);
    ExpectVector(0x8296B960u, 0, 1, 0, 1);
    ExpectVector(0x8296B970u, 0, 0, 1, 1);
    // Six vectors of 16 bytes end at 0x8296B9E0, exactly where the next one begins.
    for (uint32_t i = 0; i < 6; ++i) ExpectVector(0x8296B980u + 16 * i, 2, 2, 2, 1);
    ExpectVector(0x8296B9E0u, 3, 0, 0, 1);
    ExpectVector(0x8296B9F0u, 0, 0, 3, 1);
    ExpectVector(0x8296BA00u, 4, 0, 0, 1);
    ExpectVector(0x8296BA10u, 0, 0, 4, 1);
    for (uint32_t i = 0; i < 8; ++i) ExpectVector(0x8296BA60u + 16 * i, 5, 5, 5, 1);
    for (uint32_t i = 0; i < 16; ++i) ExpectVector(0x8296BAE0u + 16 * i, 2, 2, 2, 1);
    ExpectVector(0x8296BBE0u, 1, 0, 0, 1);
    ExpectVector(0x8296BBF0u, 0, 1, 0, 1);
    ExpectVector(0x8296BC00u, 0, 0, 1, 1);
    ExpectVector(0x8296BC10u, 0, 0, 6, 1);
    for (uint32_t i = 0; i < 8; ++i) ExpectVector(0x8296BC60u + 16 * i, 1, 1, 1, 1);
    // The gaps between the tables stay as they were.
    EXPECT_TRUE(Untouched(0x8296BA20u, 0x40));
    EXPECT_TRUE(Untouched(0x8296BC20u, 0x40));
    EXPECT_EQ(image_.Read<uint32_t>(fm::kSetUpDone), 1u);
}

TEST_F(RenderSetUp, InitTakesBothHalvesOfFrameMemoryFromThePool) {
    // Stale values go in first, so the zeros expected at the end can only come from the set-up.
    image_.Write<uint32_t>(fm::kFrameIndex, 1);
    image_.Write<uint32_t>(fm::kSetUpCleared, 0x1234);
    for (uint32_t pair : {fm::kVertexBytesUsed, fm::kHeadersUsed, fm::kBlocksUsed}) {
        SetPair(pair, 0, 5);
        SetPair(pair, 1, 6);
    }
    Run(&sub_82589E78, {0, 0x10000, 0x100});
    const auto physical = CallsTo(em::kXPhysicalAllocEx);
    ASSERT_EQ(physical.size(), 2u);
    // Each half asks for its full 0x10000 bytes plus the prefix page; the capacity is per half,
    // not shared between them.
    for (const auto& call : physical) EXPECT_EQ(call.args, (std::vector<uint32_t>{0x11000, 0, 0xFFFFFFFFu, 4, 4}));
    const auto pages = CallsTo(em::kVirtualAlloc);
    ASSERT_EQ(pages.size(), 2u);
    for (const auto& call : pages) EXPECT_EQ(call.args[1], 0x5000u);  // 256 blocks of 64 bytes and the prefix
    EXPECT_EQ(Pair(fm::kVertexArea, 0), kBlockArena + 4096);
    // The fake hands out blocks at a fixed spacing, so these addresses also reveal the order: both
    // vertex areas first, then both block areas.
    EXPECT_EQ(Pair(fm::kVertexArea, 1), kBlockArena + kBlockSpacing + 4096);
    EXPECT_EQ(Pair(fm::kBlockArea, 0), kBlockArena + 2 * kBlockSpacing + 4096);
    EXPECT_EQ(Pair(fm::kBlockArea, 1), kBlockArena + 3 * kBlockSpacing + 4096);
    EXPECT_EQ(image_.Read<uint32_t>(fm::kVertexCapacity), 0x10000u);
    EXPECT_EQ(image_.Read<uint32_t>(fm::kBlockCapacity), 0x100u);
    for (uint32_t pair : {fm::kVertexBytesUsed, fm::kHeadersUsed, fm::kBlocksUsed}) {
        EXPECT_EQ(Pair(pair, 0), 0u);
        EXPECT_EQ(Pair(pair, 1), 0u);
    }
    EXPECT_EQ(image_.Read<uint32_t>(fm::kFrameIndex), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(fm::kSetUpCleared), 0u);
}

TEST_F(RenderSetUp, InitWithoutBlocksTakesNoBlockAreas) {
    // The fixture planted areas here, which would hide whether the set-up had taken any.
    SetPair(fm::kBlockArea, 0, 0);
    SetPair(fm::kBlockArea, 1, 0);
    Run(&sub_82589E78, {0, 0x10000, 0});
    EXPECT_TRUE(CallsTo(em::kVirtualAlloc).empty());
    EXPECT_EQ(Pair(fm::kBlockArea, 0), 0u);
    // With a capacity of 0 even one block does not fit, so callers see an ordinary refusal.
    EXPECT_EQ(Run(&sub_82589AB0, {1}), 0u);
}

TEST_F(RenderSetUp, ShutdownGivesTheSetAreasBackToThePoolAndLeavesTheWords) {
    Run(&sub_82589E78, {0, 0x10000, 0});
    const uint32_t v0 = Pair(fm::kVertexArea, 0), v1 = Pair(fm::kVertexArea, 1);
    Run(&sub_82589650);
    EXPECT_EQ(Pending(), (std::vector<uint32_t>{v0 - 4096, v1 - 4096}));
    // The word keeps the old address after the shutdown, so a nonzero word does not prove that the
    // area is still owned.
    EXPECT_EQ(Pair(fm::kVertexArea, 0), v0);
    // Shutdown goes through the pool's deferred free, so the platform sees the areas after two
    // more passes. Ending the passes right after a shutdown would leave them pending.
    Run(&sub_8258E1D8);
    Run(&sub_8258E1D8);
    EXPECT_TRUE(Pending().empty());
    const auto released = CallsTo(em::kXPhysicalFree);
    ASSERT_EQ(released.size(), 2u);
    EXPECT_EQ(released[0].args, std::vector<uint32_t>{v0 - 4096});
    EXPECT_EQ(released[1].args, std::vector<uint32_t>{v1 - 4096});
}

TEST_F(RenderSetUp, CopyConstantsWritesTheNinetyTwoWords) {
    constexpr uint32_t kDestination = kScratch + 0x8000;
    for (uint32_t i = 0; i < 4; ++i) image_.Write<uint32_t>(fm::kVectorZeros + 4 * i, 0xA0 + i);
    for (uint32_t i = 0; i < 24; ++i) image_.Write<uint32_t>(fm::kCopiedFirstBlock + 4 * i, 0xB00 + i);
    for (uint32_t i = 0; i < 64; ++i) image_.Write<uint32_t>(fm::kCopiedSecondBlock + 4 * i, 0xC00 + i);
    Run(&sub_82589B58, {kDestination});
    // Three words come from the zero vector, but the fourth is replaced by c1, so the planted 0xA3
    // must not arrive.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(image_.Read<uint32_t>(kDestination + 4 * i), 0xA0 + i);
    EXPECT_EQ(image_.Read<uint32_t>(kDestination + 12), Bits(kPlanted[1]));
    for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(image_.Read<uint32_t>(kDestination + 16 + 4 * i), 0xB00 + i);
    // The parts lie end to end: 16 bytes, then 24 words up to byte 112, then 64 words up to byte
    // 368. The check below guards the first bytes after that.
    for (uint32_t i = 0; i < 64; ++i) EXPECT_EQ(image_.Read<uint32_t>(kDestination + 112 + 4 * i), 0xC00 + i);
    EXPECT_TRUE(Untouched(kDestination + 368, 16));
}

// The default state node, recorded on the published list.
class DefaultStates : public RenderSetUp {
protected:
    DefaultStates() {
        // Set up before the run because the node is recorded on this list and submitted to the
        // buckets of this queue.
        list_ = test_support::WriteRenderQueue(image_);
        fakes_.Bind(fm::kRenderBucketsAdd);
    }
    uint32_t list_ = 0;
};

TEST_F(DefaultStates, RecordOneNodeOfFiveSlotsForBucketZeroAtDepthCZero) {
    // Read before the run, so the checks look at the start of the node wherever the pointer stands
    // afterwards.
    const uint32_t start = image_.Read<uint32_t>(list_ + cl::kWritePointer);
    Run(&sub_82589990);
    EXPECT_EQ(image_.Read<int16_t>(start + 2), 5);
    EXPECT_EQ(image_.Read<uint32_t>(start + 4), 0u);
    const uint32_t expected[4][3] = {{1, 2, 0}, {0x148, 1, 0}, {0x14C, 0xFFFF, 0}, {36, 0, 0}};
    for (uint32_t s = 0; s < 4; ++s) {
        // Slots are 16 bytes and the first holds the node's own header, so the four states start
        // at slot 1.
        const uint32_t slot = start + 16 * (s + 1);
        EXPECT_EQ(image_.Read<uint32_t>(slot + 0), expected[s][0]) << s;
        EXPECT_EQ(image_.Read<uint32_t>(slot + 4), expected[s][1]) << s;
        // The third word is compared for the first and last state; the zeros in the table for the
        // two between are fillers.
        if (s != 1 && s != 2) { EXPECT_EQ(image_.Read<uint32_t>(slot + 8), expected[s][2]) << s; }
    }
    EXPECT_EQ(image_.Read<uint32_t>(list_ + cl::kUsed), 5u);
    EXPECT_EQ(image_.Read<uint8_t>(list_ + cl::kOpenFlag), 0u);
    const auto adds = fakes_.CallsTo(fm::kRenderBucketsAdd);
    ASSERT_EQ(adds.size(), 1u);
    EXPECT_EQ(Word(adds[0].at_entry, 0), test_support::kRenderQueue + test_support::kQueueBuckets);
    EXPECT_EQ(Word(adds[0].at_entry, 1), start);
    EXPECT_EQ(Word(adds[0].at_entry, 2), 0u);
    // Guest float registers hold doubles, and widening a float is exact, so equality is the right
    // test.
    EXPECT_EQ(adds[0].at_entry.f1, static_cast<double>(kPlanted[0]));
}

TEST_F(DefaultStates, AListWithoutRoomForTheNodeWritesNothingThroughZeroAndSubmitsNothing) {
    const uint32_t capacity = image_.Read<uint32_t>(list_ + cl::kCapacity);
    // The node needs five slots, so recording has to give up partway or before it starts.
    image_.Write<uint32_t>(list_ + cl::kUsed, capacity - 3);  // two slots left
    Run(&sub_82589990);
    EXPECT_TRUE(Untouched(0, 16)) << "a refused slot was written at guest address 0";
    EXPECT_EQ(fakes_.CallCount(fm::kRenderBucketsAdd), 0u);
    // The list must be closed after a refusal too, or it would still count as being recorded.
    EXPECT_EQ(image_.Read<uint8_t>(list_ + cl::kOpenFlag), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
