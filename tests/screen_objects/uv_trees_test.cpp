// The screen object's two ordered maps: the title's red-black trees built by
// the translated functions and natively, compared node for node on fresh
// heaps, and the edge cases of their inserts, lookups, copies and release.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "memory/native_heap.h"
#include "qel_pch.h"
#include "records/screen_objects.h"
#include "screen_objects/flags.h"
#include "support/differential.h"
#include "support/fresh_heap.h"
#include "tree_fixture.h"

namespace screen_objects_test {
namespace {
namespace QEL_TEST_UNIT {

namespace so = screen_objects;
using test_support::GuestImage;

// Every ordered comparison with a NaN is false, so it reads as neither below nor above a key. The
// cases below pin where a lookup and an insert end up when no comparison can steer them.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The translated functions' frames below the entry stack pointer, and the
// fixture's out record, which only the translated calls fill.
test_support::ScratchMask StackFrames() {
    // Each entry is a start address and a length in bytes. The stack range ends at kStackTop, and
    // the out record takes 16 bytes from kOut. Bytes there differ between the forms by nature, so
    // without the mask each comparison would report them.
    return {{{test_support::kStackTop - test_support::kStackSize, test_support::kStackSize}, {kOut, 16}}};
}

// Each case runs once per Form on an image and heap of its own. The expectations read the guest
// memory directly, so they hold the node layout itself to account and not just the answers of the
// calls.
class UvTrees : public testing::TestWithParam<Form> {
protected:
    // The form comes from the test parameter, so a case body never names one. The Trees work on
    // the image's memory, which the case then reads back through image_.
    Trees Make() { return Trees(GetParam(), image_.base()); }

    // The image has to stay declared before the heap: members are initialised in this order, and
    // the heap is built from the image.
    GuestImage image_;
    test_support::FreshHeap heap_{image_};
};

// Key 1 starts as the black root and 2 hangs red on its right. Key 3 then lands red below the red
// 2 with no red uncle, so a left rotation about 1 and a recolouring make 2 the black root over the
// red 1 and 3. This is the smallest rising run that needs a rotation.
TEST_P(UvTrees, ThreeRisingKeysGiveABlackRootWithRedChildren) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    for (double key : {1.0, 2.0, 3.0}) ASSERT_TRUE(trees.InsertColumn(kColumn, key, 0.5f, 0.25f)->inserted);
    const uint32_t head = image_.Read<uint32_t>(kColumn + so::container::kHead);
    // The head is a sentinel node and not an entry: its parent link names the root, and a
    // container reaches its tree only through it.
    const uint32_t root = image_.Read<uint32_t>(head + so::node::kParent);
    const uint32_t left = image_.Read<uint32_t>(root + so::node::kLeft);
    const uint32_t right = image_.Read<uint32_t>(root + so::node::kRight);
    EXPECT_EQ(Key(image_, root), 2.0);
    EXPECT_EQ(image_.Read<uint8_t>(root + so::column_node::kColour), so::node::kBlack);
    EXPECT_EQ(Key(image_, left), 1.0);
    EXPECT_EQ(Key(image_, right), 3.0);
    EXPECT_EQ(image_.Read<uint8_t>(left + so::column_node::kColour), so::node::kRed);
    EXPECT_EQ(image_.Read<uint8_t>(right + so::column_node::kColour), so::node::kRed);
    // In the head, left and right are not children but the ends of the order, the smallest and the
    // largest node. Here they happen to be the root's two children.
    EXPECT_EQ(image_.Read<uint32_t>(head + so::node::kLeft), left);
    EXPECT_EQ(image_.Read<uint32_t>(head + so::node::kRight), right);
    EXPECT_EQ(image_.Read<uint32_t>(kColumn + so::container::kCount), 3u);
    EXPECT_EQ(image_.Read<float>(left + so::column_node::kValue), 0.5f);
}

// The second insert of 4.0 brings other values, 7 and 8, so that an overwrite would show. The node
// must be the one from the first insert, and its value must still read 1.
TEST_P(UvTrees, APresentKeyAnswersItsNodeAndKeepsItsValue) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    const auto first = trees.InsertColumn(kColumn, 4.0, 1.0f, 2.0f);
    // Another key in between makes the final count telling: two entries after three inserts.
    trees.InsertColumn(kColumn, 2.0, 0.0f, 0.0f);
    const auto again = trees.InsertColumn(kColumn, 4.0, 7.0f, 8.0f);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->inserted);
    EXPECT_EQ(again->where, first->where);
    EXPECT_EQ(image_.Read<uint32_t>(kColumn + so::container::kCount), 2u);
    EXPECT_EQ(image_.Read<float>(first->where.node + so::column_node::kValue), 1.0f);
}

