// The walk over command nodes: each kind's commands and the node it hands on
// to, the slots each command steps over, and the malformed walks that end
// with one error line instead of dispatching garbage or going round for ever.
#include "command_list/node_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "command_list/render_commands.h"
#include "qel_pch.h"
#include "support/fake_callees.h"
#include "support/platform_call_log.h"
#include "walk_fixture.h"

namespace render_commands_test {
namespace {
namespace QEL_TEST_UNIT {

using cl::CommandForm;
using cl::CommandId;
using cl::NodeKind;
using cl::WalkEnd;
using test_support::kListStorage;

// Where chunks of commands that nodes point at are written.
constexpr uint32_t kChunkA = kListStorage + 0x1000u;
constexpr uint32_t kChunkB = kListStorage + 0x2000u;

constexpr uint32_t S(uint32_t index) { return kListStorage + 16 * index; }

class NodeKinds : public WalkTest {};

TEST_F(NodeKinds, AnInlineNodeWithNoCommandsHandsOnToTheNodeThirtyTwoBytesOn) {
    const uint32_t node = writer_.Node(NodeKind::kInline);
    writer_.End();
    const uint32_t next = writer_.Node(NodeKind::kInlineLast);
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{40, 1, 0, 0}});
    writer_.End();
    ASSERT_EQ(next, node + 32);
    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_EQ(visits_, (std::vector<Visit>{{CommandForm::kList, 1, node + 48, next, 1}}));
}

// Each header is found 16 + 16 x N bytes after the one before, N from its
// own words: a stage-2 ShaderConstants takes no slot, so the slot after it
// is the next header.
TEST_F(NodeKinds, AnInlineRunStepsOverTheSlotsEachCommandOccupies) {
    const uint32_t node = writer_.Node(NodeKind::kInline);
    const uint32_t states = writer_.ListCommand(CommandId::kRenderStates, 2, 0, {{40, 1, 0, 0}, {48, 0, 0, 0}});
    const uint32_t vertices = writer_.ListCommandWithData(5, 3, 0, std::vector<uint8_t>(72, 0x24));
    const uint32_t skip = writer_.ListCommandWithData(21, 17, 0, std::vector<uint8_t>(17, 36));  // 36s: not ends
    const uint32_t clear = writer_.ListCommandSpanning(26, 1, 0, 18);
    const uint32_t constants = writer_.ListCommand(CommandId::kShaderConstants, 4, 0x02010000u);
    const uint32_t texture = writer_.ListCommand(CommandId::kTexture, 1, 0, {{0, 0x40001000u, 0, 0}});
    writer_.End();
    writer_.Node(NodeKind::kStop);
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});  // past the stop: never read

    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_EQ(visits_, (std::vector<Visit>{{CommandForm::kList, 1, states, node, 2},
                                           {CommandForm::kList, 5, vertices, node, 5},
                                           {CommandForm::kList, 21, skip, node, 2},
                                           {CommandForm::kList, 26, clear, node, 18},
                                           {CommandForm::kList, 7, constants, node, 0},
                                           {CommandForm::kList, 4, texture, node, 1}}));
    EXPECT_EQ(vertices, states + 48);
    EXPECT_EQ(skip, vertices + 96);
    EXPECT_EQ(clear, skip + 48);
    EXPECT_EQ(constants, clear + 16 * 19);
    EXPECT_EQ(texture, constants + 16);
}

TEST_F(NodeKinds, ALinkedNodeHandsOnToItsLinkAndALinkOfZeroEnds) {
    const uint32_t first = writer_.Node(NodeKind::kInlineLinked, kChunkA);
    const uint32_t a = writer_.ListCommand(CommandId::kViewport, 1, 0, {{0, 0, 0, 0}});
    writer_.End();
    writer_.Node(NodeKind::kInlineLast);  // right after the end slot: not where a linked node goes on
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});
    writer_.End();
    writer_.MoveTo(kChunkA);
    const uint32_t second = writer_.Node(NodeKind::kInlineLinked, 0);
    const uint32_t b = writer_.ListCommand(CommandId::kDepthStencil, 1, 0, {{0x40002000u, 0, 0, 0}});
    writer_.End();

    EXPECT_EQ(Walk(first), WalkEnd::kDone);
    EXPECT_EQ(visits_,
              (std::vector<Visit>{{CommandForm::kList, 30, a, first, 1}, {CommandForm::kList, 24, b, second, 1}}));
}

