// The six node handlers called on their own: each runs its node's commands
// and answers the node that follows as its kind says; and a chain of nodes
// walked handler by handler makes the same device calls as the walk.
#include <functional>
#include <string>
#include <vector>

#include "command_list/node_walk.h"
#include "command_list/render_commands.h"
#include "replay_fixture.h"

namespace command_replay_test {
namespace {
namespace QEL_TEST_UNIT {

namespace cl = command_list;
using cl::CommandId;
using cl::NodeKind;

constexpr uint64_t D = kDevice;
// This address lies apart from the fixture's own blocks in scratch memory: commands start at
// +0x5000 and the device at +0x10000. A new block has to keep clear of those too.
constexpr uint32_t kBuckets = test_support::kScratch + 0x7000u;
constexpr uint32_t kNodes = test_support::kListStorage;
constexpr uint32_t kElsewhere = test_support::kListStorage + 0x8000u;
// Serves as a link value. The single-handler tests write nothing there, because a handler only has
// to answer the address and not follow it.
constexpr uint32_t kLinked = test_support::kListStorage + 0x4000u;
constexpr uint32_t kFakeListExecutor = 0x82FE0200u;  // id 14: two slots

// Ordered by the numeric value of NodeKind, 0 to 5, since Handle indexes it with the kind and the
// chain test with the raw halfword read from the node. Reordering it would call the wrong handler
// without any compile error. The stop kind has no entry here.
PPCFunc* const kHandlers[] = {&sub_8258E630, &sub_8258E698, &sub_8258E718,
                              &sub_8258E780, &sub_8258E7E8, &sub_8258E868};

class NodeHandlers : public ReplayFixture {
protected:
    // Puts the real blend executors at id 3 of both tables, so that a blend command run by a
    // handler ends in the recording fake at kSetBlendControl. The tests can then tell which
    // commands ran from the device calls alone.
    NodeHandlers() {
        Entry(cl::kListFormExecutors, 3, 0x8258FC90u, &sub_8258FC90);
        Entry(cl::kSlotFormExecutors, 3, 0x8258F028u, &sub_8258F028);
        Entry(cl::kSlotFormExecutors, 17, 0x8258F770u, nullptr);  // not reached unless counted wrongly
        // Written directly, not through Entry, because the executor is a fake that fakes_ binds at
        // its address. It logs three arguments and then answers 2, so a command with id 14 must be
        // written with two item slots for the run to land on the next header.
        image_.Write<uint32_t>(cl::kListFormExecutors + 4 * 14, kFakeListExecutor);
        fakes_.Bind(kFakeListExecutor,
                    log_.Recording(kFakeListExecutor, 3, 0, [](PPCContext& ctx, uint8_t*) { ctx.r3 = 2; }));
    }
    // An executor table is an array of 4-byte guest addresses, so id 14 sits at table + 56. A null
    // host leaves the address in the table with no function placed behind it.
    void Entry(uint32_t table, uint32_t id, uint32_t executor, PPCFunc* host) {
        image_.Write<uint32_t>(table + 4 * id, executor);
        if (host) image_.PlaceInLookupTable(executor, host);
    }
    // Passes the buckets in r3 and the node in r4, as the guest calls a handler. The answer is the
    // guest address of the next node, with 0 meaning that the walk ends. Going through Run also
    // checks that each handler preserves r1 and r28 to r31.
    uint32_t Handle(NodeKind kind, uint32_t node) {
        return static_cast<uint32_t>(Run(kHandlers[static_cast<int>(kind)], kBuckets, node).r3);
    }
    // Derives the value from the target, so that a logged call names the item it came from:
    // Blend(3) is {3, 0xB3, 0, 0} and must show up as BlendCall(3), the device followed by 3 and
    // 0xB3.
    static test_support::SlotWords Blend(uint32_t target) { return {target, 0xB0 + target, 0, 0}; }
    static PlatformCall BlendCall(uint32_t target) { return {kSetBlendControl, {D, target, 0xB0 + target}}; }

