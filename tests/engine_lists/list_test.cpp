// The engine's intrusive lists: List::At's answers in both forms, a stale
// tail after List::Init, nodes unlinking from the middle, head, tail and as
// the only node, the deleting destructor's flag, List::DeleteAll on empty,
// real and stuck lists, a node built with no owner, and a list and nodes
// whose words sit at and across the top of guest memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_lists/lists_world.h"
#include "qel_pch.h"
#include "support/log_file_capture.h"
#include "support/scoped_switch.h"
#include "support/text_count.h"
#include "vehicle_accessors/flags.h"

namespace engine_lists_test {
namespace {
namespace QEL_TEST_UNIT {

using test_support::kScratch;

// Runs the list routines on hand-placed guest addresses and checks the result word by word.
// ListTest takes its guest image, recording allocators and call helper from ListsWorld. Build
// empties the list and constructs nodes into it, a test then changes or destroys some of them, and
// ExpectHolds compares the list and its nodes with the order wanted. The nodes do not come from an
// allocator, so arena_.calls holds just the calls made by the code under test.
constexpr uint32_t kList = kScratch + 0x1000;
constexpr uint32_t kA = kScratch + 0x2000, kB = kScratch + 0x2100, kC = kScratch + 0x2200;

struct NodeWords {
    uint32_t vtable, owner, next, previous;
    bool operator==(const NodeWords&) const = default;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of NodeWords;
// without it a failed comparison prints raw bytes.
std::ostream& operator<<(std::ostream& out, const NodeWords& w) {
    return out << std::hex << "{0x" << w.vtable << ", owner 0x" << w.owner << ", next 0x" << w.next << ", prev 0x"
               << w.previous << "}";
}

class ListTest : public testing::Test, public ListsWorld {
protected:
    void Construct(uint32_t node, uint32_t list) { Call(&sub_82594050, node, list); }
    void Destroy(uint32_t node) { Call(&sub_825940B0, node); }
    // A list made empty the way the title makes one, then nodes appended.
    void Build(uint32_t list, const std::vector<uint32_t>& nodes) {
        // Init has to run first, because the constructor appends to whatever the list words hold.
        // Running it again empties a list already in use, which the loop over the destructor's
        // flags relies on.
        Call(&sub_82593FB0, list);
        for (uint32_t node : nodes) Construct(node, list);
    }
    NodeWords Node(uint32_t node) const {
        return {U32(node + el::kNodeVtable), U32(node + el::kNodeOwner), U32(node + el::kNodeNext),
                U32(node + el::kNodePrevious)};
    }
    uint32_t Head(uint32_t list) const { return U32(list + el::kListHead); }
    uint32_t Tail(uint32_t list) const { return U32(list + el::kListTail); }
    uint32_t Count(uint32_t list) const { return U32(list + el::kListCount); }

