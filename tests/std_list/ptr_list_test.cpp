/*
 * Runs the native overrides for constructing a list, inserting an element and allocating nodes,
 * and checks when they serve a call and when they leave it to the translated functions. The first
 * fixture binds the translated bodies to recorders, so the tests can count which form ran. The
 * second runs both forms from the same image and compares the memory and r3 they leave. The native
 * path needs both switches on, a process heap handle and a thread that does not keep its own heap,
 * so the fixtures set these up before a test calls anything. A list must be constructed before
 * elements are inserted natively, since insertion works on the links of an existing node.
 */
#include "std_list/ptr_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/log.h"
#include "guest/thread_switch.h"
#include "guest/trampoline.h"
#include "hooks/heap_setup.h"
#include "input/flags.h"
#include "memory/flags.h"
#include "qel_pch.h"
#include "std_list/list_fixture.h"
#include "support/differential.h"
#include "support/fake_callees.h"
#include "support/guest_image.h"
#include "support/temp_folder.h"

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

// Holds one context for the whole test, so registers left by one call are still there for the
// next. The helpers therefore set every argument register they need each time.
class PtrListTest : public testing::Test {
protected:
    PtrListTest() {
        // The overrides take the native path only when this word is not 0. The NoProcessHeapYet
        // case below writes 0 over it to show that.
        image_.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
        image_.Write<uint32_t>(kArenaNext, kArena);
        // These three words start as marks, not zeros, so a test can tell a word that was written
        // from one that was left alone.
        image_.Write<uint32_t>(kList, 0xCAFEF00D);
        image_.Write<uint32_t>(kList + kListHead, 0x11111111);
        image_.Write<uint32_t>(kList + kListCount, 0x22222222);
        // Native node allocations end up in this fake, which takes blocks from the arena. The
        // first one a test gets is at kArena.
        fakes_.Bind(std_list::kOperatorNew, &FakeOperatorNew);
        // The three translated bodies record that they ran (stand-ins: CMakeLists.txt).
        for (uint32_t body : {kAllocateNodes, kConstruct, kInsert}) fakes_.BindBody(body);
        ctx_.lr = kCallerReturn;
    }

    uint32_t Read(uint32_t address) const { return image_.Read<uint32_t>(address); }
    uint32_t Head() const { return Read(kList + kListHead); }

    void Construct() {
        ctx_.r3 = kList;
        sub_820AD058(ctx_, image_.base());
    }
    // Inserts value before the node `where`; answers the new node.
    uint32_t Insert(uint32_t where, uint32_t value) {
        image_.Write<uint32_t>(kElementWord, value);
        ctx_.r3 = kList;
        ctx_.r4 = where;
        ctx_.r5 = kElementWord;
        sub_82095958(ctx_, image_.base());
        // Finds the new node as the one now before `where`. This holds only if the insertion
        // linked one; when the call went to the recorder, it is whatever the word held before.
        return Read(where + kNodePrev);
    }
    // The elements from head.next on, checking each node's prev on the way.
    std::vector<uint32_t> Elements() const {
        std::vector<uint32_t> out;
        uint32_t previous = Head();
        for (uint32_t node = Read(Head() + kNodeNext); node != Head(); node = Read(node + kNodeNext)) {
            EXPECT_EQ(Read(node + kNodePrev), previous) << "node 0x" << std::hex << node;
            out.push_back(Read(node + kNodeElement));
            previous = node;
            // Gives up after 17 elements, so links that do not close into a circle end in a failed
            // check and not an endless loop.
            if (out.size() > 16) break;
        }
        EXPECT_EQ(Read(Head() + kNodePrev), previous) << "the head's prev is the last node";
        return out;
    }
    // Adds the runs of all three translated bodies, so 0 means that the whole operation was served
    // natively, including the node allocation inside it.
    size_t TranslatedRuns() const {
        return fakes_.CallsTo(kAllocateNodes).size() + fakes_.CallsTo(kConstruct).size() +
               fakes_.CallsTo(kInsert).size();
    }

    // The first switch is the input one and the second the heap one, as the Declines test passes
    // them. Both have to be on for the native path.
    Switches switches_{true, true};
    GuestImage image_;
    FakeCallees fakes_{image_};
    PPCContext ctx_ = MakeContext();
};

