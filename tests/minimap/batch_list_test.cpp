// A marker batch's list, translated: Insert takes the free nodes in turn and
// links each at its position, Add copies the matrix into the new node's
// slot, MatrixAt reads a node's matrix by its place in the list; a full list
// and places past its end change nothing. PrimitiveBatch::Init's words.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "minimap_world.h"
#include "qel_pch.h"
#include "records/scenery_markers.h"

namespace minimap_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace test_support::minimap_world;
namespace sm = ::scenery_markers;
namespace mb = ::scenery_markers::batch;

constexpr uint32_t kList = 0x49000000u;
constexpr uint32_t kMatrix = 0x49100000u;
constexpr uint32_t kOut = 0x49100100u;

// The list as the step builds it: node j's next j + 1, its slot j.
void FreshList(const MinimapWorld& w) {
    // Every node starts out free and chained in order: node 0 points to 1, and so on up to the
    // last, whose next is the end mark 0xFFFF. The used list is therefore empty, with its head at
    // that same mark.
    for (uint32_t j = 0; j < mb::kNodeCount; ++j) {
        w.s.image.Write<uint16_t>(kList + mb::Next(j), static_cast<uint16_t>(j + 1 < mb::kNodeCount ? j + 1 : 0xFFFF));
        w.s.image.Write<uint16_t>(kList + mb::Slot(j), static_cast<uint16_t>(j));
    }
    w.s.image.Write<uint16_t>(kList + mb::kFreeHead, 0);
    w.s.image.Write<uint16_t>(kList + mb::kUsedHead, 0xFFFF);
    w.s.image.Write<uint16_t>(kList + mb::kUsed, 0);
}

// Walks the used chain from its head. An index not below the node count ends the walk, which
// covers the end mark 0xFFFF. The size bound stops it after 81 nodes if the links form a loop, so
// a broken chain fails the comparison and does not hang the test.
std::vector<uint32_t> UsedNodes(const MinimapWorld& w) {
    std::vector<uint32_t> nodes;
    for (uint32_t n = w.s.image.Read<uint16_t>(kList + mb::kUsedHead); n < mb::kNodeCount && nodes.size() <= 80;
         n = w.s.image.Read<uint16_t>(kList + mb::Next(n)))
        nodes.push_back(n);
    return nodes;
}

TEST(MarkerBatchList, InsertLinksEachFreeNodeAtItsPosition) {
    MinimapWorld w(ConstantSet::kPlausible);
    FreshList(w);
    // The host's copy of the expected order. A position past the end counts as the end: after the
    // first five inserts the order is 3, 0, 2, 4, 1, then position 5 appends node 5, position 2
    // puts node 6 before node 2, and position 40 appends node 7.
    std::vector<uint32_t> model;
    uint32_t next_free = 0;
    for (const uint32_t position : {0u, 1u, 1u, 0u, 3u, 5u, 2u, 40u}) {
        const PPCContext ctx = w.s.RunArgs(sm::fn::kBatchInsert, {kList, position});
        // Nothing is ever given back here, so the nodes come off the free list in ascending order.
        EXPECT_EQ(ctx.r3, next_free);
        model.insert(model.begin() + std::min<size_t>(position, model.size()), next_free++);
        EXPECT_EQ(UsedNodes(w), model) << position;
        EXPECT_EQ(w.s.image.Read<uint16_t>(kList + mb::kUsed), model.size());
        EXPECT_EQ(w.s.image.Read<uint16_t>(kList + mb::kFreeHead), next_free);
    }
}