// A miss is answered with the container and its head, the same iterator whether the key lies below
// (0.5), between (4.0) or above (9.0) the stored ones. Callers therefore tell a miss by comparing
// the node with the head, not with zero.
TEST_P(UvTrees, FindAnswersTheHeadBelowEveryKeyAndTheLeftmostForANaN) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    // The smallest key goes in last, so the leftmost node is neither the root nor the first one
    // made.
    for (double key : {5.0, 3.0, 8.0, 1.0}) trees.InsertColumn(kColumn, key, 0.0f, 0.0f);
    const uint32_t head = image_.Read<uint32_t>(kColumn + so::container::kHead);
    const uint32_t leftmost = image_.Read<uint32_t>(head + so::node::kLeft);
    EXPECT_EQ(trees.FindColumn(kColumn, 0.5), (so::Iterator{kColumn, head}));
    EXPECT_EQ(trees.FindColumn(kColumn, 4.0), (so::Iterator{kColumn, head}));
    EXPECT_EQ(trees.FindColumn(kColumn, 9.0), (so::Iterator{kColumn, head}));
    EXPECT_EQ(Key(image_, trees.FindColumn(kColumn, 3.0).node), 3.0);
    // No stored key counts as less than a NaN, which leads a lower-bound search left down to key
    // 1.0, and no comparison then rules that node out as a match. So a NaN is "found" although
    // nobody stored it.
    EXPECT_EQ(trees.FindColumn(kColumn, kNaN), (so::Iterator{kColumn, leftmost}));
}

TEST_P(UvTrees, ANaNKeyGoesIntoAnEmptyTreeOnlyAndIsPresentInAnyOther) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    // An empty tree has no key to compare with, so nothing can declare the NaN present.
    EXPECT_TRUE(trees.InsertColumn(kColumn, kNaN, 0.0f, 0.0f)->inserted);
    // A second container 0x20 bytes further on shares the heap with the first, which keeps its NaN
    // node.
    trees.ConstructColumn(kColumn + 0x20);
    for (double key : {1.0, 2.0}) trees.InsertColumn(kColumn + 0x20, key, 0.0f, 0.0f);
    // An insert goes right wherever the new key is not less than the node's, so the NaN ends at
    // 2.0. As 2.0 is not less than the NaN either, the two count as equal and the insert is
    // refused. A lookup ends at the other side, at the leftmost node.
    const auto refused = trees.InsertColumn(kColumn + 0x20, kNaN, 0.0f, 0.0f);
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->inserted);
    EXPECT_EQ(Key(image_, refused->where.node), 2.0);  // the rightmost
    EXPECT_EQ(image_.Read<uint32_t>(kColumn + 0x20 + so::container::kCount), 2u);
}

// With no entries there is no root to walk from for the smallest and largest node. The copy's head
// must go on pointing at itself, not at the source's head.
TEST_P(UvTrees, CopyOfAnEmptyColumnLeavesTheHeadOnItself) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    // The constructor answers the address of the new head, which the copy has to keep using.
    const uint32_t head = trees.ConstructColumn(kColumn + 0x20);
    trees.CopyColumn(kColumn + 0x20, kColumn);
    for (uint32_t link : {so::node::kLeft, so::node::kParent, so::node::kRight})
        EXPECT_EQ(image_.Read<uint32_t>(head + link), head);
    EXPECT_EQ(image_.Read<uint32_t>(kColumn + 0x20 + so::container::kCount), 0u);
}