    // Appends slot after slot from kNodes on until MoveTo sends it elsewhere. The order of writer
    // calls in a test is therefore the layout in guest memory, and a node's commands must be
    // written right after it unless they are linked.
    test_support::SlotWriter writer_{image_, kNodes};
};

// A node of the kind with one blend command of target 1 (its commands at
// kElsewhere for the indirect kinds), and what its handler answers.
struct HandlerCase {
    const char* name;
    NodeKind kind;
    // A function and not a plain value, because the expected answer can depend on where the writer
    // placed the node and its end slot, which is known only once the test has written them.
    std::function<uint32_t(uint32_t node, uint32_t end_slot)> next;
};

void PrintTo(const HandlerCase& c, std::ostream* out) { *out << c.name; }

class Handler : public NodeHandlers, public testing::WithParamInterface<HandlerCase> {};

TEST_P(Handler, RunsItsNodesCommandsAndAnswersTheNextNode) {
    const NodeKind kind = GetParam().kind;
    const bool indirect = kind == NodeKind::kIndirect || kind == NodeKind::kIndirectLast;
    // A counted node is bounded by its count and gets no end slot here, so end_slot stays 0 for
    // that kind and its case ignores the argument.
    uint32_t node = 0, end_slot = 0;
    if (kind == NodeKind::kCounted) {
        // The count is in slots, not commands: 2 covers one header and its one item. Reading it as
        // a number of commands would run the second blend as well.
        node = writer_.Node(kind, 0, 2);
        writer_.SlotCommand(3, 1);
        writer_.Slot(Blend(1));
        writer_.SlotCommand(3, 1);  // past the count
        writer_.Slot(Blend(2));
    } else {
        // Every kind here is given a link, including the plain inline and the last inline kinds.
        // Those two must ignore it and answer end_slot + 16 and 0, so a handler that follows the
        // link regardless of kind fails.
        node = writer_.Node(kind, indirect ? kElsewhere : kLinked);
        if (indirect) writer_.MoveTo(kElsewhere);
        writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(1)});
        end_slot = writer_.End();
        writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(2)});  // after the end: not run
        writer_.End();
    }
    EXPECT_EQ(Handle(kind, node), GetParam().next(node, end_slot));
    // Comparing the whole log, not just looking for the first blend, is what shows that Blend(2)
    // behind the count or the end slot was left alone.
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(1)}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Handler,
    testing::Values(HandlerCase{"CountedEndsTheWalk", NodeKind::kCounted, [](uint32_t, uint32_t) { return 0u; }},
                    HandlerCase{"InlineGoesOnAfterTheEndSlot", NodeKind::kInline,
                                [](uint32_t, uint32_t end) { return end + 16; }},
                    HandlerCase{"InlineLinkedGoesToTheLink", NodeKind::kInlineLinked,
                                [](uint32_t, uint32_t) { return kLinked; }},
                    HandlerCase{"IndirectRunsTheLinkedCommandsAndGoesOnAfterTheNode", NodeKind::kIndirect,
                                [](uint32_t node, uint32_t) { return node + 16; }},
                    HandlerCase{"IndirectLastEndsTheWalk", NodeKind::kIndirectLast,
                                [](uint32_t, uint32_t) { return 0u; }},
                    HandlerCase{"InlineLastEndsTheWalk", NodeKind::kInlineLast,
                                [](uint32_t, uint32_t) { return 0u; }}),
    [](const auto& info) { return std::string(info.param.name); });

// The node takes 16 bytes and the end slot another 16, hence 32. The run has to recognise the end
// before it looks up an executor, or an empty node would not be handled.
TEST_F(NodeHandlers, AnInlineNodeWithOnlyItsEndSlotAnswersThirtyTwoBytesOn) {
    const uint32_t node = writer_.Node(NodeKind::kInline);
    writer_.End();
    EXPECT_EQ(Handle(NodeKind::kInline, node), node + 32);
    EXPECT_TRUE(log_.Calls().empty());
}

TEST_F(NodeHandlers, TheListRunMovesOnByTheSlotsEachExecutorReports) {
    const uint32_t node = writer_.Node(NodeKind::kInline);
    // The two numbers after the id reach the executor as its second and third arguments, and the
    // first argument is the data at header + 16. The fake answers 2 slots, so the next header is
    // at fourteen + 16 + 32. Stepping by the command's own 0x14 instead would jump 20 slots and
    // miss the blend of target 3.
    const uint32_t fourteen = writer_.ListCommand(14, 0x14u, 0x24u, {Blend(7), Blend(7)});
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(3)});
    const uint32_t end = writer_.End();
    EXPECT_EQ(Handle(NodeKind::kInline, node), end + 16);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{{kFakeListExecutor, {fourteen + 16, 0x14u, 0x24u}}, BlendCall(3)}));
}