TEST_F(NodeKinds, AnIndirectNodeRunsTheCommandsAtItsLinkThenTheNodeInTheNextSlot) {
    const uint32_t indirect = writer_.Node(NodeKind::kIndirect, kChunkA);
    const uint32_t last = writer_.Node(NodeKind::kIndirectLast, kChunkB);
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});  // after the last node: never read
    writer_.End();
    writer_.MoveTo(kChunkA);
    const uint32_t a1 = writer_.ListCommand(CommandId::kSaveTargets, 1, 0, {{0, 0, 0, 0}});
    const uint32_t a2 = writer_.ListCommand(CommandId::kRenderTarget, 2, 0, {{0, 1, 0, 0}, {1, 2, 0, 0}});
    writer_.End();
    writer_.MoveTo(kChunkB);
    const uint32_t b = writer_.ListCommand(CommandId::kRestoreTargets, 1, 0, {{0, 0, 0, 0}});
    writer_.End();

    EXPECT_EQ(Walk(indirect), WalkEnd::kDone);
    EXPECT_EQ(visits_, (std::vector<Visit>{{CommandForm::kList, 34, a1, indirect, 1},
                                           {CommandForm::kList, 23, a2, indirect, 2},
                                           {CommandForm::kList, 35, b, last, 1}}));
}

// A slot-form DrawVertices answers 0 and a RenderStates with w1 = 1 answers
// 1: a node of three slots holds exactly these two commands, and the walk
// ends after it.
TEST_F(NodeKinds, ACountedNodeVisitsItsSlotsInTheSlotFormAndEndsTheWalk) {
    const uint32_t node = writer_.Node(NodeKind::kCounted, 0, 3);
    const uint32_t draw = writer_.SlotCommand(17, 4, 0, 2);
    const uint32_t states = writer_.SlotCommand(1, 1, 0, 0, 1);
    writer_.Node(NodeKind::kInlineLast);
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});
    writer_.End();

    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_EQ(visits_,
              (std::vector<Visit>{{CommandForm::kSlot, 17, draw, node, 0}, {CommandForm::kSlot, 1, states, node, 1}}));
}

TEST_F(NodeKinds, ACountedNodeOfNoSlotsVisitsNothing) {
    const uint32_t node = writer_.Node(NodeKind::kCounted, 0, 0);
    writer_.SlotCommand(1, 1, 0, 0, 1);
    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_TRUE(visits_.empty());
}

// The recorders' own shape: one InlineLast node per draw, its end slot, and
// nothing after it is read.
TEST_F(NodeKinds, AnInlineLastNodeEndsTheWalkAfterItsRun) {
    const uint32_t node = writer_.Draw([](test_support::SlotWriter& w) {
        w.ListCommand(CommandId::kVertexShader, 1, 0, {{0x40003000u, 0, 0, 0}});
        w.ListCommand(CommandId::kDrawVertices, 1, 0, {{4, 0, 2, 0}});
    });
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});
    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_EQ(visits_, (std::vector<Visit>{{CommandForm::kList, 8, node + 16, node, 1},
                                           {CommandForm::kList, 17, node + 48, node, 1}}));
}

TEST_F(NodeKinds, AStopNodeAndANullNodeVisitNothing) {
    const uint32_t node = writer_.Node(NodeKind::kStop);
    writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{0, 0, 0, 0}});
    writer_.End();
    EXPECT_EQ(Walk(node), WalkEnd::kDone);
    EXPECT_EQ(Walk(0), WalkEnd::kDone);
    EXPECT_TRUE(visits_.empty());
}

// Malformed walks. Each case builds its nodes at the start of the storage,
// the first node at S(0).
struct GuardCase {
    const char* name;
    std::function<void(test_support::SlotWriter&)> build;
    cl::ExecutorTableSizes tables;
    WalkEnd end;
    size_t visits;  // before the walk stops
    std::string line;
};

// An Inline node, one RenderStates (S(1), S(2)) and then `word0` at S(3).
std::function<void(test_support::SlotWriter&)> StatesThen(uint32_t word0, NodeKind kind = NodeKind::kInline) {
    return [word0, kind](test_support::SlotWriter& w) {
        w.Node(kind);
        w.ListCommand(CommandId::kRenderStates, 1, 0, {{40, 1, 0, 0}});
        w.Slot({word0, 1, 0, 0});
        w.End();
    };
}

// A linked node S(0) with one command and its end, linking to `link`.
void LinkedWithOneCommand(test_support::SlotWriter& w, uint32_t link) {
    w.Node(NodeKind::kInlineLinked, link);
    w.ListCommand(CommandId::kRenderStates, 1, 0, {{40, 1, 0, 0}});
    w.End();
}