TEST_P(UvTrees, CopyKeepsKeysValuesColoursAndTheEndLinks) {
    Trees trees = Make();
    trees.ConstructColumn(kColumn);
    // Nine rising keys force several rotations and recolourings, so the source is more than a
    // trivial shape. Multiples of 0.25 are exact in binary, which lets the keys be compared for
    // equality.
    for (int k = 0; k < 9; ++k) trees.InsertColumn(kColumn, 0.25 * k, static_cast<float>(k), -static_cast<float>(k));
    trees.ConstructColumn(kColumn + 0x20);
    trees.CopyColumn(kColumn + 0x20, kColumn);
    std::vector<std::string> faults;
    // Both walks add to one list of faults, so a broken link or rule in either tree fails the
    // case.
    const auto source = Walk(image_.base(), kColumn, so::column_node::kColour, faults);
    const auto copy = Walk(image_.base(), kColumn + 0x20, so::column_node::kColour, faults);
    for (const auto& fault : faults) ADD_FAILURE() << fault;
    // The sizes must agree before the loop indexes both lists with one counter.
    ASSERT_EQ(copy.size(), source.size());
    for (size_t i = 0; i < copy.size(); ++i) {
        // Equal contents at different addresses show that the nodes were copied and not shared.
        EXPECT_NE(copy[i].address, source[i].address);
        EXPECT_EQ(copy[i].key, source[i].key);
        EXPECT_EQ(copy[i].colour, source[i].colour);
        // One 64-bit read compares both floats by their bits. For k = 0 the pair is 0.0 and -0.0,
        // and a lost sign shows here, while a float comparison would call the two equal.
        EXPECT_EQ(image_.Read<uint64_t>(copy[i].address + so::column_node::kValue),
                  image_.Read<uint64_t>(source[i].address + so::column_node::kValue));
    }
}

TEST_P(UvTrees, DestroyFreesEveryBlockAndZeroesTheContainer) {
    Trees trees = Make();
    trees.ConstructMap(kMap);
    std::vector<uint32_t> blocks;
    // Each round notes two blocks, the map node and the head of the column inside it. The release
    // has to go down into the nested columns, since freeing the map nodes alone would leave those
    // heads allocated.
    for (int k = 0; k < 6; ++k) {
        const auto inserted = trees.InsertMap(kMap, 1.0 * k, 0.5 * k, 0.0f, 1.0f);
        blocks.push_back(inserted->where.node);
        blocks.push_back(image_.Read<uint32_t>(inserted->where.node + so::map_node::kColumn + so::container::kHead));
    }
    // The head's address is taken before the release, because the container's words read zero
    // afterwards.
    const uint32_t head = image_.Read<uint32_t>(kMap + so::container::kHead);
    const auto destroyed = trees.DestroyMap(kMap);
    EXPECT_TRUE(destroyed.destroyed);
    EXPECT_EQ(destroyed.head, head);
    EXPECT_EQ(image_.Read<uint32_t>(kMap + so::container::kHead), 0u);
    EXPECT_EQ(image_.Read<uint32_t>(kMap + so::container::kCount), 0u);
    EXPECT_FALSE(memory::IsHeapBlock(head));
    for (uint32_t block : blocks) EXPECT_FALSE(memory::IsHeapBlock(block)) << std::hex << block;
    // A container address of 0 is accepted and answered with "not destroyed".
    EXPECT_FALSE(trees.DestroyColumn(0).destroyed);
}

TEST_P(UvTrees, AMapNodeHoldsACopyOfItsColumn) {
    Trees trees = Make();
    trees.ConstructMap(kMap);
    // 3.0 is the key in the outer map and 0.75 the key in the column within its node. The two
    // floats are that column entry's value.
    const auto inserted = trees.InsertMap(kMap, 3.0, 0.75, 0.125f, 0.875f);
    ASSERT_TRUE(inserted && inserted->inserted);
    // The column's container lies inside the map node, so its address is the node's plus an
    // offset, with no pointer to follow.
    const uint32_t column = inserted->where.node + so::map_node::kColumn;
    EXPECT_EQ(image_.Read<uint32_t>(column + so::container::kCount), 1u);
    // The native lookup reads the tree of either form, so the translated inserts must leave a
    // layout that native code can walk.
    const auto entry = so::ColumnFind(image_.base(), column, 0.75);
    // The head would mean a miss, and the value reads below would then look at the sentinel
    // instead of an entry.
    ASSERT_NE(entry.node, image_.Read<uint32_t>(column + so::container::kHead));
    EXPECT_EQ(image_.Read<float>(entry.node + so::column_node::kValue), 0.125f);
    EXPECT_EQ(image_.Read<float>(entry.node + so::column_node::kValue + 4), 0.875f);
    EXPECT_EQ(trees.FindMap(kMap, 3.0).node, inserted->where.node);
    // The only node is the root, and a root is black.
    EXPECT_EQ(image_.Read<uint8_t>(inserted->where.node + so::map_node::kColour), so::node::kBlack);
}