TEST_F(NodeHandlers, ACountedNodeVisitsOnlyTheCommandsItsCountCovers) {
    // Three slots: a slot-form blend of one item (two slots), then one more
    // header; the fourth slot is past the count.
    const uint32_t node = writer_.Node(NodeKind::kCounted, 0, 3);
    writer_.SlotCommand(3, 1);
    writer_.Slot(Blend(4));
    // A command without items still takes its header slot. Its executor makes no device call and
    // reports 0 slots, so the run moves on by one slot, which uses up the count of 3 exactly.
    writer_.SlotCommand(3, 0);
    writer_.SlotCommand(3, 1);
    writer_.Slot(Blend(5));
    EXPECT_EQ(Handle(NodeKind::kCounted, node), 0u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(4)}));

    // The writer goes on behind the first node's commands, so both nodes coexist. With a count of
    // 0 the handler must test the count before it reads the first header.
    const uint32_t empty = writer_.Node(NodeKind::kCounted, 0, 0);
    writer_.SlotCommand(3, 1);
    writer_.Slot(Blend(6));
    EXPECT_EQ(Handle(NodeKind::kCounted, empty), 0u);
    // The log is not cleared between the two nodes, so the size of 1 is the blend of target 4 from
    // before.
    EXPECT_EQ(log_.Calls().size(), 1u);
}

struct MalformedCase {
    const char* name;
    NodeKind kind;
    uint32_t id;
    // A part of the expected error line, searched for in the captured log text, so the rest of the
    // wording may change freely.
    const char* line;
};

void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

class Malformed : public NodeHandlers, public testing::WithParamInterface<MalformedCase> {};

// The bad command sits between two good ones: the blend of target 0 must have run and the blend of
// target 1 must not. The handler answers 0 even for the inline kinds, which would otherwise name a
// next node, because the place of the next header can't be relied on after a bad id.
TEST_P(Malformed, StopsTheRunAndEndsTheWalkWithAnErrorLine) {
    const MalformedCase& c = GetParam();
    uint32_t node = 0;
    if (c.kind == NodeKind::kCounted) {
        // A count of 6 more than covers the five slots written below (two for each blend and one
        // for the bad header). The last blend is therefore skipped because of the id and not
        // because the count ran out.
        node = writer_.Node(c.kind, 0, 6);
        writer_.SlotCommand(3, 1);
        writer_.Slot(Blend(0));
        writer_.SlotCommand(c.id, 0);
        writer_.SlotCommand(3, 1);
        writer_.Slot(Blend(1));
    } else {
        node = writer_.Node(c.kind, kLinked);
        writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(0)});
        writer_.ListCommand(c.id, 1, 0, {Blend(9)});
        writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(1)});
        writer_.End();
    }
    EXPECT_EQ(Handle(c.kind, node), 0u);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(0)}));
    EXPECT_NE(lines_.Text().find(c.line), std::string::npos) << lines_.Text();
}