const std::string kStops = "; the walk from node 0x40800000 stops there";
const std::string kGoesRound =
    "command nodes: the walk from node 0x40800000 passed 256000 nodes and commands without ending (a link or count "
    "that goes round?); it stops there";

const GuardCase kGuards[] = {
    {"IdZeroInAListRun", StatesThen(0), kWholeTables, WalkEnd::kUnknownCommand, 1,
     "command nodes: command id 0 at 0x40800030 (node 0x40800000) is no render command" + kStops},
    {"IdThirtySevenInAListRun", StatesThen(37), kWholeTables, WalkEnd::kUnknownCommand, 1,
     "command nodes: command id 37 at 0x40800030 (node 0x40800000) is no render command" + kStops},
    {"AListFormIdPastTheExecutorTable",
     StatesThen(25, NodeKind::kInlineLast),
     {20, 38},
     WalkEnd::kPastTable,
     1,
     "command nodes: command id 25 at 0x40800030 (node 0x40800000) is past the 20 entries of the list-form "
     "executor table" +
         kStops},
    {"ASlotFormIdPastTheExecutorTable",
     [](test_support::SlotWriter& w) {
         w.Node(NodeKind::kCounted, 0, 3);
         w.SlotCommand(17, 4, 0, 2);
         w.SlotCommand(25, 1, 0, 0, 1);
     },
     {36, 20},
     WalkEnd::kPastTable,
     1,
     "command nodes: command id 25 at 0x40800020 (node 0x40800000) is past the 20 entries of the slot-form "
     "executor table" +
         kStops},
    {"KindSevenAfterALinkedNode",
     [](test_support::SlotWriter& w) {
         LinkedWithOneCommand(w, S(4));
         w.Node(7);
     },
     kWholeTables, WalkEnd::kUnknownKind, 1,
     "command nodes: node 0x40800040 has kind 7, which is no node kind" + kStops},
    {"KindMinusOne", [](test_support::SlotWriter& w) { w.Node(-1); }, kWholeTables, WalkEnd::kUnknownKind, 0,
     "command nodes: node 0x40800000 has kind -1, which is no node kind" + kStops},
    // One node and one command a round: half the bound in commands.
    {"ALinkedChainThatLoopsBack",
     [](test_support::SlotWriter& w) {
         LinkedWithOneCommand(w, S(4));
         LinkedWithOneCommand(w, S(0));
     },
     kWholeTables, WalkEnd::kTooLong, cl::kWalkBound / 2, kGoesRound},
    {"ALinkedNodeThatLinksToItself", [](test_support::SlotWriter& w) { LinkedWithOneCommand(w, S(0)); }, kWholeTables,
     WalkEnd::kTooLong, cl::kWalkBound / 2, kGoesRound},
    // w1 = 0xFFFFFFFF slots: 16 + 16 x that brings the walk back to the same
    // header; the node is one of the walk's 256,000 steps.
    {"AListCommandWhoseCountBringsTheWalkBack",
     [](test_support::SlotWriter& w) {
         w.Node(NodeKind::kInlineLast);
         w.ListCommand(CommandId::kRenderStates, 0xFFFFFFFFu, 0);
         w.End();
     },
     kWholeTables, WalkEnd::kTooLong, cl::kWalkBound - 1, kGoesRound},
    {"ASlotCommandWhoseCountBringsTheWalkBack",
     [](test_support::SlotWriter& w) {
         w.Node(NodeKind::kCounted, 0, 2);
         w.SlotCommand(1, 0xFFFFFFFFu);
     },
     kWholeTables, WalkEnd::kTooLong, cl::kWalkBound - 1, kGoesRound},
};

void PrintTo(const GuardCase& c, std::ostream* out) { *out << c.name; }

class MalformedWalk : public WalkTest, public testing::WithParamInterface<GuardCase> {};