// Every case above is listed once for each form, under the name that FormName gives.
INSTANTIATE_TEST_SUITE_P(Forms, UvTrees, testing::Values(Form::kTranslated, Form::kNative),
                         [](const testing::TestParamInfo<Form>& info) { return FormName(info.param); });

// ---------------------------------------------------------------------------
// Both forms on fresh heaps, every byte compared.

class UvTreeForms : public testing::Test {
protected:
    // Runs `script` in each form on its own copy, the heap fresh over each.
    void ExpectSameTrees(const std::function<void(Trees&, uint8_t*)>& script) {
        // Wraps the script for one form. The inner lambda outlives this call, so it holds `form`
        // by value: a reference to the parameter would dangle by the time it runs.
        auto run = [&](Form form) {
            return [&, form](PPCContext&, uint8_t* base) {
                // Starting the heap anew over this copy gives both forms the same starting state,
                // and so the same block addresses. Without that, each stored pointer would differ.
                heap_.Over(base);
                Trees trees(form, base);
                script(trees, base);
            };
        };
        // The forms are compared over memory after the whole script, so a difference in any step
        // that leaves a trace in memory is reported, outside the masked ranges.
        const auto outcome =
            test_support::RunTwoForms(image_, test_support::MakeContext(), run(Form::kTranslated), run(Form::kNative),
                                      StackFrames());
        for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    }

    GuestImage image_;
    test_support::FreshHeap heap_{image_};
};

// This case calls the exported function with a register context instead of going through Trees: r3
// carries the container's address in and the answer out.
TEST_F(UvTreeForms, TheMapConstructorsOverrideMatchesTheTranslation) {
    PPCContext ctx = test_support::MakeContext();
    ctx.r3 = kMap;
    const auto outcome = test_support::RunBothFormsOnFreshHeaps(heap_, image_, ctx, &sub_82130198,
                                                                FLAGS_native_screen_objects_storage_(), StackFrames());
    for (const auto& difference : outcome.differences) ADD_FAILURE() << difference;
    EXPECT_EQ(outcome.native.r3, outcome.translated.r3);
    EXPECT_EQ(image_.Read<uint32_t>(kMap + so::container::kHead), 0u);  // the image itself untouched
}

// A seeded sweep of quantised keys, repeats among them: after each insert the
// red-black rules hold, and both forms end with the same nodes.
TEST_F(UvTreeForms, ASeededSweepOfColumnInsertsKeepsTheRulesAndBothFormsAgree) {
    ExpectSameTrees([](Trees& trees, uint8_t* base) {
        // The generator is seeded inside the script, which runs once per form, so both see the
        // same keys in the same order.
        std::mt19937 random(149);
        std::uniform_int_distribution<int> step(-40, 40);
        trees.ConstructColumn(kColumn);
        for (int i = 0; i < 300; ++i) {
            // A step of -40 gives floor(-14.8) = -15 and the key -3.75, and 40 gives 14 and 3.5.
            // That leaves at most 30 different keys for 300 inserts, so most inserts meet a key
            // already present.
            const double key = std::floor(step(random) * 0.37) * 0.25;
            trees.InsertColumn(kColumn, key, static_cast<float>(i), 0.5f);
            std::vector<std::string> faults;
            Walk(base, kColumn, so::column_node::kColour, faults);
            for (const auto& fault : faults) ADD_FAILURE() << "insert " << i << ": " << fault;
            // Stops at the first broken tree, since later inserts would only work on the damage.
            if (!faults.empty()) return;
        }
    });
}

