// The list's translated operations: erasing the node an iterator names,
// clearing, and the constructor's and insertion's refusals. Lists are laid
// out by hand, their nodes at falling addresses, so that a walk that follows
// anything but the links shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kivo/logging.h"
#include "qel_pch.h"
#include "std_list/list_fixture.h"
#include "std_list/ptr_list.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/category_lines.h"
#include "support/log_file_capture.h"

namespace {
namespace QEL_TEST_UNIT {

using namespace std_list_test;
using std_list::kListCount;
using std_list::kListHead;
using std_list::kNodeElement;
using std_list::kNodeNext;
using std_list::kNodePrev;
using test_support::FakeCallees;
using test_support::GuestImage;
using test_support::MakeContext;

// No list is laid out at this address. It serves as an iterator's list word that differs from
// kList.
constexpr uint32_t kOtherList = test_support::kScratch + 0x140;
// Two words long: the list at +0 and the node at +4, so a test reads the node to go on with from
// kResult + 4.
constexpr uint32_t kResult = test_support::kScratch + 0x180;  // the iterator Erase returns
constexpr uint32_t kNodes = test_support::kScratch + 0x2000;
// The nodes lie below the head, 0x40 apart, so sixteen of them fit before kNodes is reached.
constexpr uint32_t kHead = kNodes + 0x400;
constexpr uint32_t kListWord = 0xCAFEF00D;
constexpr uint32_t kHeadValue = 0x4EAD4EAD;  // the head node's value word, never set

// Non-volatile registers as a caller leaves them.
constexpr uint64_t kR29 = 0x2929292900000029ull, kR30 = 0x3030303000000030ull, kR31 = 0x3131313100000031ull;

// Each function's first address and the next function's: a return address
// the function hands its callees lies between them.
struct Extent {
    uint32_t first, end;
    // Both ends are left out. A call's return address is the instruction after it, so it cannot be
    // the function's first address, and an address equal to end already belongs to the next
    // function.
    bool Holds(uint32_t address) const { return address > first && address < end; }
};
constexpr Extent kConstructExtent{kConstruct, 0x820AD0B8};
constexpr Extent kInsertExtent{kInsert, 0x820959D0};
constexpr Extent kEraseExtent{kErase, 0x82098F30};
constexpr Extent kClearExtent{kClear, 0x820ACFF8};

// Finds the host function by a linear walk of the function table, whose end is marked by an entry
// with a null host. An address that is not listed gives nullptr, which Run turns into a failed
// expectation.
PPCFunc* Listed(uint32_t address) {
    for (const PPCFuncMapping* m = qel::kFunctionTable; m->host != nullptr; ++m)
        if (m->guest == address) return m->host;
    return nullptr;
}


// A node freed through operator delete, with the list's count as it stood then.
struct Freed {
    // The node and lr are the low halves of r3 and lr at the call. The count lets a test tell
    // whether the list's count was lowered before or after the free.
    uint32_t node, lr, count;
};

class ListOperations : public testing::Test {
protected:
    ListOperations() {
        // The arena's next free address must be set before a node is taken. The first node handed
        // out then lies at kArena, which the construction test expects as the head.
        image_.Write<uint32_t>(kArenaNext, kArena);
        fakes_.BindBody(kAllocateNodes, &FakeAllocateNodes);
        // The free is only recorded and the node's words stay as they were. Tests that need
        // another behaviour bind a new body over this one, so it is just the default.
        fakes_.BindBody(kOperatorDelete, [this](PPCContext& ctx, uint8_t*) {
            freed_.push_back({Low(ctx.r3), Low(ctx.lr), Read(kList + kListCount)});
        });
    }

    uint32_t Read(uint32_t address) const { return image_.Read<uint32_t>(address); }
    void Write(uint32_t address, uint32_t value) const { image_.Write<uint32_t>(address, value); }
    // Node 0 is at kHead - 0x40, node 1 at kHead - 0x80. The address falls as the index rises, so
    // a walk that steps upward through memory meets the wrong node.
    static uint32_t NodeOf(size_t i) { return kHead - 0x40 * static_cast<uint32_t>(i + 1); }