TEST_F(PtrListTest, ConstructMakesAnEmptyCircleAroundANewHeadNode) {
    const uint64_t r1 = ctx_.r1;
    Construct();

    const uint32_t head = Head();
    // The new node must start on a 16-byte boundary.
    EXPECT_EQ(head % 16, 0u);
    EXPECT_EQ(Read(head + kNodeNext), head);
    EXPECT_EQ(Read(head + kNodePrev), head);
    EXPECT_EQ(Read(kList + kListCount), 0u);
    EXPECT_EQ(Read(kList), 0xCAFEF00Du) << "the list's first word is not touched";

    const auto news = fakes_.CallsTo(std_list::kOperatorNew);
    ASSERT_EQ(news.size(), 1u);
    // A node is three words: next, previous and element, at four bytes each.
    EXPECT_EQ(news[0].at_entry.r3, 12u) << "one node";
    // The override calls operator new without lowering the guest stack pointer first, unlike a
    // function that pushes a frame of its own.
    EXPECT_EQ(news[0].at_entry.r1, r1) << "on the caller's stack";
    // Operator new returns its block in r3, so the override has to put the list back there before
    // it returns.
    EXPECT_EQ(ctx_.r3, kList) << "r3 comes back as the list";
    EXPECT_EQ(ctx_.lr, kCallerReturn);
    EXPECT_EQ(TranslatedRuns(), 0u);
}

TEST_F(PtrListTest, InsertIntoAnEmptyListLinksTheNodeBothWays) {
    Construct();
    const uint32_t head = Head();
    // With one element the circle has two members, so both links of the head name the node and
    // both links of the node name the head.
    const uint32_t node = Insert(head, 0x12345678);

    EXPECT_NE(node, head);
    EXPECT_EQ(Read(head + kNodeNext), node);
    EXPECT_EQ(Read(head + kNodePrev), node);
    EXPECT_EQ(Read(node + kNodeNext), head);
    EXPECT_EQ(Read(node + kNodePrev), head);
    EXPECT_EQ(Read(node + kNodeElement), 0x12345678u);
    EXPECT_EQ(Read(kList + kListCount), 1u);
    EXPECT_EQ(ctx_.r3, kList) << "r3 is not written";
    EXPECT_EQ(TranslatedRuns(), 0u);
}

TEST_F(PtrListTest, InsertPlacesEachElementBeforeTheNodeGiven) {
    Construct();
    // Keeps the node's address as a position. It stays valid through the later insertions, because
    // linking in a new node does not move the others.
    const uint32_t x = Insert(Head(), 0xAAAA0001);
    Insert(Head(), 0xAAAA0002);
    EXPECT_EQ(Elements(), (std::vector<uint32_t>{0xAAAA0001, 0xAAAA0002}));
    Insert(x, 0xAAAA0003);
    EXPECT_EQ(Elements(), (std::vector<uint32_t>{0xAAAA0003, 0xAAAA0001, 0xAAAA0002}));
    EXPECT_EQ(Read(kList + kListCount), 3u);
}

TEST_F(PtrListTest, AFullListIsLeftToTheTranslatedInsert) {
    Construct();
    image_.Write<uint32_t>(kList + kListCount, std_list::kMaxElements);
    const uint32_t head = Head();
    // Construct has already made one call for the head, so the check below compares with this
    // number and not with 0.
    const size_t news = fakes_.CallsTo(std_list::kOperatorNew).size();

    Insert(head, 0x12345678);

    EXPECT_EQ(fakes_.CallsTo(kInsert).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(std_list::kOperatorNew).size(), news) << "no node allocated";
    EXPECT_EQ(Read(head + kNodeNext), head);
    // The translated insert is only a recorder here. The unchanged links and count show that the
    // override wrote nothing before handing the call over.
    EXPECT_EQ(Read(kList + kListCount), std_list::kMaxElements);
}

struct AllocationCase {
    const char* name;
    uint32_t count;
    // Whether the override is expected to serve this count itself.
    bool native;
};

class NodeAllocation : public PtrListTest, public testing::WithParamInterface<AllocationCase> {};

TEST_P(NodeAllocation, ServesNativelyOnlyWhatOperatorNewWould) {
    ctx_.r3 = GetParam().count;
    sub_82099C08(ctx_, image_.base());
    const auto news = fakes_.CallsTo(std_list::kOperatorNew);
    if (GetParam().native) {
        ASSERT_EQ(news.size(), 1u);
        // The 64-bit factor keeps the product from wrapping, so the expected size is the true one
        // for large counts too.
        EXPECT_EQ(news[0].at_entry.r3, 12ull * GetParam().count);
        EXPECT_EQ(ctx_.r3, kArena);
        EXPECT_EQ(fakes_.CallsTo(kAllocateNodes).size(), 0u);
    } else {
        EXPECT_TRUE(news.empty());
        EXPECT_EQ(fakes_.CallsTo(kAllocateNodes).size(), 1u);
        // The count must still be in r3 when the translated function takes over, since that
        // function reads its argument from there.
        EXPECT_EQ(fakes_.CallsTo(kAllocateNodes)[0].at_entry.r3, GetParam().count);
    }
    // The predicate has to agree with what the override did, because callers may ask it before
    // they start an operation.
    EXPECT_EQ(std_list::CanAllocate(image_.base(), GetParam().count), GetParam().native);
}

