// The handler tree: its construction and registrations, the order in which a
// node runs its handlers, children and queued operations, the events, and shut-down.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>


#include "kivo/logging.h"

#include "records/guest_heap.h"
#include "records/handler_map.h"
#include "records/handler_tree.h"
#include "support/category_lines.h"
#include "tree_fixture.h"

namespace game_core_test {
namespace {
namespace QEL_TEST_UNIT {

using namespace game_core;
using Log = std::vector<std::string>;

// The registrations are compared in call order, so making the same three in another order fails.
// Key 8 goes to slot 4, key 2 to slot 3 and key 9 to slot 1, each with the tree itself as the
// object.
TEST_F(TreeTest, CreateBuildsAnEmptyRootAndRegistersTheTwoUpdatesAndTheListener) {
    const uint32_t tree = NewTree();
    ASSERT_NE(tree, 0u);
    EXPECT_EQ(Read<uint32_t>(tree + handler_tree::kTable), handler_tree::kClassTable);
    EXPECT_EQ(Read<uint32_t>(tree + handler_tree::kComponent), component_);
    const uint32_t root = Root(tree);
    ASSERT_NE(root, 0u);
    EXPECT_EQ(Read<uint32_t>(root + handler_node::kTable), handler_node::kClassTable);
    EXPECT_EQ(Read<uint32_t>(root + handler_node::kInterface), handler_node::kInterfaceTable);
    EXPECT_EQ(Read<uint32_t>(root + handler_node::kContext), kContext);
    EXPECT_TRUE(Stack(root).empty());
    EXPECT_TRUE(Children(root).empty());
    EXPECT_EQ(PendingCount(root), 0u) << "the root starts with nothing queued";

    ASSERT_EQ(registrations_.size(), 3u);
    // The function addresses are the entry points that later tests call directly as sub_820AE1B8,
    // sub_820AE1C0 and sub_820AE1C8, in place of the game interface.
    const Registration expected[] = {{4, 8, tree, 0x820AE1B8u}, {3, 2, tree, 0x820AE1C0u}, {1, 9, tree, 0x820AE1C8u}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(registrations_[i].slot, expected[i].slot) << i;
        EXPECT_EQ(registrations_[i].key, expected[i].key) << i;
        EXPECT_EQ(registrations_[i].object, expected[i].object) << i;
        EXPECT_EQ(registrations_[i].function, expected[i].function) << i;
    }
}

// Without memory for the tree the result is 0; without memory for the root the tree is still
// returned, with a zero root pointer. Code that walks from the root must therefore accept 0, as
// the update, the shut-down event and the count do here.
TEST_F(TreeTest, FailedAllocationsLeaveNoTreeOrARootlessTreeThatDoesNothing) {
    FailAllocationsOf(handler_tree::kSize);
    EXPECT_EQ(NewTree(), 0u);

    FailAllocationsOf(handler_tree::kSize, 1'000);
    FailAllocationsOf(handler_node::kSize);
    const uint32_t tree = NewTree();
    ASSERT_NE(tree, 0u);
    EXPECT_EQ(Root(tree), 0u);
    EXPECT_EQ(registrations_.size(), 3u) << "the registrations do not depend on the root";
    Call(&sub_820AE1B8, tree);
    Call(&sub_820AE1C8, tree, game_interface_, WordHolding(handler_tree::kEventShutDown));
    EXPECT_EQ(Call(&sub_820AE198, tree), 0u);
}

// A spawned handler waits as a queued push on a new child node, so the spawn itself logs nothing.
// In the first update the child has no handler to run, then applies the push. From the second
// update on there is a top handler to receive the update and after calls.
TEST_F(TreeTest, ASpawnedHandlerEntersAtTheEndOfItsNodesFirstUpdate) {
    const uint32_t tree = NewTree();
    Call(&sub_820AE130, tree, NewHandler("A"));
    ASSERT_EQ(Children(Root(tree)).size(), 1u);
    const uint32_t child = Children(Root(tree))[0];
    EXPECT_EQ(Read<uint32_t>(child + handler_node::kContext), kContext);
    EXPECT_TRUE(log_.empty());

    Call(&sub_820AE1B8, tree);
    EXPECT_EQ(log_, (Log{"A.enter"})) << "update A found the stack empty, then the push applied";
    log_.clear();
    Call(&sub_820AE1B8, tree);
    EXPECT_EQ(log_, (Log{"A.updateA", "A.after"}));
    log_.clear();
    Call(&sub_820AE1C0, tree);
    EXPECT_EQ(log_, (Log{"A.updateB", "A.after"}));
}

// In the first update the root's stack is still empty, so it goes on to its child and then applies
// its own two pushes. In the second, the push that R makes while being updated is queued, so
// R.after and the child's update still come before R.covered and X.enter. U stays covered and logs
// nothing.
TEST_F(TreeTest, ANodeRunsItsTopHandlerThenItsChildrenThenItsQueue) {
    const uint32_t tree = NewTree();
    const uint32_t root = Root(tree);
    const uint32_t x = NewHandler("X");
    const uint32_t r = NewHandler("R", {}, [&](uint32_t node) { Call(&sub_820ADAD0, node, x); });
    const uint32_t under = NewHandler("U");
    Call(&sub_820ADAD0, root, under);
    Call(&sub_820ADAD0, root, r);
    Call(&sub_820AE130, tree, NewHandler("C"));
    Call(&sub_820AE1B8, tree);  // enters U, covers it with R, and enters C
    EXPECT_EQ(log_, (Log{"C.enter", "U.enter", "U.covered", "R.enter"})) << "the child applies its queue first";
    log_.clear();

    Call(&sub_820AE1B8, tree);
    EXPECT_EQ(log_, (Log{"R.updateA", "R.after", "C.updateA", "C.after", "R.covered", "X.enter"}));
    EXPECT_EQ(Stack(root), (std::vector<uint32_t>{x, r, under}));
}

// One node, handlers pushed before the case; then the case's operations queued and applied.
struct OperationCase {
    const char* name;
    int handlers_before;                      // A, then B on top
    // Kinds 0 to 3 index the table of queue functions in the test below: 0 spawns, 1 pops, 2
    // pushes and 3 replaces.
    std::vector<std::pair<uint32_t, char>> ops;  // kind and the handler named by a letter ('-' for none)
    Log trace;
    std::string stack_after;  // top first
};

class Operations : public TreeTest, public testing::WithParamInterface<OperationCase> {};

TEST_P(Operations, TraceAndStack) {
    const OperationCase& c = GetParam();
    std::map<char, uint32_t> handlers;
    for (char name : std::string("ABCD")) handlers[name] = NewHandler(std::string(1, name));
    const uint32_t node = c.handlers_before == 0 ? NewEmptyNode() : NewNode(handlers['A']);
    // Building the node with A merely queues its push. This call applies it, so that A is on the
    // stack before B is pushed.
    Call(&sub_820ADE68, node);
    if (c.handlers_before >= 2) {
        Call(&sub_820ADAD0, node, handlers['B']);
        Call(&sub_820ADE68, node);
    }
    log_.clear();
    for (const auto& [kind, letter] : c.ops) {
        const uint32_t handler = letter == '-' ? 0 : handlers[letter];
        // Kinds above 3 would index past the table below, so they go to sub_820ADC60 as one 64-bit
        // value, with the kind in the upper word and the handler in the lower. That function acts
        // at once, without waiting for sub_820ADE68, so a case mixing such kinds with queued ones
        // would not run in its listed order.
        if (kind > 3) {
            Call(&sub_820ADC60, node, (uint64_t{kind} << 32) | handler);
            continue;
        }
        PPCFunc* const queue[] = {&sub_820ADB80, &sub_820ADA70, &sub_820ADAD0, &sub_820ADB28};
        Call(queue[kind], node, handler);
    }
    Call(&sub_820ADE68, node);
    EXPECT_EQ(log_, c.trace);
    std::string stack;
    // Addresses are turned back into letters from the top down, so B above A reads "BA". A handler
    // other than the four made here adds no letter.
    for (uint32_t h : Stack(node)) {
        for (const auto& [name, address] : handlers) {
            if (address == h) stack += name;
        }
    }
    EXPECT_EQ(stack, c.stack_after);
    EXPECT_EQ(PendingCount(node), 0u);
}

// The traces also fix ownership: pop and replace delete the old top, and a replace that finds the
// stack empty deletes the handler it was given. In the case with three queued operations, B covers
// A, C covers B, and the pop deletes C and uncovers B, which leaves "BA".
INSTANTIATE_TEST_SUITE_P(
    HandlerNode, Operations,
    testing::Values(
        OperationCase{"PushCoversTheTopBeforeEnteringTheNew", 1, {{2, 'B'}}, {"A.covered", "B.enter"}, "BA"},
        OperationCase{"PopDestroysTheTopThenUncoversTheNext", 2, {{1, '-'}}, {"B.leave", "B.delete", "A.uncovered"},
                      "A"},
        OperationCase{"PopOfTheLastHandlerUncoversNothing", 1, {{1, '-'}}, {"A.leave", "A.delete"}, ""},
        OperationCase{"ReplaceDestroysTheTopAndEntersTheNewWithoutCoverOrUncover", 2, {{3, 'C'}},
                      {"B.leave", "B.delete", "C.enter"}, "CA"},
        OperationCase{"OperationsApplyInTheOrderQueued", 1, {{2, 'B'}, {2, 'C'}, {1, '-'}},
                      {"A.covered", "B.enter", "B.covered", "C.enter", "C.leave", "C.delete", "B.uncovered"}, "BA"},
        OperationCase{"PopOnAnEmptyStackIsSkipped", 0, {{1, '-'}}, {}, ""},
        OperationCase{"ReplaceOnAnEmptyStackIsSkippedAndTheNewHandlerDestroyedUnentered", 0, {{3, 'C'}},
                      {"C.delete"}, ""},
        OperationCase{"ReplaceWithNoHandlerOnAnEmptyStackDestroysNothing", 0, {{3, '-'}}, {}, ""},
        OperationCase{"PushOntoAnEmptyStackCoversNothing", 0, {{2, 'C'}}, {"C.enter"}, "C"},
        OperationCase{"AnUnknownKindDoesNothing", 2, {{4, 'C'}, {0xFFFFFFFFu, 'C'}}, {}, "BA"}),
    [](const auto& info) { return std::string(info.param.name); });

// The guest library's list check logs its trap on the "cpu" category.
class EmptyStackOperation : public TreeTest, public testing::WithParamInterface<uint32_t> {
protected:
    test_support::CategoryLines cpu_{"cpu"};
};

// The operation goes straight to sub_820ADC60 with nothing queued, so the trap comes from carrying
// it out. The whole list of texts is compared, so a second line on the category also fails. The
// call still returns after the trap and leaves the stack empty.
TEST_P(EmptyStackOperation, LogsTheListCheckTrapOnce) {
    const uint32_t node = NewEmptyNode();
    const uint32_t handler = NewHandler("C");
    Call(&sub_820ADC60, node, (uint64_t{GetParam()} << 32) | handler);
    EXPECT_EQ(cpu_.Texts(), std::vector<std::string>{"tw/td trap hit (type 22)"});
    EXPECT_TRUE(Stack(node).empty());
}

INSTANTIATE_TEST_SUITE_P(HandlerNode, EmptyStackOperation, testing::Values(handler_node::kPop, handler_node::kReplace),
                         [](const auto& info) { return info.param == handler_node::kPop ? "Pop" : "Replace"; });

// Entering A queues B, and entering B queues C, all within one call of sub_820ADE68. That call
// must run until the queue is empty and not for the count it began with: it starts with one push
// and applies three.
TEST_F(TreeTest, OperationsQueuedWhileTheQueueIsAppliedRunInTheSameApplication) {
    const uint32_t c = NewHandler("C");
    const uint32_t b = NewHandler("B", [&](uint32_t node) { Call(&sub_820ADAD0, node, c); });
    const uint32_t node = NewNode(NewHandler("A", [&](uint32_t n) { Call(&sub_820ADAD0, n, b); }));
    Call(&sub_820ADE68, node);
    EXPECT_EQ(log_, (Log{"A.enter", "A.covered", "B.enter", "B.covered", "C.enter"}));
    EXPECT_EQ(Stack(node).size(), 3u);
    EXPECT_EQ(PendingCount(node), 0u);
}

TEST_F(TreeTest, ASpawnOperationAddsAChildWithTheSameContextThatEntersInItsOwnUpdate) {
    const uint32_t tree = NewTree();
    const uint32_t root = Root(tree);
    // A value unlike the fixture's kContext shows that the child takes its context from the root
    // node and not from the component.
    Write<uint32_t>(root + handler_node::kContext, 0x51AB0001u);
    Call(&sub_820ADB80, root, NewHandler("S"));
    // The root updates its children before it applies its queue, so the node made here misses this
    // update. The next one, update B, reaches it and applies its push.
    Call(&sub_820AE1B8, tree);
    ASSERT_EQ(Children(root).size(), 1u);
    EXPECT_TRUE(log_.empty()) << "the child's push waits for the child's own update";
    EXPECT_EQ(Read<uint32_t>(Children(root)[0] + handler_node::kContext), 0x51AB0001u);
    Call(&sub_820AE1C0, tree);
    EXPECT_EQ(log_, (Log{"S.enter"}));
}

// Both ways to spawn are tried: the operation queued on the root and the tree's own function. On
// failure S and T are neither entered nor deleted.
TEST_F(TreeTest, ASpawnWithoutMemoryAddsNoNodeAndLeavesTheHandlerAlone) {
    const uint32_t tree = NewTree();
    FailAllocationsOf(handler_node::kSize);
    Call(&sub_820ADB80, Root(tree), NewHandler("S"));
    Call(&sub_820AE1B8, tree);
    Call(&sub_820AE130, tree, NewHandler("T"));
    EXPECT_TRUE(Children(Root(tree)).empty());
    EXPECT_TRUE(log_.empty());
}

// The events, on a root holding R with one child holding C.
struct EventCase {
    const char* name;
    uint32_t event;
    Log trace;
    std::vector<uint32_t> removal_slots;  // in order, with keys 8, 2, 9
    // True when the handler count must drop to 0 and the child node must be deleted; otherwise R
    // and C both remain and the count is 2.
    bool emptied;
};

class Events : public TreeTest, public testing::WithParamInterface<EventCase> {};

// The update before the event is needed because R and C are not on their stacks until the queues
// are applied. Clearing registrations_ drops the three made by construction, which leaves the
// removals.
TEST_P(Events, ReachTheTopHandlersOrEmptyTheTree) {
    const uint32_t tree = NewTree();
    Call(&sub_820ADAD0, Root(tree), NewHandler("R"));
    Call(&sub_820AE130, tree, NewHandler("C"));
    Call(&sub_820AE1B8, tree);
    const uint32_t child = Children(Root(tree))[0];
    log_.clear();
    registrations_.clear();

    Call(&sub_820AE1C8, tree, game_interface_, WordHolding(GetParam().event));
    EXPECT_EQ(log_, GetParam().trace);
    std::vector<uint32_t> slots, keys;
    for (const Registration& r : registrations_) {
        slots.push_back(r.slot);
        keys.push_back(r.key);
    }
    EXPECT_EQ(slots, GetParam().removal_slots);
    if (!slots.empty()) {
        EXPECT_EQ(keys, (std::vector<uint32_t>{8, 2, 9}));
    }
    EXPECT_EQ(Call(&sub_820AE198, tree), GetParam().emptied ? 0u : 2u);
    if (GetParam().emptied) {
        EXPECT_EQ(node_deletes_, (std::vector<uint32_t>{child}));
        EXPECT_TRUE(Children(Root(tree)).empty());
    }
}

// Shut-down removes through slots 4 above those used to register: 4, 3 and 1 become 8, 7 and 5, in
// the same key order. Events 3, 4, 7 and 0x80000000 must leave handlers and registrations
// untouched.
INSTANTIATE_TEST_SUITE_P(
    HandlerTree, Events,
    testing::Values(EventCase{"PauseEntered", 0, {"R.pauseEntered", "C.pauseEntered"}, {}, false},
                    EventCase{"Step", 1, {"R.step", "C.step"}, {}, false},
                    EventCase{"PauseLeft", 2, {"R.pauseLeft", "C.pauseLeft"}, {}, false},
                    EventCase{"Three", 3, {}, {}, false}, EventCase{"Four", 4, {}, {}, false},
                    EventCase{"RestartEmptiesTheTreeAndKeepsTheRegistrations", 5,
                              {"R.leave", "R.delete", "C.leave", "C.delete"}, {}, true},
                    EventCase{"ShutDownAlsoRemovesTheRegistrations", 6, {"R.leave", "R.delete", "C.leave", "C.delete"},
                              {8, 7, 5}, true},
                    EventCase{"Seven", 7, {}, {}, false}, EventCase{"Large", 0x80000000u, {}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TreeTest, ShutdownDestroysHandlersTopDownAndChildrenLastAddedFirst) {
    const uint32_t node = NewNode(NewHandler("A"));
    Call(&sub_820ADAD0, node, NewHandler("B"));
    Call(&sub_820ADE68, node);
    // Each child's queue is applied before it is attached, so that C1 and C2 have been entered
    // when the teardown reaches them.
    for (const char* name : {"C1", "C2"}) {
        const uint32_t child = NewNode(NewHandler(name));
        Call(&sub_820ADE68, child);
        Call(&sub_820ADA08, node, child);
    }
    log_.clear();
    Call(&sub_820AD8D0, node);
    EXPECT_EQ(log_, (Log{"B.leave", "B.delete", "A.leave", "A.delete", "C2.leave", "C2.delete", "C1.leave",
                         "C1.delete"}));
    EXPECT_TRUE(Stack(node).empty());
    EXPECT_TRUE(Children(node).empty());
    // The two deletions are the children; the node being shut down is emptied but not deleted.
    EXPECT_EQ(node_deletes_.size(), 2u);
}

// Covered handlers count too: A beneath B on the root and C on the child make 3. The tree is idle
// again once the restart event has emptied it.
TEST_F(TreeTest, CountAndIdleCoverTheWholeTree) {
    const uint32_t tree = NewTree();
    EXPECT_EQ(Call(&sub_820AE1A0, tree), 1u) << "an empty tree is idle";
    Call(&sub_820ADAD0, Root(tree), NewHandler("A"));
    Call(&sub_820ADAD0, Root(tree), NewHandler("B"));
    Call(&sub_820AE130, tree, NewHandler("C"));
    Call(&sub_820AE1B8, tree);
    EXPECT_EQ(Call(&sub_820AE198, tree), 3u);
    EXPECT_EQ(Call(&sub_820AE1A0, tree), 0u);
    Call(&sub_820AE1C8, tree, game_interface_, WordHolding(handler_tree::kEventRestart));
    EXPECT_EQ(Call(&sub_820AE1A0, tree), 1u);
}

// Both functions take the address of the interface inside the node, not of the node, hence the
// added kInterface.
TEST_F(TreeTest, CoverAndUncoverReachTheTopThroughTheInterface) {
    const uint32_t node = NewNode(NewHandler("A"));
    Call(&sub_820AD2B0, node + handler_node::kInterface);
    EXPECT_TRUE(log_.empty()) << "nothing on the stack yet";
    Call(&sub_820ADE68, node);
    log_.clear();
    Call(&sub_820AD2B0, node + handler_node::kInterface);
    Call(&sub_820AD300, node + handler_node::kInterface);
    EXPECT_EQ(log_, (Log{"A.covered", "A.uncovered"}));
}

// The table words must end as the base classes' tables, as a chain of C++ destructors leaves them.
// They are read after both objects are freed, so these checks rely on the test heap leaving freed
// memory readable and unchanged. Counting each address exactly once catches a double free as well
// as a leak.
TEST_F(TreeTest, DestructorsFreeTheListsAndReleaseTheRoot) {
    const uint32_t tree = NewTree();
    const uint32_t root = Root(tree);
    Call(&sub_820AE2F8, tree, 1);
    EXPECT_EQ(node_deletes_, (std::vector<uint32_t>{root}));
    EXPECT_EQ(Read<uint32_t>(tree + handler_tree::kRoot), 0u);
    EXPECT_EQ(Read<uint32_t>(tree + handler_tree::kTable), handler_tree::kBaseTable);
    EXPECT_EQ(Read<uint32_t>(root + handler_node::kTable), handler_node::kBaseTable);
    EXPECT_EQ(Read<uint32_t>(root + handler_node::kInterface), handler_node::kInterfaceBaseTable);
    for (uint32_t list : {handler_node::kChildren, handler_node::kStack, handler_node::kPending}) {
        EXPECT_EQ(Read<uint32_t>(root + list + ptr_list::kHead), 0u);
    }
    const std::vector<uint32_t> freed = Freed();
    EXPECT_EQ(std::count(freed.begin(), freed.end(), tree), 1);
    EXPECT_EQ(std::count(freed.begin(), freed.end(), root), 1);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace game_core_test