    // The list at kList with the values, front to back: head kHead, node i
    // at NodeOf(i); its first word and the head's value word are set to
    // values no operation writes.
    void Lay(const std::vector<uint32_t>& values) {
        Write(kList, kListWord);
        Write(kList + kListHead, kHead);
        Write(kList + kListCount, static_cast<uint32_t>(values.size()));
        Write(kHead + kNodeElement, kHeadValue);
        // Carries the last node linked so far. With no values the loop is skipped and it is still
        // kHead, so the two writes after the loop link the head to itself, which is the form of an
        // empty list.
        uint32_t previous = kHead;
        for (size_t i = 0; i < values.size(); ++i) {
            const uint32_t node = NodeOf(i);
            Write(previous + kNodeNext, node);
            Write(node + kNodePrev, previous);
            Write(node + kNodeElement, values[i]);
            previous = node;
        }
        Write(previous + kNodeNext, kHead);
        Write(kHead + kNodePrev, previous);
    }

    // The values from the head's next on, each node's previous checked.
    std::vector<uint32_t> Values() const {
        std::vector<uint32_t> out;
        const uint32_t head = Read(kList + kListHead);
        uint32_t previous = head;
        // The size limit ends the walk after 17 values, so links that never lead back to the head
        // make a test fail instead of hang.
        for (uint32_t node = Read(head + kNodeNext); node != head && out.size() <= 16; node = Read(node + kNodeNext)) {
            EXPECT_EQ(Read(node + kNodePrev), previous) << std::hex << "node " << node;
            out.push_back(Read(node + kNodeElement));
            previous = node;
        }
        // Closes the check of the backward links. For an empty list previous is still the head, so
        // this requires the head to point back at itself.
        EXPECT_EQ(Read(head + kNodePrev), previous) << "the head's previous is the last node";
        return out;
    }

    // Calls the function listed at the address, as a caller would, and
    // checks that the caller gets its registers and stack back.
    PPCContext Run(uint32_t address, PPCContext ctx) {
        PPCFunc* function = Listed(address);
        EXPECT_NE(function, nullptr) << std::hex << address << " is not in the function table";
        // The expectation above does not stop the test, and an ASSERT cannot be used in a function
        // that returns a value, so this return keeps a null pointer from being called.
        if (function == nullptr) return ctx;
        // The three values have non-zero upper halves, so a function that saved and restored only
        // 32 bits of a register would fail the comparisons below.
        ctx.r29 = kR29;
        ctx.r30 = kR30;
        ctx.r31 = kR31;
        ctx.lr = kCallerReturn;
        const uint64_t r1 = ctx.r1;
        function(ctx, image_.base());
        EXPECT_EQ(ctx.r29, kR29);
        EXPECT_EQ(ctx.r30, kR30);
        EXPECT_EQ(ctx.r31, kR31);
        EXPECT_EQ(ctx.r1, r1);
        EXPECT_EQ(ctx.lr, kCallerReturn);
        return ctx;
    }
    // r3 = the iterator to return, r4 = the list, r5 = the iterator {list, node}.
    PPCContext Erase(uint32_t iterator_list, uint32_t node) {
        PPCContext ctx = MakeContext();
        ctx.r3 = kResult;
        ctx.r4 = kList;
        // The two-word iterator travels by value in a single 64-bit register: the list in the
        // upper half, the node in the lower. This is the same order as the two words read back at
        // kResult.
        ctx.r5 = (uint64_t{iterator_list} << 32) | node;
        return Run(kErase, ctx);
    }
    PPCContext Clear() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kList;
        return Run(kClear, ctx);
    }
    PPCContext Construct() {
        PPCContext ctx = MakeContext();
        ctx.r3 = kList;
        return Run(kConstruct, ctx);
    }
    PPCContext Insert(uint32_t where, uint32_t value) {
        // The element is passed by address, so its value must be in guest memory before the call.
        // Each insertion reuses this one word.
        Write(kElementWord, value);
        PPCContext ctx = MakeContext();
        ctx.r3 = kList;
        ctx.r4 = where;
        ctx.r5 = kElementWord;
        return Run(kInsert, ctx);
    }