    // The list holds exactly `order`, each node linked to its neighbours.
    void ExpectHolds(uint32_t list, const std::vector<uint32_t>& order) const {
        EXPECT_EQ(Head(list), order.empty() ? 0u : order.front());
        // The tail of an empty list is not checked here, since Init leaves an old one in place;
        // tests that care about it look for themselves.
        if (!order.empty()) {
            EXPECT_EQ(Tail(list), order.back());
        }
        EXPECT_EQ(Count(list), order.size());
        // Steps through the expected order and not the next words, so a list linked in a loop
        // cannot hang the test. For {kA, kC}, kA must have next kC and previous 0, and kC next 0
        // and previous kA.
        for (size_t k = 0; k < order.size(); ++k) {
            SCOPED_TRACE(k);
            const NodeWords w = Node(order[k]);
            EXPECT_EQ(w.owner, list);
            EXPECT_EQ(w.next, k + 1 < order.size() ? order[k + 1] : 0u);
            EXPECT_EQ(w.previous, k > 0 ? order[k - 1] : 0u);
        }
    }
};

TEST_F(ListTest, ConstructionAppendsAtTheTailAndStampsTheClassTable) {
    Put(kA + el::kNodeVtable, 0x12345678u);
    Build(kList, {kA, kB, kC});
    ExpectHolds(kList, {kA, kB, kC});
    for (uint32_t node : {kA, kB, kC}) EXPECT_EQ(U32(node), tables::kNodeTable);
    EXPECT_EQ(Call32(&sub_82594050, kScratch + 0x2300, kList), kScratch + 0x2300) << "r3 = the node";
}

struct AtCase {
    const char* name;
    std::vector<uint32_t> nodes;
    uint32_t index;
    uint32_t expected;
};

class At : public ListTest, public testing::WithParamInterface<AtCase> {};

TEST_P(At, AnswersTheSameInBothForms) {
    const AtCase& c = GetParam();
    Build(kList, c.nodes);
    for (bool native : {false, true}) {
        SCOPED_TRACE(native ? "native" : "translated");
        // The switch goes back to its old value at the end of each pass, so neither setting leaks
        // into another test.
        test_support::ScopedSwitch form(FLAGS_native_vehicle_accessors_storage_(), native);
        EXPECT_EQ(Call32(&sub_82593FC0, kList, c.index), c.expected);
    }
}

// The head is the answer for an index at or past the count: with three nodes, 3 and 0xFFFFFFFF
// both give kA. An empty list fits the same rule, as its head is 0.
INSTANTIATE_TEST_SUITE_P(Cases, At,
                         testing::Values(AtCase{"AnEmptyListAtZeroIsNoNode", {}, 0, 0},
                                         AtCase{"AnEmptyListAtTwoIsNoNode", {}, 2, 0},
                                         AtCase{"IndexZeroIsTheHead", {kA, kB, kC}, 0, kA},
                                         AtCase{"IndexOneIsTheSecond", {kA, kB, kC}, 1, kB},
                                         AtCase{"TheLastIndexIsTheTail", {kA, kB, kC}, 2, kC},
                                         AtCase{"TheCountIsTheHeadAgain", {kA, kB, kC}, 3, kA},
                                         AtCase{"FarPastTheCountIsTheHeadAgain", {kA, kB, kC}, 0xFFFFFFFFu, kA}),
                         [](const testing::TestParamInfo<AtCase>& info) { return info.param.name; });

TEST_F(ListTest, InitKeepsAStaleTailThatTheNextAppendOverwrites) {
    constexpr uint32_t kStale = kScratch + 0x5000;
    Put(kList + el::kListHead, kB);
    Put(kList + el::kListTail, kStale);
    Put(kList + el::kListCount, 7);
    // A marker in the word that an append would overwrite with kA if it took the stale tail for a
    // real node.
    Put(kStale + el::kNodeNext, 0x5A5A5A5Au);
    Call(&sub_82593FB0, kList);
    EXPECT_EQ(Head(kList), 0u);
    EXPECT_EQ(Count(kList), 0u);
    EXPECT_EQ(Tail(kList), kStale) << "Init leaves the tail";
    // With the head 0 the append must treat the list as empty whatever the tail says, making kA
    // both head and tail with no previous node.
    Construct(kA, kList);
    ExpectHolds(kList, {kA});
    EXPECT_EQ(U32(kStale + el::kNodeNext), 0x5A5A5A5Au) << "the stale tail is not linked to";
}

struct UnlinkCase {
    const char* name;
    std::vector<uint32_t> nodes;
    uint32_t destroyed;
    std::vector<uint32_t> left;
};

class Unlink : public ListTest, public testing::WithParamInterface<UnlinkCase> {};

TEST_P(Unlink, LeavesTheNeighboursLinkedAndTheNodesOwnWords) {
    const UnlinkCase& c = GetParam();
    Build(kList, c.nodes);
    Put(c.destroyed + el::kNodeVtable, 0x0BADC1A5u);  // a derived class's table, as a derived destructor leaves it
    const NodeWords before = Node(c.destroyed);
    Destroy(c.destroyed);
    ExpectHolds(kList, c.left);
    if (c.left.empty()) {
        EXPECT_EQ(Tail(kList), 0u) << "the only node's removal clears the tail too";
    }
    // The node keeps its old owner and links: kB, taken out of the middle, still has next kC and
    // previous kA. Only the class table is put back to the base one.
    EXPECT_EQ(Node(c.destroyed), (NodeWords{tables::kNodeTable, before.owner, before.next, before.previous}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Unlink,
                         testing::Values(UnlinkCase{"TheMiddle", {kA, kB, kC}, kB, {kA, kC}},
                                         UnlinkCase{"TheHead", {kA, kB, kC}, kA, {kB, kC}},
                                         UnlinkCase{"TheTail", {kA, kB, kC}, kC, {kA, kB}},
                                         UnlinkCase{"TheOnlyNode", {kB}, kB, {}},
                                         UnlinkCase{"TheHeadOfTwo", {kA, kB}, kA, {kB}},
                                         UnlinkCase{"TheTailOfTwo", {kA, kB}, kB, {kA}}),
                         [](const testing::TestParamInfo<UnlinkCase>& info) { return info.param.name; });

TEST_F(ListTest, TheDeletingDestructorFreesTheNodeOnlyWithBitZero) {
    // 0xFFFFFFFE sets every bit but the lowest, so a destructor that only compared the flags with
    // zero would free the node and fail here.
    for (uint32_t flags : {0u, 1u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(flags);
        arena_.calls.clear();
        Build(kList, {kA, kB});
        EXPECT_EQ(Call32(&sub_82594190, kA, flags), kA);
        ExpectHolds(kList, {kB});
        const std::vector<AllocatorCall> freed = {{kOperatorDelete, kA}};
        EXPECT_EQ(arena_.calls, (flags & 1) != 0 ? freed : std::vector<AllocatorCall>{});
    }
}

TEST_F(ListTest, DeleteAllOnAnEmptyListCallsNothing) {
    // The head alone marks the list as empty: a tail and a count of 3 left beside it must neither
    // start a walk nor be cleared.
    Put(kList + el::kListHead, 0);
    Put(kList + el::kListTail, kA);
    Put(kList + el::kListCount, 3);
    Call(&sub_82594188, kList);
    EXPECT_TRUE(fakes_.Calls().empty());
    EXPECT_TRUE(arena_.calls.empty());
    EXPECT_EQ(Tail(kList), kA);
    EXPECT_EQ(Count(kList), 3u);
}

TEST_F(ListTest, DeleteAllFreesEveryObjectHeadFirstThroughItsClassTable) {
    Build(kList, {kA, kB, kC});
    // DeleteAll calls slot 0 of the head's table, which ListsWorld routes to sub_82594190. That
    // unlinks the node, so the next one becomes the head for the next turn.
    Call(&sub_82594188, kList);
    ExpectHolds(kList, {});
    EXPECT_EQ(arena_.calls,
              (std::vector<AllocatorCall>{{kOperatorDelete, kA}, {kOperatorDelete, kB}, {kOperatorDelete, kC}}));
}

TEST_F(ListTest, DeleteAllEndsWithALineAtAHeadItsDestructorLeavesLinked) {
    // B's class table is a derived one whose slot 0 does nothing at all.
    constexpr uint32_t kStuckTable = kScratch + 0x6000, kStuck = 0x82600080u;
    Put(kStuckTable, kStuck);
    fakes_.Bind(kStuck);
    Build(kList, {kA, kB, kC});
    // Must follow Build, because the constructor stamps its own table over the vtable word.
    Put(kB + el::kNodeVtable, kStuckTable);
    test_support::LogFileCapture log;
    Call(&sub_82594188, kList);
    EXPECT_EQ(fakes_.CallCount(kStuck), 1u);
    EXPECT_EQ(static_cast<uint32_t>(fakes_.CallsTo(kStuck).at(0).at_entry.r4), 1u);
    // kA is freed, kB stays the head and the walk ends there, so kC is never reached. Without that
    // stop the same head would be called for ever.
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{kOperatorDelete, kA}}));
    ExpectHolds(kList, {kB, kC});
    EXPECT_EQ(test_support::Occurrences(log.Text(), "List::DeleteAll"), 1u) << log.Text();
}

TEST_F(ListTest, ANodeWithNoOwnerStaysUnlinkedAndTouchesNoListAtZero) {
    // With owner 0, guest words 0, 4 and 8 would be taken for a list's head, tail and count; the
    // distinct values show a store to any of them.
    const uint32_t zero_page[] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u};
    for (uint32_t k = 0; k < 4; ++k) Put(4 * k, zero_page[k]);
    Put(0x22222222u + el::kNodeNext, 0x66666666u);  // where the old tail's next would go
    Put(kA + el::kNodePrevious, 0x77777777u);
    test_support::LogFileCapture log;
    EXPECT_EQ(Call32(&sub_82594050, kA, 0), kA);
    EXPECT_EQ(Node(kA), (NodeWords{tables::kNodeTable, 0, 0, 0}));
    Destroy(kA);
    EXPECT_EQ(Node(kA), (NodeWords{tables::kNodeTable, 0, 0, 0}));
    for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(U32(4 * k), zero_page[k]) << "guest word " << 4 * k;
    EXPECT_EQ(U32(0x22222222u + el::kNodeNext), 0x66666666u);
    EXPECT_EQ(test_support::Occurrences(log.Text(), "no owner list"), 1u) << log.Text();
}

TEST_F(ListTest, AListAndNodesAtTheTopOfGuestMemoryWrap) {
    // A node whose next and previous words wrap to guest 0 and 4, between a
    // list and a node just below it.
    constexpr uint32_t kLowList = 0xFFFFFFD0u, kBelow = 0xFFFFFFE0u, kWrapping = 0xFFFFFFF8u;
    // kWrapping's words lie at 0xFFFFFFF8, 0xFFFFFFFC, 0 and 4, so each field address must be
    // added in 32 bits.
    Build(kLowList, {kBelow, kWrapping, kA});
    ExpectHolds(kLowList, {kBelow, kWrapping, kA});
    EXPECT_EQ(U32(0), kA) << "the wrapping node's next word is guest 0";
    EXPECT_EQ(U32(4), kBelow) << "its previous word is guest 4";
    Destroy(kWrapping);
    ExpectHolds(kLowList, {kBelow, kA});
    Destroy(kA);
    Destroy(kBelow);
    ExpectHolds(kLowList, {});
    // A list whose count is the last word of guest memory.
    constexpr uint32_t kTopList = 0xFFFFFFF4u;
    Build(kTopList, {kB, kC});
    ExpectHolds(kTopList, {kB, kC});
    Call(&sub_82594188, kTopList);
    ExpectHolds(kTopList, {});
    // The three nodes destroyed above add nothing here, since the plain destructor unlinks without
    // freeing.
    EXPECT_EQ(arena_.calls, (std::vector<AllocatorCall>{{kOperatorDelete, kB}, {kOperatorDelete, kC}}));
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace engine_lists_test