// The slot-form case uses the bound kSlotFormExecutorsMost itself, so a range check that is off by
// one and lets that id through fails here.
INSTANTIATE_TEST_SUITE_P(
    Ids, Malformed,
    testing::Values(MalformedCase{"ListIdZero", NodeKind::kInlineLinked, 0, "is no render command"},
                    MalformedCase{"ListIdPastTheEndCommand", NodeKind::kInline, 37, "is no render command"},
                    MalformedCase{"SlotIdPastItsTable", NodeKind::kCounted, cl::kSlotFormExecutorsMost,
                                  "past the entries of the slot-form executor table"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeHandlers, AnEmptyEntrySkipsTheCommandOverItsSlots) {
    // A valid id with a zero address in the table is treated more mildly than a bad id: the error
    // line is written, but the run continues and the handler still answers the next node.
    image_.Write<uint32_t>(cl::kListFormExecutors + 4 * 9, 0);
    const uint32_t node = writer_.Node(NodeKind::kInline);
    // There is no executor to report slots, so the run has to step over the two items by itself.
    // The next header is 48 bytes after this one, 16 for the header and 32 for the items.
    writer_.ListCommand(CommandId::kPixelShader, 2, 0, {Blend(9), Blend(9)});
    writer_.ListCommand(CommandId::kBlendControl, 1, 0, {Blend(3)});
    const uint32_t end = writer_.End();
    EXPECT_EQ(Handle(NodeKind::kInline, node), end + 16);
    EXPECT_EQ(log_.Calls(), (std::vector<PlatformCall>{BlendCall(3)}));
    EXPECT_NE(lines_.Text().find("has no entry for command id 9"), std::string::npos) << lines_.Text();
}

// An executor that answers -1 slots leaves the run where it is: the header
// after it is itself, over and over. The run is cut at the bound.
constexpr uint32_t kStuckExecutor = 0x82FE0600u;

struct StuckCase {
    const char* name;
    NodeKind kind;
};

void PrintTo(const StuckCase& c, std::ostream* out) { *out << c.name; }

class Stuck : public NodeHandlers, public testing::WithParamInterface<StuckCase> {};

// The fake counts its calls in place of logging them, so the log stays small however large the
// bound is. The count must equal kWalkBound exactly, which fixes both that the run is cut and
// when.
TEST_P(Stuck, ARunThatNeverMovesOnEndsAtTheBoundWithAnErrorLine) {
    uint32_t calls = 0;
    fakes_.Bind(kStuckExecutor, [&calls](PPCContext& ctx, uint8_t*) {
        ++calls;
        // As a signed number this is -1, which cancels the one slot of the header: header + 16 -
        // 16 is the header again.
        ctx.r3 = 0xFFFFFFFFu;
    });
    // Id 21 is set in both tables, since the counted kind looks up the slot-form table and the
    // inline kind the list-form one.
    image_.Write<uint32_t>(cl::kListFormExecutors + 4 * 21, kStuckExecutor);
    image_.Write<uint32_t>(cl::kSlotFormExecutors + 4 * 21, kStuckExecutor);
    const NodeKind kind = GetParam().kind;
    // The count of 4 is never used up in the counted case, because the position in the run stays
    // at 0. Without the bound neither the count nor the end slot would stop it.
    const uint32_t node = writer_.Node(kind, 0, 4);
    if (kind == NodeKind::kCounted) {
        writer_.SlotCommand(21, 0);
    } else {
        writer_.ListCommand(21, 0, 0);
        writer_.End();
    }
    EXPECT_EQ(Handle(kind, node), 0u);
    EXPECT_EQ(calls, cl::kWalkBound);
    EXPECT_NE(lines_.Text().find("without ending"), std::string::npos) << lines_.Text();
}

INSTANTIATE_TEST_SUITE_P(Runs, Stuck,
                         testing::Values(StuckCase{"CountedSlotForm", NodeKind::kCounted},
                                         StuckCase{"InlineListForm", NodeKind::kInline}),
                         [](const auto& info) { return std::string(info.param.name); });

// Chains of nodes: the walk, and the handlers called one after another on
// the node each answered, make the same calls.
struct ChainCase {
    const char* name;
    std::function<uint32_t(test_support::SlotWriter&)> write;  // answers the first node
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class Chain : public NodeHandlers, public testing::WithParamInterface<ChainCase> {};

// The log is kept across both passes, so its first half comes from the walk and its second half
// from the handlers called by hand.
TEST_P(Chain, HandlersOneByOneAgreeWithTheWalk) {
    const uint32_t first = GetParam().write(writer_);
    Run(&sub_8258EE98, kBuckets, first);
    const auto walked = log_.Calls();
    // Guards against an empty agreement: if the walk made no calls at all, the comparison below
    // would pass without showing anything.
    ASSERT_FALSE(walked.empty());
    uint32_t node = first;
    // The step limit keeps a handler that answers an earlier node from hanging the test. The
    // chains below have far fewer than 64 nodes.
    for (int steps = 0; node != 0 && steps < 64; ++steps) {
        const int16_t kind = image_.Read<int16_t>(node + cl::kNodeKind);
        // Ends the manual pass at a kind without a handler, such as the stop node, and keeps the
        // index inside kHandlers.
        if (kind < 0 || kind > 5) break;
        node = static_cast<uint32_t>(Run(kHandlers[kind], kBuckets, node).r3);
    }
    const auto both = log_.Calls();
    // Must stop the test on failure, because the iterator arithmetic below is valid only if the
    // log holds at least walked.size() entries.
    ASSERT_EQ(both.size(), 2 * walked.size());
    EXPECT_EQ(std::vector<PlatformCall>(both.begin() + static_cast<long>(walked.size()), both.end()), walked);
}

// Call order by construction: blends 0 and 1, the fake executor 14, then over the link to the
// indirect node, whose commands at kElsewhere give blend 3. The stop node ends the chain, so blend
// 5 lies behind it unused.
uint32_t LinkedIndirectStop(test_support::SlotWriter& w) {
    // The first node with its commands and end slot takes 128 bytes, so the nodes at +0x400 don't
    // overlap it.
    const uint32_t first = w.Node(NodeKind::kInlineLinked, kNodes + 0x400);
    w.ListCommand(CommandId::kBlendControl, 2, 0, {{0, 0xB0, 0, 0}, {1, 0xB1, 0, 0}});
    w.ListCommand(14, 0x1414u, 0x2424u, {{7, 7, 7, 7}, {7, 7, 7, 7}});
    w.End();
    w.MoveTo(kNodes + 0x400);
    w.Node(NodeKind::kIndirect, kElsewhere);
    w.Node(NodeKind::kStop);
    w.Node(NodeKind::kInlineLast);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{5, 0xB5, 0, 0}});
    w.End();
    w.MoveTo(kElsewhere);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{3, 0xB3, 0, 0}});
    w.End();
    return first;
}