    // The translated forms run, and every free reaches the title's operator delete.
    Switches switches_{false, false};
    // Must stay declared before fakes_, which is built on it. Members are made in order of
    // declaration and destroyed in reverse, so the image also outlives the fakes.
    GuestImage image_;
    FakeCallees fakes_{image_};
    std::vector<Freed> freed_;
};

// --- Erase ---

struct EraseCase {
    const char* name;
    std::vector<uint32_t> values;
    size_t erased;  // the index of the node erased
    // The values expected afterwards, front to back. Its size is also the expected count.
    std::vector<uint32_t> left;
};

class EraseNode : public ListOperations, public testing::WithParamInterface<EraseCase> {};

TEST_P(EraseNode, UnlinksAndFreesTheNodeAndAnswersTheOneAfterIt) {
    const EraseCase& c = GetParam();
    Lay(c.values);
    const uint32_t node = NodeOf(c.erased);
    // The last node is followed by the head, which stands for the end. With three values, erasing
    // index 0 expects NodeOf(1), while for index 2 the test 3 < 3 fails and kHead is expected.
    const uint32_t after = c.erased + 1 < c.values.size() ? NodeOf(c.erased + 1) : kHead;

    const PPCContext ctx = Erase(kList, node);

    EXPECT_EQ(Values(), c.left);
    EXPECT_EQ(Read(kList + kListCount), c.left.size());
    EXPECT_EQ(Read(kResult), kList) << "the iterator returned is the list's";
    EXPECT_EQ(Read(kResult + 4), after) << "and names the node after the erased one";
    EXPECT_EQ(Low(ctx.r3), kResult);
    // Stops the test here if nothing was freed, since the lines below index the first record.
    ASSERT_EQ(freed_.size(), 1u);
    EXPECT_EQ(freed_[0].node, node);
    // Shows that the free was called from inside the erase function itself and not from some other
    // function on the way.
    EXPECT_TRUE(kEraseExtent.Holds(freed_[0].lr)) << std::hex << freed_[0].lr;
    EXPECT_EQ(freed_[0].count, c.left.size()) << "the node is freed after the count is lowered";
    // This word and the head's value word were filled with marks by Lay, so any stray write to
    // them shows.
    EXPECT_EQ(Read(kList), kListWord);
    EXPECT_EQ(Read(kHead + kNodeElement), kHeadValue);
}

INSTANTIATE_TEST_SUITE_P(Positions, EraseNode,
                         testing::Values(EraseCase{"TheOnlyNodeLeavesTheHeadLinkedToItself", {0xA1}, 0, {}},
                                         EraseCase{"TheFirstOfThree", {0xA1, 0xA2, 0xA3}, 0, {0xA2, 0xA3}},
                                         EraseCase{"TheMiddleOfThree", {0xA1, 0xA2, 0xA3}, 1, {0xA1, 0xA3}},
                                         EraseCase{"TheLastOfThreeAnswersTheEnd", {0xA1, 0xA2, 0xA3}, 2, {0xA1, 0xA2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Uses each returned iterator as the next argument, the way a caller's erasing loop does. It
// depends on the returned node still being linked and on the head coming back at the end.
TEST_F(ListOperations, ErasingFromTheFrontEmptiesTheListOneNodeAtATime) {
    const std::vector<uint32_t> values{0xB1, 0xB2, 0xB3, 0xB4};
    Lay(values);
    uint32_t node = Read(kHead + kNodeNext);
    std::vector<uint32_t> order;
    // The size condition stops the loop after five rounds if the head never comes back, and the
    // comparison of the order then fails.
    while (node != kHead && order.size() <= values.size()) {
        order.push_back(node);
        Erase(kList, node);
        node = Read(kResult + 4);
    }
    EXPECT_EQ(order, (std::vector<uint32_t>{NodeOf(0), NodeOf(1), NodeOf(2), NodeOf(3)}));
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(Read(kList + kListCount), 0u);
    EXPECT_EQ(freed_.size(), values.size());
}

// Iterators the library's check refuses: the trap is logged, execution goes
// on, nothing is unlinked or freed, and the iterator returned is the end.
struct InvalidCase {
    const char* name;
    uint32_t iterator_list;
    // Kept as a signed index because the nodes' addresses come from NodeOf. The two negative
    // values select addresses that are not nodes with an element.
    int node;  // the node index, -1 for the head, -2 for no node
};

class InvalidIterator : public ListOperations, public testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidIterator, TrapsAndErasesNothing) {
    const std::vector<uint32_t> values{0xC1, 0xC2};
    Lay(values);
    const InvalidCase& c = GetParam();
    // The -1 and -2 cases must be sorted out before the cast, since a negative index turned into
    // size_t would give a meaningless address.
    const uint32_t node = c.node == -1 ? kHead : c.node == -2 ? 0 : NodeOf(static_cast<size_t>(c.node));
    // Made before the call, so that the line logged during Erase is among those it holds.
    test_support::CategoryLines cpu("cpu");

    const PPCContext ctx = Erase(c.iterator_list, node);

    // Comparing the whole vector requires exactly one trap line for each invalid iterator, not
    // merely at least one.
    EXPECT_EQ(cpu.Texts(), std::vector<std::string>{"tw/td trap hit (type 22)"});
    EXPECT_EQ(Values(), values);
    EXPECT_EQ(Read(kList + kListCount), 2u);
    EXPECT_TRUE(freed_.empty());
    EXPECT_EQ(Read(kResult), kList);
    EXPECT_EQ(Read(kResult + 4), kHead) << "the end, which ends an erasing loop";
    EXPECT_EQ(Low(ctx.r3), kResult);
}

// Each case breaks one thing. ANodeOfAnotherList names NodeOf(0), which really is linked in kList,
// so only its list word is wrong. TheEnd and NoNode have the right list and no element to erase.
INSTANTIATE_TEST_SUITE_P(Iterators, InvalidIterator,
                         testing::Values(InvalidCase{"TheEnd", kList, -1},
                                         InvalidCase{"ANodeOfAnotherList", kOtherList, 0},
                                         InvalidCase{"ANodeWithNoList", 0, 1}, InvalidCase{"NoNode", kList, -2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Clear ---

class ClearList : public ListOperations, public testing::WithParamInterface<size_t> {};

TEST_P(ClearList, FreesEveryNodeFirstToLastAndKeepsTheHead) {
    std::vector<uint32_t> values;
    // Gives each node its own value, 0xD0, 0xD1 and so on, and leaves the list empty for a
    // parameter of 0.
    for (size_t i = 0; i < GetParam(); ++i) values.push_back(0xD0 + static_cast<uint32_t>(i));
    Lay(values);

    Clear();

    std::vector<uint32_t> freed_nodes;
    for (const Freed& f : freed_) {
        freed_nodes.push_back(f.node);
        EXPECT_TRUE(kClearExtent.Holds(f.lr)) << std::hex << f.lr;
    }
    std::vector<uint32_t> nodes;
    for (size_t i = 0; i < values.size(); ++i) nodes.push_back(NodeOf(i));
    // Comparing the vectors checks number and order together: for three nodes the frees must be
    // NodeOf(0), NodeOf(1), NodeOf(2), and for none there must be no free at all.
    EXPECT_EQ(freed_nodes, nodes) << "the head node is not freed";
    EXPECT_EQ(Read(kList + kListHead), kHead);
    EXPECT_EQ(Read(kHead + kNodeNext), kHead);
    EXPECT_EQ(Read(kHead + kNodePrev), kHead);
    EXPECT_EQ(Read(kList + kListCount), 0u);
    EXPECT_EQ(Read(kList), kListWord);
    EXPECT_EQ(Read(kHead + kNodeElement), kHeadValue);
}

// Size 0 covers a head already linked to itself, where clearing must free nothing and leave the
// links alone.
INSTANTIATE_TEST_SUITE_P(Sizes, ClearList, testing::Values(0, 1, 3),
                         [](const auto& info) { return std::to_string(info.param) + "Nodes"; });

TEST_F(ListOperations, ClearReadsEachNodesNextBeforeFreeingIt) {
    Lay({0xE1, 0xE2, 0xE3});
    // A free that reuses the block's first word, as a heap keeping its own
    // links in freed blocks may; a walk that read it would end at once.
    fakes_.BindBody(kOperatorDelete, [this](PPCContext& ctx, uint8_t*) {
        // The return address and the count play no part in this test, so they are recorded as 0.
        freed_.push_back({Low(ctx.r3), 0, 0});
        // Makes the freed node look like the last one. A clear that read the link after the free
        // would stop with one record instead of three.
        Write(Low(ctx.r3) + kNodeNext, kHead);
    });

    Clear();

    ASSERT_EQ(freed_.size(), 3u);
    EXPECT_EQ(freed_[1].node, NodeOf(1));
    EXPECT_EQ(freed_[2].node, NodeOf(2));
}

// --- Construction and insertion, the title's own forms ---

TEST_F(ListOperations, ConstructTakesOneNodeForTheHeadAndGivesR3Back) {
    Write(kList, kListWord);
    const PPCContext ctx = Construct();
    // Each recorded call keeps the registers as they stood on entry, so the argument and the
    // return address can be checked after Construct has finished.
    const auto takes = fakes_.CallsTo(kAllocateNodes);
    ASSERT_EQ(takes.size(), 1u);
    EXPECT_EQ(takes[0].at_entry.r3, 1u) << "one node";
    EXPECT_TRUE(kConstructExtent.Holds(Low(takes[0].at_entry.lr)));
    const uint32_t head = Read(kList + kListHead);
    EXPECT_EQ(head, kArena);
    EXPECT_EQ(Read(head + kNodeNext), head);
    EXPECT_EQ(Read(head + kNodePrev), head);
    EXPECT_EQ(Read(kList + kListCount), 0u);
    EXPECT_EQ(Read(kList), kListWord);
    EXPECT_EQ(Low(ctx.r3), kList);
}

TEST_F(ListOperations, InsertLinksANewNodeBeforeTheOneGivenAndGivesR3Back) {
    Lay({0xF1, 0xF2});
    // Inserting before the head appends, because the node before the head is the last one. The
    // list goes from F1 F2 to F1 F2 F3, and the next insertion, before F2's node, makes it F1 F4
    // F2 F3.
    const PPCContext at_end = Insert(kHead, 0xF3);
    Insert(NodeOf(1), 0xF4);
    EXPECT_EQ(Values(), (std::vector<uint32_t>{0xF1, 0xF4, 0xF2, 0xF3}));
    EXPECT_EQ(Read(kList + kListCount), 4u);
    EXPECT_EQ(Low(at_end.r3), kList);
    const auto takes = fakes_.CallsTo(kAllocateNodes);
    ASSERT_EQ(takes.size(), 2u);
    EXPECT_EQ(takes[0].at_entry.r3, 1u);
    EXPECT_TRUE(kInsertExtent.Holds(Low(takes[0].at_entry.lr)));
}

TEST_F(ListOperations, AFullListDropsTheElementWithAnErrorLineAndTakesNoNode) {
    test_support::LogFileCapture log{"qel_ptr_list_full"};
    Lay({0x11});
    // Only the count word is raised and one node stays linked. The refusal therefore has to come
    // from the count, and Values can still walk the list afterwards.
    Write(kList + kListCount, std_list::kMaxElements);

    Insert(kHead, 0x22);

    EXPECT_TRUE(fakes_.CallsTo(kAllocateNodes).empty());
    EXPECT_EQ(Values(), std::vector<uint32_t>{0x11});
    EXPECT_EQ(Read(kList + kListCount), std_list::kMaxElements);
    const std::string text = log.Text();
    EXPECT_NE(text.find("[error]"), std::string::npos) << text;
    EXPECT_NE(text.find("PtrList 0x40000100: the list is full; the element is dropped"), std::string::npos) << text;
}

TEST_F(ListOperations, ANodeNotHadDropsTheElementWithAnErrorLine) {
    test_support::LogFileCapture log{"qel_ptr_list_no_node"};
    Lay({0x11});
    // A result of 0 in r3 is how the allocation reports that no node was had.
    fakes_.BindBody(kAllocateNodes, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });

    Insert(kHead, 0x22);

    EXPECT_EQ(Values(), std::vector<uint32_t>{0x11});
    EXPECT_EQ(Read(kList + kListCount), 1u);
    // A node at address 0 would have its next link in word 0 and its previous link in word 4, so
    // an insertion that carried on with the null result would show in these two words.
    EXPECT_EQ(Read(0), 0u) << "nothing linked at guest address 0";
    EXPECT_EQ(Read(4), 0u);
    const std::string text = log.Text();
    EXPECT_NE(text.find("PtrList 0x40000100: no memory for a node; the element is dropped"), std::string::npos) << text;
}

// Runs the operations in the order a program could after a failed construction: the head word
// becomes 0, and insertion, erasing and clearing must each cope with it.
TEST_F(ListOperations, AListWhoseHeadNodeWasNotHadIsLeftAloneByEveryOperation) {
    test_support::LogFileCapture log{"qel_ptr_list_no_head"};
    fakes_.BindBody(kAllocateNodes, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    fakes_.BindBody(kOperatorDelete, [this](PPCContext& ctx, uint8_t*) { freed_.push_back({Low(ctx.r3), 0, 0}); });
    // Stale values in both words. If they were left at 0, the checks after Construct could not
    // tell a written zero from one that was there before.
    Write(kList + kListHead, 0x11111111);
    Write(kList + kListCount, 0x22222222);
    // A word at guest 0 that a walk from a missing head would follow.
    Write(0, kNodes);

    Construct();
    EXPECT_EQ(Read(kList + kListHead), 0u);
    EXPECT_EQ(Read(kList + kListCount), 0u);
    EXPECT_NE(log.Text().find("PtrList 0x40000100: no memory for the head node"), std::string::npos) << log.Text();

    // Made after Construct, so the lines it compares come from the three calls that follow.
    test_support::CategoryLines cpu("cpu");
    // With no head, the end of the list is address 0, so this is what an append to such a list
    // passes.
    Insert(0, 0x33);
    // kNodes is the address held in word 0, the node a walk through the missing head would arrive
    // at first.
    Erase(kList, kNodes);
    Clear();
    EXPECT_EQ(cpu.Texts(), (std::vector<std::string>{"tw/td trap hit (type 22)", "tw/td trap hit (type 22)"}));
    EXPECT_TRUE(freed_.empty());
    // The planted word is unchanged, so nothing was linked through address 0, either by Construct
    // or by the calls after it.
    EXPECT_EQ(Read(0), kNodes);
    EXPECT_EQ(Read(4), 0u);
    EXPECT_EQ(Read(kList + kListHead), 0u);
    EXPECT_EQ(Read(kList + kListCount), 0u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