// The sizes around the limit: 0xFFFFF000 / 12 is 0x15555400, whose size is exactly 0xFFFFF000. One
// more node needs 0xFFFFF00C. 0x15555555 nodes need 0xFFFFFFFC, which still fits in 32 bits.
// 0x15555556 need 0x100000008, which would wrap to 8 and look like a tiny request.
INSTANTIATE_TEST_SUITE_P(
    Counts, NodeAllocation,
    testing::Values(AllocationCase{"OneNode", 1, true}, AllocationCase{"FiveNodes", 5, true},
                    AllocationCase{"TheLargestOperatorNewServes", 0xFFFFF000u / 12, true},
                    AllocationCase{"OneMoreIsAboveOperatorNewsLimit", 0xFFFFF000u / 12 + 1, false},
                    AllocationCase{"TheLastCountThatFits32BitsIsStillTooBig", 0x15555555, false},
                    AllocationCase{"ACountWhoseSizeWrapsIsRefused", 0x15555556, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every reason for the three overrides to run their translated functions.
struct DeclineCase {
    const char* name;
    bool input;
    bool heap;
    bool keep_own_heap;
    uint32_t process_heap;
};

class Declines : public PtrListTest, public testing::WithParamInterface<DeclineCase> {};

TEST_P(Declines, AllThreeOverridesRunTranslated) {
    const DeclineCase& c = GetParam();
    // Takes the place of the fixture's {true, true} for this test.
    Switches switches(c.input, c.heap);
    image_.Write<uint32_t>(hooks::kProcessHeapHandle, c.process_heap);
    // This variable lives outside the fixture, so the test sets it back to 0 after the calls.
    // Otherwise the choice would carry over into later tests.
    guest::t_native_switch = c.keep_own_heap ? guest::kKeepOwnHeap : 0;

    ctx_.r3 = 1;
    sub_82099C08(ctx_, image_.base());
    Construct();
    // Construct was only recorded, so there is no head node to insert before. A fixed arena
    // address stands in, and it must be readable because Insert reads the word after the call.
    Insert(kArena + 0x1000, 7);
    guest::t_native_switch = 0;

    EXPECT_EQ(fakes_.CallsTo(kAllocateNodes).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kConstruct).size(), 1u);
    EXPECT_EQ(fakes_.CallsTo(kInsert).size(), 1u);
    // No override may decide late: a call that had already taken a node before falling back would
    // show up here.
    EXPECT_TRUE(fakes_.CallsTo(std_list::kOperatorNew).empty());
    EXPECT_EQ(Head(), 0x11111111u) << "the list is untouched";
    EXPECT_EQ(Read(kList + kListCount), 0x22222222u);
}

// Each case takes away just one condition and keeps the others, so every reason is shown to be
// enough by itself.
INSTANTIATE_TEST_SUITE_P(
    Reasons, Declines,
    testing::Values(DeclineCase{"InputSwitchOffEvenWithTheHeapOn", false, true, false, kHeapHandle},
                    DeclineCase{"HeapSwitchOff", true, false, false, kHeapHandle},
                    DeclineCase{"ThreadKeepsItsOwnHeap", true, true, true, kHeapHandle},
                    DeclineCase{"NoProcessHeapYet", true, true, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The two forms from one image, each in its own copy: the natives, and the
// translations, whose node allocation is bound to the arena the natives'
// operator new takes from, so that both forms are handed the same blocks
// (allocate_nodes_test.cpp runs the allocation's own two forms over the
// native heap). The translations' frames below r1 are their own scratch.
class PtrListForms : public testing::Test {
protected:
    PtrListForms() {
        image_.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
        image_.Write<uint32_t>(kArenaNext, kArena);
        image_.Write<uint32_t>(kList, 0xCAFEF00D);
        fakes_.Bind(std_list::kOperatorNew, &FakeOperatorNew);
        fakes_.BindBody(kAllocateNodes, &FakeAllocateNodes);
    }

    // A list of the values, built natively.
    uint32_t Build(const std::vector<uint32_t>& values) {
        PPCContext build = MakeContext();
        build.r3 = kList;
        sub_820AD058(build, image_.base());
        const uint32_t head = image_.Read<uint32_t>(kList + kListHead);
        for (uint32_t value : values) {
            image_.Write<uint32_t>(kElementWord, value);
            build.r3 = kList;
            build.r4 = head;
            build.r5 = kElementWord;
            sub_82095958(build, image_.base());
        }
        return head;
    }
    // The node `steps` on from the head (0: the head itself).
    uint32_t NodeAt(uint32_t head, int steps) const {
        // Follows the next links, so 1 is the first element. One step past the last element
        // arrives at the head again.
        uint32_t node = head;
        for (int i = 0; i < steps; ++i) node = image_.Read<uint32_t>(node + kNodeNext);
        return node;
    }

    // Leaves the 0x400 bytes below the stack top out of the comparison, since the translated form
    // writes its frames there and the native form does not.
    const test_support::ScratchMask stack_{{{test_support::kStackTop - 0x400, 0x400}}};
    Switches switches_{true, true};
    GuestImage image_;
    FakeCallees fakes_{image_};
};

TEST_F(PtrListForms, ConstructLeavesTheSameWordsAndR3) {
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    ctx.lr = kCallerReturn;
    // The input switch is handed over because it selects the form: with it off, the override runs
    // the translated function.
    EXPECT_SAME_FORMS(image_, ctx, &sub_820AD058, FLAGS_native_input_storage_(), stack_);
}

TEST_F(PtrListForms, AllocateNodesLeavesTheSameWordsAndR3) {
    PPCContext ctx = MakeContext();
    // Asks for several nodes in one call, a block of 36 bytes.
    ctx.r3 = 3;
    EXPECT_SAME_FORMS(image_, ctx, &sub_82099C08, FLAGS_native_input_storage_(), stack_);
}

struct InsertCase {
    const char* name;
    std::vector<uint32_t> values;  // the list before the insertion
    int before;                    // the node to insert before, counted from the head
};

class InsertForms : public PtrListForms, public testing::WithParamInterface<InsertCase> {};

TEST_P(InsertForms, LeaveTheSameWordsAndR3) {
    const uint32_t head = Build(GetParam().values);
    // Must come after Build, which uses the same word for each element it inserts.
    image_.Write<uint32_t>(kElementWord, 0x0E1E0F0F);
    PPCContext ctx = MakeContext();
    ctx.r3 = kList;
    ctx.r4 = NodeAt(head, GetParam().before);
    ctx.r5 = kElementWord;
    ctx.lr = kCallerReturn;
    EXPECT_SAME_FORMS(image_, ctx, &sub_82095958, FLAGS_native_input_storage_(), stack_);
}

// The counts start at the head, so 0 inserts at the end and 1 before the first element. For three
// values, 2 puts the new element between the first and the second.
INSTANTIATE_TEST_SUITE_P(
    Places, InsertForms,
    testing::Values(InsertCase{"AtTheEndOfAnEmptyList", {}, 0},
                    InsertCase{"AtTheEndOfTwo", {0x0E1E0001, 0x0E1E0002}, 0},
                    InsertCase{"BeforeTheFirstOfTwo", {0x0E1E0001, 0x0E1E0002}, 1},
                    InsertCase{"BeforeTheMiddleOfThree", {0x0E1E0001, 0x0E1E0002, 0x0E1E0003}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PtrListDeathTest, ANodeRefusedAfterTheChecksEndsTheProcessWithAnErrorLine) {
    const std::string path = testing::TempDir() + "/qel-ptr-list-refusal.log";
    // Removes a log left by an earlier run, so that the text read below can only come from this
    // one.
    std::remove(path.c_str());
    GuestImage image;
    FakeCallees fakes(image);
    // Lets the checks before the allocation pass, so that the refusal comes from operator new
    // itself.
    image.Write<uint32_t>(hooks::kProcessHeapHandle, kHeapHandle);
    fakes.Bind(std_list::kOperatorNew, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 0; });
    PPCContext ctx = MakeContext();
    // The statement runs in a child process that is expected to die. The log is started inside it,
    // and the file on disk carries the message back to the test.
    EXPECT_DEATH(
        {
            base::StartLogFile(path, "info");
            std_list::Construct(ctx, image.base(), kList);
        },
        "");
    const std::string text = test_support::ReadAll(path);
    EXPECT_NE(text.find("[error] [qel] [t"), std::string::npos) << text;
    EXPECT_NE(text.find("PtrList: operator new refused a node after its checks"), std::string::npos) << text;
    EXPECT_EQ(image.Read<uint32_t>(kList + kListHead), 0u) << "nothing linked";
}

}  // namespace QEL_TEST_UNIT
}  // namespace