uint32_t InlinesThenCounted(test_support::SlotWriter& w) {
    const uint32_t first = w.Node(NodeKind::kInline);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{0, 0xB0, 0, 0}});
    w.End();
    // An empty inline node in the middle: the walk must pass through it to the counted node
    // without making a call.
    w.Node(NodeKind::kInline);
    w.End();
    w.Node(NodeKind::kCounted, 0, 2);
    w.SlotCommand(3, 1);
    w.Slot({2, 0xB2, 0, 0});
    w.Node(NodeKind::kInlineLast);  // after a counted node: never reached
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{5, 0xB5, 0, 0}});
    w.End();
    return first;
}

uint32_t IndirectLastAfterInline(test_support::SlotWriter& w) {
    const uint32_t first = w.Node(NodeKind::kInline);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{1, 0xB1, 0, 0}});
    w.End();
    // The writer places the node that follows directly behind this one, where a plain indirect
    // node would go on. Treating the two indirect kinds alike would therefore reach it.
    w.Node(NodeKind::kIndirectLast, kElsewhere);
    w.Node(NodeKind::kInlineLast);  // after the last: never reached
    w.End();
    w.MoveTo(kElsewhere);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{3, 0xB3, 0, 0}});
    w.End();
    return first;
}

uint32_t BadIdInTheSecondNode(test_support::SlotWriter& w) {
    const uint32_t first = w.Node(NodeKind::kInline);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{1, 0xB1, 0, 0}});
    w.End();
    w.Node(NodeKind::kInlineLast);
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{2, 0xB2, 0, 0}});
    // Id 40 is no render command. Blend 2 before it has already been made by then, so both passes
    // must keep that call and stop ahead of blend 3.
    w.ListCommand(40, 1, 0, {{9, 9, 9, 9}});
    w.ListCommand(CommandId::kBlendControl, 1, 0, {{3, 0xB3, 0, 0}});
    w.End();
    return first;
}

INSTANTIATE_TEST_SUITE_P(Chains, Chain,
                         testing::Values(ChainCase{"LinkedThenIndirectThenStop", &LinkedIndirectStop},
                                         ChainCase{"InlinesThenACountedNode", &InlinesThenCounted},
                                         ChainCase{"IndirectLastAfterAnInline", &IndirectLastAfterInline},
                                         ChainCase{"ABadIdInTheSecondNode", &BadIdInTheSecondNode}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace command_replay_test