TEST_F(UvTreeForms, ASeededSweepOfMapInsertsCopiesAndDestroysAgree) {
    ExpectSameTrees([](Trees& trees, uint8_t* base) {
        std::mt19937 random(2160);
        std::uniform_int_distribution<int> step(-30, 30);
        trees.ConstructMap(kMap);
        for (int i = 0; i < 120; ++i) {
            // Steps of -30 to 30 give whole numbers from -15 to 15, so at most 31 keys from -1.875
            // to 1.875, and 120 inserts must repeat some.
            const double key = std::floor(step(random) * 0.5) * 0.125;
            trees.InsertMap(kMap, key, 0.125 * i, 0.25f, static_cast<float>(i));
            std::vector<std::string> faults;
            Walk(base, kMap, so::map_node::kColour, faults);
            for (const auto& fault : faults) ADD_FAILURE() << "insert " << i << ": " << fault;
            if (!faults.empty()) return;
        }
        trees.ConstructColumn(kColumn);
        // Falling keys, 40 down to 1, grow the tree at its left end and so exercise the mirror
        // image of the rising case.
        for (int i = 0; i < 40; ++i) trees.InsertColumn(kColumn, 40.0 - i, 0.0f, 0.0f);
        trees.ConstructColumn(kColumn + 0x20);
        trees.CopyColumn(kColumn + 0x20, kColumn);
        // The source goes while its copy stays, so the copy's nodes are part of the compared
        // memory after the source's blocks are freed.
        trees.DestroyColumn(kColumn);
        trees.DestroyMap(kMap);
        // Blocks freed in the same order are handed out again alike.
        trees.ConstructMap(kMap);
        // Builds on recycled blocks, so a different order of freeing between the forms would show
        // up as different addresses here.
        trees.InsertMap(kMap, 1.0, 2.0, 3.0f, 4.0f);
    });
}

// Trees whose container ends at 2^32 and whose nodes cross it: every word
// where the guest's 32-bit arithmetic puts it.
TEST_F(UvTreeForms, AContainerAndNodesAcrossTheTopOfTheWindow) {
    ExpectSameTrees([](Trees& trees, uint8_t* base) {
        constexpr uint32_t kTopColumn = 0xFFFFFFF4u;  // its count at 0xFFFFFFFC, the head word at 0xFFFFFFF8
        trees.ConstructColumn(kTopColumn);
        for (double key : {3.0, 1.0, 2.0}) trees.InsertColumn(kTopColumn, key, 1.0f, 2.0f);
        // Three hand-built nodes, the last one's colour wrapping to guest 8;
        // a rotation and a lookup over them.
        constexpr uint32_t kRoot = 0xFFFFFF90u, kHead = 0xFFFFFFC0u, kRight = 0xFFFFFFE8u;
        // This container lies in ordinary scratch memory. Only the nodes it leads to sit near the
        // top of the address range.
        constexpr uint32_t kTree = test_support::kScratch + 0x800;
        // Writes one node field by field in the guest's big-endian order. The sums are 32-bit and
        // wrap: for the node at 0xFFFFFFE8 the colour, 0x20 further on, lands at 8. The key goes
        // in as its bit pattern.
        auto node = [base](uint32_t at, uint32_t left, uint32_t parent, uint32_t right, double key, uint8_t colour) {
            guest::store_be<uint32_t>(base, at + so::node::kLeft, left);
            guest::store_be<uint32_t>(base, at + so::node::kParent, parent);
            guest::store_be<uint32_t>(base, at + so::node::kRight, right);
            guest::store_be<uint64_t>(base, at + so::node::kKey, std::bit_cast<uint64_t>(key));
            guest::store_be<uint8_t>(base, at + so::column_node::kColour, colour);
        };
        guest::store_be<uint32_t>(base, kTree + so::container::kHead, kHead);
        // The head names the root as parent and leftmost, and kRight as rightmost. Links to the
        // head stand for missing children in the two nodes below.
        node(kHead, kRoot, kRoot, kRight, 0.0, so::node::kBlack);
        node(kRoot, kHead, kHead, kRight, 1.0, so::node::kBlack);
        node(kRight, kHead, kRoot, kHead, 2.0, so::node::kRed);
        if (trees.FindColumn(kTree, 2.0).node != kRight) ADD_FAILURE() << "the wrapped node was not found";
        // The rotation puts kRight on top with kRoot as its left child, so the lookup of 1.0 now
        // has to pass through the node that wraps.
        trees.RotateLeftColumn(kTree, kRoot);
        if (trees.FindColumn(kTree, 1.0).node != kRoot) ADD_FAILURE() << "the rotated node was not found";
    });
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace screen_objects_test