TEST_P(MalformedWalk, EndsWithOneErrorLineAndNoFurtherVisit) {
    const GuardCase& c = GetParam();
    c.build(writer_);
    EXPECT_EQ(Walk(S(0), c.tables), c.end);
    EXPECT_EQ(visits_.size(), c.visits);
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, c.line), 1u) << text.substr(0, 2000);
    EXPECT_EQ(Occurrences(text, "command nodes:"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Guards, MalformedWalk, testing::ValuesIn(kGuards),
                         [](const testing::TestParamInfo<GuardCase>& info) { return std::string(info.param.name); });

// A node linked to itself, of 1,000 one-slot commands: each round is within
// the bounds of a node and of a run, and only the walk's own bound ends it.
TEST_F(WalkTest, ASelfLinkedNodeOfManyCommandsStopsAtTheWalksBound) {
    constexpr uint32_t kCommands = 1000;
    const uint32_t node = writer_.Node(NodeKind::kInlineLinked, kListStorage);
    for (uint32_t k = 0; k < kCommands; ++k) writer_.ListCommand(CommandId::kRenderStates, 1, 0, {{40, 1, 0, 0}});
    writer_.End();
    uint64_t commands = 0;
    const auto end = cl::WalkNodes(image_.base(), node, kWholeTables, [&commands](const cl::VisitedCommand& c) {
        ++commands;
        return c.slots.value_or(0);
    });
    EXPECT_EQ(end, WalkEnd::kTooLong);
    // Rounds of one node and 1,000 commands until 256,000 of them are passed.
    constexpr uint32_t kRounds = cl::kWalkBound / (kCommands + 1);
    EXPECT_EQ(commands, uint64_t{kRounds} * kCommands + (cl::kWalkBound - kRounds * (kCommands + 1) - 1));
    EXPECT_EQ(Occurrences(log_.Text(), "command nodes: the walk from node 0x40800000 passed 256000 nodes and "
                                       "commands without ending (a link or count that goes round?); it stops there"),
              1u);
}

TEST_F(WalkTest, MalformedWalksAreReportedEightTimesThenOnceMoreThatNoMoreAre) {
    writer_.Node(-1);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(Walk(S(0)), WalkEnd::kUnknownKind);
    const std::string text = log_.Text();
    EXPECT_EQ(Occurrences(text, "has kind -1, which is no node kind"), 8u);
    EXPECT_EQ(Occurrences(text, "command list: further reports of malformed command nodes are not logged"), 1u);
}

// The replay's use: each command dispatched through a table of executors in
// guest memory, with r3 = the slot after the header, r4 = w1, r5 = w2, and
// the walk going on by the executor's answer in r3.
TEST_F(WalkTest, AVisitorDispatchingThroughAGuestTableCallsEachExecutorInOrder) {
    constexpr uint32_t kTable = test_support::kScratch + 0x00600000u;
    constexpr uint32_t kExecutors = 0x825F1000u;
    test_support::FakeCallees fakes(image_);
    test_support::PlatformCallLog calls;
    // Each fake answers the count its command's executor answers.
    for (auto [id, answer] : {std::pair{1u, 2u}, std::pair{5u, 5u}, std::pair{25u, 5u}}) {
        const uint32_t executor = kExecutors + 16 * id;
        image_.Write<uint32_t>(kTable + 4 * id, executor);
        fakes.Bind(executor, calls.Recording(executor, 3, 0, [answer](PPCContext& ctx, uint8_t*) { ctx.r3 = answer; }));
    }
    const uint32_t node = writer_.Node(NodeKind::kInlineLast);
    const uint32_t states = writer_.ListCommand(CommandId::kRenderStates, 2, 0xAB, {{40, 1, 0, 0}, {48, 1, 0, 0}});
    const uint32_t vertices = writer_.ListCommandWithData(5, 3, 0, std::vector<uint8_t>(72, 0x11));
    const uint32_t resolve = writer_.ListCommandWithData(25, 1, 0, std::vector<uint8_t>(68, 0x22));
    writer_.End();

    PPCContext ctx = test_support::MakeContext();
    const auto end = cl::WalkNodes(image_.base(), node, kWholeTables, [&](const cl::VisitedCommand& c) {
        ctx.r3 = c.header + 16;
        ctx.r4 = image_.Read<uint32_t>(c.header + 4);
        ctx.r5 = image_.Read<uint32_t>(c.header + 8);
        guest::CallIndirect(ctx, image_.base(), image_.Read<uint32_t>(kTable + 4 * c.id));
        return static_cast<uint32_t>(ctx.r3);
    });
    EXPECT_EQ(end, WalkEnd::kDone);
    EXPECT_EQ(calls.Calls(), (std::vector<test_support::PlatformCall>{{kExecutors + 16, {states + 16, 2, 0xAB}},
                                                                      {kExecutors + 80, {vertices + 16, 3, 0}},
                                                                      {kExecutors + 400, {resolve + 16, 1, 0}}}));
    EXPECT_EQ(calls.CallsTo(kExecutors + 80).size(), 1u);
}

}  // namespace QEL_TEST_UNIT
}  // namespace
}  // namespace render_commands_test