TEST(MarkerBatchList, AFullListTakesNoNodeAndAddCopiesNothing) {
    MinimapWorld w(ConstantSet::kScrambled);
    FreshList(w);
    for (uint32_t k = 0; k < 16; ++k) w.PutF(kMatrix + 4 * k, 0.5f * k - 2.0f);
    // Adding at position n while n nodes are in use appends each time, until the free head reaches
    // the end mark.
    for (uint32_t n = 0; n < mb::kNodeCount; ++n) w.s.RunArgs(sm::fn::kBatchAdd, {kList, kMatrix, n});
    EXPECT_EQ(w.s.image.Read<uint16_t>(kList + mb::kUsed), 80u);
    EXPECT_EQ(w.s.image.Read<uint16_t>(kList + mb::kFreeHead), 0xFFFFu);
    // The whole list is kept byte for byte, so a stray write to a link, a count or a matrix slot
    // would show after the two refused calls.
    const std::vector<uint8_t> before(w.s.image.base() + kList, w.s.image.base() + kList + mb::kSize);
    EXPECT_EQ(w.s.RunArgs(sm::fn::kBatchInsert, {kList, 80}).r3, 0xFFFFu);
    w.s.RunArgs(sm::fn::kBatchAdd, {kList, kMatrix, 80});
    EXPECT_TRUE(std::equal(before.begin(), before.end(), w.s.image.base() + kList));
}

TEST(MarkerBatchList, MatrixAtReadsByPlaceInTheListAndLeavesOutAloneFromPastTheEnd) {
    MinimapWorld w(ConstantSet::kPlausible);
    FreshList(w);
    for (uint32_t m = 0; m < 3; ++m) {
        for (uint32_t k = 0; k < 16; ++k) w.PutF(kMatrix + 4 * k, 10.0f * m + k);
        // Matrix m lands in node m and slot m but goes to the front, so the list reads 2, 1, 0.
        // Place 0 must then give the matrix starting with 20.0, and place 2 the one starting with
        // 0.0.
        w.s.RunArgs(sm::fn::kBatchAdd, {kList, kMatrix, 0});  // each at the front
    }
    for (uint32_t index = 0; index < 3; ++index) {
        w.s.RunArgs(sm::fn::kBatchMatrixAt, {kOut, kList, index});
        EXPECT_EQ(host::Read(w.s.image, kOut), host::Read(w.s.image, kList + mb::Matrix(2 - index))) << index;
        EXPECT_EQ(std::bit_cast<float>(w.Word(kOut)), 10.0f * (2 - index));
    }
    // A pattern no earlier call left in the output, so a read past the end that wrote even one
    // word would be seen. The places tried are the first unused one, the node count and the end
    // mark.
    for (uint32_t k = 0; k < 16; ++k) w.Put(kOut + 4 * k, 0xDEAD0000u + k);
    const Matrix kept = host::Read(w.s.image, kOut);
    for (const uint32_t index : {3u, 80u, 0xFFFFu}) {
        w.s.RunArgs(sm::fn::kBatchMatrixAt, {kOut, kList, index});
        EXPECT_EQ(host::Read(w.s.image, kOut), kept) << index;
    }
}

TEST(MarkerBatchList, PrimitiveBatchInitWritesTheIdentityItsKindWordsAndTheVerticesW) {
    for (const ConstantSet set : {ConstantSet::kPlausible, ConstantSet::kScrambled}) {
        MinimapWorld w(set);
        constexpr uint32_t kBatch = 0x49200000u;
        // Each word gets a value of its own first, so the words Init must leave alone, 19 and 32
        // to 43 among them, can be told from those it writes.
        for (uint32_t k = 0; k < 44; ++k) w.Put(kBatch + 4 * k, 0xABCD0000u + k);
        w.s.RunArgs(sm::fn::kBatchInit, {kBatch});
        std::array<uint32_t, 44> expected{};
        for (uint32_t k = 0; k < 44; ++k) expected[k] = 0xABCD0000u + k;
        // Words 0, 5, 10 and 15 are the diagonal, and 0x3F800000 is 1.0f.
        for (uint32_t k = 0; k < 16; ++k) expected[k] = k % 5 == 0 ? 0x3F800000u : 0u;
        expected[16] = 0;
        expected[17] = 0;
        expected[18] = 2;
        // The three vertices start at words 20, 24 and 28. Only their fourth words, 23, 27 and 31,
        // are written, with the title's own one, which need not be 1.0 in the scrambled set.
        for (uint32_t p = 0; p < 3; ++p)
            expected[20 + 4 * p + 3] = test_support::physics::TitleWordValue(sm::words::kOne, set);
        for (uint32_t k = 0; k < 44; ++k) EXPECT_EQ(w.Word(kBatch + 4 * k), expected[k]) << k;
    }
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace minimap_test
